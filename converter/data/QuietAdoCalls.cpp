/*
 * Wraps ADO calls so that they report instead of raising. The two close calls swallow any failure
 * and return an empty Variant; ExecuteQuiet returns the error text, which is empty on success.
 */
#include "converter/data/QuietAdoCalls.h"

#include "common/ErrorText.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Error.h"

#include <exception>

vb::Variant CloseRecordsetQuiet(ado::Recordset *objRS)
{
    try {
        if (objRS)
            objRS->Close();
    } catch (...) {
    }
    return {};
}

vb::Variant CloseConnectionQuiet(ado::Connection *objConnection)
{
    try {
        if (objConnection)
            objConnection->Close();
    } catch (...) {
    }
    return {};
}

vb::Variant ExecuteQuiet(ado::Connection *objConnection, const QString &szSQL)
{
    QString result;
    try {
        if (!objConnection)
            throw vb::Error(vb::ObjectVariableNotSet);
        vb::Variant affected;
        // The recordset that Execute returns is deleted at once; only the statement's effect
        // counts.
        delete objConnection->Execute(szSQL, affected, -1);
    } catch (const std::exception &error) {
        vb::PendingError::set(error);
        result = BuildErrorText(QString(), QString());
        // Cleared once the text is built, so the error does not stay pending.
        vb::PendingError::clear();
    }
    return vb::Variant(result);
}
