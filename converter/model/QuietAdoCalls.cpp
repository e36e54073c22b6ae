#include "converter/model/QuietAdoCalls.h"

#include "common/ErrorText.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Error.h"

#include <exception>

namespace {

template<typename T>
vb::Variant closeQuietly(T *object)
{
    try {
        // What is closed already is left alone: the error that closing it again raises
        // costs more than the close itself, and a run closes its target rows per record.
        if (object && object->state() != ado::adStateClosed)
            object->Close();
    } catch (const vb::Error &) {
        // Closing what may be closed already has nothing to report.
    }
    return {};
}

} // namespace

vb::Variant CloseRecordsetQuiet(ado::Recordset *objRS)
{
    return closeQuietly(objRS);
}

vb::Variant CloseConnectionQuiet(ado::Connection *objConnection)
{
    return closeQuietly(objConnection);
}

vb::Variant ExecuteQuiet(ado::Connection *objConnection, const QString &szSQL)
{
    QString result;
    try {
        if (!objConnection)
            throw vb::Error(vb::ObjectVariableNotSet);
        vb::Variant affected;
        delete objConnection->Execute(szSQL, affected, -1);
    } catch (const std::exception &error) {
        vb::PendingError::set(error);
        result = common::BuildErrorText(QString(), QString());
        vb::PendingError::clear();
    }
    return vb::Variant(result);
}
