#include "platform/ado/SqlDialect.h"

#include <QRegularExpression>

#include "platform/ado/AdoEnums.h"
#include "platform/ado/CatalogTypes.h"
#include "platform/ado/FieldInfo.h"
#include "platform/ado/ValueConversion.h"
#include "platform/vb/Conversions.h"

namespace ado {

SqlDialect::Kind SqlDialect::kindFromDbmsName(const QString &dbmsName)
{
    const QString n = dbmsName.toLower();
    if (n.contains(u"sqlite"))
        return Sqlite;
    if (n.contains(u"mysql") || n.contains(u"mariadb"))
        return MySql;
    if (n.contains(u"postgres"))
        return PostgreSql;
    if (n.contains(u"firebird") || n.contains(u"interbase"))
        return Firebird;
    if (n.contains(u"sql server") || n.contains(u"microsoft sql") || n.contains(u"sybase"))
        return SqlServer;
    if (n.contains(u"oracle"))
        return Oracle;
    if (n.contains(u"access") || n.contains(u"mdb") || n.contains(u"jet"))
        return Access;
    return Generic;
}

namespace {

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c.isMark();
}

// Whether the statement begins with one of the words, after blanks (and opening brackets
// where allowed), in any letter case, followed by no further character of a word. A run
// asks this of every statement it executes: a plain scan keeps it cheap.
bool beginsWithWord(const QString &statement, std::initializer_list<QLatin1StringView> words, bool brackets)
{
    qsizetype i = 0;
    while (i < statement.size() && (statement.at(i).isSpace() || (brackets && statement.at(i) == u'(')))
        ++i;
    for (const QLatin1StringView word : words) {
        const qsizetype end = i + word.size();
        if (end > statement.size())
            continue;
        if (QStringView(statement).sliced(i, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            continue;
        if (end == statement.size() || !isWordCharacter(statement.at(end)))
            return true;
    }
    return false;
}

} // namespace

bool SqlDialect::isReading(const QString &statement)
{
    return beginsWithWord(statement, {QLatin1StringView("SELECT"), QLatin1StringView("WITH")}, true);
}

bool SqlDialect::changesSchema(const QString &statement)
{
    return beginsWithWord(statement,
                          {QLatin1StringView("CREATE"), QLatin1StringView("DROP"), QLatin1StringView("ALTER"),
                           QLatin1StringView("RENAME")},
                          false);
}

QString SqlDialect::unquotedName(const QString &text, QChar open, QChar close)
{
    if (open.isNull() || text.size() < 2 || text.front() != open || text.back() != close)
        return text;
    QString inner;
    for (qsizetype i = 1; i < text.size() - 1; ++i) {
        const QChar c = text.at(i);
        if (c == close) {
            if (i + 2 < text.size() && text.at(i + 1) == close)
                ++i;
            else
                return text;
        }
        inner += c;
    }
    return inner;
}

QString SqlDialect::unquoteIdentifier(const QString &name)
{
    if (name.isEmpty())
        return name;
    switch (name.front().unicode()) {
    case u'[': return unquotedName(name, u'[', u']');
    case u'"': return unquotedName(name, u'"', u'"');
    case u'`': return unquotedName(name, u'`', u'`');
    default: return name;
    }
}

QString SqlDialect::tableOfSelect(const QString &statement)
{
    static const QRegularExpression from(
        QStringLiteral("\\bFROM\\s+(\\[(?:[^\\]]|\\]\\])+\\]|\"(?:[^\"]|\"\")+\"|`(?:[^`]|``)+`|[\\w$.]+)"
                       "(?:\\s+(?:AS\\s+)?(?!WHERE\\b|ORDER\\b|GROUP\\b)[\\w]+)?\\s*(?:$|WHERE\\b|ORDER\\b|;)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression joins(QStringLiteral("\\bJOIN\\b|\\bUNION\\b"), QRegularExpression::CaseInsensitiveOption);
    if (statement.contains(joins))
        return QString();
    const QRegularExpressionMatch m = from.match(statement);
    return m.hasMatch() ? unquoteIdentifier(m.captured(1)) : QString();
}

SqlDialect::LiteralBinding SqlDialect::literalBinding() const
{
    switch (m_kind) {
    case Sqlite: return LiteralBinding::Exact;
    case PostgreSql: return LiteralBinding::MatchingColumn;
    case MySql: return LiteralBinding::WholeNumbers;
    default: return LiteralBinding::None;
    }
}

QString SqlDialect::stripSemicolon(const QString &select)
{
    QString s = select.trimmed();
    while (s.endsWith(u';'))
        s.chop(1);
    static const QRegularExpression plainSelect(QStringLiteral("^\\(*\\s*(SELECT|WITH)\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
    if (!plainSelect.match(s).hasMatch() || s.contains(u';'))
        return QString();
    return s;
}

QString SqlDialect::limitedSelect(const QString &select, int maxRows) const
{
    const QString s = stripSemicolon(select);
    if (s.isEmpty() || maxRows <= 0)
        return QString();
    const QString n = QString::number(maxRows);
    // A limit at the end keeps the statement's order; some systems drop the ORDER BY of a
    // derived table, so wrapping is the way only where the statement limits itself already.
    static const QRegularExpression ownLimit(QStringLiteral("\\b(LIMIT|OFFSET|FETCH|ROWS|FIRST|TOP|FOR\\s+UPDATE)\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    const bool limitsItself = s.contains(ownLimit);
    switch (m_kind) {
    case Sqlite: case MySql: case PostgreSql:
        if (!limitsItself)
            return QStringLiteral("%1 LIMIT %2").arg(s, n);
        return QStringLiteral("SELECT * FROM (%1) %3 LIMIT %2").arg(s, n, QLatin1String(LimitAlias));
    case Firebird:
        if (!limitsItself)
            return QStringLiteral("%1 ROWS %2").arg(s, n);
        return QStringLiteral("SELECT FIRST %2 * FROM (%1) %3").arg(s, n, QLatin1String(LimitAlias));
    case SqlServer:
        // SQL Server refuses an ORDER BY inside a derived table; then the reading stops instead.
        return QStringLiteral("SELECT TOP %2 * FROM (%1) %3").arg(s, n, QLatin1String(LimitAlias));
    case Oracle:
        return QStringLiteral("SELECT * FROM (%1) WHERE ROWNUM <= %2").arg(s, n);
    default:
        return QString();
    }
}

QString SqlDialect::unlimitedSelect(const QString &limited) const
{
    // The forms that limitedSelect makes: the limit behind the statement, or around it.
    const auto inner = [&](const char *pattern) {
        const QString form = QString::fromLatin1(pattern).replace(QLatin1String("%1"), QLatin1String(LimitAlias));
        const QRegularExpression limit(form, QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch m = limit.match(limited);
        return m.hasMatch() ? m.captured(1) : QString();
    };
    QString statement;
    switch (m_kind) {
    case Sqlite: case MySql: case PostgreSql:
        statement = inner("^SELECT \\* FROM \\((.*)\\) %1 LIMIT \\d+$");
        return statement.isEmpty() ? inner("^(.*) LIMIT \\d+$") : statement;
    case Firebird:
        statement = inner("^SELECT FIRST \\d+ \\* FROM \\((.*)\\) %1$");
        return statement.isEmpty() ? inner("^(.*) ROWS \\d+$") : statement;
    case SqlServer:
        return inner("^SELECT TOP \\d+ \\* FROM \\((.*)\\) %1$");
    case Oracle:
        return inner("^SELECT \\* FROM \\((.*)\\) WHERE ROWNUM <= \\d+$");
    default:
        return QString();
    }
}

QString SqlDialect::countSelect(const QString &select) const
{
    const QString s = stripSemicolon(select);
    if (s.isEmpty() || m_kind == Access)
        return QString();
    if (m_kind == Oracle)
        return QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(s);
    return QStringLiteral("SELECT COUNT(*) FROM (%1) drc_counted").arg(s);
}

namespace {

// By name: MariaDB lists no pad attribute, and its utf8mb4_nopad_bin and MySQL 8's
// utf8mb4_0900_bin are the only binary collations of utf8mb4 that do not pad.
constexpr const char *NoPadCollations[] = {"utf8mb4_nopad_bin", "utf8mb4_0900_bin"};

// The longest text of a number that a run carries: a sign, 29 digits and the decimal sign,
// or "-0" and the decimal sign before 28 places.
constexpr int LongestNumberText = 31;

} // namespace

QString SqlDialect::collationsQuery()
{
    QStringList names;
    for (const char *noPad : NoPadCollations)
        names << QStringLiteral("'%1'").arg(QLatin1String(noPad));
    return QStringLiteral("SELECT COLLATION_NAME FROM information_schema.COLLATIONS WHERE COLLATION_NAME IN (%1)")
        .arg(names.join(QStringLiteral(", ")));
}

QString SqlDialect::exactTextCollation(const QStringList &listedCollations)
{
    for (const char *noPad : NoPadCollations) {
        if (listedCollations.contains(QLatin1String(noPad), Qt::CaseInsensitive))
            return QLatin1String(noPad);
    }
    return QStringLiteral("utf8mb4_bin");
}

QString SqlDialect::exactTextCollation() const
{
    return m_exactTextCollation.isEmpty() ? QStringLiteral("utf8mb4_bin") : m_exactTextCollation;
}

QString SqlDialect::columnType(const ColumnDefinition &c) const
{
    const int size = c.definedSize > 0 ? c.definedSize : 255;
    // Firebird's exact numbers hold at most 18 digits.
    const int maxPrecision = m_kind == Firebird ? 18 : 254;
    const int precision = c.precision > 0 && c.precision < 255 ? qMin(c.precision, maxPrecision) : 18;
    const int scale = c.numericScale >= 0 && c.numericScale < 255 ? qMin(c.numericScale, precision) : 0;
    const QString decimal = QStringLiteral("DECIMAL(%1,%2)").arg(precision).arg(scale);
    const bool pg = m_kind == PostgreSql, my = m_kind == MySql, ms = m_kind == SqlServer,
               ora = m_kind == Oracle, fb = m_kind == Firebird, lite = m_kind == Sqlite;
    // MySQL and MariaDB keep the unsigned whole numbers in columns of their own; the signed
    // ones of the same width hold only half of them.
    const QString unsignedOnMySql = my ? QStringLiteral(" UNSIGNED") : QString();
    // The servers' default collations take "a", "A", "á" and "a " for the same text: the
    // texts of a new table keep apart what differs (a key of "com" and "com " included), and
    // any character they are given; CHAR, which drops the blanks at the end, pads them.
    const QString exactTexts = QStringLiteral(" CHARACTER SET utf8mb4 COLLATE ") + exactTextCollation();
    switch (c.type) {
    case adTinyInt: case adUnsignedTinyInt:
        // A TINYINT one digit wide is how MariaDB declares its BOOLEAN: the new column is one
        // too, so that a truth value arrives there as the server's TRUE (1).
        if (my && c.precision == 1)
            return c.type == adTinyInt ? QStringLiteral("BOOLEAN") : QStringLiteral("TINYINT(1) UNSIGNED");
        if (my && c.type == adUnsignedTinyInt)
            return QStringLiteral("TINYINT UNSIGNED");
        return (pg || fb || ora) ? QStringLiteral("SMALLINT") : QStringLiteral("TINYINT");
    case adSmallInt:
        return QStringLiteral("SMALLINT");
    // Elsewhere an unsigned whole number takes the next wider signed type, which holds all of it.
    case adUnsignedSmallInt:
        return ora ? QStringLiteral("NUMBER(5)") : (pg || fb || ms || lite) ? QStringLiteral("INTEGER")
                                                                         : QStringLiteral("SMALLINT") + unsignedOnMySql;
    case adInteger:
        return ora ? QStringLiteral("NUMBER(10)") : QStringLiteral("INTEGER");
    case adUnsignedInt:
        return ora ? QStringLiteral("NUMBER(10)") : (pg || fb || ms || lite) ? QStringLiteral("BIGINT")
                                                                          : QStringLiteral("INTEGER") + unsignedOnMySql;
    case adBigInt:
        return ora ? QStringLiteral("NUMBER(19)") : QStringLiteral("BIGINT");
    case adUnsignedBigInt:
        // A number beyond the signed range travels as the text of its twenty digits: a decimal
        // column would take and give it as a Double, which keeps 15 of them, Firebird's exact
        // numbers stop at 18 digits, and SQLite makes an approximate number of it in any column
        // of numeric affinity. A text column keeps every digit, in and out.
        if (pg || fb || ms || lite || ora)
            return columnType(ColumnDefinition{c.name, adVarWChar, 20});
        return QStringLiteral("BIGINT") + unsignedOnMySql;
    case adSingle:
        return lite ? QStringLiteral("SINGLE") : QStringLiteral("REAL");
    case adDouble:
        return (my || pg || fb || lite) ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("FLOAT");
    case adCurrency:
        return lite ? QStringLiteral("CURRENCY") : ms ? QStringLiteral("MONEY")
             : fb ? QStringLiteral("DECIMAL(18,4)") : QStringLiteral("DECIMAL(19,4)");
    case adNumeric: case adDecimal: case adVarNumeric: {
        // A source column without declared digits takes any number, so the new one takes
        // every number a run carries (29 digits, up to 28 of them places): PostgreSQL's and
        // SQLite's NUMERIC and Oracle's NUMBER take any, MySQL's widest DECIMAL holds 35 whole
        // digits and 30 places; elsewhere the number travels as the text of its digits.
        if (c.precision >= UndeclaredDigits) {
            if (pg || lite)
                return QStringLiteral("NUMERIC");
            if (my)
                return QStringLiteral("DECIMAL(65,30)");
            if (ora)
                return QStringLiteral("NUMBER");
            return columnType(ColumnDefinition{c.name, adVarWChar, LongestNumberText});
        }
        // Where the store's exact numbers hold fewer digits than the source's (Firebird's 18),
        // or its numeric columns keep a whole number beyond 64 bits as a Double (SQLite), the
        // number travels as the text of its digits, sign and point, which a text column keeps.
        const int declared = c.precision > 0 && c.precision < 255 ? c.precision : 18;
        const int places = c.numericScale > 0 && c.numericScale < 255 ? qMin(c.numericScale, declared) : 0;
        if ((fb && declared > maxPrecision) || (lite && places == 0 && declared > 18))
            return columnType(ColumnDefinition{c.name, adVarWChar, declared + (places > 0 ? 2 : 1)});
        return decimal;
    }
    case adBoolean:
        return ms ? QStringLiteral("BIT") : ora ? QStringLiteral("NUMBER(1)") : QStringLiteral("BOOLEAN");
    case adDBDate:
        return QStringLiteral("DATE");
    // Times keep their fractions of a second, which MySQL and MariaDB drop unless told.
    case adDBTime:
        return ora ? QStringLiteral("DATE") : my ? QStringLiteral("TIME(6)") : QStringLiteral("TIME");
    case adDate: case adDBTimeStamp: case adFileTime:
        return my ? QStringLiteral("DATETIME(6)") : (ms || lite) ? QStringLiteral("DATETIME")
             : ora ? QStringLiteral("DATE") : QStringLiteral("TIMESTAMP");
    case adGUID:
        return ms ? QStringLiteral("UNIQUEIDENTIFIER") : pg ? QStringLiteral("UUID")
             : lite ? QStringLiteral("GUID") : QStringLiteral("CHAR(38)");
    case adBinary:
        return pg ? QStringLiteral("BYTEA") : fb ? QStringLiteral("CHAR(%1) CHARACTER SET OCTETS").arg(size)
             : ora ? QStringLiteral("RAW(%1)").arg(qMin(size, 2000)) : QStringLiteral("BINARY(%1)").arg(size);
    case adVarBinary:
        return pg ? QStringLiteral("BYTEA") : fb ? QStringLiteral("VARCHAR(%1) CHARACTER SET OCTETS").arg(size)
             : ora ? QStringLiteral("RAW(%1)").arg(qMin(size, 2000)) : QStringLiteral("VARBINARY(%1)").arg(size);
    case adLongVarBinary:
        return pg ? QStringLiteral("BYTEA") : ms ? QStringLiteral("VARBINARY(MAX)") : my ? QStringLiteral("LONGBLOB")
             : fb ? QStringLiteral("BLOB SUB_TYPE BINARY") : QStringLiteral("BLOB");
    case adChar: case adWChar:
        return ms ? QStringLiteral("NCHAR(%1)").arg(size)
             : my ? QStringLiteral("CHAR(%1) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin").arg(size)
                  : QStringLiteral("CHAR(%1)").arg(size);
    case adLongVarChar: case adLongVarWChar:
        return ms ? QStringLiteral("NVARCHAR(MAX)") : my ? QStringLiteral("LONGTEXT") + exactTexts
             : ora ? QStringLiteral("CLOB") : fb ? QStringLiteral("BLOB SUB_TYPE TEXT") : QStringLiteral("TEXT");
    default:
        break;
    }
    // adVarChar, adVarWChar, adBSTR and the types without a column type of their own.
    if (size > 8000 && (ms || my || ora || fb))
        return columnType(ColumnDefinition{c.name, adLongVarWChar});
    return ms ? QStringLiteral("NVARCHAR(%1)").arg(size) : ora ? QStringLiteral("NVARCHAR2(%1)").arg(qMin(size, 2000))
         : my ? QStringLiteral("VARCHAR(%1)").arg(size) + exactTexts : QStringLiteral("VARCHAR(%1)").arg(size);
}

QString SqlDialect::autoIncrementColumn(const QString &quotedName, const ColumnDefinition &c, bool primaryKey) const
{
    const bool integral = c.type == adInteger || c.type == adBigInt || c.type == adSmallInt
                          || c.type == adUnsignedInt || c.type == adTinyInt || c.type == adUnsignedTinyInt;
    if (!integral)
        return QString();
    const QString type = columnType(c);
    const int seed = c.seed > 0 ? c.seed : 1;
    const int increment = c.increment != 0 ? c.increment : 1;
    switch (m_kind) {
    case Sqlite:
        if (!primaryKey)
            return QString();
        return quotedName + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    case MySql:
        return quotedName + u' ' + type + QStringLiteral(" NOT NULL AUTO_INCREMENT");
    // The name is joined on, never passed through arg(): a later arg() would take a "%1"
    // inside the name for one of its own places.
    case Firebird:
        // Firebird 3 knows neither the increment nor a start value that means the first number.
        return quotedName + u' ' + type + QStringLiteral(" GENERATED BY DEFAULT AS IDENTITY");
    case PostgreSql: case Oracle:
        return quotedName + u' ' + type
            + QStringLiteral(" GENERATED BY DEFAULT AS IDENTITY (START WITH %1 INCREMENT BY %2)").arg(seed).arg(increment);
    case SqlServer:
        return quotedName + u' ' + type + QStringLiteral(" IDENTITY(%1,%2) NOT NULL").arg(seed).arg(increment);
    default:
        return QString();
    }
}

QStringList SqlDialect::exactEquality(const QString &column, int adoType) const
{
    const QString equals = column + QStringLiteral(" = ");
    if (!isTextType(adoType) || adoType == adGUID)
        return {equals, QString()};
    const bool fixed = adoType == adChar || adoType == adWChar;
    // The column's own comparison comes first, so that an index on the column finds the
    // candidates; the second one keeps those that hold exactly the value.
    const QString exactly = QStringLiteral(" AND ");
    switch (m_kind) {
    case Sqlite:
        return {equals, exactly + equals, QStringLiteral(" COLLATE BINARY")};
    case PostgreSql:
        // A CHAR column keeps its own comparison, which pads with blanks (a deterministic
        // collation compares case and accents exactly); with COLLATE it would be a text.
        if (fixed)
            return {equals, QString()};
        return {equals, exactly + equals, QStringLiteral(" COLLATE \"C\"")};
    case MySql: {
        // The server's default collations take "a", "A", "á" and "a " for the same text.
        // Texts are compared as their UTF-8 bytes; those of a CHAR column, which the server
        // hands out without the blanks at their end, in the binary collation, which pads them.
        const QString asUtf8 = QStringLiteral(" USING utf8mb4)");
        if (fixed) {
            const QString binary = asUtf8 + QStringLiteral(" COLLATE utf8mb4_bin");
            return {equals, exactly + QStringLiteral("CONVERT(") + column + binary + QStringLiteral(" = CONVERT("),
                    binary};
        }
        const QString bytes = asUtf8 + QStringLiteral(" AS BINARY)");
        return {equals, exactly + QStringLiteral("CAST(CONVERT(") + column + bytes + QStringLiteral(" = CAST(CONVERT("),
                bytes};
    }
    case Firebird: {
        // Firebird compares texts as if blanks padded them, and in the column's collation.
        // As UTF-8 texts of the collation UTF8 they compare by their characters; a mark
        // behind each counts the blanks at their end. A long text compares as it is.
        if (isLongType(adoType))
            return {equals, QString()};
        const QString asUtf8 = QStringLiteral(" AS VARCHAR(8191) CHARACTER SET UTF8)");
        const QString mark = fixed ? QString() : QStringLiteral(" || '|'");
        return {equals, exactly + QStringLiteral("CAST(") + column + asUtf8 + mark + QStringLiteral(" = CAST("),
                asUtf8 + mark};
    }
    case SqlServer: {
        // SQL Server's usual collations ignore case, and every comparison of texts ignores
        // the blanks at their end. Both sides compare as the bytes of the same Unicode text,
        // whether the column holds NVARCHAR or VARCHAR (whose characters all have one there);
        // those of a column of fixed length without the blanks that pad it. A long text, which
        // the server does not compare, keeps the plain form.
        if (isLongType(adoType))
            return {equals, QString()};
        const QString open = fixed ? QStringLiteral("CONVERT(VARBINARY(MAX), RTRIM(CAST(")
                                   : QStringLiteral("CONVERT(VARBINARY(MAX), CAST(");
        const QString close = fixed ? QStringLiteral(" AS NVARCHAR(MAX))))") : QStringLiteral(" AS NVARCHAR(MAX)))");
        return {equals, exactly + open + column + close + QStringLiteral(" = ") + open, close};
    }
    default:
        return {equals, QString()};
    }
}

namespace {

// The types that hold the values of a PostgreSQL table's columns (its name bound), as "held":
// a domain keeps its values as its base type does, a domain over a domain as the base type at
// the end of the chain, with the modifier (places, fractions of a second, length) that the
// first domain on the way states.
const char PostgresHeldTypes[] =
    "WITH RECURSIVE held(attname, typid, typmod) AS ("
    "SELECT a.attname, a.atttypid, a.atttypmod FROM pg_attribute a "
    "WHERE a.attrelid = to_regclass(quote_ident(?)) AND a.attnum > 0 AND NOT a.attisdropped "
    "UNION ALL "
    "SELECT h.attname, t.typbasetype, CASE WHEN h.typmod >= 0 THEN h.typmod ELSE t.typtypmod END "
    "FROM held h JOIN pg_type t ON t.oid = h.typid WHERE t.typtype = 'd') ";

} // namespace

QString SqlDialect::declaredLengthsQuery() const
{
    if (m_kind != PostgreSql)
        return QString();
    // A length is a character type's modifier, less the four bytes of the modifier's own.
    return QLatin1String(PostgresHeldTypes)
           + QStringLiteral("SELECT h.attname, h.typmod - 4 FROM held h "
                            "WHERE h.typid IN ('varchar'::regtype, 'bpchar'::regtype) AND h.typmod > 4");
}

QString SqlDialect::heldTypesQuery() const
{
    switch (m_kind) {
    case PostgreSql:
        // A time without modifier keeps what a bound value carries; an exact number without
        // one is named all the same, so that a Double is compared with it as an exact number,
        // through the column's index.
        return QLatin1String(PostgresHeldTypes) + QStringLiteral(
            "SELECT h.attname, format_type(h.typid, h.typmod) FROM held h JOIN pg_type b ON b.oid = h.typid "
            "WHERE b.typtype <> 'd' "
            "AND (b.oid IN ('numeric'::regtype, 'real'::regtype) "
            "OR (b.oid IN ('timestamp'::regtype, 'timestamptz'::regtype, 'time'::regtype, 'timetz'::regtype) "
            "AND h.typmod >= 0))");
    case MySql:
        // The server truncates the fractions of a time on a CAST as it does where it stores one.
        return QStringLiteral(
            "SELECT COLUMN_NAME, CASE DATA_TYPE "
            "WHEN 'decimal' THEN CONCAT('DECIMAL(', NUMERIC_PRECISION, ',', NUMERIC_SCALE, ')') "
            "WHEN 'float' THEN 'FLOAT' "
            "WHEN 'time' THEN CONCAT('TIME(', DATETIME_PRECISION, ')') "
            "ELSE CONCAT('DATETIME(', DATETIME_PRECISION, ')') END "
            "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? "
            "AND DATA_TYPE IN ('decimal', 'float', 'datetime', 'timestamp', 'time')");
    case Firebird:
        // Exact numbers with places; a timestamp keeps ten thousandths of a second, finer
        // than the values of a record. A statement's value takes the type of the column it is
        // compared with, so a floating-point number is compared in the column's precision.
        return QStringLiteral(
            "SELECT TRIM(TRAILING FROM rf.RDB$FIELD_NAME), "
            "'NUMERIC(' || COALESCE(NULLIF(f.RDB$FIELD_PRECISION, 0), 18) || ',' || (0 - f.RDB$FIELD_SCALE) || ')' "
            "FROM RDB$RELATION_FIELDS rf "
            "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
            "WHERE rf.RDB$RELATION_NAME = ? AND f.RDB$FIELD_SCALE < 0 AND f.RDB$FIELD_TYPE IN (7, 8, 16, 26)");
    default:
        return QString();
    }
}

QString SqlDialect::placeholder(int adoType, bool compared) const
{
    const bool dateOrTime = adoType == adDate || adoType == adDBDate || adoType == adDBTime || adoType == adDBTimeStamp;
    if (dateOrTime && m_kind == Firebird)
        return QStringLiteral("CAST(? AS VARCHAR(32))");
    if (adoType != adNumeric && adoType != adDecimal && adoType != adVarNumeric)
        return QStringLiteral("?");
    switch (m_kind) {
    case PostgreSql: return QStringLiteral("CAST(? AS NUMERIC)");
    case MySql: return compared ? QStringLiteral("CAST(? AS DECIMAL(65,30))") : QStringLiteral("?");
    case Firebird: return QStringLiteral("CAST(? AS VARCHAR(64))");
    default: return QStringLiteral("?");
    }
}

Parameter SqlDialect::castParameter(const Parameter &value, const QString &castType)
{
    // A time with fewer places of a second: the CAST would round it (PostgreSQL) as the
    // write did not (values::coerce cuts it).
    static const QRegularExpression time(QStringLiteral("^(?:timestamp|time|datetime)\\((\\d)\\)"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = time.match(castType); m.hasMatch())
        return Parameter{values::cutToPlaces(value.value, m.captured(1).toInt()), value.type};
    const bool exact = castType.startsWith(QLatin1String("numeric"), Qt::CaseInsensitive)
                       || castType.startsWith(QLatin1String("decimal"), Qt::CaseInsensitive);
    vb::Decimal number;
    if (!exact || !values::exactNumber(value.value, number))
        return value;
    return Parameter{vb::Variant(number), adNumeric};
}

QString SqlDialect::insertDefaultValues(const QString &quotedTable) const
{
    if (m_kind == MySql)
        return QStringLiteral("INSERT INTO %1 () VALUES ()").arg(quotedTable);
    return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedTable);
}

QString SqlDialect::indexNamesQuery() const
{
    switch (m_kind) {
    case Sqlite:
        return QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'");
    case PostgreSql:
        return QStringLiteral("SELECT relname FROM pg_class WHERE relnamespace = current_schema()::regnamespace");
    case Firebird:
        return QStringLiteral("SELECT TRIM(TRAILING FROM RDB$INDEX_NAME) FROM RDB$INDICES");
    case Oracle:
        return QStringLiteral("SELECT INDEX_NAME FROM USER_INDEXES");
    default:
        return QString();
    }
}

} // namespace ado
