// The row and table operations of a store: each reports through its result and never
// raises to its caller.

#include "converter/data/AdoLiveStore.h"

#include "common/ErrorText.h"
#include "converter/data/COutLook.h"
#include "converter/model/CDatabase.h"
#include "converter/model/QuietAdoCalls.h"
#include "converter/model/StoreMessages.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/outlook/ContactFolder.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace {

// For a catch block: the German report (CR LF form, no action) of the exception being
// handled, and its number; the error does not stay pending.
QString trappedError(int *number = nullptr)
{
    // Must run inside a catch block, where it reads the exception being handled.
    const QString text = common::CaughtErrorText(QString());
    if (number)
        *number = vb::PendingError::current().number;
    vb::PendingError::clear();
    return text;
}

// The kinds whose store has a cursor of its own.
bool hasCursor(int type)
{
    // Text and XML stores have no cursor; Outlook counts as having one.
    return type != dbtText && type != dbtXML;
}

} // namespace

namespace converter {

// Outlook makes a folder by name; text, XML or an empty statement do nothing; any other store
// executes sql and deletes the recordset it returns. The result is "" or the error text.
QString AdoLiveStore::createObject(const QString &objectName, const QString &sql)
{
    const int type = m_store.DatabaseType();
    try {
        if (type == dbtOutlook)
            return outlookAdapter().CreateFolder(objectName);
        if (type == dbtText || type == dbtXML || sql.isEmpty())
            return QString();
        delete connection()->Execute(sql);
        return QString();
    } catch (...) {
        return trappedError();
    }
}

QString AdoLiveStore::deleteRecords(const QString &objectName, const QString &sql)
{
    const int type = m_store.DatabaseType();
    try {
        if (type == dbtOutlook)
            return outlookAdapter().DeleteItems(objectName, sql, outlook::ContactItemType);
        if (type == dbtXML)
            return QString();
        // ExecuteQuiet returns its error text instead of raising, and literal backslash-n pairs in
        // that text become CR LF. Text stores execute the statement too; only XML skips it.
        QString text = vb::CStr(ExecuteQuiet(connection(), sql));
        text.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
        return text;
    } catch (...) {
        return trappedError();
    }
}

// error is cleared first; only a vb::Error or a std::exception fills it.
void AdoLiveStore::updateRecordset(ado::Recordset *recordset, const QString &filter, QString &error)
{
    error.clear();
    try {
        if (m_store.DatabaseType() == dbtOutlook) {
            outlookAdapter().RecordSetUpdate(recordset, error, filter);
            return;
        }
        if (!recordset)
            throw vb::Error(vb::ObjectVariableNotSet);
        // Update commits the pending edit of the current row before UpdateBatch sends the batch.
        recordset->Update();
        recordset->UpdateBatch(ado::adAffectAll);
    } catch (const vb::Error &caught) {
        error = caught.description();
    } catch (const std::exception &caught) {
        error = QString::fromUtf8(caught.what());
    }
}

QString AdoLiveStore::recordSetClose(ado::Recordset *recordset)
{
    const int type = m_store.DatabaseType();
    try {
        if (type == dbtOutlook) {
            outlookAdapter().RecordSetClose();
            return QString();
        }
        // An XML store has no recordset to close.
        if (type != dbtXML)
            CloseRecordsetQuiet(recordset);
        return QString();
    } catch (...) {
        return trappedError();
    }
}

// Opens records by the store's kind: Outlook through the adapter with recordCount and the
// statement's SQL, XML not at all, and other stores through ADO with the given cursor and lock
// types.
QString AdoLiveStore::recordSetOpen(ado::Recordset *recordset, const BoundStatement &statement,
                                    const QString &objectName, int recordCount, int cursorType, int lockType)
{
    const int type = m_store.DatabaseType();
    try {
        if (type == dbtOutlook) {
            // Without a recordset of the caller's the records land in the adapter's own.
            COutLook &adapter = outlookAdapter();
            return adapter.RecordSetOpen(objectName, recordCount, recordset ? recordset : adapter.Recordset(),
                                         outlook::ContactItemType, statement.sql, QString(), true);
        }
        if (type == dbtXML)
            return QString();
        if (!recordset)
            throw vb::Error(vb::ObjectVariableNotSet);
        recordset->setRowKey(statement.rowKey);
        // Without parameters, the statement and the connection are passed as Variants; with
        // parameters, the parameter form of Open binds them.
        if (statement.parameters.isEmpty()) {
            recordset->Open(vb::Variant(statement.sql), vb::Variant(static_cast<QObject *>(connection())), cursorType,
                            lockType, -1);
        } else {
            recordset->Open(statement.sql, statement.parameters, connection(), cursorType, lockType);
        }
        return QString();
    } catch (...) {
        return trappedError();
    }
}

bool AdoLiveStore::recordsetEof()
{
    // Stores without a cursor report that they are not at the end, and so do failures.
    if (!hasCursor(m_store.DatabaseType()))
        return false;
    try {
        // Outlook's eof arrives as a Variant and is turned into a Boolean.
        if (m_store.DatabaseType() == dbtOutlook)
            return vb::CBool(outlookAdapter().eof());
        return recordset()->isEof();
    } catch (const vb::Error &) {
        vb::PendingError::clear();
        return false;
    }
}

bool AdoLiveStore::recordsetMoveNext()
{
    if (!hasCursor(m_store.DatabaseType()))
        return false;
    try {
        if (m_store.DatabaseType() == dbtOutlook)
            outlookAdapter().OutlookRSMoveNext();
        else
            recordset()->MoveNext();
    } catch (const vb::Error &) {
        vb::PendingError::clear();
    }
    // The result is false whether or not the move succeeded.
    return false;
}

int AdoLiveStore::recordsetRecordCount()
{
    if (!hasCursor(m_store.DatabaseType()))
        return 0;
    try {
        if (m_store.DatabaseType() == dbtOutlook)
            return outlookAdapter().RecordCount();
        return recordset()->recordCount();
    } catch (const vb::Error &) {
        // A failure counts as no records.
        vb::PendingError::clear();
        return 0;
    }
}

// Runs one step on the connection. On failure, the error's number and text are stored on the store
// and the text is returned; on success the result is "".
template<typename Step>
QString AdoLiveStore::transactionStep(Step step)
{
    try {
        step(*connection());
        return QString();
    } catch (...) {
        int number = 0;
        const QString text = trappedError(&number);
        m_store.setError(number, text);
        return text;
    }
}

QString AdoLiveStore::beginTrans()
{
    const QString text = transactionStep([](ado::Connection &c) { c.BeginTrans(); });
    // Set only when BeginTrans succeeded.
    m_onTransaction = text.isEmpty();
    return text;
}

QString AdoLiveStore::rollbackTrans()
{
    const QString text = transactionStep([](ado::Connection &c) { c.RollbackTrans(); });
    // Cleared even when the rollback fails; commit does the same.
    m_onTransaction = false;
    return text;
}

QString AdoLiveStore::commitTrans()
{
    const QString text = transactionStep([](ado::Connection &c) { c.CommitTrans(); });
    m_onTransaction = false;
    return text;
}

} // namespace converter
