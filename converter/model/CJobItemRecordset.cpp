// Opening a job item's recordset and rebuilding its columns from the fields it finds.

#include "converter/model/CJobItem.h"

#include "common/ErrorText.h"
#include "common/TokenCoding.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItemColumn.h"
#include "converter/model/CJobItemColumns.h"
#include "converter/model/ControlProperties.h"
#include "converter/model/FieldTypes.h"
#include "converter/model/QuietAdoCalls.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace {

const QString CrLf = QStringLiteral("\r\n");

// The store's failure to open, as an error: the number first, since reading the text
// clears both.
void activate(CDatabase &store)
{
    if (store.Active() || store.OnTransaction())
        return;
    store.setActive(true);
    const int number = store.ErrorNumber();
    const QString text = store.LastErrorMessage();
    if (!text.isEmpty())
        throw vb::Error(number, text, QStringLiteral("Database"));
}

bool givenText(const vb::Variant &value)
{
    return !value.isEmpty() && !value.isMissing() && !value.isNull() && !vb::CStr(value).isEmpty();
}

// A step of the column rebuilding whose failure leaves that one value unset.
template<typename Step>
void tolerant(Step step)
{
    try {
        step();
    } catch (const vb::Error &) {
        vb::PendingError::clear();
    }
}

} // namespace

bool CJobItem::OpenRecordSet(int maxRecords, bool forInsert, const vb::Variant &userSql)
{
    ClearError();
    ado::Recordset *rows = Recordset();
    CloseRecordsetQuiet(rows);
    QString shown;
    try {
        CDatabase *store = Database();
        if (!store)
            throw vb::Error(vb::ObjectVariableNotSet);
        activate(*store);
        if (store->DatabaseTypeNative(QString()) == dbtOutlook) {
            store->RecordSetOpen(rows, GetFilter(QString()), m_itemObjectName, maxRecords, ado::adOpenKeyset,
                                 ado::adLockOptimistic);
            return true;
        }
        rows->setActiveConnection(vb::Variant::nothing());
        rows->setActiveConnection(vb::Variant(static_cast<QObject *>(store->Connection())));
        if (forInsert) {
            QString error;
            const converter::BoundStatement search = targetSearch(error);
            shown = search.text;
            if (!error.isEmpty())
                throw vb::Error(1000, error, QStringLiteral("JobItem"));
            rows->setMaxRecords(0);
            rows->Open(search.sql, search.parameters, store->Connection(), ado::adOpenKeyset, ado::adLockOptimistic);
            rows->AddNew();
        } else {
            shown = givenText(userSql) ? vb::CStr(userSql) : GetSourceSQL();
            // A limit of an earlier opening must not cut a later reading of every row.
            rows->setMaxRecords(qMax(0, maxRecords));
            rows->Open(vb::Variant(shown), vb::Variant(), ado::adOpenKeyset, ado::adLockOptimistic, -1);
        }
        return true;
    } catch (...) {
        const QString report = common::CaughtErrorText(QString());
        LastErrorNumber = vb::PendingError::current().number;
        vb::PendingError::clear();
        LastErrorMessage = report + CrLf + QStringLiteral("SQL:") + CrLf + shown;
        return false;
    }
}

bool CJobItem::ReloadColumns(bool reload, int maxRecords, QObject *progressBar)
{
    // The columns and the mapping stay until the object has been read: a store that
    // cannot be reached must not cost the user the mapping.
    if (reload && !OpenRecordSet(maxRecords, false, vb::Variant(QString())))
        return false;
    ado::Recordset *rows = Recordset();
    int count = 0;
    tolerant([&] {
        if (rows->state() != ado::adStateClosed)
            count = rows->fields()->count();
    });
    if (count == 0) {
        LastErrorNumber = 1000;
        LastErrorMessage = QStringLiteral("Das Objekt „%1“ liefert keine Spalten.").arg(m_itemObjectName);
        return false;
    }

    using converter::setControlProperty;
    tolerant([&] {
        setControlProperty(progressBar, u"Min", vb::Variant(1));
        setControlProperty(progressBar, u"Max", vb::Variant(count + 1));
        setControlProperty(progressBar, u"Visible", vb::Variant(true));
    });
    m_columns->Clear();
    CDatabase *store = Database();
    const CJobItem *source = m_job ? m_job->JobSource() : nullptr;
    for (int i = 0; i < count; ++i) {
        tolerant([&] { setControlProperty(progressBar, u"Value", vb::Variant(i + 1)); });
        CJobItemColumn *column = m_columns->Add();
        tolerant([&] {
            const ado::Field *field = rows->fields()->at(i);
            const QString name = field->name();
            if (m_direction != jidSource) {
                if (const CJobItemColumn *sourceColumn = source ? source->ColumnByName(name) : nullptr)
                    column->SourceColumn = sourceColumn->Name;
            } else {
                column->SourceColumn = name;
            }
            // A target column takes a name that its store can hold; a source column keeps
            // the field's own, by which the mapping offers it and the job reads it.
            const QString target = m_direction == jidSource ? name
                                   : store ? vb::CStr(store->ValidColumnName(common::SafeName(name)))
                                           : common::SafeName(name);
            column->TargetColumn = target;
            column->Name = name;
            column->DisplayName = target;
            column->FieldType = field->type();
            vb::Variant unusedDefault;
            column->Quote = GetQuoteAndDefault(column->FieldType, unusedDefault);
        });
    }
    tolerant([&] { setControlProperty(progressBar, u"Visible", vb::Variant(false)); });
    return true;
}
