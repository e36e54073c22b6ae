#include "converter/engine/KeyedTargetRow.h"

#include "common/ErrorText.h"
#include "converter/engine/RowCount.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItem.h"
#include "converter/model/ConverterTypes.h"
#include "converter/model/QuietAdoCalls.h"
#include "platform/ado/AdoEnums.h"
#include "platform/ado/CatalogTypes.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Provider.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqlDialect.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace converter::engine {

namespace {

// Whether a key of these key columns holds the same values in two rows only where the rows
// hold the same values in all the columns.
bool madeOf(const QStringList &keyColumns, const QStringList &columns)
{
    if (keyColumns.isEmpty())
        return false;
    for (const QString &column : keyColumns) {
        if (!columns.contains(column, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

} // namespace

KeyedTargetRow::KeyedTargetRow(CJob &job, CDatabase &target, const StoreSyntax &syntax, ado::Recordset &counter)
    : m_job(job), m_target(target), m_syntax(syntax), m_counter(counter)
{
}

bool KeyedTargetRow::mayRepeat(const QStringList &columns)
{
    const CJobItem &item = *m_job.JobDest();
    try {
        ado::Provider &provider = m_target.Connection()->provider();
        if (madeOf(provider.cachedPrimaryKey(item.ItemObjectName()), columns))
            return false;
        for (const ado::IndexDefinition &index : provider.indexes(item.ItemObjectName())) {
            if ((index.unique || index.primaryKey) && madeOf(index.columns, columns))
                return false;
        }
    } catch (const vb::Error &) {
        // A table whose keys the store does not tell is counted record by record.
        vb::PendingError::clear();
    }
    return true;
}

const QStringList &KeyedTargetRow::identity()
{
    if (m_identity)
        return *m_identity;
    m_identity.emplace();
    const CJobItem &source = *m_job.JobSource();
    // The rows of a table or view are read as they stand; those of a query or a file carry no
    // key that the store tells.
    CDatabase *store = source.Database();
    if (source.JobType() != jitTableView || !store)
        return *m_identity;
    try {
        ado::Connection *connection = store->Connection();
        if (connection && connection->state() == ado::adStateOpen)
            m_identity = m_job.identityColumns(connection->provider().cachedPrimaryKey(source.ItemObjectName()));
    } catch (const vb::Error &) {
        // A source whose keys the store does not tell names its rows by their values.
        vb::PendingError::clear();
    }
    return *m_identity;
}

const QHash<QString, QString> &KeyedTargetRow::heldTypes()
{
    if (m_heldTypes)
        return *m_heldTypes;
    m_heldTypes.emplace();
    const QString query = ado::SqlDialect(m_syntax.dialect).heldTypesQuery();
    if (query.isEmpty())
        return *m_heldTypes;
    const QString table = m_job.JobDest()->ItemObjectName();
    const BoundStatement statement{query, {ado::Parameter{vb::Variant(table), ado::adVarWChar}}, query, {}};
    CloseRecordsetQuiet(&m_counter);
    // A store that does not tell its column types has its values compared as they come.
    if (m_target.RecordSetOpen(&m_counter, statement, table, 0, ado::adOpenForwardOnly, ado::adLockReadOnly)
            .isEmpty()) {
        try {
            for (; !m_counter.isEof(); m_counter.MoveNext())
                m_heldTypes->insert(vb::CStr(m_counter.value(0)).toLower(), vb::CStr(m_counter.value(1)));
        } catch (const vb::Error &) {
            vb::PendingError::clear();
            m_heldTypes->clear();
        }
    }
    vb::PendingError::clear();
    CloseRecordsetQuiet(&m_counter);
    return *m_heldTypes;
}

RowMatch KeyedTargetRow::namedMatch(const QStringList &identity)
{
    RowMatch match = m_job.recordMatch(m_job.JobSource()->Recordset(), identity);
    const QHash<QString, QString> &types = heldTypes();
    for (const QString &column : match.columns)
        match.heldTypes << types.value(column.toLower());
    return match;
}

qint64 KeyedTargetRow::count(const BoundStatement &statement)
{
    CloseRecordsetQuiet(&m_counter);
    const QString failure = m_target.RecordSetOpen(&m_counter, statement, m_job.JobDest()->ItemObjectName(), 0,
                                                   ado::adOpenForwardOnly, ado::adLockReadOnly);
    if (!failure.isEmpty())
        throw vb::Error(1000, failure, QStringLiteral("CEngine"));
    const qint64 rows = countOf(m_counter);
    CloseRecordsetQuiet(&m_counter);
    return rows;
}

KeyedTargetRow::Choice KeyedTargetRow::search()
{
    Choice choice;
    try {
        choice.match = identity().isEmpty() ? m_job.recordKey(m_job.JobSource()->Recordset()) : namedMatch(identity());
        // Where the record names its row by its primary key too, that is the search of its row.
        if (!choice.match.columns.isEmpty())
            choice.search = m_job.JobDest()->rowSearch(choice.match, m_syntax);
    } catch (...) {
        CloseRecordsetQuiet(&m_counter);
        choice.failure = common::CaughtErrorText(QString());
        vb::PendingError::clear();
    }
    return choice;
}

KeyedTargetRow::Choice KeyedTargetRow::choose(const RowMatch &searched)
{
    Choice choice;
    choice.match = searched;
    const CJobItem &item = *m_job.JobDest();
    try {
        if (!identity().isEmpty()) {
            if (!m_identityMayRepeat)
                m_identityMayRepeat = mayRepeat(QStringList{choice.match.keyColumn} + choice.match.columns);
            if (*m_identityMayRepeat) {
                const qint64 holding = count(item.rowCount(choice.match, m_syntax));
                if (holding > 1)
                    choice.failure = sharedIdentityReport(choice.match, holding);
            }
            return choice;
        }
        if (!m_keyMayRepeat)
            m_keyMayRepeat = mayRepeat(QStringList{choice.match.keyColumn});
        if (!*m_keyMayRepeat)
            return choice;
        const qint64 holding = count(item.rowCount(choice.match, m_syntax));
        if (holding <= 1)
            return choice;
        const RowMatch named = namedMatch({});
        const qint64 matching = count(item.rowCount(named, m_syntax));
        if (matching != 1) {
            choice.failure = sharedKeyReport(named, holding, matching);
            return choice;
        }
        choice.match = named;
        choice.search = item.rowSearch(named, m_syntax);
    } catch (...) {
        CloseRecordsetQuiet(&m_counter);
        choice.failure = common::CaughtErrorText(QString());
        vb::PendingError::clear();
    }
    return choice;
}

QString KeyedTargetRow::sharedKeyReport(const RowMatch &named, qint64 holding, qint64 matching)
{
    const QString rows = QStringLiteral("%1 Zeilen der Tabelle „%2“ haben im Schlüssel „%3“ den Wert %4")
                             .arg(holding)
                             .arg(m_job.JobDest()->ItemObjectName(), named.keyColumn,
                                  m_syntax.literal(named.key.value, named.key.type));
    const QString which =
        matching == 0 ? QStringLiteral("keine von ihnen hält die übrigen Werte des Datensatzes")
                      : QStringLiteral("%1 von ihnen halten auch alle übrigen Werte des Datensatzes").arg(matching);
    return rows + QStringLiteral(", und ") + which
           + QStringLiteral(": welche Zeile er ändern soll, ist nicht bestimmt. Es wurde keine Zeile geändert.");
}

QString KeyedTargetRow::sharedIdentityReport(const RowMatch &named, qint64 holding)
{
    return QStringLiteral("%1 Zeilen der Tabelle „%2“ haben im Schlüssel „%3“ den Wert %4 und den Primärschlüssel des "
                          "Datensatzes (%5): welche Zeile er ändern soll, ist nicht bestimmt. Es wurde keine Zeile "
                          "geändert.")
        .arg(holding)
        .arg(m_job.JobDest()->ItemObjectName(), named.keyColumn, m_syntax.literal(named.key.value, named.key.type),
             identityText(named));
}

QString KeyedTargetRow::identityText(const RowMatch &named)
{
    QStringList values;
    for (const QString &column : identity()) {
        const qsizetype i = named.columns.indexOf(column);
        const ado::Parameter &value = i >= 0 ? named.values.at(i) : named.key;
        values << QStringLiteral("„%1“ = %2").arg(column, m_syntax.literal(value.value, value.type));
    }
    return values.join(QStringLiteral(", "));
}

} // namespace converter::engine
