// Reading the tables, views and columns of an open store into its schema model.

#include "converter/data/CDatabase.h"

#include <QCoreApplication>
#include <QHash>
#include <memory>

#include "common/ErrorText.h"
#include "common/NullHelpers.h"
#include "common/StringHelpers.h"
#include "common/TokenCoding.h"
#include "converter/data/CDatabaseObject.h"
#include "converter/data/CDatabaseObjectField.h"
#include "converter/data/CDatabaseObjects.h"
#include "converter/data/QuietAdoCalls.h"
#include "converter/data/SchemaXml.h"
#include "converter/data/StoreMessages.h"
#include "converter/data/StoreProgress.h"
#include "converter/model/CConverter.h"
#include "converter/model/CLogs.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/PromptService.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace {

const QString AnalyseCaption = QStringLiteral("Datenbank wird analysiert");

QString textOf(const vb::Variant &value)
{
    return vb::CStr(common::NzTrimSafe(value, vb::Variant(QString())));
}

// The one-line report of a column reading that failed, with the step that was running.
QString columnReadingFailure(const QString &step)
{
    // Only the number and the description go into this form of the report.
    common::CaughtErrorText(QString());
    const vb::ErrorInfo error = vb::PendingError::current();
    vb::PendingError::clear();
    const QString text = QStringLiteral("Aktion: ") + step + QStringLiteral("\\n") + QStringLiteral("\\n")
        + QStringLiteral("Fehler Nr.: ") + QString::number(error.number) + QStringLiteral("\\n")
        + QStringLiteral("Beschreibung: ") + common::DoubleBackslashes(error.description) + QStringLiteral("\\n");
    return common::LineBreaksToCrLf(common::MarkLineBreaks(text)).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
}

// MySQL's own type texts of a table's columns ("decimal(10,2)", "varchar(50)"), by
// column name; empty when the store does not answer. One statement per table.
QHash<QString, QString> mySqlColumnTypes(CDatabase *store, ado::Connection *connection, const QString &table)
{
    QHash<QString, QString> types;
    try {
        std::unique_ptr<ado::Recordset> rows(
            connection->Execute(QStringLiteral("SHOW FULL FIELDS FROM ") + store->QuoteName(table)));
        if (!rows)
            return types;
        ado::Fields *fields = rows->fields();
        while (!rows->isEof()) {
            types.insert(vb::CStr(fields->Item(vb::Variant(QStringLiteral("Field")))->value()),
                         textOf(fields->Item(vb::Variant(QStringLiteral("Type")))->value()));
            rows->MoveNext();
        }
    } catch (...) {
        vb::PendingError::clear();
    }
    return types;
}

} // namespace

QString CDatabaseObject::LoadColumns(ado::Connection *objConnection)
{
    QString step = QStringLiteral("Open Recordset") + Name;
    try {
        CDatabase *store = m_database;
        if (!store)
            throw vb::Error(vb::ObjectVariableNotSet);
        auto recordset = std::make_unique<ado::Recordset>();
        const int native = store->DatabaseTypeNative(QString());
        if (native == dbtOutlook) {
            store->RecordSetOpen(recordset.get(), QString(), Name, 1, ado::adOpenForwardOnly, ado::adLockReadOnly);
        } else {
            if (!store->Active())
                store->setActive(true);
            QString sql = QStringLiteral("SELECT * FROM ") + store->QuoteName(Name);
            if (store->DatabaseType() == dbtMySQL)
                sql += QStringLiteral(" WHERE 1");
            // One row tells the columns; MySQL included, where a whole table would be read.
            recordset->setMaxRecords(1);
            recordset->Open(vb::Variant(sql), vb::Variant(static_cast<QObject *>(objConnection)),
                            ado::adOpenForwardOnly, -1, -1);
        }
        fieldList().Clear();
        if (recordset->state() != ado::adStateOpen)
            return QString();
        const QHash<QString, QString> mySqlTypes =
            native == dbtMySQL ? mySqlColumnTypes(store, objConnection, Name) : QHash<QString, QString>();
        ado::Fields *fields = recordset->fields();
        for (int i = 0; i < fields->count(); ++i) {
            const ado::Field *field = fields->at(i);
            StoreColumn column;
            column.name = field->name();
            column.definedSize = field->definedSize();
            column.type = field->type();
            column.numericScale = field->numericScale();
            column.precision = field->precision();
            step = QStringLiteral("Read Field :") + column.name;
            CDatabaseObjectField *added = addStoreColumn(column);
            if (added && native == dbtMySQL && mySqlTypes.contains(column.name))
                applyMySqlColumnType(added, mySqlTypes.value(column.name));
        }
        return QString();
    } catch (...) {
        return columnReadingFailure(step);
    }
}

