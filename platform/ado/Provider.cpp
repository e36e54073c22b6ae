/*
 * Implements the shared part of a store's backend around one QSqlDatabase connection registered
 * under a name unique to the provider. Every statement goes through run, prepare, execute or
 * runCall. These tell the write group (GroupedTransaction) before and after each statement, keep
 * the first fault that leaves the store unusable, and route waiting calls through waitFor so the
 * user can cancel them. Primary keys, prepared reading statements and row writers are cached until
 * schemaChanged, which also takes a new schema version from a process-wide counter. close ends the
 * group and drops every cached statement before it removes the connection.
 */
#include "platform/ado/Provider.h"

#include <QAtomicInt>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>

#include "platform/ado/AdoErrors.h"
#include "platform/ado/CallThread_p.h"
#include "platform/ado/GroupedTransaction.h"
#include "platform/ado/ReadStatement.h"
#include "platform/ado/RowWriter.h"
#include "platform/ado/ServerSockets_p.h"
#include "platform/ado/StatementCache.h"
#include "platform/ado/StatementWarnings.h"
#include "platform/ado/WaitCallback_p.h"
#include "platform/ado/WriteStatement.h"

namespace ado {

namespace {
// The source named by every error this file raises.
const QString Source = QStringLiteral("ADODB.Connection");

// Process-wide and atomic, so no two providers, and no two schema changes, ever get the same
// version; the first call answers 1.
quint64 nextSchemaVersion()
{
    static std::atomic<quint64> counter;
    return ++counter;
}
} // namespace

Provider::Provider(SqlDialect::Kind kind, const QString &displayName)
    : m_displayName(displayName), m_dialect(kind), m_statements(std::make_unique<StatementCache>(*this)),
      m_schemaVersion(nextSchemaVersion())
{
    static QAtomicInt counter;
    // fetchAndAddRelaxed answers the value before the increment, so the first provider is
    // "drc-ado-1" and the second "drc-ado-2"; distinct names keep each provider's QSqlDatabase
    // registration apart.
    m_connectionName = QStringLiteral("drc-ado-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

Provider::~Provider()
{
    // close stops after clearing the caches when the connection name is not registered, so a
    // provider that was never opened or was closed already goes no further.
    close();
}

void Provider::schemaChanged()
{
    m_primaryKeys.clear();
    m_statements->clear();
    m_writers.clear();
    // A new version tells objects that read the tables under the old one that their view is stale.
    m_schemaVersion = nextSchemaVersion();
}

std::shared_ptr<GroupedTransaction> Provider::joinGroup(int rowsPerGroup)
{
    // The group is shared only while some caller still holds it: the weak_ptr expires with the
    // last holder, and the next call makes a new group. rowsPerGroup counts only when a group is
    // made here.
    if (std::shared_ptr<GroupedTransaction> group = m_sharedGroup.lock())
        return group;
    auto group = std::make_shared<GroupedTransaction>(*this, rowsPerGroup);
    m_sharedGroup = group;
    // The raw pointer lets every statement reach the group without locking the weak_ptr.
    m_group = group.get();
    return group;
}

void Provider::detachGroup(GroupedTransaction *group)
{
    // A group that is not the current one leaves the current group in place.
    if (m_group == group) {
        m_group = nullptr;
        m_sharedGroup.reset();
    }
}

std::shared_ptr<RowWriter> Provider::rowWriter(const QString &table, const QList<FieldInfo> &fields,
                                               const QStringList &rowKey)
{
    for (const std::shared_ptr<RowWriter> &writer : std::as_const(m_writers)) {
        // A writer is reused only when table, field list and row key all compare equal.
        if (writer->table() == table && writer->fields() == fields && writer->rowKey() == rowKey)
            return writer;
    }
    constexpr qsizetype Capacity = 8;
    // At most 8 writers are kept: the ninth distinct combination drops the oldest appended one,
    // which lives on only while callers still hold it.
    if (m_writers.size() >= Capacity)
        m_writers.removeFirst();
    m_writers.append(std::make_shared<RowWriter>(*this, table, fields, rowKey));
    return m_writers.last();
}

bool Provider::keepsWriteStatements() const
{
    // Without statements bound to a transaction, the store's general rule applies. With them, a
    // write statement stays only inside an open group transaction that is not the caller's own,
    // since that is the transaction it would be bound to.
    if (!bindsStatementsToTransaction())
        return keepsPreparedStatements();
    return m_group && m_group->isOpen() && !m_callerTransaction;
}

void Provider::groupTransactionEnded()
{
    // Only stores that bind statements to a transaction must drop the writers' statements when
    // that transaction ends.
    if (!bindsStatementsToTransaction())
        return;
    for (const std::shared_ptr<RowWriter> &writer : std::as_const(m_writers))
        writer->releaseStatements();
}

QSqlDatabase Provider::addDatabase(const QString &driverName)
{
    // Checked first, so a missing driver gives the German ProviderFailure rather than an invalid
    // database that fails later.
    if (!QSqlDatabase::isDriverAvailable(driverName)) {
        errors::raise(errors::ProviderFailure,
                      QStringLiteral("Der Datenbanktreiber %1 ist nicht installiert.").arg(driverName), Source);
    }
    return QSqlDatabase::addDatabase(driverName, m_connectionName);
}

void Provider::endGroup()
{
    if (m_group) {
        // The group detaches itself before the provider forgets it, so the group ends while the
        // connection still exists.
        m_group->detach();
        detachGroup(m_group);
    }
}

void Provider::close()
{
    // The group is ended first because it still needs the open connection.
    endGroup();
    // Prepared queries go before their connection.
    m_writers.clear();
    m_statements->clear();
    // Never opened or already closed: the caches are cleared, and nothing else is done.
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    // Runs while the connection is still open, so a subclass can let go of driver handles first.
    beforeClose();
    {
        // The scope ends this QSqlDatabase copy before removeDatabase; a copy still alive would
        // leave the connection in use when it is removed.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_sockets.reset();
}

bool Provider::openOnServer(QSqlDatabase &db)
{
    // The sockets object exists before open and is told afterwards of the connection, whether or
    // not open succeeded.
    m_sockets = std::make_unique<ServerSockets>();
    const bool opened = db.open();
    m_sockets->connected();
    return opened;
}

bool Provider::isOpen() const
{
    // contains is asked first, so an unregistered name is never looked up.
    return QSqlDatabase::contains(m_connectionName) && database().isOpen();
}

QSqlDatabase Provider::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

void Provider::listKeyIndex(QList<IndexDefinition> &indexes, const QStringList &key)
{
    // Nothing is added for an empty key or when the store already lists a primary-key index;
    // otherwise the made index goes first in the list.
    if (key.isEmpty())
        return;
    for (const IndexDefinition &index : std::as_const(indexes)) {
        if (index.primaryKey)
            return;
    }
    IndexDefinition index;
    index.name = QStringLiteral("PrimaryKey");
    index.columns = key;
    index.primaryKey = index.unique = true;
    indexes.prepend(index);
}

void Provider::checkWritable() const
{
    if (isReadOnly()) {
        errors::raise(errors::ReadOnlyStore,
                      QStringLiteral("Die Datenbank %1 kann nur gelesen werden (eine Quelle und eine vorhandene "
                                     "Access-Datei werden nie geändert); Änderungen sind nicht möglich.")
                          .arg(m_displayName),
                      Source);
    }
}

// Example: a 100-byte QByteArray counts 116, a 10-character QString counts 3·10+16 = 46 (three
// UTF-8 bytes per UTF-16 unit at most), an int 8+16 = 24; together 186.
qint64 Provider::packetBytes(const QVariantList &values)
{
    // A value's length and flags beside its bytes; a text as UTF-8 at most.
    constexpr qint64 PerValue = 16;
    qint64 bytes = 0;
    for (const QVariant &value : values) {
        switch (value.metaType().id()) {
        case QMetaType::QByteArray: bytes += static_cast<const QByteArray *>(value.constData())->size(); break;
        case QMetaType::QString: bytes += 3 * static_cast<const QString *>(value.constData())->size(); break;
        default: bytes += 8; break;
        }
        bytes += PerValue;
    }
    return bytes;
}

void Provider::checkPacket(qint64 bytes, const QString &table) const
{
    // The statement's own text and head.
    constexpr qint64 Margin = 4096;
    // A limit of 0 or less means no bound. With a limit of 1,048,576, up to 1,044,480 counted
    // bytes pass, leaving 4096 for the statement itself.
    if (m_packetLimit <= 0 || bytes + Margin <= m_packetLimit)
        return;
    const QString what = table.isEmpty() ? QStringLiteral("die Anweisung ist")
                                         : QStringLiteral("die Zeile für die Tabelle „%1“ ist").arg(table);
    errors::raise(errors::CommandFailed,
                  QStringLiteral("Die Verbindung zu %1 nimmt in einer Anweisung höchstens %2 Bytes an "
                                 "(max_allowed_packet); %3 mit %4 Bytes größer und wird nicht gesendet.")
                      .arg(m_displayName)
                      .arg(m_packetLimit)
                      .arg(what)
                      .arg(bytes),
                  Source);
}

void Provider::checkPacket(const QVariantList &values, const QString &table) const
{
    // Counting is skipped where the store has no bound.
    if (m_packetLimit > 0)
        checkPacket(packetBytes(values), table);
}

void Provider::setQuotes(QChar open, QChar close)
{
    m_openQuote = open;
    m_closeQuote = close;
}

void Provider::hint(const QString &text) const
{
    if (m_hintHandler)
        m_hintHandler(text);
}

QString Provider::quoteIdentifier(const QString &name) const
{
    // A NUL could not be quoted, and an empty name names nothing.
    if (name.isEmpty() || name.contains(QChar(0))) {
        errors::raise(errors::InvalidArgument,
                      QStringLiteral("Der Name „%1“ ist als Tabellen- oder Spaltenname nicht zulässig.").arg(name),
                      Source);
    }
    // A null or space open quote marks a store without quoted names: only plain identifiers pass,
    // and they pass unquoted.
    if (m_openQuote.isNull() || m_openQuote.isSpace()) {
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        if (!plain.match(name).hasMatch()) {
            errors::raise(errors::InvalidArgument,
                          QStringLiteral("Der Name „%1“ kann in dieser Datenbank nicht verwendet werden, weil sie "
                                         "keine Namen in Anführungszeichen kennt.")
                              .arg(name),
                          Source);
        }
        return name;
    }
    QString inner = name;
    // Doubling the closing quote keeps it inside the name: with '[' and ']', a]b becomes [a]]b];
    // with '"', a"b becomes "a""b".
    inner.replace(m_closeQuote, QString(2, m_closeQuote));
    return m_openQuote + inner + m_closeQuote;
}

QStringList Provider::cachedPrimaryKey(const QString &table)
{
    // A miss asks primaryKey once and stores the answer, even an empty list, until schemaChanged;
    // an exception from primaryKey leaves nothing cached.
    auto it = m_primaryKeys.constFind(table);
    if (it == m_primaryKeys.constEnd())
        it = m_primaryKeys.insert(table, primaryKey(table));
    return *it;
}

QSqlQuery Provider::newQuery(bool forwardOnly) const
{
    QSqlQuery query(database());
    query.setForwardOnly(forwardOnly);
    return query;
}

void Provider::execute(QSqlQuery &query, const QString &statement, const QVariantList &values)
{
    bool ok;
    // Without values the text runs directly. Otherwise it is prepared, and each value is bound
    // positionally in list order through bindable. A failure in either step raises, and
    // raiseStatementError never returns.
    if (values.isEmpty()) {
        ok = run(query, statement);
    } else {
        ok = prepare(query, statement);
        if (ok) {
            for (const QVariant &v : values)
                query.addBindValue(bindable(v));
            ok = run(query);
        }
    }
    if (!ok)
        raiseStatementError(query, statement);
}

void Provider::statementStarts()
{
    // Lets the group write its waiting rows before the statement runs.
    if (m_group)
        m_group->beforeStatement();
}

void Provider::statementEnded(bool ok, bool changesRows, const QString &error, bool readsRows)
{
    // A failure goes to statementFailed; only a success that changes rows is counted by the group.
    if (!ok)
        statementFailed(error, readsRows);
    else if (changesRows && m_group)
        m_group->statementChanged();
}

void Provider::checkFault(const QString &error)
{
    // Only the first fault is kept, and isUnusable is asked only while the connection is open.
    if (m_fault.isEmpty() && isOpen() && isUnusable())
        keepFault(faultReport(error));
}

QString Provider::faultReport(const QString &error) const
{
    const QString cause = error.trimmed();
    // A blank driver text still gives a report that names the store.
    if (cause.isEmpty())
        return QStringLiteral("Die Verbindung zu %1 ist abgebrochen.").arg(m_displayName);
    return QStringLiteral("Die Verbindung zu %1 ist abgebrochen: %2").arg(m_displayName, cause);
}

void Provider::keepFault(const QString &report)
{
    // The first report wins, so giveUp's explanation survives the lost-connection text that
    // follows it.
    if (m_fault.isEmpty())
        m_fault = report.trimmed();
}

void Provider::statementWarned(const QList<StatementWarning> &warnings)
{
    if (m_group && !warnings.isEmpty())
        m_group->statementWarned(warnings);
}

QList<StatementWarning> Provider::statementWarnings()
{
    // The default reports nothing, so statementWarned gets an empty list and passes nothing on.
    return {};
}

void Provider::statementFailed(const QString &error, bool readsRows)
{
    // Looked at before anything else runs on the store, while its driver still tells of it.
    checkFault(error);
    // The open transaction of a write group takes back the statement alone; one of the
    // caller's own stays the caller's to end.
    const bool taken = m_group && m_group->statementFailed(error);
    // The driver's read transaction is ended only when the group did not take the failure, no
    // caller transaction is open, and the statement was reading.
    if (!taken && !m_callerTransaction && readsRows)
        endFailedRead();
}

bool Provider::runQuery(QSqlQuery &query, const QString *text)
{
    bool ok = false;
    // exec with the text, or the prepared statement when text is null, through waitForQuery so the
    // wait can be cancelled.
    waitForQuery(query, [&] { ok = text ? query.exec(*text) : query.exec(); });
    return ok;
}

std::function<void()> Provider::canceller(QSqlQuery &)
{
    return nullptr;
}

bool Provider::waitsNow() const
{
    return waitsOnServer() && callsWait();
}

bool Provider::fetchWaitsNow() const
{
    return fetchWaitsOnServer() && callsWait();
}

void Provider::waitFor(const std::function<void()> &call, const std::function<void()> &cancel)
{
    // Stores that cannot wait on a server, or moments when waiting is off, run the call directly
    // on this thread.
    if (!waitsNow()) {
        call();
        return;
    }
    // GivenUp means the server answered neither the statement nor its cancel; the fault then says
    // so.
    if (waitForCall(call, cancel, silentServer()) == CallEnd::GivenUp)
        giveUp();
}

void Provider::waitFor(CallThread &running, const std::function<void()> &cancel)
{
    if (!waitsNow()) {
        // Without a wait, the thread is joined and any exception it caught is thrown here.
        running.join();
        running.rethrow();
        return;
    }
    if (waitForCall(running, cancel, silentServer()) == CallEnd::GivenUp)
        giveUp();
}

void Provider::waitForQuery(QSqlQuery &query, const std::function<void()> &call)
{
    // The canceller is asked for only when the call will wait where it can be cancelled.
    waitFor(call, waitsNow() ? canceller(query) : nullptr);
}

bool Provider::connectionCall(const std::function<bool()> &call)
{
    bool answer = false;
    waitFor([&] { answer = call(); }, nullptr);
    return answer;
}

SilentServer Provider::silentServer()
{
    // The sockets pointer is null when the store did not open on a server; the callback hints when
    // the wait cannot give the server up.
    return {m_sockets.get(), [this] {
                hint(QStringLiteral("Die Verbindung zu %1 kann nicht aufgegeben werden, obwohl ihr Server auch auf den "
                                    "Abbruch nicht antwortet: das System zeigt nicht, worauf die Anweisung wartet. Der "
                                    "Abbruch wird wirksam, sobald der Server antwortet.")
                         .arg(m_displayName));
            }};
}

void Provider::giveUp()
{
    // Before the failure of the statement is looked at: it is the driver's text of a lost
    // connection, which does not tell why.
    keepFault(QStringLiteral("Die Verbindung zu %1 wurde aufgegeben, da der Server auch auf den Abbruch nicht "
                             "antwortete.")
                  .arg(m_displayName));
}

bool Provider::run(QSqlQuery &query, const QString &given)
{
    // The rewritten text is what runs and what is judged reading. statementRan follows only
    // successful non-SELECT statements, and warnings are fetched only while a group exists.
    const QString statement = statementFor(given);
    statementStarts();
    const bool ok = runQuery(query, &statement);
    statementEnded(ok, ok && !query.isSelect(), ok ? QString() : query.lastError().text(),
                   SqlDialect::isReading(statement));
    if (ok && !query.isSelect())
        statementRan(statement);
    if (ok && m_group && !query.isSelect())
        statementWarned(statementWarnings());
    return ok;
}

bool Provider::run(QSqlQuery &query)
{
    statementStarts();
    // A prepared query is judged reading by its last query text, and statementRan is not called
    // for it.
    const bool ok = runQuery(query, nullptr);
    statementEnded(ok, ok && !query.isSelect(), ok ? QString() : query.lastError().text(),
                   SqlDialect::isReading(query.lastQuery()));
    if (ok && m_group && !query.isSelect())
        statementWarned(statementWarnings());
    return ok;
}

std::unique_ptr<ReadStatement> Provider::prepareRead(const QString &statement)
{
    auto prepared = std::make_unique<QueryReadStatement>(*this, statement);
    // nullptr tells the caller to run the statement as it stands.
    if (!prepared->prepare())
        return nullptr;
    return prepared;
}

std::unique_ptr<WriteStatement> Provider::prepareWrite(const QString &statement)
{
    // Nothing is prepared yet; the statement object prepares itself when used.
    return std::make_unique<QueryWriteStatement>(*this, statement);
}

bool Provider::prepare(QSqlQuery &query, const QString &given)
{
    const QString statement = statementFor(given);
    // A driver may ask the server already; a refusal must not spoil a group's transaction.
    if (m_group)
        m_group->beforeStatement();
    // A refused prepare counts as a non-reading failure, so it never ends a driver's read
    // transaction.
    const bool ok = connectionCall([&] { return query.prepare(statement); });
    if (!ok)
        statementFailed(query.lastError().text(), false);
    return ok;
}

void Provider::runCall(const std::function<void()> &call)
{
    if (m_group)
        m_group->beforeStatement();
    try {
        waitFor(call, nullptr);
    } catch (const vb::Error &e) {
        statementFailed(e.description(), false);
        throw;
    }
}

std::unique_ptr<ReadStatement> Provider::readOnce(const QString &)
{
    return nullptr;
}

QList<ColumnDefinition> Provider::columns(const QString &table)
{
    QSqlQuery query = newQuery();
    // WHERE 1 = 0 returns no rows but still gives the result's column description.
    execute(query, QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(quoteIdentifier(table)));
    return columnsOf(describe(query));
}

QList<ColumnDefinition> Provider::columnsOf(const QList<FieldInfo> &fields)
{
    QList<ColumnDefinition> result;
    for (const FieldInfo &f : fields) {
        ColumnDefinition c;
        c.name = f.name;
        c.type = f.type;
        c.definedSize = f.definedSize;
        c.precision = f.precision;
        c.numericScale = f.numericScale;
        // Only nullability and the fixed-length flag carry over into column attributes.
        c.attributes = (f.nullable ? adColNullable : 0) | ((f.attributes & adFldFixed) ? adColFixed : 0);
        c.autoIncrement = f.autoIncrement;
        result.append(c);
    }
    return result;
}

QVariant Provider::boundDecimal(const vb::Decimal &value) const
{
    // The digit text is bound; the SQL that the layer writes casts it where needed.
    return QVariant(value.toString());
}

QVariant Provider::lastInsertId(QSqlQuery &insert)
{
    // Drivers without the feature give an invalid QVariant instead of asking the query.
    if (database().driver()->hasFeature(QSqlDriver::LastInsertId))
        return insert.lastInsertId();
    return QVariant();
}

bool Provider::isIntegrityViolation(const QSqlQuery &) const
{
    return false;
}

void Provider::raiseStatementError(const QSqlQuery &query, const QString &statement) const
{
    Q_UNUSED(statement);
    // The statement text is not used, so it never appears in the message.
    raiseError(storeText(query.lastError()), isIntegrityViolation(query));
}

QString Provider::storeText(const QSqlError &error)
{
    const QString text = error.databaseText().trimmed();
    // The database's own words come first; the driver's text serves when they are blank.
    return text.isEmpty() ? error.driverText().trimmed() : text;
}

void Provider::raiseError(const QString &text, bool integrityViolation) const
{
    // A statement of a store that is no longer usable failed for the store's fault, which
    // names the store.
    QString shown = !m_fault.isEmpty() ? m_fault : text.trimmed();
    if (shown.isEmpty())
        shown = QStringLiteral("Die Anweisung wurde von der Datenbank abgewiesen.");
    errors::raise(integrityViolation ? errors::IntegrityViolation : errors::CommandFailed, shown, Source);
}

void Provider::raiseOpenError(const QSqlError &error) const
{
    // storeText supplies the driver's words.
    errors::raise(errors::ProviderFailure,
                  QStringLiteral("Die Verbindung zu %1 konnte nicht geöffnet werden: %2")
                      .arg(m_displayName, storeText(error)),
                  Source);
}

} // namespace ado
