/*
 * Sorts ADO type numbers into text, date, numeric and Boolean groups, and gives each type its SQL
 * quote and default value. It also maps a type to the column type name of a store kind:
 * typeNamesOf picks a TypeNames row for the ADO type, and forStore picks the column within that
 * row. The default values for dates and times are read from the clock when the call is made.
 */
#include "converter/model/FieldTypes.h"

#include "converter/model/ConverterTypes.h"
#include "platform/ado/AdoEnums.h"
#include "platform/vb/Conversions.h"

#include <QDateTime>

namespace {

vb::Variant today()
{
    double oleDate = 0;
    // Midnight of the current date, so the value carries no time part.
    vb::oleDateFromDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)), oleDate);
    return vb::Variant::fromDate(oleDate);
}

vb::Variant timeOfDay()
{
    // The fraction of the day elapsed at 86400000 ms per day, so noon gives 43200000 / 86400000 =
    // 0.5, a date value that holds only a time.
    return vb::Variant::fromDate(QTime::currentTime().msecsSinceStartOfDay() / 86400000.0);
}

// One row of the type-name table: the name per store kind.
struct TypeNames
{
    const char *access;
    const char *sqlServer;
    const char *interbase;
    const char *oracle;
    const char *mySql;
    const char *excel;
    const char *others;

    const char *forStore(int databaseType) const
    {
        switch (databaseType) {
        case dbtAccess: return access;
        case dbtSQLServer: return sqlServer;
        case dbtInterbase: return interbase;
        case dbtOracle: return oracle;
        case dbtMySQL: return mySql;
        case dbtExcel: return excel;
        // Paradox, ODBC, Outlook, text, XML, Watcom and undefined stores all read the others
        // column.
        default: return others;
        }
    }
};

const TypeNames *typeNamesOf(int type)
{
    // The names in each row follow the field order of TypeNames: Access, SQL Server, Interbase,
    // Oracle, MySQL, Excel, others.
    static const TypeNames smallInt{"LONG", "SMALLINT", "SMALLINT", "SMALLINT", "SMALLINT", "SMALLINT", "SMALLINT"};
    // Every integer width, signed or unsigned and up to 64 bits, shares this one row, so Access
    // gets LONG for each of them.
    static const TypeNames integer{"LONG", "INTEGER", "INTEGER", "INTEGER", "INTEGER", "INTEGER", "INTEGER"};
    // A single-precision column keeps its fractions: an integer column would cut them off.
    static const TypeNames single{"SINGLE", "REAL", "FLOAT", "FLOAT", "FLOAT", "REAL", "REAL"};
    static const TypeNames floating{"DOUBLE", "NUMERIC", "NUMERIC", "NUMBER", "NUMERIC", "NUMERIC", "NUMERIC"};
    static const TypeNames money{"CURRENCY", "NUMERIC", "NUMERIC", "NUMBER", "NUMERIC", "NUMERIC", "NUMERIC"};
    static const TypeNames date{"DATETIME", "DATETIME", "DATE", "DATE", "DATE", "DATE", "DATE"};
    static const TypeNames text{"TEXT", "CHAR", "CHAR", "VARCHAR2", "CHAR", "CHAR", "CHAR"};
    static const TypeNames boolean{"YESNO", "YESNO", "YESNO", "YESNO", "BOOL", "YESNO", "YESNO"};
    static const TypeNames longText{"LONGTEXT", "TEXT", "VARCHAR", "VARCHAR2", "TEXT", "TEXT", "TEXT"};
    static const TypeNames binary{"BINARY", "BINARY", "BLOB", "BINARY", "BINARY", "BINARY", "BINARY"};
    switch (type) {
    case ado::adSmallInt: return &smallInt;
    case ado::adInteger: case ado::adTinyInt: case ado::adUnsignedTinyInt: case ado::adUnsignedSmallInt: case ado::adUnsignedInt:
    case ado::adBigInt: case ado::adUnsignedBigInt:
        return &integer;
    case ado::adSingle: return &single;
    case ado::adDouble: case ado::adNumeric: case ado::adVarNumeric: return &floating;
    case ado::adCurrency: case ado::adDecimal: return &money;
    case ado::adDate: case ado::adFileTime: case ado::adDBDate: case ado::adDBTime: case ado::adDBTimeStamp: return &date;
    case ado::adBSTR: case ado::adGUID: case ado::adChar: case ado::adWChar: case ado::adVarChar: case ado::adVarWChar: return &text;
    case ado::adBoolean: return &boolean;
    case ado::adLongVarChar: case ado::adLongVarWChar: return &longText;
    case ado::adVarBinary: case ado::adLongVarBinary: return &binary;
    // A type without a row, such as adBinary or adEmpty, makes GetSQLTypeName return an empty
    // name.
    default: return nullptr;
    }
}

} // namespace

