#include "platform/ado/Recordset.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <optional>
#include <QSqlRecord>

#include "platform/ado/AdoErrors.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/KeysetPager.h"
#include "platform/ado/Provider.h"
#include "platform/ado/ReadStatement.h"
#include "platform/ado/RowWriter.h"
#include "platform/ado/SqlDialect.h"
#include "platform/ado/StatementCache.h"
#include "platform/ado/ValueConversion.h"
#include "platform/vb/Conversions.h"

namespace ado {

namespace {

const QString Source = QStringLiteral("ADODB.Recordset");

bool given(const vb::Variant &v)
{
    return !v.isEmpty() && !v.isMissing() && !v.isNull();
}

// Whether a source text is a statement rather than a table name.
bool isStatement(const QString &text)
{
    static const QRegularExpression keyword(
        QStringLiteral("^\\s*\\(*\\s*(SELECT|WITH|SHOW|PRAGMA|VALUES|EXEC|EXECUTE|CALL|DESCRIBE|EXPLAIN|INSERT|UPDATE|"
                       "DELETE|CREATE|DROP|ALTER|TABLE)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return keyword.match(text).hasMatch();
}

} // namespace

// A search of one row by a key value in the statement, with the value bound in its place:
// usable when binding keeps the statement's meaning on this store.
struct Recordset::KeySearch
{
    QString statement;   // "" when the source is no search by a key value
    QVariant value;
    bool usable = false;
    bool text = false;    // the literal is a text
    bool whole = false;   // or a whole number
    QString column;
};

// What the text of a source tells, for the last source opened.
struct Recordset::Shape
{
    const Provider *provider = nullptr;   // whose quotes and SQL it holds
    QString key;   // the source, with a key value taken out
    int options = -1;
    int maxRecords = 0;
    bool asTable = false;
    QString table;
    QString statement;   // a table's SELECT
    QString limited;     // the statement (of the key) with the row limit, "" when none
};

Recordset::Recordset(QObject *parent)
    : QObject(parent), m_fields(new Fields(this)), m_search(std::make_unique<KeySearch>())
{
}

Recordset::~Recordset()
{
    m_editMode = adEditNone;
    releaseQuery();
}

Provider &Recordset::provider() const
{
    if (!m_connection)
        errors::raiseObjectClosed(Source);
    return m_connection->provider();
}

void Recordset::fail(const vb::Error &error) const
{
    if (m_connection)
        m_connection->fail(error);
    throw error;
}

void Recordset::checkOpen() const
{
    if (m_mode == Mode::Closed)
        errors::raiseObjectClosed(Source);
}

bool Recordset::isEof() const
{
    checkOpen();
    return m_atEnd && m_editMode != adEditAdd && !m_onNewRow;
}

bool Recordset::isBof() const
{
    checkOpen();
    return m_beforeFirst && m_editMode != adEditAdd && !m_onNewRow;
}

void Recordset::setMaxRecords(int maxRecords)
{
    if (m_mode != Mode::Closed)
        errors::raiseObjectOpen(Source);
    m_maxRecords = qMax(0, maxRecords);
}

void Recordset::setRowKey(const QStringList &columns)
{
    if (m_mode != Mode::Closed)
        errors::raiseObjectOpen(Source);
    m_rowKey = columns;
}

void Recordset::setCursorType(int cursorType)
{
    if (m_mode != Mode::Closed)
        errors::raiseObjectOpen(Source);
    m_cursorType = cursorType < 0 ? adOpenForwardOnly : cursorType;
}

void Recordset::setLockType(int lockType)
{
    if (m_mode != Mode::Closed)
        errors::raiseObjectOpen(Source);
    m_lockType = lockType < 0 ? adLockReadOnly : lockType;
}

vb::Variant Recordset::activeConnection() const
{
    return m_connection ? vb::Variant(static_cast<QObject *>(m_connection.data())) : vb::Variant::nothing();
}

void Recordset::setActiveConnection(const vb::Variant &connection)
{
    if (m_mode != Mode::Closed)
        errors::raiseObjectOpen(Source);
    if (m_connection)
        disconnect(m_connection, nullptr, this, nullptr);
    delete m_ownConnection;
    m_ownConnection = nullptr;
    m_connection = nullptr;
    if (connection.isObject() && !connection.isNothing()) {
        auto *c = qobject_cast<Connection *>(connection.objectValue());
        if (!c) {
            errors::raise(errors::InvalidArgument, QStringLiteral("ActiveConnection ist keine Verbindung."), Source);
        }
        if (c == m_connection && !m_ownConnection)
            return;
        m_connection = c;
    } else if (connection.isString() && !connection.stringValue().isEmpty()) {
        m_ownConnection = new Connection(this);
        m_ownConnection->Open(connection.stringValue());
        m_connection = m_ownConnection;
    }
    if (m_connection)
        connect(m_connection, &Connection::closing, this, [this] {
            // The connection goes: an unsaved edit goes with it, as in ADO.
            if (m_mode != Mode::Closed) {
                m_editMode = adEditNone;
                Close();
            }
        });
}

void Recordset::Open(const vb::Variant &sourceArg, const vb::Variant &connectionArg, int cursorType, int lockType,
                     int options)
{
    if (m_mode != Mode::Closed)
        errors::raiseObjectOpen(Source);
    m_parameters.clear();
    openSource(sourceArg, connectionArg, cursorType, lockType, options);
}

void Recordset::Open(const QString &statement, const Parameters &parameters, Connection *connection, int cursorType,
                     int lockType)
{
    if (m_mode != Mode::Closed)
        errors::raiseObjectOpen(Source);
    m_parameters = parameters;
    openSource(vb::Variant(statement), vb::Variant(static_cast<QObject *>(connection)), cursorType, lockType,
               adCmdText);
}

void Recordset::openSource(const vb::Variant &sourceArg, const vb::Variant &connectionArg, int cursorType,
                           int lockType, int options)
{
    if (m_mode != Mode::Closed)
        errors::raiseObjectOpen(Source);
    if (cursorType >= 0)
        m_cursorType = cursorType;
    if (lockType >= 0)
        m_lockType = lockType;
    if (given(connectionArg) || connectionArg.isObject())
        setActiveConnection(connectionArg);
    const vb::Variant source = vb::valueOf(sourceArg);
    m_source = given(source) ? vb::CStr(source) : QString();
    m_editMode = adEditNone;
    m_deleted = m_onNewRow = m_queryExhausted = false;
    m_followingRead.reset();
    m_cachedCount = -1;
    m_writer.reset();

    if (m_source.trimmed().isEmpty() && !m_connection) {
        if (m_info.isEmpty()) {
            errors::raise(errors::InvalidArgument,
                          QStringLiteral("Die Datensatzgruppe hat weder Quelle noch Verbindung noch Felder."), Source);
        }
        m_fabricated = true;
        m_mode = Mode::Memory;
        m_rows.clear();
        m_position = -1;
        m_atEnd = m_beforeFirst = true;
        m_values.clear();
        return;
    }
    if (!m_connection) {
        errors::raise(errors::InvalidArgument, QStringLiteral("Die Datensatzgruppe hat keine Verbindung."), Source);
    }
    if (m_source.trimmed().isEmpty())
        errors::raise(errors::InvalidArgument, QStringLiteral("Die Datensatzgruppe hat keine Quelle."), Source);
    try {
        Provider &p = provider();
        const bool byTable = options == adCmdTable || options == adCmdTableDirect;
        // A store that keeps its tables elsewhere names them in its own form; the table
        // that rows are written back to is the one the statement runs on.
        const QString source = byTable ? m_source : p.statementFor(m_source);
        // A statement with the caller's parameters is no search of a literal.
        *m_search = byTable || !m_parameters.isEmpty() ? KeySearch() : keySearch(p, source);
        const Shape &shape = shapeOf(p, m_search->statement.isEmpty() ? source : m_search->statement, options);
        if (!m_search->statement.isEmpty() && !m_search->usable)
            m_search->usable = keySearchUsable(p);
        m_statement = shape.asTable ? shape.statement : source;
        const QString &table = shape.table;
        // Bound values run as the statement stands, never in pages of its text. A result
        // limited to a page at most may be held whole: it needs no pages, and a search
        // repeated for every record stays one prepared statement.
        const bool bounded = m_maxRecords > 0 && m_maxRecords <= KeysetPager::PageSize && !shape.limited.isEmpty();
        m_pager = p.buffersResults() && m_parameters.isEmpty() && !bounded
                      ? KeysetPager::forStatement(p, m_statement, table, m_maxRecords)
                      : nullptr;
        if (m_pager)
            m_query = std::make_unique<QueryReadStatement>(p, m_statement);
        runStatement();
        if (!m_query->returnsRows()) {
            // A statement without rows leaves the recordset closed, as in ADO.
            if (SqlDialect::changesSchema(m_statement))
                p.schemaChanged();
            releaseQuery();
            return;
        }
        describeQuery(table);
        if (m_pager && !m_pager->servesAllRows(*m_query->query(), m_info)) {
            // Keys that would be bound inexactly could skip rows: the driver holds the result after all.
            m_pager.reset();
            runStatement();
        }
        m_mode = Mode::Query;
        m_position = -1;
        m_atEnd = false;
        m_beforeFirst = false;
        advance();
        m_beforeFirst = m_atEnd;
    } catch (const vb::Error &e) {
        releaseQuery();
        m_mode = Mode::Closed;
        fail(e);
    }
}

const Recordset::Shape &Recordset::shapeOf(Provider &provider, const QString &key, int options)
{
    // A run opens the same statement for every record, with another key value at most: what
    // the statement's text tells is worked out once.
    if (m_shape && m_shape->provider == &provider && m_shape->key == key && m_shape->options == options
        && m_shape->maxRecords == m_maxRecords)
        return *m_shape;
    auto shape = std::make_unique<Shape>();
    shape->provider = &provider;
    shape->key = key;
    shape->options = options;
    shape->maxRecords = m_maxRecords;
    shape->asTable = options == adCmdTable || options == adCmdTableDirect
                     || (options != adCmdText && !isStatement(key));
    if (shape->asTable) {
        // Only the store's own quotes are taken off: "[brk]" names a table of that
        // name wherever brackets are no quotes.
        shape->table = SqlDialect::unquotedName(key, provider.openQuote(), provider.closeQuote());
        shape->statement = QStringLiteral("SELECT * FROM %1").arg(provider.quoteIdentifier(shape->table));
    } else {
        shape->table = SqlDialect::tableOfSelect(key);
    }
    if (m_maxRecords > 0)
        shape->limited = provider.dialect().limitedSelect(shape->asTable ? shape->statement : key, m_maxRecords);
    m_shape = std::move(shape);
    return *m_shape;
}

void Recordset::runStatement()
{
    Provider &p = provider();
    if (m_pager && m_pager->runFirstPage(*m_query->query()))
        return;
    // A statement that its pages do not serve runs as it stands.
    m_pager.reset();
    if (!m_parameters.isEmpty()) {
        // The caller's values are bound as they stand.
        const QVariantList values = boundValues();
        const QString limited = m_maxRecords > 0 ? m_shape->limited : QString();
        if (!limited.isEmpty() && execute(limited, values)) {
            m_statement = limited;
            return;
        }
        if (!execute(m_statement, values))
            m_query->raiseError();
        return;
    }
    const QString &searchStatement = m_maxRecords > 0 ? m_shape->limited : m_search->statement;
    if (m_search->usable && !searchStatement.isEmpty() && execute(searchStatement, {m_search->value}))
        return;
    if (m_maxRecords > 0) {
        // The shape holds the limited text of a search's key only.
        const QString limited = m_search->statement.isEmpty() ? m_shape->limited
                                                             : p.dialect().limitedSelect(m_statement, m_maxRecords);
        if (!limited.isEmpty() && execute(limited, {})) {
            m_statement = limited;
            m_searchStatement = m_search->statement.isEmpty() ? QString() : searchStatement;
            return;
        }
    }
    if (execute(m_statement, {})) {
        m_searchStatement = m_search->statement;
        return;
    }
    m_query->raiseError();
}

bool Recordset::execute(const QString &statement, const QVariantList &values)
{
    Provider &p = provider();
    releaseQuery();
    if (SqlDialect::isReading(statement)) {
        if (std::unique_ptr<ReadStatement> prepared = p.statements().take(statement)) {
            m_query = std::move(prepared);
            m_queryStatement = statement;
            m_bound = values;
            if (m_query->run(values))
                return true;
            // A driver may spend a statement that failed (QSQLITE finalizes it): it is not kept.
            m_queryStatement.clear();
            return false;
        }
    }
    // A statement that is not kept (or a caller's with values that reads no rows): prepared
    // for its values, or run as it stands.
    auto query = std::make_unique<QueryReadStatement>(p, statement);
    const bool ready = values.isEmpty() || query->prepare();
    m_query = std::move(query);
    m_bound = values;
    return ready && m_query->run(values);
}

QVariantList Recordset::boundValues() const
{
    const Provider &p = provider();
    QVariantList result;
    result.reserve(m_parameters.size());
    for (const Parameter &parameter : m_parameters)
        result.append(p.bindableValue(parameter.value, parameter.type));
    return result;
}

Recordset::KeySearch Recordset::keySearch(Provider &provider, const QString &statement) const
{
    // The search of one row by its key, "SELECT * FROM t [a] WHERE [t.]k = <literal>", as a
    // run makes it for every record: with the literal bound, it stays one prepared statement.
    static const QRegularExpression shape(
        QStringLiteral("^\\s*SELECT\\s+\\*\\s+FROM\\s+%1(?:\\s+(?:AS\\s+)?(?!WHERE\\b)\\w+)?\\s+WHERE\\s+"
                       "(?:%1\\s*\\.\\s*)?(%1)\\s*=\\s*('(?:[^']|'')*'|[-+]?\\d+(?:\\.\\d+)?)\\s*;?\\s*$")
            .arg(QStringLiteral("(?:\\[(?:[^\\]]|\\]\\])+\\]|\"(?:[^\"]|\"\")+\"|`(?:[^`]|``)+`|[\\w$]+)")),
        QRegularExpression::CaseInsensitiveOption);
    const SqlDialect::LiteralBinding binding = provider.dialect().literalBinding();
    if (binding == SqlDialect::LiteralBinding::None)
        return {};
    const QRegularExpressionMatch m = shape.match(statement);
    if (!m.hasMatch())
        return {};
    const QString literal = m.captured(2);
    const bool text = literal.startsWith(u'\'');
    const bool whole = !text && !literal.contains(u'.');
    if (binding == SqlDialect::LiteralBinding::WholeNumbers && !whole)
        return {};
    KeySearch search;
    if (text) {
        search.value = literal.mid(1, literal.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    } else if (whole) {
        bool ok = false;
        search.value = literal.toLongLong(&ok);
        if (!ok)
            return {};
    } else {
        search.value = literal.toDouble();
    }
    search.statement = statement.left(m.capturedStart(2)) + u'?' + statement.mid(m.capturedEnd(2));
    if (binding == SqlDialect::LiteralBinding::Exact) {
        search.usable = true;
        return search;
    }
    // Where a bound value is typed, it takes the place of a literal only for a column of its
    // own kind, as described when the search ran before (see keySearchUsable).
    search.text = text;
    search.whole = whole;
    search.column = SqlDialect::unquoteIdentifier(m.captured(1));
    return search;
}

bool Recordset::keySearchUsable(Provider &provider) const
{
    const QString &statement = m_maxRecords > 0 ? m_shape->limited : m_search->statement;
    const QList<FieldInfo> *columns = statement.isEmpty() ? nullptr : provider.statements().columns(statement);
    if (!columns || (!m_search->text && !m_search->whole))
        return false;
    int matches = 0;
    bool fits = false;
    for (const FieldInfo &f : *columns) {
        const QString &name = f.baseColumn.isEmpty() ? f.name : f.baseColumn;
        if (name.compare(m_search->column, Qt::CaseInsensitive) != 0)
            continue;
        ++matches;
        fits = m_search->text ? (f.type == adVarChar || f.type == adVarWChar || f.type == adLongVarChar
                                || f.type == adLongVarWChar)
                             : isIntegerType(f.type);
    }
    return matches == 1 && fits;
}

void Recordset::openExecuted(Connection *connection, std::unique_ptr<ReadStatement> query, const QString &statement)
{
    setActiveConnection(vb::Variant(static_cast<QObject *>(connection)));
    m_source = m_statement = statement;
    releaseQuery();
    m_query = std::move(query);
    describeQuery(SqlDialect::tableOfSelect(statement));
    m_mode = Mode::Query;
    m_position = -1;
    m_atEnd = m_beforeFirst = false;
    advance();
    m_beforeFirst = m_atEnd;
}

namespace {

// Names of tables compared as the store does, without regard to case; most are spelled
// alike or differ in length, which needs no case folding. A search reopened for every
// record compares them each time.
bool sameName(QStringView a, QStringView b)
{
    return a.size() == b.size() && (a == b || a.compare(b, Qt::CaseInsensitive) == 0);
}

bool sameName(QStringView a, QLatin1StringView b)
{
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

void Recordset::describeQuery(const QString &tableName)
{
    // A statement that ran before keeps its description: a search reopened for every record
    // reads no schema.
    Provider &p = provider();
    const QList<FieldInfo> *known = m_queryStatement.isEmpty() ? nullptr : p.statements().columns(m_queryStatement);
    QList<FieldInfo> info;
    if (known && known->size() == m_query->columnCount()) {
        info = *known;
    } else {
        info = m_query->describe();
        if (!m_queryStatement.isEmpty())
            p.statements().setColumns(m_queryStatement, info);
    }
    if (!m_searchStatement.isEmpty())
        p.statements().setColumns(m_searchStatement, info);
    const QList<FieldInfo> previous = m_fabricated ? QList<FieldInfo>() : m_info;
    // The description of the last opening, of the same table and lock, gives the same fields:
    // a search reopened for every record works them out once.
    if (!m_fabricated && m_described && info.isSharedWith(m_described->from) && tableName == m_described->table
        && m_lockType == m_described->lockType) {
        m_info = m_described->fields;
        m_baseTable = m_described->baseTable;
    } else {
        m_info = info;
        m_fabricated = false;
        // Some drivers name the derived table of a row limit as the columns' table.
        for (FieldInfo &f : m_info) {
            if (sameName(f.baseTable, QLatin1StringView(SqlDialect::LimitAlias)))
                f.baseTable.clear();
        }
        // The base table: the one all columns name, else the one the statement reads.
        QString table;
        bool single = true;
        for (const FieldInfo &f : m_info) {
            if (f.baseTable.isEmpty())
                continue;
            if (table.isEmpty())
                table = f.baseTable;
            else if (!sameName(table, f.baseTable))
                single = false;
        }
        m_baseTable = single ? (table.isEmpty() ? tableName : table) : QString();
        const bool updatable = m_lockType != adLockReadOnly && !m_baseTable.isEmpty() && !provider().isReadOnly();
        for (FieldInfo &f : m_info) {
            const bool column = f.baseTable.isEmpty() || sameName(f.baseTable, m_baseTable);
            if (updatable && column && !f.autoIncrement)
                f.attributes |= adFldUpdatable;
        }
        m_described = Described{info, tableName, m_lockType, m_info, m_baseTable};
    }
    if (m_info != previous || m_fields->count() != m_info.size())
        m_fields->reset(m_info);
    m_values.resize(m_info.size());
    m_loaded.fill(false, m_info.size());
}

void Recordset::Close()
{
    checkOpen();
    // As in ADO: closing drops an unsaved edit of a batch or in-memory recordset, while one
    // that writes at once insists on Update or CancelUpdate first.
    const bool writesAtOnce = m_mode == Mode::Query && m_lockType != adLockBatchOptimistic;
    if (writesAtOnce && m_editMode != adEditNone && m_editMode != adEditDelete) {
        errors::raise(errors::IllegalOperation,
                      QStringLiteral("Die Datensatzgruppe wird gerade bearbeitet; vor dem Schließen Update oder "
                                     "CancelUpdate aufrufen."),
                      Source);
    }
    releaseQuery();
    m_mode = Mode::Closed;
    m_rows.clear();
    m_values.clear();
    m_loaded.clear();
    m_originals.clear();
    m_editMode = adEditNone;
    m_writer.reset();
    m_beforeAdd.reset();
    m_pending.clear();
    if (!m_fabricated) {
        m_info.clear();
        m_fields->reset(m_info);
    }
}

void Recordset::releaseQuery()
{
    m_followingRead.reset();
    m_pager.reset();
    if (m_query && !m_queryStatement.isEmpty() && m_connection && m_connection->state() == adStateOpen) {
        m_connection->provider().statements().giveBack(m_queryStatement, std::move(m_query));
    } else if (m_query) {
        m_query->finish();
        m_query.reset();
    }
    m_queryStatement.clear();
    m_searchStatement.clear();
    m_bound.clear();
}

// ---- position -------------------------------------------------------------------------

bool Recordset::hasCurrentRow() const
{
    if (m_editMode == adEditAdd || m_onNewRow)
        return true;
    return !m_atEnd && !m_beforeFirst && m_position >= 0;
}

void Recordset::checkCurrentRow() const
{
    checkOpen();
    if (!hasCurrentRow())
        errors::raiseNoCurrentRecord(Source);
    if (m_deleted) {
        errors::raise(errors::RowDeleted, QStringLiteral("Der aktuelle Datensatz wurde gelöscht."), Source);
    }
}

void Recordset::advance()
{
    m_deleted = false;
    m_onNewRow = false;
    if (m_mode == Mode::Memory) {
        m_position = qMin<qint64>(m_position + 1, m_rows.size());
        m_atEnd = m_position >= m_rows.size();
        if (!m_atEnd) {
            m_values = m_rows.at(m_position);
            m_loaded.fill(true, m_values.size());
        }
        return;
    }
    const bool limitReached = m_maxRecords > 0 && m_position + 1 >= m_maxRecords;
    bool row = false;
    std::optional<vb::Error> failed;
    if (m_followingRead) {
        row = *m_followingRead;
        m_followingRead.reset();
    } else if (!limitReached && !m_queryExhausted) {
        try {
            row = nextRow();
        } catch (const vb::Error &e) {
            failed = e;
        }
    }
    if (!row) {
        m_queryExhausted = true;
        if (!m_atEnd)
            ++m_position;
        m_atEnd = true;
        // Rows that could not be read are no end of the rows: the caller learns of them.
        if (failed)
            fail(*failed);
        return;
    }
    ++m_position;
    m_atEnd = false;
    m_values.fill(vb::Variant(), m_info.size());
    m_loaded.fill(false, m_info.size());
}

bool Recordset::nextRow()
{
    // The rows that a pager walks are a query's (Open).
    if (m_pager ? m_pager->next(static_cast<QueryReadStatement &>(*m_query)) : m_query->next())
        return true;
    if (m_query->readFailed())
        m_query->raiseError();
    return false;
}

void Recordset::restart()
{
    m_followingRead.reset();
    m_position = -1;
    m_atEnd = m_beforeFirst = false;
    m_queryExhausted = false;
    if (m_mode == Mode::Query) {
        try {
            const bool ran = m_pager ? m_pager->runFirstPage(*m_query->query()) : m_query->run(m_bound);
            if (!ran) {
                m_queryStatement.clear();   // a spent statement is not kept
                m_query->raiseError();
            }
        } catch (const vb::Error &e) {
            fail(e);
        }
    }
    advance();
    m_beforeFirst = m_atEnd;
}

void Recordset::finishEditBeforeMove()
{
    if (m_editMode == adEditAdd || m_editMode == adEditInProgress)
        Update();
}

bool Recordset::rowFollows()
{
    checkOpen();
    if (m_mode == Mode::Memory)
        return !m_atEnd && m_position + 1 < m_rows.size();
    if (m_atEnd || m_beforeFirst || m_onNewRow || m_deleted || m_editMode != adEditNone)
        return false;
    if (!m_followingRead) {
        if ((m_maxRecords > 0 && m_position + 1 >= m_maxRecords) || m_queryExhausted)
            return false;
        // The current row is read whole first: the query then stands on the next one.
        loadAll();
        m_followingRead = nextRow();
        if (!*m_followingRead)
            m_queryExhausted = true;
    }
    return *m_followingRead;
}

void Recordset::MoveFirst()
{
    checkOpen();
    finishEditBeforeMove();
    if (m_mode == Mode::Query && m_position == 0 && !m_atEnd && !m_onNewRow && !m_deleted && !m_beforeFirst)
        return;
    restart();
}

void Recordset::MoveNext()
{
    checkOpen();
    finishEditBeforeMove();
    if (m_onNewRow) {
        // A new row stands at the end.
        m_onNewRow = false;
        m_atEnd = true;
        m_queryExhausted = m_mode == Mode::Query;
        if (m_mode == Mode::Memory)
            m_position = m_rows.size();
        return;
    }
    if (m_atEnd)
        errors::raiseNoCurrentRecord(Source);
    if (m_beforeFirst) {
        restart();
        return;
    }
    advance();
}

void Recordset::MovePrevious()
{
    checkOpen();
    finishEditBeforeMove();
    if (m_beforeFirst)
        errors::raiseNoCurrentRecord(Source);
    qint64 target = m_position - 1;
    if (m_onNewRow && m_mode == Mode::Memory)
        target = m_rows.size() - 2;
    if (target < 0) {
        m_beforeFirst = true;
        m_atEnd = false;
        m_onNewRow = m_deleted = false;
        m_position = -1;
        return;
    }
    if (m_mode == Mode::Memory) {
        m_position = target - 1;
        m_atEnd = false;
        advance();
        return;
    }
    restart();
    while (m_position < target && !m_atEnd)
        advance();
}

void Recordset::MoveLast()
{
    checkOpen();
    finishEditBeforeMove();
    if (m_mode == Mode::Memory) {
        m_position = m_rows.size() - 2;
        m_atEnd = false;
        m_beforeFirst = false;
        advance();
        m_beforeFirst = m_atEnd;
        return;
    }
    if (m_beforeFirst || m_onNewRow || m_deleted || m_atEnd)
        restart();
    if (m_atEnd)
        return;
    // Forward to the end, keeping only the row before the end.
    while (true) {
        loadAll();
        const QList<vb::Variant> last = m_values;
        const qint64 lastPosition = m_position;
        advance();
        if (m_atEnd) {
            m_values = last;
            m_loaded.fill(true, m_values.size());
            m_position = lastPosition;
            m_atEnd = false;
            return;
        }
    }
}

// ---- values ---------------------------------------------------------------------------

void Recordset::checkField(int index) const
{
    // A Field kept from an earlier opening with more columns.
    if (index < 0 || index >= m_info.size()) {
        errors::raise(errors::ItemNotFound,
                      QStringLiteral("Das Feld %1 gehört zu einer früheren Öffnung der Datensatzgruppe.").arg(index),
                      Source);
    }
}

const FieldInfo &Recordset::fieldInfo(int index) const
{
    checkField(index);
    return m_info.at(index);
}

void Recordset::loadAll()
{
    for (int i = 0; i < m_info.size(); ++i)
        value(i);
}

vb::Variant Recordset::value(int index)
{
    checkCurrentRow();
    checkField(index);
    if (!m_loaded.at(index)) {
        m_values[index] = m_query->variant(index, m_info.at(index).type);
        m_loaded[index] = true;
    }
    return m_values.at(index);
}

vb::Variant Recordset::originalValue(int index)
{
    if (m_editMode == adEditInProgress || m_editMode == adEditDelete) {
        checkOpen();
        checkField(index);
        return m_originals.at(index);
    }
    if (m_editMode == adEditAdd)
        return vb::Variant::null();
    return value(index);
}

void Recordset::checkChangeable() const
{
    if (m_mode != Mode::Query)
        return;
    if (m_lockType == adLockReadOnly) {
        errors::raise(errors::FeatureNotAvailable,
                      QStringLiteral("Die Datensatzgruppe ist schreibgeschützt geöffnet (LockType adLockReadOnly)."),
                      Source);
    }
    provider().checkWritable();
}

void Recordset::beginEdit()
{
    // A row in edit passed the check when its edit began; every field set checks otherwise.
    if (m_editMode != adEditNone)
        return;
    checkChangeable();
    checkCurrentRow();
    loadAll();
    m_originals = m_values;
    m_changed.fill(false, m_info.size());
    m_editMode = adEditInProgress;
}

void Recordset::setValue(int index, const vb::Variant &value)
{
    checkOpen();
    checkField(index);
    beginEdit();
    m_values[index] = values::coerce(value, m_info.at(index));
    m_changed[index] = true;
}

bool Recordset::isChanged(int index) const
{
    return m_editMode != adEditNone && index >= 0 && index < m_changed.size() && m_changed.at(index);
}

void Recordset::assign(const vb::Variant &fieldList, const vb::Variant &values)
{
    if (!given(fieldList))
        return;
    const vb::Variant names = vb::valueOf(fieldList), data = vb::valueOf(values);
    if (names.isArray()) {
        const QList<vb::Variant> n = names.arrayValue().toList();
        const QList<vb::Variant> v = data.isArray() ? data.arrayValue().toList() : QList<vb::Variant>();
        if (n.size() != v.size()) {
            errors::raise(errors::InvalidArgument,
                          QStringLiteral("Die Listen der Felder und der Werte sind verschieden lang."), Source);
        }
        for (qsizetype i = 0; i < n.size(); ++i)
            m_fields->Item(n.at(i))->setValue(v.at(i));
    } else {
        m_fields->Item(names)->setValue(data);
    }
}

// ---- changes --------------------------------------------------------------------------

RowWriter &Recordset::writer()
{
    if (!m_writer) {
        if (m_baseTable.isEmpty()) {
            errors::raise(errors::FeatureNotAvailable,
                          QStringLiteral("Die Datensatzgruppe kann nicht geändert werden: ihre Tabelle ist nicht "
                                         "bestimmbar (Ausdruck, Verknüpfung oder Abfrage über mehrere Tabellen)."),
                          Source);
        }
        m_writer = provider().rowWriter(m_baseTable, m_info, m_rowKey);
    }
    return *m_writer;
}

void Recordset::AddNew(const vb::Variant &fieldList, const vb::Variant &values)
{
    checkOpen();
    checkChangeable();
    finishEditBeforeMove();
    m_beforeAdd = std::make_unique<Saved>(Saved{m_values, m_loaded, m_position, m_atEnd, m_beforeFirst, m_onNewRow});
    m_values.fill(vb::Variant::null(), m_info.size());
    m_loaded.fill(true, m_info.size());
    // A new row has no originals (originalValue answers Null while it is added, and an insert
    // reads none): the last row's stay until Update replaces them, as the run adds row on row.
    m_changed.fill(false, m_info.size());
    m_deleted = false;
    m_editMode = adEditAdd;
    assign(fieldList, values);
    if (given(fieldList))
        Update();
}

void Recordset::CancelUpdate()
{
    checkOpen();
    if (m_editMode == adEditAdd && m_beforeAdd) {
        m_values = m_beforeAdd->values;
        m_loaded = m_beforeAdd->loaded;
        m_position = m_beforeAdd->position;
        m_atEnd = m_beforeAdd->atEnd;
        m_beforeFirst = m_beforeAdd->beforeFirst;
        m_onNewRow = m_beforeAdd->onNewRow;
    } else if (m_editMode == adEditInProgress) {
        m_values = m_originals;
    }
    m_beforeAdd.reset();
    m_editMode = adEditNone;
}

void Recordset::writeChange(PendingChange &change)
{
    RowWriter &w = writer();
    if (change.editMode == adEditAdd)
        w.insert(change.values, change.changed);
    else if (change.editMode == adEditDelete)
        w.remove(change.originals);
    else
        w.update(change.values, change.originals, change.changed);
}

void Recordset::submit(PendingChange &change)
{
    if (m_lockType == adLockBatchOptimistic) {
        m_pending.append(change);
        return;
    }
    try {
        writeChange(change);
    } catch (const vb::Error &e) {
        // The edit stays, so the caller may correct it or cancel it.
        fail(e);
    }
}

void Recordset::Update(const vb::Variant &fieldList, const vb::Variant &values)
{
    checkOpen();
    if (given(fieldList)) {
        if (m_editMode == adEditNone)
            beginEdit();
        assign(fieldList, values);
    }
    if (m_editMode == adEditNone)
        return;
    const int mode = m_editMode;
    if (m_mode == Mode::Memory) {
        if (mode == adEditAdd) {
            m_rows.append(m_values);
            m_position = m_rows.size() - 1;
        } else {
            m_rows[m_position] = m_values;
        }
        m_atEnd = m_beforeFirst = false;
    } else {
        PendingChange change{mode, m_values, m_originals, m_changed};
        submit(change);
        // An automatic number the store assigned belongs to the row now.
        m_values = change.values;
        if (mode == adEditAdd)
            m_onNewRow = true;
        m_cachedCount = -1;
    }
    m_originals = m_values;
    m_beforeAdd.reset();
    m_editMode = adEditNone;
}

void Recordset::UpdateBatch(int affectRecords)
{
    Q_UNUSED(affectRecords);
    checkOpen();
    if (m_editMode == adEditAdd || m_editMode == adEditInProgress)
        Update();
    if (m_pending.isEmpty())
        return;
    // Each change stands alone: one that fails is reported and dropped, and neither keeps the
    // changes after it from being written nor fails again with the next batch.
    std::optional<vb::Error> failed;
    for (PendingChange &change : std::exchange(m_pending, {})) {
        try {
            writeChange(change);
        } catch (const vb::Error &e) {
            if (!failed)
                failed = e;
        }
    }
    m_cachedCount = -1;
    if (failed)
        fail(*failed);
}

void Recordset::Delete(int affectRecords)
{
    Q_UNUSED(affectRecords);
    checkCurrentRow();
    if (m_editMode == adEditAdd) {
        CancelUpdate();
        return;
    }
    if (m_mode == Mode::Memory) {
        m_rows.removeAt(m_position);
        m_editMode = adEditNone;
        m_deleted = true;
        --m_position;   // the next MoveNext reaches the row after the deleted one
        m_values.fill(vb::Variant(), m_info.size());
        return;
    }
    checkChangeable();
    if (m_editMode == adEditNone)
        loadAll();
    const QList<vb::Variant> originals = m_editMode == adEditInProgress ? m_originals : m_values;
    PendingChange change{adEditDelete, m_values, originals, QList<bool>(m_info.size(), false)};
    submit(change);
    m_editMode = adEditNone;
    m_deleted = true;
    m_cachedCount = -1;
}

int Recordset::recordCount()
{
    checkOpen();
    if (m_mode == Mode::Memory)
        return int(m_rows.size());
    if (m_cursorType == adOpenForwardOnly)
        return -1;
    if (m_cachedCount >= 0)
        return m_cachedCount;
    Provider &p = provider();
    qint64 count = -1;
    try {
        const QString counting = p.dialect().countSelect(m_statement);
        const QVariantList values = boundValues();
        if (!counting.isEmpty()) {
            QSqlQuery query = p.newQuery();
            bool ran = false;
            try {
                p.execute(query, counting, values);
                ran = true;
            } catch (const vb::Error &) {
            }
            if (ran && query.next())
                count = query.value(0).toLongLong();
        }
        if (count < 0) {
            // A statement that cannot be counted in SQL is walked once more, row by row.
            QSqlQuery query = p.newQuery();
            p.execute(query, m_statement, values);
            count = 0;
            // Its rows may come from the server as the walk goes.
            p.waitForQuery(query, [&] {
                while ((m_maxRecords <= 0 || count < m_maxRecords) && query.next())
                    ++count;
            });
        }
    } catch (const vb::Error &e) {
        fail(e);
    }
    if (m_maxRecords > 0)
        count = qMin<qint64>(count, m_maxRecords);
    m_cachedCount = int(qMin<qint64>(count, std::numeric_limits<int>::max()));
    return m_cachedCount;
}

// ---- in-memory columns ----------------------------------------------------------------

void Recordset::appendField(const FieldInfo &field)
{
    if (m_mode != Mode::Closed) {
        errors::raise(errors::IllegalOperation,
                      QStringLiteral("Felder können nur an eine geschlossene Datensatzgruppe angefügt werden."), Source);
    }
    if (m_fields->indexOf(field.name) >= 0) {
        errors::raise(errors::ObjectInCollection,
                      QStringLiteral("Ein Feld „%1“ ist bereits vorhanden.").arg(field.name), Source);
    }
    if (!m_fabricated)
        m_info.clear();
    m_fabricated = true;
    m_info.append(field);
    m_fields->reset(m_info);
}

void Recordset::removeField(int index)
{
    if (m_mode != Mode::Closed) {
        errors::raise(errors::IllegalOperation,
                      QStringLiteral("Felder können nur aus einer geschlossenen Datensatzgruppe entfernt werden."),
                      Source);
    }
    m_info.removeAt(index);
    m_fields->reset(m_info);
}

} // namespace ado
