// Target tables made from the tables of the project's source store.

#include "converter/data/AdoLiveStore.h"

#include <optional>

#include "common/ErrorText.h"
#include "common/StringHelpers.h"
#include "common/TokenCoding.h"
#include "converter/data/StoreProgress.h"
#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CDatabaseObject.h"
#include "converter/model/CDatabaseObjects.h"
#include "converter/model/CJobs.h"
#include "converter/model/CLogs.h"
#include "platform/ado/Catalog.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace {

// Texts are created as Unicode texts, whatever the source stored them as.
int wideType(int type)
{
    // For example, a source adVarChar column is created as adVarWChar; types that are not text
    // pass through unchanged.
    switch (type) {
    case ado::adChar: return ado::adWChar;
    case ado::adVarChar: return ado::adVarWChar;
    case ado::adLongVarChar: return ado::adLongVarWChar;
    default: return type;
    }
}

// The column settings that a recordset field's attributes describe.
int columnAttributes(int fieldAttributes)
{
    // Unspecified attributes give a nullable column. Otherwise only nullability and fixed length
    // carry over: adFldIsNullable together with adFldFixed gives adColNullable together with
    // adColFixed, and every other bit is dropped.
    if (fieldAttributes == ado::adFldUnspecified)
        return ado::adColNullable;
    int attributes = 0;
    if (fieldAttributes & (ado::adFldIsNullable | ado::adFldMayBeNull))
        attributes |= ado::adColNullable;
    if (fieldAttributes & ado::adFldFixed)
        attributes |= ado::adColFixed;
    return attributes;
}

// A source column's name in the target: the name under which the jobs made from the
// schema write it.
QString targetColumnName(const CDatabase &store, const QString &sourceName)
{
    // The result of ValidColumnName is taken as text and then made safe. Both the column loop and
    // indexesToCopy use this, so an index names its columns exactly as they are created.
    return common::SafeName(vb::CStr(store.ValidColumnName(sourceName)));
}

// A lookup in a catalog whose failure only means "not there".
std::optional<ado::TableDefinition> tableIfThere(const ado::Catalog &catalog, const QString &name)
{
    // Only a vb::Error counts as "not there" and is cleared so that it does not stay pending; any
    // other exception passes to the caller.
    try {
        return catalog.table(name);
    } catch (const vb::Error &) {
        vb::PendingError::clear();
        return std::nullopt;
    }
}

ado::ColumnDefinition columnFor(const QString &name, const ado::Field &field, const ado::ColumnDefinition *stored)
{
    ado::ColumnDefinition column;
    column.name = name;
    // Texts are widened here, so a target text column can differ in type from its source.
    column.type = wideType(field.type());
    column.definedSize = field.definedSize();
    column.precision = field.precision();
    column.numericScale = field.numericScale();
    // What the source's catalog stores of the column is more than a result describes.
    column.attributes = stored ? stored->attributes : columnAttributes(field.attributes());
    column.autoIncrement = stored ? stored->autoIncrement : field.info().autoIncrement;
    // Seed and increment are copied only for an autoincrement column the source catalog knows; a
    // column described by the result alone keeps the defaults of ColumnDefinition.
    if (stored && column.autoIncrement) {
        column.seed = stored->seed;
        column.increment = stored->increment;
    }
    return column;
}

// The source's indexes as the target gets them: only from a table with more than two,
// none whose name holds "s_", each under its clean name with the target's column names.
QList<ado::IndexDefinition> indexesToCopy(const CDatabase &store, const ado::TableDefinition &source)
{
    QList<ado::IndexDefinition> result;
    // A table with two indexes or fewer gets none. With three, one of them named "PK_S_ID", two
    // are copied, because the name test ignores case.
    if (source.indexes.size() <= 2)
        return result;
    for (const ado::IndexDefinition &index : source.indexes) {
        if (index.name.contains(QLatin1String("s_"), Qt::CaseInsensitive))
            continue;
        ado::IndexDefinition copy = index;
        copy.name = common::SafeName(index.name);
        // The columns are rebuilt in the same order, each under its target name.
        copy.columns.clear();
        for (const QString &column : index.columns)
            copy.columns.append(targetColumnName(store, column));
        result.append(copy);
    }
    return result;
}