bool IsTextType(int type)
{
    switch (type) {
    case ado::adBSTR: case ado::adGUID: case ado::adChar: case ado::adWChar: case ado::adVarChar: case ado::adVarWChar:
        return true;
    default:
        return false;
    }
}

bool IsDateType(int type)
{
    return type == ado::adDate || type == ado::adDBDate;
}

bool IsNumericType(int type)
{
    switch (type) {
    case ado::adSmallInt: case ado::adInteger: case ado::adSingle: case ado::adDouble: case ado::adCurrency: case ado::adDecimal:
    case ado::adTinyInt: case ado::adUnsignedTinyInt: case ado::adUnsignedSmallInt: case ado::adUnsignedInt: case ado::adBigInt:
    case ado::adUnsignedBigInt: case ado::adBinary: case ado::adNumeric: case ado::adVarNumeric: case ado::adVarBinary: case ado::adLongVarBinary:
        return true;
    default:
        return false;
    }
}

bool IsBooleanType(int type)
{
    return type == ado::adBoolean;
}

QString GetQuoteAndDefault(int type, vb::Variant &defaultValue)
{
    const QString quote = QStringLiteral("'");
    // Reset first, so every branch that sets nothing leaves an empty text, as for adChar or
    // adBinary.
    defaultValue = vb::Variant(QString());
    switch (type) {
    case ado::adEmpty: case ado::adChar:
    case ado::adBSTR: case ado::adGUID: case ado::adWChar: case ado::adVarChar: case ado::adLongVarChar: case ado::adVarWChar: case ado::adLongVarWChar:
        return quote;
    case ado::adBinary: case ado::adVarBinary:
        return QString();
    // adDBTimeStamp is quoted and defaults to today here, although IsDateType leaves it out.
    case ado::adDate: case ado::adDBDate: case ado::adDBTimeStamp:
        defaultValue = today();
        return quote;
    case ado::adBoolean:
        defaultValue = vb::Variant(QStringLiteral("True"));
        return QString();
    // adFileTime gets the time of day unquoted, while adDBTime gets the same value quoted.
    case ado::adFileTime:
        defaultValue = timeOfDay();
        return QString();
    case ado::adDBTime:
        defaultValue = timeOfDay();
        return quote;
    default:
        // Any other numeric type defaults to "0" unquoted; adLongVarBinary lands here too, because
        // IsNumericType counts it. An unknown type gets an empty default and no quote.
        if (IsNumericType(type))
            defaultValue = vb::Variant(QStringLiteral("0"));
        return QString();
    }
}

QString GetSQLTypeName(int &enFieldType, int enDatabaseType)
{
    // adIUnknown is answered with a fixed German description before any table lookup, so it never
    // yields a column type.
    if (enFieldType == ado::adIUnknown)
        return QStringLiteral("Unbekannt oder unbestimmt");
    const TypeNames *names = typeNamesOf(enFieldType);
    if (!names)
        return QString();
    // The change comes after the row was chosen, so this call still returns TEXT; a second call
    // with the changed type would return the fixed description instead.
    if ((enFieldType == ado::adLongVarChar || enFieldType == ado::adLongVarWChar)
        && (enDatabaseType == dbtMySQL || enDatabaseType == dbtExcel))
        enFieldType = ado::adIUnknown;
    return QString::fromLatin1(names->forStore(enDatabaseType));
}