QString CDatabase::Reload(bool bShowWorkForm, bool bShowErrors, QObject *objProgressBar, QObject *objLabel)
{
    if (m_type == dbtUndefined || m_type == 0)
        return QString();
    setActive(true);
    // Failed openings carry negative provider numbers as well.
    if (ErrorNumber() != 0)
        return LastErrorMessage();

    ui::BusyCursor busy;
    QString step = QStringLiteral("Öffne Datenbankschema");
    converter::StoreProgress progress(bShowWorkForm, objProgressBar, objLabel);
    int failures = 0;
    QString result;
    try {
        if (m_type == dbtOutlook)
            converter::raiseOutlookNotAvailable();
        ado::Recordset *rows = Connection()->OpenSchema(ado::adSchemaTables);
        // The schema cursor becomes the store's own recordset, as the cursor operations
        // of the store read it; the one before stays with the store for whoever holds it.
        rows->setParent(this);
        m_recordset = rows;
        int rowCount = rows->recordCount();
        if (rowCount == -1)
            rowCount = 1000;
        progress.start(AnalyseCaption, rowCount);

        ado::Fields *fields = rows->fields();
        for (int row = 1; !rows->isEof(); ++row, rows->MoveNext()) {
            progress.step(row);
            // The name stays as the store has it, apostrophes included: every statement
            // quotes it, so such a table is read like any other.
            const QString name = textOf(fields->Item(vb::Variant(QStringLiteral("TABLE_NAME")))->value());
            step = QStringLiteral("Analysiere ") + name;
            progress.text(step);
            QCoreApplication::processEvents();

            const QString type = textOf(fields->Item(vb::Variant(QStringLiteral("TABLE_TYPE")))->value());
            const bool isTable = common::StrEqual(type, QStringLiteral("TABLE"));
            if (!isTable && !common::StrEqual(type, QStringLiteral("VIEW")))
                continue;
            CDatabaseObject *object = m_objects->Add();
            if (!object)
                continue;
            object->Name = name;
            object->Visible = true;
            object->ObjectType = isTable ? dboTable : dboView;
            const QString failure = object->LoadColumns(Connection());
            if (!failure.isEmpty()) {
                ++failures;
                if (m_converter)
                    m_converter->Logs()->AddLog(QStringLiteral("Objekt [") + name + QStringLiteral("] öffnen ") + failure);
                m_objects->Remove(vb::Variant(object->Key));
            }
        }
        CloseRecordsetQuiet(rows);
        progress.finish();
        if (bShowErrors && failures > 0) {
            ui::prompts().msgBox(QStringLiteral("Insgesammt konnten ") + QString::number(failures)
                                     + QStringLiteral(" Tabellen oder Views nicht analysiert werden. Überprüfen Sie "
                                                      "das Ereignisprotokoll !"),
                                 ui::vbOKOnly, QStringLiteral("drConvert"));
        }
    } catch (...) {
        result = converter::schema::failedStepText(step);
        CloseRecordsetQuiet(m_recordset);
        progress.closeWindow();
    }
    return result;
}

CDatabaseObject *CDatabase::ObjectByName(const QString &szObjectName, QString &szError, bool bSearchInSource)
{
    szError.clear();
    CDatabaseObject *found = nullptr;
    try {
        const QString wanted = common::SafeName(szObjectName);
        for (CDatabaseObject *object : m_objects->Objects()) {
            if (!common::StrEqual(common::SafeName(object->Name), wanted))
                continue;
            if (object->Fields()->Count() == 0)
                szError = object->LoadColumns(Connection());
            return object;
        }
        if (m_direction == dbdTarget && bSearchInSource && m_converter && m_converter->SourceDataBase()) {
            QString sourceError;
            CDatabaseObject *source = m_converter->SourceDataBase()->ObjectByName(szObjectName, sourceError, false);
            szError = sourceError;
            if (sourceError.isEmpty() && source)
                found = source->Clone();
        }
    } catch (...) {
        vb::PendingError::clear();
    }
    return found;
}

bool CDatabase::ObjectExists(const QString &szObjectName)
{
    if (m_type == dbtOutlook)
        converter::raiseOutlookNotAvailable();
    if (m_type == dbtXML)
        return false;
    std::unique_ptr<ado::Recordset> rows(Connection()->OpenSchema(ado::adSchemaTables));
    ado::Fields *fields = rows->fields();
    for (; !rows->isEof(); rows->MoveNext()) {
        if (common::StrEqual(textOf(fields->Item(vb::Variant(QStringLiteral("TABLE_NAME")))->value()), szObjectName))
            return true;
    }
    return false;
}

vb::Variant CDatabase::ValidColumnName(const QString &szColumnName) const
{
    if (szColumnName.toUpper() == u"TYP")
        return vb::Variant(QStringLiteral("TYP_Field"));
    return vb::Variant(szColumnName);
}