// The project's source store, whose tables the target store copies.
CDatabase *sourceStoreOf(const CDatabase &store)
{
    // Null when the store has no converter or the converter has no source store.
    return store.Converter() ? store.Converter()->SourceDataBase() : nullptr;
}

} // namespace

namespace converter {

QString AdoLiveStore::createTableFromSource(QString &tableName)
{
    // open does nothing when the store is already active; a failed opening is recorded on the
    // store instead of being thrown, hence the check of ErrorNumber.
    open(true);
    if (m_store.ErrorNumber() != 0)
        return m_store.LastErrorMessage();
    CDatabase *sourceStore = sourceStoreOf(m_store);
    // Without a source store the catalog is still built; createTableFromCatalogs then reports
    // ObjectVariableNotSet as text.
    const ado::Catalog sourceCatalog(sourceStore ? sourceStore->Connection() : nullptr);
    ado::Catalog targetCatalog(connection());
    return createTableFromCatalogs(tableName, sourceCatalog, targetCatalog);
}

// Makes the target table for tableName, or adds to it. Columns come from the field list of one
// source row, and indexes from the source catalog. An existing table gets each new column and
// index appended at once; a new table collects them all and is appended once at the end. Any
// failure is returned as its report text with the pending error cleared; on success tableName is
// set to the target's name.
QString AdoLiveStore::createTableFromCatalogs(QString &tableName, const ado::Catalog &sourceCatalog,
                                              ado::Catalog &targetCatalog)
{
    try {
        CDatabase *sourceStore = sourceStoreOf(m_store);
        if (!sourceStore)
            throw vb::Error(vb::ObjectVariableNotSet);

        // A table the source catalog does not list gives an empty definition, so each column is
        // described by its recordset field alone.
        const ado::TableDefinition source = tableIfThere(sourceCatalog, tableName).value_or(ado::TableDefinition{});
        // A file-based store keeps the name as given; any other store gets the safe form of the
        // name.
        const QString targetName = m_store.IsFileBased() ? tableName : common::SafeName(tableName);
        // A text table is listed by its file, which the name may give without extension.
        const QString listed = m_store.DatabaseType() == dbtText ? listedTableName(targetName) : QString();
        // A text table that is already listed is looked up under its listed name, which may carry
        // the file extension the given name lacks.
        const std::optional<ado::TableDefinition> existing =
            tableIfThere(targetCatalog, listed.isEmpty() ? targetName : listed);
        // A new table starts with the target name and neither columns nor indexes.
        ado::TableDefinition target = existing.value_or(ado::TableDefinition{targetName, {}, {}});

        ado::Recordset rows;
        // Only the field list is needed, so one row is enough.
        rows.setMaxRecords(1);
        rows.Open(vb::Variant(QStringLiteral("SELECT * FROM ") + sourceStore->QuoteName(tableName)),
                  vb::Variant(static_cast<QObject *>(sourceStore->Connection())), -1, -1, -1);
        const ado::Fields *fields = rows.fields();
        for (int i = 0; i < fields->count(); ++i) {
            const ado::Field &field = *fields->at(i);
            const QString name = targetColumnName(m_store, field.name());
            // A column already in the target is skipped, so a second run only adds the missing
            // ones. When two source columns map to the same target name, only the first is kept.
            if (target.column(name))
                continue;
            const ado::ColumnDefinition column = columnFor(name, field, source.column(field.name()));
            // The column is appended to an existing table under that table's own catalog name.
            // target.columns is updated in both cases so that the check above sees it.
            if (existing)
                targetCatalog.appendColumn(existing->name, column);
            target.columns.append(column);
        }
        rows.Close();

        // Indexes are copied only into SQL stores.
        if (m_store.IsSqlDatabase()) {
            for (const ado::IndexDefinition &index : indexesToCopy(m_store, source)) {
                if (target.index(index.name))
                    continue;
                if (!existing) {
                    target.indexes.append(index);
                    continue;
                }
                // An index the target cannot make is left out.
                try {
                    targetCatalog.appendIndex(existing->name, index);
                } catch (const vb::Error &) {
                    vb::PendingError::clear();
                }
            }
        }
        // The new table is made in one call, with all of its columns and indexes.
        if (!existing)
            targetCatalog.appendTable(target);
        // Reached only on success. verifyTables compares this name with the source's name to
        // rename its jobs.
        tableName = targetName;
        return QString();
    } catch (...) {
        const QString text = common::CaughtErrorText(QString());
        vb::PendingError::clear();
        return text;
    }
}

QString AdoLiveStore::verifyTables(bool showWorkForm, bool showErrors, QObject *progressBar, QObject *label)
{
    Q_UNUSED(showErrors);
    QString error;
    QString step;
    StoreProgress progress(showWorkForm, progressBar, label);
    // A source store makes nothing: it only finishes the progress display and returns an empty
    // text.
    if (m_store.DatabaseDirection() == dbdTarget) {
        open(true);
        if (m_store.ErrorNumber() != 0)
            return m_store.LastErrorMessage();
        bool failed = false;
        try {
            CConverter *owner = m_store.Converter();
            CDatabase *sourceStore = sourceStoreOf(m_store);
            if (!sourceStore)
                throw vb::Error(vb::ObjectVariableNotSet);
            CDatabaseObjects *sources = sourceStore->Objects();
            const ado::Catalog sourceCatalog(sourceStore->Connection());
            ado::Catalog targetCatalog(connection());
            const int count = sources->Count();
            progress.start(QStringLiteral("Tabellen werden verifiziert"), count);
            auto showStep = [&](const QString &text) {
                step = text;
                progress.text(text);
            };
            bool created = false;
            // The source objects are addressed by position, from 1 to count.
            for (int i = 1; i <= count; ++i) {
                progress.step(i);
                QString name = sources->Item(vb::Variant(i))->Name;
                // Found among the target's objects, loading its columns if needed, means there is
                // nothing to create.
                if (objectByName(name, error, false))
                    continue;
                // Marks that the target's object list must be read again after the loop.
                created = true;
                const QString oldName = name;
                showStep(QStringLiteral("Erzeuge Tabelle ") + name);
                error = createTableFromCatalogs(name, sourceCatalog, targetCatalog);
                if (!error.isEmpty()) {
                    owner->Logs()->AddLog(QStringLiteral("Fehler bei Tabelle [") + name
                                                + QStringLiteral("] erzeugen : \r\n") + error);
                }
                // When the target uses another name than the source, the jobs that name the old
                // target object are moved to the new one.
                if (!common::StrEqual(oldName, name)) {
                    showStep(QStringLiteral("Ändere Objektnamen ") + name);
                    owner->Jobs()->RenameTargetObject(oldName, name);
                }
            }
            // The window is closed before reload, which opens its own progress window when
            // showWorkForm is set.
            progress.closeWindow();
            // Read afresh rather than on top of the list, which would name every table twice.
            if (created) {
                m_store.Objects()->Clear();
                // The reload runs with error reporting on, and its result becomes the returned
                // text.
                error = reload(showWorkForm, true, nullptr, nullptr);
            }
        } catch (const std::exception &e) {
            // The report of the error takes the place of the text built so far.
            vb::PendingError::set(e);
            failed = true;
        }
        if (!error.isEmpty() || failed) {
            // Without an exception, any error left pending is cleared so that only the collected
            // text is reported. After an exception, the pending error set from it stays pending
            // while GetErrorText runs.
            if (!failed)
                vb::PendingError::clear();
            // The last step shown is added to the report, so the log tells which table was being
            // handled.
            if (!step.isEmpty())
                error += QStringLiteral("\\nAusgeführte Aktion : ") + step;
            error = common::GetErrorText(1, error, QString());
            vb::PendingError::clear();
        }
    }
    // A vb::Error while finishing the display is cleared, so it never replaces the result being
    // returned.
    try {
        progress.finish();
    } catch (const vb::Error &) {
        vb::PendingError::clear();
    }
    return error;
}

} // namespace converter
