// The INSERT and UPDATE statements with which a run writes a source row into a MySQL
// target: target columns named, values bound in the types of the target columns.

#include "converter/model/CJob.h"

#include "converter/model/CJobItem.h"
#include "converter/model/CJobItemColumn.h"
#include "converter/model/CJobItemColumns.h"
#include "converter/model/FieldTypes.h"
#include "converter/model/KeyValue.h"
#include "converter/model/StoreSyntax.h"
#include "platform/ado/AdoEnums.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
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

bool isBlank(const vb::Variant &value)
{
    return value.isNull() || value.isEmpty() || (value.isString() && value.stringValue().trimmed().isEmpty());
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

// A number column takes the number of the value; a text that is no number gives 0.
vb::Variant numberOf(const vb::Variant &value)
{
    if (value.isNumber())
        return value;
    if (value.type() == vb::vbBoolean || value.type() == vb::vbDate)
        return vb::Variant(vb::CDbl(value));
    double number = 0;
    if (vb::parseNumber(vb::CStr(value).trimmed(), number))
        return vb::Variant(number);
    return vb::Variant(qint32(0));
}

// The value that a target column receives from a source value: a date for a date column
// (Null stays Null), otherwise the column's default for a missing value, then a number, a
// truth value as 1 or 0, or the trimmed text.
vb::Variant columnValue(const vb::Variant &sourceValue, const CJobItemColumn &column)
{
    const vb::Variant value = vb::valueOf(sourceValue);
    const int type = column.FieldType;
    if (IsDateType(type)) {
        if (value.isNull() || value.isEmpty())
            return vb::Variant::null();
        return vb::Variant::fromDate(vb::CDate(value).value);
    }
    if (isByteString(type) && value.isArray())
        return value;
    const vb::Variant given = isBlank(value) ? column.DefaultValue : value;
    if (isTimeOrTimeStamp(type))
        return isBlank(given) ? vb::Variant::null() : vb::Variant::fromDate(vb::CDate(given).value);
    if (IsNumericType(type))
        return numberOf(given);
    if (IsBooleanType(type))
        return vb::Variant(qint32(truthOf(given) ? 1 : 0));
    return vb::Variant(vb::CStr(given).trimmed());
}

} // namespace

converter::BoundStatement CJob::rowStatement(ado::Recordset *sourceRows, bool insert)
{
    if (!sourceRows)
        throw vb::Error(vb::ObjectVariableNotSet);
    const converter::StoreSyntax syntax = converter::StoreSyntax::of(m_dest->Database());
    const QString table = syntax.name(m_dest->ItemObjectName());
    ado::Fields *fields = sourceRows->fields();

    struct Item
    {
        QString name;
        vb::Variant value;
        int type;
    };
    QList<Item> items;
    for (const CJobItemColumn *column : m_dest->Columns()->Columns()) {
        if (column->SourceColumn.isEmpty())
            continue;
        const vb::Variant value = fields->Item(vb::Variant(column->SourceColumn))->value();
        items.append({syntax.name(column->TargetColumn), columnValue(value, *column), column->FieldType});
    }

    converter::StatementWriter statement(syntax);
    if (insert) {
        QStringList names;
        for (const Item &item : items)
            names.append(CrLf + Tab + item.name);
        statement << QStringLiteral(" INSERT INTO ") + table + CrLf + QStringLiteral(" (") + names.join(u',') + u')'
                         + CrLf + QStringLiteral(" VALUES ") + CrLf + QStringLiteral(" (");
        for (qsizetype i = 0; i < items.size(); ++i) {
            statement << CrLf + Tab;
            statement.value(items.at(i).value, items.at(i).type);
            if (i + 1 < items.size())
                statement << QStringLiteral(",");
        }
        statement << u')' + CrLf;
        return statement.statement();
    }

    statement << QStringLiteral(" UPDATE ") + table + CrLf + QStringLiteral(" SET ") + CrLf + u' ';
    for (qsizetype i = 0; i < items.size(); ++i) {
        statement << CrLf + Tab + items.at(i).name + QStringLiteral(" = ");
        statement.value(items.at(i).value, items.at(i).type);
        if (i + 1 < items.size())
            statement << QStringLiteral(",");
    }
    const int keyType = m_dest->GetColumnFieldType(m_dest->KeyField);
    statement << u' ' + CrLf + CrLf + QStringLiteral(" WHERE ") + CrLf + Tab + table + u'.'
                     + syntax.name(m_dest->KeyField) + QStringLiteral(" = ");
    statement.value(converter::keyValueForColumn(fields->Item(vb::Variant(m_source->KeyField))->value(), keyType),
                    keyType);
    return statement.statement();
}

QString CJob::GenerateUpdateInsertSQLFieldValues(ado::Recordset *sourceRows, bool insert, int databaseType)
{
    Q_UNUSED(databaseType);
    return rowStatement(sourceRows, insert).text;
}
