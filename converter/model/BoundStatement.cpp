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

} // namespace converter
