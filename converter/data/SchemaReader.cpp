// Reading the tables, views and columns of an open store into its schema model.

#include "converter/data/AdoLiveStore.h"

#include <QCoreApplication>
#include <QHash>
#include <memory>

#include "common/ErrorText.h"
#include "common/NullHelpers.h"
#include "common/StringHelpers.h"
#include "common/TokenCoding.h"
#include "converter/data/COutLook.h"
#include "converter/data/StoreProgress.h"
#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CDatabaseObject.h"
#include "converter/model/CDatabaseObjectField.h"
#include "converter/model/CDatabaseObjects.h"
#include "converter/model/CLogs.h"
#include "converter/model/QuietAdoCalls.h"
#include "converter/model/SchemaXml.h"
#include "converter/model/StoreMessages.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/outlook/ContactFolder.h"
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

// A table's name as the store lists it. Stores that keep names in fixed-width columns pad
// them with blanks at the end, which no name may hold; a blank at the start belongs to the
// name, and without it the table could not be read.
QString tableNameOf(const vb::Variant &value)
{
    QString name = vb::CStr(common::Nz(value, vb::Variant(QString())));
    qsizetype end = name.size();
    while (end > 0 && name.at(end - 1).isSpace())
        --end;
    name.truncate(end);
    return name;
}

// MySQL's own type texts of a table's columns ("decimal(10,2)", "varchar(50)"), by
// column name; empty when the store does not answer. One statement per table.
QHash<QString, QString> mySqlColumnTypes(const converter::LiveStore &store, ado::Connection *connection,
                                         const QString &table)
{
    QHash<QString, QString> types;
    try {
        std::unique_ptr<ado::Recordset> rows(
            connection->Execute(QStringLiteral("SHOW FULL FIELDS FROM ") + store.quoteName(table)));
        if (!rows)
            return types;
        ado::Fields *fields = rows->fields();
        while (!rows->isEof()) {
            types.insert(vb::CStr(fields->Item(vb::Variant(QStringLiteral("Field")))->value()),
                         textOf(fields->Item(vb::Variant(QStringLiteral("Type")))->value()));
            rows->MoveNext();
        }
    } catch (const vb::Error &) {
        vb::PendingError::clear();
    }
    return types;
}

} // namespace

