#include "converter/model/BoundStatement.h"

namespace converter {

StatementWriter &StatementWriter::operator<<(const QString &sql)
{
    m_statement.sql += sql;
    m_statement.text += sql;
    return *this;
}

StatementWriter &StatementWriter::value(const vb::Variant &value, int adoType)
{
    m_statement.sql += QLatin1Char('?');
    m_statement.parameters.append(ado::Parameter{value, adoType});
    m_statement.text += m_syntax.literal(value, adoType);
    return *this;
}

StatementWriter &StatementWriter::equals(const QString &column, const vb::Variant &value, int adoType)
{
    const QStringList pieces = ado::SqlDialect(m_syntax.dialect).exactEquality(column, adoType);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            this->value(value, adoType);
        *this << pieces.at(i);
    }
    return *this;
}

StatementWriter &StatementWriter::equalsAsHeld(const QString &column, const vb::Variant &value, int adoType,
                                               const QString &heldType)
{
    *this << column + QStringLiteral(" = CAST(");
    this->value(value, adoType);
    return *this << QStringLiteral(" AS ") + heldType + u')';
}

StatementWriter &StatementWriter::matches(const RowMatch &match, const QString &qualifier)
{
    equals(qualifier + m_syntax.name(match.keyColumn), match.key.value, match.key.type);
    for (qsizetype i = 0; i < match.columns.size(); ++i) {
        const ado::Parameter &value = match.values.at(i);
        const QString column = qualifier + m_syntax.name(match.columns.at(i));
        *this << QStringLiteral(" AND ");
        const QString heldType = i < match.heldTypes.size() ? match.heldTypes.at(i) : QString();
        if (value.value.isNull() || value.value.isEmpty())
            *this << column + QStringLiteral(" IS NULL");
        else if (!heldType.isEmpty())
            equalsAsHeld(column, value.value, value.type, heldType);
        else
            equals(column, value.value, value.type);
    }
    return *this;
}

} // namespace converter
