// The row and table operations of a store: each reports through its result and never
// raises to its caller.

#include "converter/data/CDatabase.h"

#include "common/ErrorText.h"
#include "converter/data/QuietAdoCalls.h"
#include "converter/data/StoreMessages.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace {

// For a catch block: the German report (CR LF form, no action) of the exception being
// handled, and its number; the error does not stay pending.
QString trappedError(int *number = nullptr)
{
    const QString text = common::CaughtErrorText(QString());
    if (number)
        *number = vb::PendingError::current().number;
    vb::PendingError::clear();
    return text;
}

// A transaction step on the store's connection: "" or the report, which also becomes the
// store's error state.
template<typename Step>
QString transactionStep(CDatabase &store, Step step)
{
    try {
        step(*store.Connection());
        return QString();
    } catch (...) {
        int number = 0;
        const QString text = trappedError(&number);
        store.setError(number, text);
        return text;
    }
}

} // namespace

QString CDatabase::CreateObject(const QString &szObjectName, const QString &szSQL)
{
    Q_UNUSED(szObjectName);
    try {
        if (m_type == dbtOutlook)
            converter::raiseOutlookNotAvailable();
        if (m_type == dbtText || m_type == dbtXML || szSQL.isEmpty())
            return QString();
        delete Connection()->Execute(szSQL);
        return QString();
    } catch (...) {
        return trappedError();
    }
}

QString CDatabase::DeleteRecords(const QString &szObjectName, const QString &szSQL)
{
    Q_UNUSED(szObjectName);
    try {
        if (m_type == dbtOutlook)
            converter::raiseOutlookNotAvailable();
        if (m_type == dbtXML)
            return QString();
        QString text = vb::CStr(ExecuteQuiet(Connection(), szSQL));
        text.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
        return text;
    } catch (...) {
        return trappedError();
    }
}

vb::Variant CDatabase::UpdateRecordset(ado::Recordset *objRS, const QString &szFilter, QString &szError)
{
    Q_UNUSED(szFilter);
    szError.clear();
    try {
        if (m_type == dbtOutlook)
            converter::raiseOutlookNotAvailable();
        if (!objRS)
            throw vb::Error(vb::ObjectVariableNotSet);
        objRS->Update();
        objRS->UpdateBatch(ado::adAffectAll);
    } catch (const vb::Error &error) {
        szError = error.description();
    } catch (const std::exception &error) {
        szError = QString::fromUtf8(error.what());
    }
    return {};
}

QString CDatabase::RecordSetClose(ado::Recordset *objRS)
{
    try {
        if (m_type == dbtOutlook)
            converter::raiseOutlookNotAvailable();
        if (m_type != dbtXML)
            CloseRecordsetQuiet(objRS);
        return QString();
    } catch (...) {
        return trappedError();
    }
}

QString CDatabase::RecordSetOpen(ado::Recordset *objRS, const QString &szSQL, const QString &szObjectName,
                                 int inRecordCount, int inCursorType, int inLockType)
{
    return RecordSetOpen(objRS, converter::BoundStatement{szSQL, {}, szSQL}, szObjectName, inRecordCount,
                         inCursorType, inLockType);
}

QString CDatabase::RecordSetOpen(ado::Recordset *objRS, const converter::BoundStatement &statement,
                                 const QString &szObjectName, int inRecordCount, int inCursorType, int inLockType)
{
    Q_UNUSED(szObjectName);
    Q_UNUSED(inRecordCount);
    try {
        if (m_type == dbtOutlook)
            converter::raiseOutlookNotAvailable();
        if (m_type == dbtXML)
            return QString();
        if (!objRS)
            throw vb::Error(vb::ObjectVariableNotSet);
        if (statement.parameters.isEmpty()) {
            objRS->Open(vb::Variant(statement.sql), vb::Variant(static_cast<QObject *>(Connection())), inCursorType,
                        inLockType, -1);
        } else {
            objRS->Open(statement.sql, statement.parameters, Connection(), inCursorType, inLockType);
        }
        return QString();
    } catch (...) {
        return trappedError();
    }
}

bool CDatabase::RecordsetEOF()
{
    if (m_type == dbtOutlook || m_type == dbtText || m_type == dbtXML)
        return false;
    try {
        return Recordset()->isEof();
    } catch (...) {
        vb::PendingError::clear();
        return false;
    }
}

bool CDatabase::RecordsetMoveNext()
{
    if (m_type == dbtOutlook || m_type == dbtText || m_type == dbtXML)
        return false;
    try {
        Recordset()->MoveNext();
    } catch (...) {
        vb::PendingError::clear();
    }
    return false;
}

int CDatabase::RecordsetRecordCount()
{
    if (m_type == dbtOutlook || m_type == dbtText || m_type == dbtXML)
        return 0;
    try {
        return Recordset()->recordCount();
    } catch (...) {
        vb::PendingError::clear();
        return 0;
    }
}

vb::Variant CDatabase::BeginTrans()
{
    const QString text = transactionStep(*this, [](ado::Connection &c) { c.BeginTrans(); });
    m_onTransaction = text.isEmpty();
    return vb::Variant(text);
}

vb::Variant CDatabase::RollbackTrans()
{
    const QString text = transactionStep(*this, [](ado::Connection &c) { c.RollbackTrans(); });
    m_onTransaction = false;
    return vb::Variant(text);
}

vb::Variant CDatabase::CommitTrans()
{
    const QString text = transactionStep(*this, [](ado::Connection &c) { c.CommitTrans(); });
    m_onTransaction = false;
    return vb::Variant(text);
}
