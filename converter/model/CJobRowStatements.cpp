// The INSERT and UPDATE statements with which a run writes a record into a MySQL target:
// target columns named, values bound in the types of the target columns. A run writes what
// the record's script left in the target rows; the statement of a source row through the
// mapping alone is what GenerateUpdateInsertSQLFieldValues shows.

#include "converter/model/CJob.h"

#include <optional>

#include "common/StringHelpers.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobItemColumn.h"
#include "converter/model/CJobItemColumns.h"
#include "converter/model/FieldTypes.h"
#include "converter/model/KeyValue.h"
#include "converter/model/StoreSyntax.h"
#include "platform/ado/AdoEnums.h"
#include "platform/ado/Field.h"
#include "platform/ado/FieldInfo.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/ValueConversion.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Tab = QStringLiteral("\t");

bool isByteString(int type)
{
    return type == ado::adBinary || type == ado::adVarBinary || type == ado::adLongVarBinary;
}

bool isTimeOrTimeStamp(int type)
{
    return type == ado::adDBTime || type == ado::adDBTimeStamp;
}

// Whether the target store can find a row by a value of the column type.
bool comparable(int type, const ado::SqlDialect &dialect)
{
    return !ado::isLongType(type) || dialect.canCompareLongColumns();
}

bool isMissing(const vb::Variant &value)
{
    return value.isNull() || value.isEmpty();
}

// A Boolean column takes every true value: True, a number other than 0, the text "True".
bool truthOf(const vb::Variant &value)
{
    if (value.type() == vb::vbBoolean)
        return value.boolValue();
    if (value.isNumber())
        return vb::CDbl(value) != 0;
    const QString text = vb::CStr(value).trimmed();
    double number = 0;
    if (vb::parseNumber(text, number))
        return number != 0;
    return text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
}

// A number column takes the number of the value; a text that is no number gives 0. A whole
// number of 64 bits beyond a Double's precision comes as its digits and stays so, an unsigned
// one beyond the signed range too.
vb::Variant numberOf(const vb::Variant &value)
{
    qint64 whole = 0;
    quint64 beyond = 0;
    if (value.isNumber() || ado::values::exactWholeNumber(value, whole) || ado::values::beyondSignedRange(value, beyond))
        return value;
    if (value.type() == vb::vbBoolean || value.type() == vb::vbDate)
        return vb::Variant(vb::CDbl(value));
    double number = 0;
    if (vb::parseNumber(vb::CStr(value).trimmed(), number))
        return vb::Variant(number);
    return vb::Variant(qint32(0));
}

// The value that a target column receives from a source value. What the source holds
// arrives as it is: Null stays Null in every column (never the column's default or 0), and
// a text keeps its blanks, tabs and emptiness. Only the column's kind converts it: a date
// for a date or time column (a day that no Date holds as the text of its date), a number,
// a truth value as 1 or 0. A text without any sign in a column of another kind holds no
// value of that kind and is Null there.
vb::Variant columnValue(const vb::Variant &sourceValue, const CJobItemColumn &column)
{
    const vb::Variant value = vb::valueOf(sourceValue);
    if (isMissing(value))
        return vb::Variant::null();
    const int type = column.FieldType;
    if (isByteString(type) && value.isArray())
        return value;
    const bool text = value.isString();
    const bool blank = text && value.stringValue().trimmed().isEmpty();
    if (IsDateType(type) || isTimeOrTimeStamp(type)) {
        if (blank)
            return vb::Variant::null();
        if (const QString unheld = ado::values::unheldDayText(value, type); !unheld.isEmpty())
            return vb::Variant(unheld);
        // A value that is no date is refused naming itself and its column.
        ado::FieldInfo field;
        field.name = column.TargetColumn;
        field.type = type;
        return ado::values::coerce(value, field);
    }
    if (IsNumericType(type))
        return blank ? vb::Variant::null() : numberOf(value);
    if (IsBooleanType(type))
        return blank ? vb::Variant::null() : vb::Variant(qint32(truthOf(value) ? 1 : 0));
    return text ? value : vb::Variant(vb::CStr(value));
}

} // namespace

QString CJob::sourceFieldName(const CJobItemColumn &column) const
{
    const CJobItemColumn *sourceColumn = m_source->ColumnByTargetName(column.SourceColumn);
    return sourceColumn ? m_source->fieldNameRead(*sourceColumn) : column.SourceColumn;
}

ado::Parameter CJob::mappedValue(const ado::Fields &sourceFields, const CJobItemColumn &column) const
{
    const vb::Variant value = sourceFields.Item(vb::Variant(sourceFieldName(column)))->value();
    return ado::Parameter{columnValue(value, column), column.FieldType};
}

ado::Field *CJob::mappedSourceField(const ado::Fields &sourceFields, const QString &targetColumn) const
{
    for (const CJobItemColumn *column : m_dest->Columns()->Columns()) {
        if (column->SourceColumn.isEmpty() || !common::StrEqual(column->TargetColumn, targetColumn))
            continue;
        const int index = sourceFields.indexOf(sourceFieldName(*column));
        return index >= 0 ? sourceFields.at(index) : nullptr;
    }
    return nullptr;
}

converter::TargetRow CJob::targetRow(ado::Recordset *sourceRows, bool insert)
{
    if (!sourceRows)
        throw vb::Error(vb::ObjectVariableNotSet);
    ado::Fields *fields = sourceRows->fields();
    converter::TargetRow row;
    row.table = m_dest->ItemObjectName();
    for (const CJobItemColumn *column : m_dest->Columns()->Columns()) {
        if (column->SourceColumn.isEmpty())
            continue;
        row.columns.append(column->TargetColumn);
        row.values.append(mappedValue(*fields, *column));
    }
    if (!insert)
        row.match = keyOf(*fields);
    return row;
}

