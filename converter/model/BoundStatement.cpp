/*
 * Builds each statement in two forms at once: sql, with placeholders and their bound parameters,
 * and text, with the values written as literals for the log. matches writes the condition that
 * finds a RowMatch's rows.
 */
#include "converter/model/BoundStatement.h"

#include "platform/ado/FieldInfo.h"
#include "platform/vb/Conversions.h"

namespace converter {

StatementWriter &StatementWriter::operator<<(const QString &sql)
{
    m_statement.sql += sql;
    m_statement.text += sql;
    return *this;
}

StatementWriter &StatementWriter::value(const vb::Variant &value, int adoType, bool compared)
{
    // The three appends must stay in step: one placeholder, one parameter and one literal for each
    // value.
    m_statement.sql += ado::SqlDialect(m_syntax.dialect).placeholder(adoType, compared);
    m_statement.parameters.append(ado::Parameter{value, adoType});
    m_statement.text += m_syntax.literal(value, adoType);
    return *this;
}

StatementWriter &StatementWriter::equals(const QString &column, const vb::Variant &value, int adoType)
{
    return equals(column, value, adoType, adoType);
}

StatementWriter &StatementWriter::equals(const QString &column, const vb::Variant &value, int columnType,
                                         int valueType)
{
    // The value is bound between every two pieces. Two pieces bind it once; three bind it twice,
    // for a dialect whose exact equality names the value twice.
    const QStringList pieces = ado::SqlDialect(m_syntax.dialect).exactEquality(column, columnType);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            this->value(value, valueType, true);
        *this << pieces.at(i);
    }
    return *this;
}

StatementWriter &StatementWriter::equalsAsHeld(const QString &column, const ado::Parameter &value,
                                               const HeldColumn &held)
{
    if (held.castType.isEmpty()) {
        // A text column holds a number as the text that the run wrote of it (ado::values::coerce).
        if (ado::isTextType(held.type) && held.type != ado::adGUID && value.value.isNumber())
            return equals(column, vb::Variant(vb::CStr(value.value)), held.type, held.type);
        // A held type of adEmpty means the column's type is not known, so the value's own type is
        // used for the comparison.
        return equals(column, value.value, held.type == ado::adEmpty ? value.type : held.type, value.type);
    }
    *this << column + QStringLiteral(" = CAST(");
    // A column with a cast type is compared as "column = CAST(? AS type)", with the value
    // converted to suit that cast.
    const ado::Parameter cast = ado::SqlDialect::castParameter(value, held.castType);
    this->value(cast.value, cast.type, true);
    return *this << QStringLiteral(" AS ") + held.castType + u')';
}

StatementWriter &StatementWriter::matches(const RowMatch &match, const QString &qualifier)
{
    // A key the column cannot hold (Empty) is bound as Null, which no row holds.
    const QString key = qualifier + m_syntax.name(match.key.name);
    // A Null key is written IS NULL, because "= NULL" would find no row.
    if (match.key.value.value.isNull())
        *this << key + QStringLiteral(" IS NULL");
    else
        equalsAsHeld(key, match.key.value, match.key.held);
    for (const ComparedColumn &other : match.others) {
        const QString column = qualifier + m_syntax.name(other.name);
        *this << QStringLiteral(" AND ");
        // Other columns treat Empty like Null and write IS NULL; an Empty key instead goes on to
        // the equality.
        if (other.value.value.isNull() || other.value.value.isEmpty())
            *this << column + QStringLiteral(" IS NULL");
        else
            equalsAsHeld(column, other.value, other.held);
    }
    return *this;
}

// Follows matches: the key counts as Null only when it is Null, while the other columns count when
// they are Null or Empty.
bool RowMatch::holdsNull() const
{
    if (key.value.value.isNull())
        return true;
    for (const ComparedColumn &other : others) {
        if (other.value.value.isNull() || other.value.value.isEmpty())
            return true;
    }
    return false;
}

QStringList RowMatch::columns() const
{
    // The key comes first, then the other columns in match order.
    QStringList names{key.name};
    for (const ComparedColumn &other : others)
        names << other.name;
    return names;
}

} // namespace converter
