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
#include "platform/vb/Error.h"

namespace converter::engine {

namespace {

bool namesOnly(const QStringList &columns, const QString &column)
{
    return columns.size() == 1 && columns.first().compare(column, Qt::CaseInsensitive) == 0;
}

} // namespace

KeyedTargetRow::KeyedTargetRow(CJob &job, CDatabase &target, const StoreSyntax &syntax, ado::Recordset &counter)
    : m_job(job), m_target(target), m_syntax(syntax), m_counter(counter)
{
}

bool KeyedTargetRow::keyMayRepeat()
{
    if (m_keyMayRepeat)
        return *m_keyMayRepeat;
    const CJobItem &item = *m_job.JobDest();
    m_keyMayRepeat = true;
    try {
        ado::Provider &provider = m_target.Connection()->provider();
        bool unique = namesOnly(provider.cachedPrimaryKey(item.ItemObjectName()), item.KeyField);
        for (const ado::IndexDefinition &index : provider.indexes(item.ItemObjectName()))
            unique = unique || ((index.unique || index.primaryKey) && namesOnly(index.columns, item.KeyField));
        m_keyMayRepeat = !unique;
    } catch (const vb::Error &) {
        // A table whose keys the store does not tell is counted record by record.
        vb::PendingError::clear();
    }
    return *m_keyMayRepeat;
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

KeyedTargetRow::Choice KeyedTargetRow::choose()
{
    Choice choice;
    const CJobItem &item = *m_job.JobDest();
    try {
        ado::Recordset *sourceRows = m_job.JobSource()->Recordset();
        choice.match = m_job.recordKey(sourceRows);
        if (!keyMayRepeat())
            return choice;
        const qint64 holding = count(item.rowCount(choice.match, m_syntax));
        if (holding <= 1)
            return choice;
        const RowMatch named = m_job.recordMatch(sourceRows, identity());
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
    QString which;
    if (identity().isEmpty()) {
        which = matching == 0
                    ? QStringLiteral("keine von ihnen hält die übrigen Werte des Datensatzes")
                    : QStringLiteral("%1 von ihnen halten auch alle übrigen Werte des Datensatzes").arg(matching);
    } else {
        QStringList values;
        for (const QString &column : identity()) {
            const qsizetype i = named.columns.indexOf(column);
            const ado::Parameter &value = i >= 0 ? named.values.at(i) : named.key;
            values << QStringLiteral("„%1“ = %2").arg(column, m_syntax.literal(value.value, value.type));
        }
        const QString key = QStringLiteral("den Primärschlüssel des Datensatzes (%1)").arg(values.join(QStringLiteral(", ")));
        which = matching == 0 ? QStringLiteral("keine von ihnen hält ") + key
                              : QStringLiteral("%1 von ihnen halten auch ").arg(matching) + key;
    }
    return rows + QStringLiteral(", und ") + which
           + QStringLiteral(": welche Zeile er ändern soll, ist nicht bestimmt. Es wurde keine Zeile geändert.");
}

} // namespace converter::engine
