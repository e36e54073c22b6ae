/*
 * Opens a job's source object with SELECT * for at most one row and compares the object's field
 * names, without regard to case, with the columns the job reads. missingColumnsText turns the
 * names found missing into a German sentence.
 */
#include "converter/engine/SourceColumns.h"

#include <QSet>

#include "converter/model/CDatabase.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobItemColumn.h"
#include "converter/model/CJobItemColumns.h"
#include "converter/model/ConverterTypes.h"
#include "converter/model/QuietAdoCalls.h"
#include "platform/ado/AdoEnums.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Error.h"

namespace converter::engine {

QStringList missingSourceColumns(CJobItem &source)
{
    // Only a job that reads an object by its name; one of the user's own statements names
    // what it reads itself.
    switch (source.JobType()) {
    case jitTableView:
    case jitText:
    case jitExcel:
        break;
    default:
        return {};
    }
    CDatabase *store = source.Database();
    // Without a store or a connection nothing can be read, so no column is reported as missing.
    if (!store || !store->Connection())
        return {};
    ado::Recordset rows;
    try {
        // Only the field list is needed, so a single row is enough.
        rows.setMaxRecords(1);
        rows.Open(vb::Variant(QStringLiteral("SELECT * FROM ") + store->QuoteName(source.ItemObjectName())),
                  vb::Variant(static_cast<QObject *>(store->Connection())), ado::adOpenForwardOnly, -1, -1);
        QSet<QString> present;
        ado::Fields *fields = rows.fields();
        for (int i = 0; i < fields->count(); ++i)
            present.insert(fields->at(i)->name().toLower());
        CloseRecordsetQuiet(&rows);
        QStringList missing;
        // An object that shows no fields tells nothing, so no column is reported rather than every
        // one.
        if (present.isEmpty())
            return missing;
        for (const CJobItemColumn *column : source.Columns()->Columns()) {
            // Only columns marked Visible count; their original spelling is kept in the result.
            if (column->Visible && !present.contains(column->Name.toLower()))
                missing.append(column->Name);
        }
        return missing;
    } catch (const vb::Error &) {
        // Any failure while opening counts as unreadable: the pending error is cleared and nothing
        // is reported.
        vb::PendingError::clear();
        CloseRecordsetQuiet(&rows);
        return {};
    }
}

QString missingColumnsText(const QString &objectName, const QStringList &columns)
{
    QStringList quoted;
    for (const QString &column : columns)
        quoted.append(QStringLiteral("„%1“").arg(column));
    // A single column gets the singular sentence; several are each quoted and joined with commas.
    return (columns.size() == 1 ? QStringLiteral("In der Quelle „%1“ fehlt die Spalte %2, die die Aufgabe liest.")
                                : QStringLiteral("In der Quelle „%1“ fehlen die Spalten %2, die die Aufgabe liest."))
        .arg(objectName, quoted.join(QStringLiteral(", ")));
}

} // namespace converter::engine