namespace converter {

QString AdoLiveStore::loadColumns(CDatabaseObject &object, ado::Connection *connection)
{
    const QString &name = object.Name;
    QString step = QStringLiteral("Open Recordset ") + name;
    try {
        auto recordset = std::make_unique<ado::Recordset>();
        const int native = m_store.DatabaseTypeNative(QString());
        if (!isActive())
            setActive(true);
        if (native == dbtOutlook) {
            // Reading a folder's columns must not move the item cursor of a run that reads
            // the same store, nor make a folder that is missing.
            outlookAdapter().ReadColumns(name, *recordset);
        } else {
            QString sql = QStringLiteral("SELECT * FROM ") + quoteName(name);
            if (m_store.DatabaseType() == dbtMySQL)
                sql += QStringLiteral(" WHERE 1");
            // One row tells the columns; MySQL included, where a whole table would be read.
            recordset->setMaxRecords(1);
            recordset->Open(vb::Variant(sql), vb::Variant(static_cast<QObject *>(connection)),
                            ado::adOpenForwardOnly, -1, -1);
        }
        object.Fields()->Clear();
        if (recordset->state() != ado::adStateOpen)
            return QString();
        const QHash<QString, QString> mySqlTypes =
            native == dbtMySQL ? mySqlColumnTypes(*this, connection, name) : QHash<QString, QString>();
        ado::Fields *fields = recordset->fields();
        for (int i = 0; i < fields->count(); ++i) {
            const ado::Field *field = fields->at(i);
            CDatabaseObject::StoreColumn column;
            column.name = field->name();
            column.definedSize = field->definedSize();
            column.type = field->type();
            column.numericScale = field->numericScale();
            column.precision = field->precision();
            step = QStringLiteral("Read Field :") + column.name;
            CDatabaseObjectField *added = object.addStoreColumn(column);
            if (added && native == dbtMySQL && mySqlTypes.contains(column.name))
                CDatabaseObject::applyMySqlColumnType(added, mySqlTypes.value(column.name));
        }
        return QString();
    } catch (...) {
        return schema::columnReadingFailure(step);
    }
}

QString AdoLiveStore::reload(bool showWorkForm, bool showErrors, QObject *progressBar, QObject *label)
{
    const int type = m_store.DatabaseType();
    if (type == dbtUndefined || type == 0)
        return QString();
    setActive(true);
    // Failed openings carry negative provider numbers as well.
    if (m_store.ErrorNumber() != 0)
        return m_store.LastErrorMessage();

    ui::BusyCursor busy;
    QString step = QStringLiteral("Öffne Datenbankschema");
    StoreProgress progress(showWorkForm, progressBar, label);
    CDatabaseObjects *objects = m_store.Objects();
    // A store always keeps a schema list: it refuses to be given Nothing.
    Q_ASSERT(objects);
    CConverter *converter = m_store.Converter();
    int failures = 0;
    QString result;
    try {
        ado::Recordset *rows = nullptr;
        if (type == dbtOutlook) {
            QString failure;
            rows = outlookAdapter().OpenSchema(outlook::ContactItemType, failure);
            if (!failure.isEmpty() || !rows)
                throw vb::Error(vb::PathNotFound, failure);
        } else {
            rows = connection()->OpenSchema(ado::adSchemaTables);
        }
        // The schema cursor becomes the store's own recordset, as the cursor operations
        // of the store read it; the one before stays with the store for whoever holds it.
        rows->setParent(&m_store);
        m_recordset = rows;
        int rowCount = rows->recordCount();
        if (rowCount == -1)
            rowCount = 1000;
        progress.start(AnalyseCaption, rowCount);

        ado::Fields *fields = rows->fields();
        for (int row = 1; !rows->isEof(); ++row, rows->MoveNext()) {
            progress.step(row);
            // The name stays as the store has it, apostrophes and leading blanks included:
            // every statement quotes it, so such a table is read like any other.
            const QString name = tableNameOf(fields->Item(vb::Variant(QStringLiteral("TABLE_NAME")))->value());
            step = QStringLiteral("Analysiere ") + name;
            progress.text(step);
            QCoreApplication::processEvents();

            const QString type = textOf(fields->Item(vb::Variant(QStringLiteral("TABLE_TYPE")))->value());
            const bool isTable = common::StrEqual(type, QStringLiteral("TABLE"));
            if (!isTable && !common::StrEqual(type, QStringLiteral("VIEW")))
                continue;
            CDatabaseObject *object = objects->Add();
            if (!object)
                continue;
            object->Name = name;
            object->Visible = true;
            object->ObjectType = isTable ? dboTable : dboView;
            const QString failure = loadColumns(*object, connection());
            if (!failure.isEmpty()) {
                objects->Remove(vb::Variant(object->Key));
                // On a shared server another user may drop a table between the listing and
                // the reading of its columns: it is gone, which is nothing to report.
                if (vanished(name))
                    continue;
                ++failures;
                if (converter)
                    converter->Logs()->AddLog(QStringLiteral("Objekt [") + name + QStringLiteral("] öffnen ") + failure);
            }
        }
        CloseRecordsetQuiet(rows);
        progress.finish();
        if (showErrors && failures > 0) {
            ui::prompts().msgBox(QStringLiteral("Insgesammt konnten ") + QString::number(failures)
                                     + QStringLiteral(" Tabellen oder Views nicht analysiert werden. Überprüfen Sie "
                                                      "das Ereignisprotokoll !"),
                                 ui::vbOKOnly, QStringLiteral("drConvert"));
        }
    } catch (...) {
        result = schema::failedStepText(step);
        CloseRecordsetQuiet(m_recordset);
        progress.closeWindow();
    }
    return result;
}

CDatabaseObject *AdoLiveStore::objectByName(const QString &objectName, QString &error, bool searchInSource)
{
    error.clear();
    CDatabaseObject *found = nullptr;
    try {
        const QString wanted = common::SafeName(objectName);
        for (CDatabaseObject *object : m_store.Objects()->Objects()) {
            if (!common::StrEqual(common::SafeName(object->Name), wanted))
                continue;
            if (object->Fields()->Count() == 0)
                error = loadColumns(*object, connection());
            return object;
        }
        CConverter *converter = m_store.Converter();
        if (m_store.DatabaseDirection() == dbdTarget && searchInSource && converter && converter->SourceDataBase()) {
            QString sourceError;
            CDatabaseObject *source = converter->SourceDataBase()->ObjectByName(objectName, sourceError, false);
            error = sourceError;
            if (sourceError.isEmpty() && source)
                found = source->Clone();
        }
    } catch (const vb::Error &) {
        vb::PendingError::clear();
    }
    return found;
}

bool AdoLiveStore::vanished(const QString &objectName)
{
    // An XML store lists no objects of its own to ask.
    if (m_store.DatabaseType() == dbtXML)
        return false;
    try {
        return !objectExists(objectName);
    } catch (...) {
        // Whatever keeps the store from answering now is the failure already reported.
        return false;
    }
}

bool AdoLiveStore::objectExists(const QString &objectName)
{
    if (m_store.DatabaseType() == dbtOutlook) {
        bool found = false;
        return outlookAdapter().findFolder(nullptr, objectName, outlook::ContactItemType, found) != nullptr;
    }
    if (m_store.DatabaseType() == dbtXML)
        return false;
    return !listedTableName(objectName).isEmpty();
}

QString AdoLiveStore::listedTableName(const QString &objectName)
{
    // A text table is its file, and statements name that file in the checked form (the name
    // with ".TXT" when it has none): a name means the file its statements would write, or a
    // second run would start an existing file anew.
    const auto fileForm = [this](const QString &given) {
        QString name = given.trimmed();
        m_store.CheckTableName(name, false);
        return name;
    };
    const QString wanted = fileForm(objectName);
    std::unique_ptr<ado::Recordset> rows(connection()->OpenSchema(ado::adSchemaTables));
    ado::Fields *fields = rows->fields();
    for (; !rows->isEof(); rows->MoveNext()) {
        const QString listed = textOf(fields->Item(vb::Variant(QStringLiteral("TABLE_NAME")))->value());
        if (common::StrEqual(fileForm(listed), wanted))
            return listed;
    }
    return QString();
}

} // namespace converter