converter::TargetRow CJob::scriptedRow(ado::Recordset &targetRows, ado::Recordset *sourceRows, bool insert)
{
    if (!sourceRows)
        throw vb::Error(vb::ObjectVariableNotSet);
    converter::TargetRow row;
    row.table = m_dest->ItemObjectName();
    const ado::Fields &fields = *targetRows.fields();
    for (int i = 0; i < fields.count(); ++i) {
        if (!targetRows.isChanged(i))
            continue;
        const ado::Field &field = *fields.at(i);
        row.columns.append(field.name());
        row.values.append(ado::Parameter{field.value(), field.type()});
    }
    if (!insert)
        row.match = keyOf(*sourceRows->fields());
    return row;
}

converter::RowMatch CJob::keyOf(const ado::Fields &sourceFields) const
{
    const int keyType = m_dest->GetColumnFieldType(m_dest->KeyField);
    const vb::Variant value = sourceFields.Item(vb::Variant(m_source->KeyField))->value();
    return converter::RowMatch{
        converter::ComparedColumn{m_dest->KeyField,
                                  ado::Parameter{converter::keyValueForColumn(value, keyType), keyType}, {}},
        {}};
}

converter::RowMatch CJob::recordKey(ado::Recordset *sourceRows) const
{
    if (!sourceRows)
        throw vb::Error(vb::ObjectVariableNotSet);
    return keyOf(*sourceRows->fields());
}

QStringList CJob::identityColumns(const QStringList &sourceKey) const
{
    const ado::SqlDialect dialect(converter::StoreSyntax::of(m_dest->Database()).dialect);
    QStringList columns;
    for (const QString &keyColumn : sourceKey) {
        const CJobItemColumn *carrier = nullptr;
        for (const CJobItemColumn *column : m_dest->Columns()->Columns()) {
            if (column->SourceColumn.isEmpty())
                continue;
            const CJobItemColumn *sourceColumn = m_source->ColumnByTargetName(column->SourceColumn);
            if (common::StrEqual(sourceColumn ? sourceColumn->Name : column->SourceColumn, keyColumn)) {
                carrier = column;
                break;
            }
        }
        if (!carrier || !comparable(carrier->FieldType, dialect))
            return {};
        columns.append(carrier->TargetColumn);
    }
    return columns;
}

converter::RowMatch CJob::recordMatch(ado::Recordset *sourceRows, const QStringList &identity) const
{
    if (!sourceRows)
        throw vb::Error(vb::ObjectVariableNotSet);
    const ado::Fields &fields = *sourceRows->fields();
    converter::RowMatch match = keyOf(fields);
    // Only the record's other values ask what the target can compare.
    std::optional<ado::SqlDialect> dialect;
    if (identity.isEmpty())
        dialect.emplace(converter::StoreSyntax::of(m_dest->Database()).dialect);
    for (const CJobItemColumn *column : m_dest->Columns()->Columns()) {
        if (column->SourceColumn.isEmpty() || column->TargetColumn.compare(m_dest->KeyField, Qt::CaseInsensitive) == 0)
            continue;
        if (!identity.isEmpty()) {
            // The source row's own identity is compared exactly, whatever its type.
            if (!identity.contains(column->TargetColumn, Qt::CaseInsensitive))
                continue;
        } else if (ado::isApproximateType(column->FieldType) || !comparable(column->FieldType, *dialect)) {
            // Numbers of floating point may not read back bit for bit: they tell no row.
            continue;
        }
        match.others.append(converter::ComparedColumn{column->TargetColumn, mappedValue(fields, *column), {}});
    }
    return match;
}

converter::BoundStatement CJob::rowStatement(ado::Recordset *sourceRows, bool insert)
{
    return rowStatement(targetRow(sourceRows, insert), insert);
}

converter::BoundStatement CJob::rowStatement(const converter::TargetRow &row, bool insert)
{
    const converter::StoreSyntax syntax = converter::StoreSyntax::of(m_dest->Database());
    const QString table = syntax.name(row.table);
    converter::StatementWriter statement(syntax);
    if (insert) {
        QStringList names;
        for (const QString &column : row.columns)
            names.append(CrLf + Tab + syntax.name(column));
        statement << QStringLiteral(" INSERT INTO ") + table + CrLf + QStringLiteral(" (") + names.join(u',') + u')'
                         + CrLf + QStringLiteral(" VALUES ") + CrLf + QStringLiteral(" (");
        for (qsizetype i = 0; i < row.values.size(); ++i) {
            statement << CrLf + Tab;
            statement.value(row.values.at(i).value, row.values.at(i).type);
            if (i + 1 < row.values.size())
                statement << QStringLiteral(",");
        }
        statement << u')' + CrLf;
        return statement.statement();
    }

    statement << QStringLiteral(" UPDATE ") + table + CrLf + QStringLiteral(" SET ") + CrLf + u' ';
    for (qsizetype i = 0; i < row.values.size(); ++i) {
        statement << CrLf + Tab + syntax.name(row.columns.at(i)) + QStringLiteral(" = ");
        statement.value(row.values.at(i).value, row.values.at(i).type);
        if (i + 1 < row.values.size())
            statement << QStringLiteral(",");
    }
    statement << u' ' + CrLf + CrLf + QStringLiteral(" WHERE ") + CrLf + Tab;
    statement.matches(row.match, table + u'.');
    return statement.statement();
}

QString CJob::GenerateUpdateInsertSQLFieldValues(ado::Recordset *sourceRows, bool insert, int databaseType)
{
    Q_UNUSED(databaseType);
    return rowStatement(sourceRows, insert).text;
}
