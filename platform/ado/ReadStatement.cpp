#include "platform/ado/ReadStatement.h"

#include <QSqlRecord>
#include <sql.h>
#include <sqlext.h>

#include "platform/ado/OdbcApi.h"
#include "platform/ado/Provider.h"
#include "platform/ado/ValueConversion.h"

namespace ado {

ReadStatement::~ReadStatement() = default;

vb::Variant ReadStatement::variant(int column, int adoType) const
{
    return values::fromSql(value(column), adoType);
}

QueryReadStatement::QueryReadStatement(Provider &provider, const QString &statement)
    : m_provider(provider), m_statement(statement), m_query(provider.newQuery(true)),
      m_textsAsBytes(provider.readsTextsAsBytes())
{
}

QueryReadStatement::QueryReadStatement(Provider &provider, QSqlQuery &&ran, const QString &statement)
    : m_provider(provider), m_statement(statement), m_query(std::move(ran)), m_textsAsBytes(provider.readsTextsAsBytes())
{
}

bool QueryReadStatement::prepare()
{
    m_prepared = m_provider.prepare(m_query, m_statement);
    return m_prepared;
}

bool QueryReadStatement::run(const QVariantList &values)
{
    m_textColumns.clear();
    forgetRow();
    if (!m_prepared)
        return values.isEmpty() && m_provider.run(m_query, m_statement);
    for (int i = 0; i < values.size(); ++i)
        m_query.bindValue(i, values.at(i));
    return m_provider.run(m_query);
}

int QueryReadStatement::columnCount() const
{
    return m_query.record().count();
}

bool QueryReadStatement::next()
{
    forgetRow();
    return m_query.next();
}

void QueryReadStatement::finish()
{
    forgetRow();
    m_query.finish();
}

void QueryReadStatement::forgetRow() const
{
    m_texts.clear();
    m_reached = -1;
    m_row = QSql::BeforeFirstRow;
}

QVariant QueryReadStatement::value(int column) const
{
    return m_textsAsBytes ? valueWithTextBytes(column) : m_query.value(column);
}

QVariant QueryReadStatement::valueWithTextBytes(int column) const
{
    const odbc::Handle statement = odbc::statementHandle(m_query);
    if (m_textColumns.isEmpty()) {
        for (const int type : odbc::columnTypes(statement)) {
            m_textColumns.append(type == SQL_CHAR || type == SQL_VARCHAR || type == SQL_LONGVARCHAR || type == SQL_WCHAR
                                 || type == SQL_WVARCHAR || type == SQL_WLONGVARCHAR);
        }
    }
    if (column < 0 || column >= m_textColumns.size())
        return m_query.value(column);
    // Rows may be stepped past this statement (a recordset's pages).
    if (m_row != m_query.at()) {
        forgetRow();
        m_row = m_query.at();
    }
    for (; m_reached < column; ++m_reached) {
        const int next = m_reached + 1;
        QByteArray bytes;
        bool null = false;
        if (!m_textColumns.at(next) || !odbc::columnBytes(statement, next, bytes, null))
            continue;   // QODBC reads it as it can
        m_texts.insert(next, null ? QVariant(QMetaType::fromType<QString>())
                                  : QVariant(bytes.isEmpty() ? QStringLiteral("") : QString::fromUtf8(bytes)));
    }
    const auto text = m_texts.constFind(column);
    return text != m_texts.constEnd() ? *text : m_query.value(column);
}

QList<FieldInfo> QueryReadStatement::describe()
{
    return m_provider.describe(m_query);
}

void QueryReadStatement::raiseError() const
{
    m_provider.raiseStatementError(m_query, m_statement);
}

} // namespace ado
