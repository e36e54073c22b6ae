/*
 * Implements an ADO-style connection over a Provider that it owns while open. Open builds the
 * provider from the connection text, mode and timeout; Close and the destructor end its write
 * group, flush it and close it. Execute hands statements that return rows to a Recordset and
 * reports changed rows otherwise, and parameterised changing statements are kept prepared for the
 * current schema version. Transactions nest by a counter, and the outermost one suspends the
 * provider's write group and later resumes it. Provider failures in the public calls go through
 * fail(), which records them in Errors before throwing.
 */
#include "platform/ado/Connection.h"

#include <QDebug>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "platform/ado/AdoErrors.h"
#include "platform/ado/ConnectionText.h"
#include "platform/ado/Errors.h"
#include "platform/ado/Fields.h"
#include "platform/ado/GroupedTransaction.h"
#include "platform/ado/Provider.h"
#include "platform/ado/ProviderSelector.h"
#include "platform/ado/ReadStatement.h"
#include "platform/ado/RowWriter.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/ValueConversion.h"
#include "platform/vb/Conversions.h"

namespace ado {

namespace {

const QString Source = QStringLiteral("ADODB.Connection");

// Replaces or adds one part of a connection text.
QString withPart(const QString &text, const QString &key, const QString &value)
{
    // An empty value leaves the text as it is, so an empty user or password argument never
    // replaces one already in the text.
    if (value.isEmpty())
        return text;
    QString result = text.trimmed();
    if (!result.isEmpty() && !result.endsWith(u';'))
        result += u';';
    // Example: "Data Source=a.db" with a password gives "Data Source=a.db;PWD=" followed by the
    // value as odbcValue writes it.
    return result + key + u'=' + ConnectionText::odbcValue(value);
}

} // namespace

Connection::Connection(QObject *parent) : QObject(parent), m_errors(new Errors(this))
{
}

Connection::~Connection()
{
    if (m_provider) {
        // closing goes out while the provider still exists. The prepared queries are built on the
        // provider, so they are dropped before it ends.
        emit closing();
        m_prepared.clear();
        m_provider->endGroup();
        try {
            m_provider->flush();
        } catch (const vb::Error &e) {
            // A connection dropped without Close has no caller to tell; the log keeps it.
            qWarning("%s", qPrintable(e.description()));
        }
        m_provider->close();
        m_provider.reset();
    }
}

void Connection::setConnectionString(const QString &text)
{
    // The connection text and the mode can be changed only while the connection is closed.
    if (m_provider)
        errors::raiseObjectOpen(Source);
    m_connectionString = text;
}

int Connection::state() const
{
    return m_provider ? adStateOpen : adStateClosed;
}

void Connection::setMode(int mode)
{
    if (m_provider)
        errors::raiseObjectOpen(Source);
    m_mode = mode;
}

void Connection::setConnectionTimeout(int seconds)
{
    // Zero is accepted and passed on to setLoginTimeout() at the next Open.
    if (seconds < 0)
        errors::raise(errors::InvalidArgument, QStringLiteral("Die Zeitspanne darf nicht negativ sein."), Source);
    m_connectionTimeout = seconds;
}

void Connection::fail(const vb::Error &error)
{
    // Records the error in Errors and then throws it; this call never returns normally.
    m_errors->record(error);
    throw error;
}

QString Connection::fault() const
{
    return m_provider ? m_provider->fault() : QString();
}

Provider &Connection::provider() const
{
    if (!m_provider)
        errors::raiseObjectClosed(Source);
    return *m_provider;
}

void Connection::Open(const QString &connectionString, const QString &userId, const QString &password, int options)
{
    Q_UNUSED(options);
    if (m_provider)
        errors::raiseObjectOpen(Source);
    // An empty argument keeps the text set earlier.
    if (!connectionString.isEmpty())
        m_connectionString = connectionString;
    m_errors->Clear();
    QString text = m_connectionString;
    text = withPart(text, QStringLiteral("User ID"), userId);
    text = withPart(text, QStringLiteral("PWD"), password);
    // The secret is either the password argument or a PWD or Password part of the text. It is used
    // only to mask error messages.
    const QString secret = !password.isEmpty() ? password
                                               : ConnectionText::parse(text).value({u"PWD", u"Password"});
    try {
        std::unique_ptr<Provider> provider =
            providers::create(text, m_mode == adModeWrite || m_mode == adModeReadWrite);
        provider->setLoginTimeout(m_connectionTimeout);
        provider->setHintHandler([this](const QString &text) { emit InfoMessage(text); });
        // Opened only to read: the provider opens its files so that nothing of them changes.
        if (m_mode == adModeRead)
            provider->setReadOnly(true);
        provider->open();
        // m_provider is set only after open() succeeds, so a failed Open leaves the connection
        // closed.
        m_provider = std::move(provider);
        m_transactionLevel = 0;
    } catch (const vb::Error &e) {
        // A driver may quote what it was given; the password never leaves this object.
        QString description = ConnectionText::masked(e.description());
        // A secret shorter than three characters is not replaced, since replacing it would star
        // out ordinary letters of the message.
        if (secret.size() >= 3)
            description.replace(secret, QStringLiteral("***"));
        fail(vb::Error(e.number(), description, e.source()));
    }
}

// Ends the write group, flushes and returns the provider's warnings; the connection stays open.
QStringList Connection::writeBack()
{
    QStringList warnings;
    try {
        Provider &p = provider();
        p.endGroup();
        p.flush();
        warnings = p.takeWarnings();
    } catch (const vb::Error &e) {
        fail(e);
    }
    return warnings;
}

void Connection::Close()
{
    if (!m_provider)
        errors::raiseObjectClosed(Source);
    emit closing();
    m_prepared.clear();
    // What a write group holds is committed while the provider is whole, so that a store
    // keeping its tables elsewhere writes every row back. The provider goes in any case; a
    // failed write-back is reported after it.
    std::unique_ptr<Provider> provider = std::move(m_provider);
    m_transactionLevel = 0;
    provider->endGroup();
    try {
        provider->flush();
    } catch (const vb::Error &e) {
        // On failure the provider is closed and destroyed before the error is recorded and thrown.
        provider->close();
        provider.reset();
        fail(e);
    }
    provider->close();
}

Recordset *Connection::Execute(const QString &commandText)
{
    vb::Variant affected;
    // Runs without a row count for the caller, with options -1.
    return Execute(commandText, affected, -1);
}

Recordset *Connection::Execute(const QString &commandText, vb::Variant &recordsAffected, int options)
{
    Q_UNUSED(options);
    Provider &p = provider();
    // The query is made outside try, so a closed connection raises without passing through fail().
    auto query = std::make_unique<QSqlQuery>(p.newQuery(true));
    try {
        // Only a statement that does not read needs a writable store.
        if (!SqlDialect::isReading(commandText))
            p.checkWritable();
        // A store that keeps its tables elsewhere runs the statement in its own form, and
        // its rows name their tables as they ran.
        const QString statement = p.statementFor(commandText);
        // The estimate counts three bytes per UTF-16 unit, the most UTF-8 needs for one unit.
        // Example: a statement of 1000 units is checked as 3000 bytes.
        p.checkPacket(3 * statement.size());
        // readOnce() may return null; then the statement runs as an ordinary query below.
        if (std::unique_ptr<ReadStatement> rows = SqlDialect::isReading(statement) ? p.readOnce(statement) : nullptr) {
            recordsAffected = vb::Variant(qint32(-1));
            auto *recordset = new Recordset(this);
            recordset->openExecuted(this, std::move(rows), statement);
            return recordset;
        }
        if (!p.run(*query, statement))
            p.raiseStatementError(*query, statement);
        // A statement that changes the schema moves the provider's version. That clears the
        // prepared statements and makes catalogs read the schema again.
        if (SqlDialect::changesSchema(statement))
            p.schemaChanged();
        if (query->isSelect()) {
            recordsAffected = vb::Variant(qint32(-1));
            auto *recordset = new Recordset(this);
            recordset->openExecuted(this, std::make_unique<QueryReadStatement>(p, std::move(*query), statement),
                                    statement);
            return recordset;
        }
        // Only a statement that starts with one of these words reports a count. Example: " update
        // t set a=1" gives numRowsAffected(); "WITH x AS (…) DELETE …" gives -1.
        static const QRegularExpression changing(QStringLiteral("^\\s*(INSERT|UPDATE|DELETE|MERGE|REPLACE)\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
        recordsAffected = vb::Variant(qint32(changing.match(statement).hasMatch() ? query->numRowsAffected() : -1));
    } catch (const vb::Error &e) {
        fail(e);
    }
    return nullptr;
}

Recordset *Connection::Execute(const QString &commandText, const Parameters &parameters, vb::Variant &recordsAffected)
{
    if (parameters.isEmpty())
        return Execute(commandText, recordsAffected, -1);
    Provider &p = provider();
    try {
        static const QRegularExpression changing(QStringLiteral("^\\s*(INSERT|UPDATE|DELETE|MERGE|REPLACE)\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
        const bool changesRows = changing.match(commandText).hasMatch();
        if (changesRows)
            p.checkWritable();
        // The prepared set is emptied when the schema version changes or when it holds more than
        // 32 statements, so it never holds more than 33.
        if (m_preparedSchemaVersion != p.schemaVersion() || m_prepared.size() > 32) {
            m_prepared.clear();
            m_preparedSchemaVersion = p.schemaVersion();
        }
        // Only a statement without rows is kept; rows leave with their recordset.
        std::unique_ptr<QSqlQuery> query;
        // A kept statement is taken out of the map while it runs, so a failed run leaves it out
        // for good.
        auto kept = m_prepared.find(commandText);
        if (kept != m_prepared.end()) {
            query = std::move(kept->second);
            m_prepared.erase(kept);
        } else {
            query = std::make_unique<QSqlQuery>(p.newQuery(true));
            if (!p.prepare(*query, commandText))
                p.raiseStatementError(*query, commandText);
        }
        QVariantList values;
        for (int i = 0; i < parameters.size(); ++i) {
            const Parameter &parameter = parameters.at(i);
            values.append(p.bindableValue(parameter.value, parameter.type));
            // Values are bound by position, in the order of the parameters.
            query->bindValue(i, values.last());
        }
        // The size is checked on the bound values before the statement runs.
        p.checkPacket(values);
        if (!p.run(*query))
            p.raiseStatementError(*query, commandText);
        // A query that returns rows is handed to the recordset and is not kept.
        if (query->isSelect()) {
            recordsAffected = vb::Variant(qint32(-1));
            auto *recordset = new Recordset(this);
            recordset->openExecuted(this, std::make_unique<QueryReadStatement>(p, std::move(*query), commandText),
                                    commandText);
            return recordset;
        }
        recordsAffected = vb::Variant(qint32(changesRows ? query->numRowsAffected() : -1));
        // finish() releases the result before the query is kept for the next call with the same
        // text.
        query->finish();
        if (changesRows)
            m_prepared.emplace(commandText, std::move(query));
    } catch (const vb::Error &e) {
        fail(e);
    }
    return nullptr;
}

qint64 Connection::writeRow(const QString &statement, const Parameters &parameters)
{
    // The write group, if any, is told where each row starts and ends.
    GroupedTransaction *group = provider().group();
    if (group)
        group->rowStarts();
    vb::Variant affected;
    // A statement that changes rows gives no recordset, so the delete is normally of null.
    delete Execute(statement, parameters, affected);
    if (group)
        group->rowWritten();
    // Returns the count of changed rows, or -1 when the count is not a number.
    return affected.isNumber() ? qint64(vb::CDbl(affected)) : -1;
}

void Connection::insertRow(const QString &table, const QStringList &columns, const Parameters &values)
{
    // Columns and values must pair up by position; the assert checks this only in debug builds.
    Q_ASSERT(columns.size() == values.size());
    Provider &p = provider();
    QList<FieldInfo> fields;
    QList<vb::Variant> row;
    fields.reserve(columns.size());
    row.reserve(values.size());
    for (qsizetype i = 0; i < columns.size(); ++i) {
        FieldInfo field;
        field.name = columns.at(i);
        field.type = values.at(i).type;
        fields.append(field);
        row.append(values.at(i).value);
    }
    try {
        // Each value is passed with the flag true.
        p.rowWriter(table, fields)->insert(row, QList<bool>(row.size(), true));
    } catch (const vb::Error &e) {
        fail(e);
    }
}

Recordset *Connection::OpenSchema(int queryType, const vb::Variant &criteria)
{
    // Only table and view queries are served; every other query type raises FeatureNotAvailable.
    if (queryType != adSchemaTables && queryType != adSchemaViews) {
        errors::raise(errors::FeatureNotAvailable,
                      QStringLiteral("Die Schemaabfrage %1 wird nicht unterstützt.").arg(queryType), Source);
    }
    QList<SchemaTable> tables;
    try {
        tables = provider().tables();
    } catch (const vb::Error &e) {
        fail(e);
    }
    // Up to four restrictions, in order catalog, schema, name and type. A criteria entry that is
    // not a string leaves its part unrestricted.
    QStringList restrictions(4);
    const vb::Variant c = vb::valueOf(criteria);
    if (c.isArray()) {
        const QList<vb::Variant> list = c.arrayValue().toList();
        for (qsizetype i = 0; i < qMin<qsizetype>(4, list.size()); ++i) {
            if (list.at(i).isString())
                restrictions[i] = list.at(i).stringValue();
        }
    }
    // A view query forces the type to VIEW, overriding any type given in the criteria.
    if (queryType == adSchemaViews)
        restrictions[3] = QStringLiteral("VIEW");

    auto *rows = new Recordset(this);
    Fields *fields = rows->fields();
    const QStringList textColumns = {QStringLiteral("TABLE_CATALOG"), QStringLiteral("TABLE_SCHEMA"),
                                     QStringLiteral("TABLE_NAME"), QStringLiteral("TABLE_TYPE")};
    // Only these first four columns are filled below; the other five stay unset.
    for (const QString &name : textColumns)
        fields->Append(name, adVarWChar, 128);
    fields->Append(QStringLiteral("TABLE_GUID"), adGUID);
    fields->Append(QStringLiteral("DESCRIPTION"), adVarWChar, 255);
    fields->Append(QStringLiteral("TABLE_PROPID"), adUnsignedInt);
    fields->Append(QStringLiteral("DATE_CREATED"), adDate);
    fields->Append(QStringLiteral("DATE_MODIFIED"), adDate);
    rows->Open();
    for (const SchemaTable &t : tables) {
        const QString values[] = {t.catalog, t.schema, t.name, t.type};
        bool match = true;
        for (int i = 0; i < 4; ++i)
            match = match && (restrictions.at(i).isEmpty() || restrictions.at(i).compare(values[i], Qt::CaseInsensitive) == 0);
        if (!match)
            continue;
        rows->AddNew();
        for (int i = 0; i < 4; ++i)
            rows->setValue(i, values[i].isEmpty() ? vb::Variant::null() : vb::Variant(values[i]));
        rows->Update();
    }
    // Moves to the first row only when there is one.
    if (rows->recordCount() > 0)
        rows->MoveFirst();
    return rows;
}

int Connection::BeginTrans()
{
    // A write group commits first and then leaves the transaction to the caller.
    GroupedTransaction *group = provider().group();
    // Only the outermost transaction suspends the write group.
    if (group && m_transactionLevel == 0)
        group->suspend();
    QSqlDatabase db = provider().database();
    // On failure the group is resumed before the error is thrown, so the write group runs on as
    // before.
    if (!provider().connectionCall([&] { return db.transaction(); })) {
        if (group && m_transactionLevel == 0)
            group->resume();
        fail(vb::Error(errors::ProviderFailure,
                       QStringLiteral("Die Datenbank kann keine Transaktion beginnen."), Source));
    }
    provider().setCallerTransaction(true);
    // Returns the new depth; the first BeginTrans returns 1.
    return ++m_transactionLevel;
}

void Connection::endTransaction(bool commit)
{
    QSqlDatabase db = provider().database();
    // The commit or rollback runs before the counter moves, so on failure the level stays as it
    // was.
    if (!provider().connectionCall([&] { return commit ? db.commit() : db.rollback(); })) {
        fail(vb::Error(errors::ProviderFailure,
                       commit ? QStringLiteral("Die Transaktion konnte nicht abgeschlossen werden.")
                              : QStringLiteral("Die Transaktion konnte nicht zurückgenommen werden."),
                       Source));
    }
    const bool wasOpen = m_transactionLevel > 0;
    // The level never drops below zero. Example: a commit at level 0 leaves it at 0 and does not
    // resume the group.
    m_transactionLevel = qMax(0, m_transactionLevel - 1);
    provider().setCallerTransaction(m_transactionLevel > 0);
    // The group resumes only when this call closed the outermost transaction.
    if (GroupedTransaction *group = provider().group(); group && wasOpen && m_transactionLevel == 0)
        group->resume();
}

void Connection::CommitTrans()
{
    endTransaction(true);
}

void Connection::RollbackTrans()
{
    endTransaction(false);
}

QString Connection::quoteIdentifier(const QString &name) const
{
    return provider().quoteIdentifier(name);
}

QString Connection::textLoss(const QString &text) const
{
    return provider().textLoss(text);
}

QString Connection::openQuote() const
{
    const QChar q = provider().openQuote();
    // A null quote character from the provider gives an empty string.
    return q.isNull() ? QString() : QString(q);
}

QString Connection::closeQuote() const
{
    const QChar q = provider().closeQuote();
    return q.isNull() ? QString() : QString(q);
}

} // namespace ado
