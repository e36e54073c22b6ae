/*
 * Chooses a record's path by the kind of target store, and on that path decides whether the record
 * gets a new row and whether AddNew is called.
 */
#include "converter/engine/TargetRows.h"

#include "converter/model/CDatabase.h"
#include "converter/model/ConverterTypes.h"
#include "platform/ado/Recordset.h"

namespace converter::engine {

TargetPath targetPathOf(const CDatabase &target, int nativeType)
{
    // The store's own Outlook type wins over the connection's native type.
    if (target.DatabaseType() == dbtOutlook)
        return TargetPath::Outlook;
    if (nativeType == dbtMySQL)
        return TargetPath::Statements;
    return TargetPath::Recordset;
}

bool isNewRow(TargetPath path, CDatabase &target, ado::Recordset &found)
{
    switch (path) {
    case TargetPath::Outlook:
        // For Outlook, the store's own cursor answers, not the found recordset.
        return target.RecordsetEOF();
    case TargetPath::Recordset:
    case TargetPath::Statements:
        break;
    }
    return found.isEof();
}

bool addsRow(TargetPath path, bool destinationUpdate, bool newRow)
{
    if (path == TargetPath::Outlook)
        return newRow;
    // Without update by key every record adds a row; with it, only a record that found no row
    // does.
    return !destinationUpdate || newRow;
}

} // namespace converter::engine
