/*
 * Reaches unixODBC through the handles that QODBC keeps, for what QODBC does not ask for.
 * Connection and statement handles come from connectionHandle and statementHandle, and are never
 * freed here. Column values are read through readPieces. catalogRows and statementRows allocate a
 * statement of their own, fetch each row and free it. The installer functions read odbcinst.ini
 * and odbc.ini through the 8-bit API. Calls selects between the UTF-16 wide calls and the UTF-8
 * narrow calls.
 */
#include "platform/ado/OdbcApi.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <QVariant>
#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

#include "platform/ado/AdoErrors.h"
#include "platform/ado/OdbcPieces.h"
#include "platform/vb/UnicodeText.h"

namespace ado::odbc {

namespace {

Handle handleOf(const QVariant &v)
{
    // QODBC hands its handle as a QVariant of type "void*"; a handle of any other type name, or
    // none, gives nullptr.
    if (!v.isValid() || qstrcmp(v.typeName(), "void*") != 0)
        return nullptr;
    return *static_cast<void *const *>(v.constData());
}

const SQLWCHAR *wide(const QString &text)
{
    // The reinterpret_cast below is valid only while SQLWCHAR and char16_t have the same size, so
    // the build stops otherwise.
    static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC with 16-bit SQLWCHAR expected");
    return reinterpret_cast<const SQLWCHAR *>(text.utf16());
}

QString fromWide(const SQLWCHAR *text, qsizetype length)
{
    return vb::textFromUtf16(reinterpret_cast<const char16_t *>(text), length);
}

QString diagnostic(SQLSMALLINT type, SQLHANDLE handle)
{
    SQLWCHAR state[6] = {};
    SQLWCHAR message[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    // A driver reports the full length even when it truncated the message to the 1024-unit buffer,
    // so the count is capped at the 1023 units that fit before the terminator.
    if (SQL_SUCCEEDED(SQLGetDiagRecW(type, handle, 1, state, &native, message, 1024, &length)))
        return fromWide(message, qMin<qsizetype>(length, 1023));
    return QString();
}

// The message of the first diagnostic record, through the narrow call in UTF-8, for a
// driver without wide calls.
QString narrowDiagnostic(SQLSMALLINT type, SQLHANDLE handle)
{
    SQLCHAR state[6] = {};
    SQLCHAR message[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    // The buffer length passed is one less than the array, so a zero byte always stays at its end.
    if (!SQL_SUCCEEDED(SQLGetDiagRec(type, handle, 1, state, &native, message, sizeof message - 1, &length)))
        return QString();
    const char *text = reinterpret_cast<const char *>(message);
    // A negative length counts as 0, and qstrnlen stops at the first zero within the reported
    // length.
    return QString::fromUtf8(text, qstrnlen(text, qMin<qsizetype>(qMax<SQLSMALLINT>(length, 0), sizeof message - 1)))
        .trimmed();
}

QString joinedDiagnostics(SQLSMALLINT type, Handle handle)
{
    QString result;
    // The loop ends when SQLGetDiagRecW fails past the last record, or at once for a null handle.
    for (SQLSMALLINT record = 1; handle; ++record) {
        SQLWCHAR state[6] = {};
        SQLWCHAR message[1024] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRecW(type, handle, record, state, &native, message, 1024, &length)))
            break;
        const QString text = fromWide(message, qMin<qsizetype>(length, 1023));
        // A record whose text equals everything joined so far is skipped: records "A", "A" give
        // "A", but "A", "B", "A" give "A B A".
        if (text != result)
            result += (result.isEmpty() ? QString() : QStringLiteral(" ")) + text;
    }
    return result;
}

// The installer's values: read with the 8-bit API, which unixODBC keeps in UTF-8.
QString profileString(const QString &section, const QString &key, const char *file)
{
    char buffer[4096] = {};
    const QByteArray s = section.toUtf8(), k = key.toUtf8();
    // The default value is empty, so a missing key gives n == 0 and a null QString.
    const int n = SQLGetPrivateProfileString(s.constData(), k.constData(), "", buffer, sizeof buffer, file);
    return n > 0 ? QString::fromUtf8(buffer, qstrnlen(buffer, sizeof buffer)).trimmed() : QString();
}

} // namespace

Handle connectionHandle(const QSqlDatabase &db)
{
    // A database without a driver has no handle to give.
    return db.driver() ? handleOf(db.driver()->handle()) : nullptr;
}

Handle statementHandle(const QSqlQuery &query)
{
    return query.result() ? handleOf(query.result()->handle()) : nullptr;
}

QString infoText(Handle dbc, unsigned short infoType)
{
    // The narrow call, into a zeroed buffer read no further than it reaches: for a driver
    // without wide calls (MDBTools) unixODBC's wide one measures the driver's answer in a
    // buffer of its own that the driver leaves unterminated, and reads past its end.
    char buffer[1024] = {};
    SQLSMALLINT length = 0;
    if (!dbc || !SQL_SUCCEEDED(SQLGetInfo(dbc, infoType, buffer, SQLSMALLINT(sizeof buffer - 1), &length)))
        return QString();
    const qsizetype reached = qsizetype(qstrnlen(buffer, sizeof buffer - 1));
    // The smaller of the reported length and the first zero is used: a reported 20 with a zero at
    // 12 gives 12 bytes; a negative length falls back to the zero.
    return QString::fromUtf8(buffer, length >= 0 ? qMin<qsizetype>(length, reached) : reached);
}

QString identifierQuote(Handle dbc)
{
    return infoText(dbc, SQL_IDENTIFIER_QUOTE_CHAR);
}

QString dbmsName(Handle dbc)
{
    return infoText(dbc, SQL_DBMS_NAME);
}

ColumnAttributes columnAttributes(Handle stmt, int column)
{
    ColumnAttributes a;
    if (!stmt)
        return a;
    // A numeric attribute that the driver cannot give reads as 0, so both flags are then false and
    // displaySize is 0.
    auto number = [&](SQLUSMALLINT field) {
        SQLLEN value = 0;
        // Callers count columns from 0, while ODBC counts them from 1.
        if (!SQL_SUCCEEDED(SQLColAttributeW(stmt, SQLUSMALLINT(column + 1), field, nullptr, 0, nullptr, &value)))
            return SQLLEN(0);
        return value;
    };
    auto text = [&](SQLUSMALLINT field) {
        // Twice the room announced, as for the connection's texts above.
        SQLWCHAR buffer[512] = {};
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLColAttributeW(stmt, SQLUSMALLINT(column + 1), field, buffer,
                                            SQLSMALLINT(256 * sizeof(SQLWCHAR)), &length, nullptr)))
            return QString();
        // The driver reports a length in bytes, which is divided into UTF-16 units and capped at
        // 255.
        QString s = fromWide(buffer, qMin<qsizetype>(length / qsizetype(sizeof(SQLWCHAR)), 255));
        // Some drivers count the terminating zero.
        while (s.endsWith(QChar(0)))
            s.chop(1);
        return s;
    };
    a.isUnsigned = number(SQL_DESC_UNSIGNED) == SQL_TRUE;
    a.autoIncrement = number(SQL_DESC_AUTO_UNIQUE_VALUE) == SQL_TRUE;
    a.displaySize = number(SQL_DESC_DISPLAY_SIZE);
    a.baseTable = text(SQL_DESC_BASE_TABLE_NAME);
    a.baseColumn = text(SQL_DESC_BASE_COLUMN_NAME);
    a.typeName = text(SQL_DESC_TYPE_NAME);
    return a;
}

QList<ColumnDescription> describeColumns(Handle stmt, Calls calls)
{
    QList<ColumnDescription> columns;
    SQLSMALLINT count = 0;
    if (!stmt || !SQL_SUCCEEDED(SQLNumResultCols(stmt, &count)))
        return columns;
    // ODBC counts columns from 1 here; a result without columns gives an empty list.
    for (SQLSMALLINT column = 1; column <= count; ++column) {
        // A driver may tell other types of a column's attributes (SQL_DESC_CONCISE_TYPE).
        ColumnDescription c;
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = SQL_NULLABLE_UNKNOWN;
        SQLULEN size = 0;
        SQLRETURN r;
        if (calls == Calls::Wide) {
            SQLWCHAR name[256] = {};
            r = SQLDescribeColW(stmt, SQLUSMALLINT(column), name, 256, &nameLength, &type, &size, &digits, &nullable);
            // The reported length may exceed the buffer when the name was truncated, so it is
            // bounded to 0..255 units.
            c.name = fromWide(name, qBound(qsizetype(0), qsizetype(nameLength), qsizetype(255)));
        } else {
            SQLCHAR name[512] = {};
            r = SQLDescribeCol(stmt, SQLUSMALLINT(column), name, sizeof name - 1, &nameLength, &type, &size, &digits,
                               &nullable);
            const char *text = reinterpret_cast<const char *>(name);
            c.name = QString::fromUtf8(
                text, qsizetype(qstrnlen(text, size_t(qBound(qsizetype(0), qsizetype(nameLength), qsizetype(sizeof name - 1))))));
        }
        // A column that cannot be described still appears in the list, with SQL_UNKNOWN_TYPE as
        // its type.
        if (!SQL_SUCCEEDED(r))
            type = SQL_UNKNOWN_TYPE;
        c.sqlType = type;
        // Sizes beyond what an int holds, as drivers report for long columns, are clamped to
        // 0x7fffffff.
        c.size = (long long)qMin<SQLULEN>(size, SQLULEN(0x7fffffff));
        c.digits = digits;
        // SQL_NULLABLE_UNKNOWN counts as nullable; only SQL_NO_NULLS does not.
        c.nullable = nullable != SQL_NO_NULLS;
        columns.append(c);
    }
    return columns;
}

QList<int> columnTypes(Handle stmt)
{
    QList<int> types;
    for (const ColumnDescription &column : describeColumns(stmt, Calls::Wide))
        types.append(column.sqlType);
    return types;
}

bool columnWholeNumber(Handle stmt, int column, qint64 &value, bool &null)
{
    SQLBIGINT number = 0;
    SQLLEN indicator = 0;
    // The driver converts the value to a signed 64-bit integer; a value it cannot convert makes
    // SQLGetData fail, and the function answers false.
    if (!SQL_SUCCEEDED(SQLGetData(stmt, SQLUSMALLINT(column + 1), SQL_C_SBIGINT, &number, sizeof number, &indicator)))
        return false;
    null = indicator == SQL_NULL_DATA;
    // A NULL value leaves value at 0, so callers must check null.
    value = null ? 0 : qint64(number);
    return true;
}

bool columnTimeStamp(Handle stmt, int column, TimeStamp &value, bool &null)
{
    SQL_TIMESTAMP_STRUCT stamp{};
    SQLLEN indicator = 0;
    if (!SQL_SUCCEEDED(SQLGetData(stmt, SQLUSMALLINT(column + 1), SQL_C_TYPE_TIMESTAMP, &stamp, sizeof stamp, &indicator)))
        return false;
    null = indicator == SQL_NULL_DATA;
    value = null ? TimeStamp{}
                 : TimeStamp{stamp.year, stamp.month, stamp.day, stamp.hour, stamp.minute, stamp.second, stamp.fraction};
    return true;
}

PiecesRead columnData(Handle stmt, int column, PieceKind kind, QByteArray &data, bool &null)
{
    // Bytes are read as SQL_C_BINARY, Text8 as SQL_C_CHAR and Text16 as SQL_C_WCHAR.
    const SQLSMALLINT type = kind == PieceKind::Bytes ? SQL_C_BINARY : kind == PieceKind::Text8 ? SQL_C_CHAR : SQL_C_WCHAR;
    return readPieces(
        kind,
        [&](void *buffer, long long size, long long *indicator) {
            SQLLEN length = 0;
            // The driver's length indicator is passed back unchanged; readPieces decides from it
            // whether more pieces follow.
            const SQLRETURN r = SQLGetData(stmt, SQLUSMALLINT(column + 1), type, buffer, SQLLEN(size), &length);
            *indicator = length;
            return short(r);
        },
        data, null);
}

namespace {

bool columnUtf16(Handle stmt, int column, QString &text, bool &null)
{
    QByteArray units;
    // NoData or Failed leaves text untouched and answers false.
    if (columnData(stmt, column, PieceKind::Text16, units, null) != PiecesRead::Value)
        return false;
    // readPieces keeps only whole 16-bit units, so halving the byte count loses nothing.
    text = fromWide(reinterpret_cast<const SQLWCHAR *>(units.constData()), units.size() / qsizetype(sizeof(SQLWCHAR)));
    return true;
}

} // namespace

bool columnText(Handle stmt, int column, bool wide, QString &text, bool &null)
{
    if (wide) {
        if (!columnUtf16(stmt, column, text, null))
            return false;
    } else {
        QByteArray bytes;
        // The narrow path reads SQL_C_BINARY, which leaves no terminators inside the bytes, and
        // then decodes them as UTF-8.
        if (columnData(stmt, column, PieceKind::Bytes, bytes, null) != PiecesRead::Value)
            return false;
        text = vb::textFromUtf8(bytes);
    }
    // The empty text is told from Null.
    if (!null && text.isNull())
        text = QStringLiteral("");
    return true;
}

ErrorCode errorCode(Handle stmt)
{
    if (!stmt)
        return {};
    SQLWCHAR state[6] = {};
    // Only the SQLSTATE and the native number are needed, so the message buffer is kept tiny.
    SQLWCHAR message[8] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    const SQLRETURN r = SQLGetDiagRecW(SQL_HANDLE_STMT, stmt, 1, state, &native, message, 8, &length);
    // No diagnostic record gives an empty state and native 0.
    if (r != SQL_SUCCESS && r != SQL_SUCCESS_WITH_INFO)
        return {};
    // An SQLSTATE is always five characters.
    return {fromWide(state, 5), int(native)};
}

QString sqlState(Handle stmt)
{
    return errorCode(stmt).state;
}

QString diagnostics(Handle stmt, Calls calls)
{
    return calls == Calls::Wide ? joinedDiagnostics(SQL_HANDLE_STMT, stmt) : narrowDiagnostic(SQL_HANDLE_STMT, stmt);
}

QString connectionDiagnostics(Handle dbc)
{
    return joinedDiagnostics(SQL_HANDLE_DBC, dbc);
}

void cancel(Handle stmt)
{
    // A null handle is ignored, and the driver's return code is not looked at.
    if (stmt)
        SQLCancel(stmt);
}

bool connectionDead(Handle dbc)
{
    SQLUINTEGER dead = SQL_CD_FALSE;
    // A driver that cannot report the attribute counts as alive.
    return dbc && SQL_SUCCEEDED(SQLGetConnectAttrW(dbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr))
           && dead == SQL_CD_TRUE;
}

QString currentCatalog(Handle dbc)
{
    // SQL_CATALOG_NAME answers "Y" only when the driver supports catalogs; otherwise no catalog is
    // asked for.
    if (infoText(dbc, SQL_CATALOG_NAME) != u"Y")
        return QString();
    SQLWCHAR buffer[512] = {};
    SQLINTEGER length = 0;
    // The length comes back in bytes.
    if (!SQL_SUCCEEDED(SQLGetConnectAttrW(dbc, SQL_ATTR_CURRENT_CATALOG, buffer, sizeof buffer, &length)))
        return QString();
    // Bytes are converted to units and capped at 511, which leaves the last unit of the buffer as
    // terminator.
    return fromWide(buffer, qMin<qsizetype>(length / qsizetype(sizeof(SQLWCHAR)), 511));
}

namespace {

// Hands each row of the statement's result to the visitor, which reads columns (1-based) as text.
void visitRows(SQLHANDLE stmt, const std::function<void(const std::function<QString(int)> &column)> &visitor,
               Calls calls = Calls::Wide)
{
    // The visitor numbers columns from 1, so index - 1 is passed on. A NULL value or a failed read
    // both give a null QString.
    auto column = [stmt, calls](int index) {
        QString result;
        bool null = false;
        if (calls == Calls::Wide) {
            columnUtf16(stmt, index - 1, result, null);
        } else {
            QByteArray bytes;
            if (columnData(stmt, index - 1, PieceKind::Text8, bytes, null) == PiecesRead::Value)
                result = vb::textFromUtf8(bytes);
        }
        return result;
    };
    // Rows are fetched until SQLFetch reports SQL_NO_DATA or an error; an error ends the listing
    // without a report.
    while (SQL_SUCCEEDED(SQLFetch(stmt)))
        visitor(column);
}

} // namespace

void catalogRows(Handle dbc, Catalog function, const QString &table,
                 const std::function<void(const std::function<QString(int)> &column)> &visitor, Calls calls)
{
    SQLHANDLE stmt = nullptr;
    if (!dbc || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt))) {
        errors::raise(errors::ProviderFailure, QStringLiteral("Der ODBC-Treiber stellt keine Anweisung bereit."),
                      QStringLiteral("ADODB.Connection"));
    }
    // The destructor frees the statement on every exit from here on, including when raise or the
    // visitor throws.
    struct Release { SQLHANDLE h; ~Release() { SQLFreeHandle(SQL_HANDLE_STMT, h); } } release{stmt};
    SQLRETURN r = SQL_ERROR;
    const QString types = QStringLiteral("TABLE,VIEW,SYSTEM TABLE");
    if (calls == Calls::Narrow) {
        // A driver without wide calls knows no catalogs; its keys and indexes are not asked
        // for here.
        Q_ASSERT(function == Catalog::Tables);
        // The narrow call takes a non-const pointer, so the list is copied into a byte array of
        // its own.
        QByteArray narrowTypes = types.toUtf8();
        r = SQLTables(stmt, nullptr, 0, nullptr, 0, nullptr, 0, reinterpret_cast<SQLCHAR *>(narrowTypes.data()),
                      SQL_NTS);
        if (!SQL_SUCCEEDED(r)) {
            errors::raise(errors::ProviderFailure,
                          QStringLiteral("Der ODBC-Treiber kann die Tabellenbeschreibung nicht liefern: %1")
                              .arg(narrowDiagnostic(SQL_HANDLE_STMT, stmt)),
                          QStringLiteral("ADODB.Connection"));
        }
        visitRows(stmt, visitor, calls);
        return;
    }
    // ODBC takes non-const pointers, but it only reads the text; table outlives every call below.
    SQLWCHAR *name = const_cast<SQLWCHAR *>(wide(table));
    // Without a catalog the MariaDB driver answers for every database that the user can
    // reach; a driver without catalogs gets none.
    const QString catalog = currentCatalog(dbc);
    // SQLTables takes its catalog as a search pattern.
    QString catalogPattern = catalog;
    // The catalog is escaped as a pattern so that its "_" and "%" match only themselves. With "\"
    // as escape, "my_db" becomes "my\_db". The escape itself is doubled first, so the escapes
    // inserted after it are not doubled again.
    const QString escape = infoText(dbc, SQL_SEARCH_PATTERN_ESCAPE);
    if (!escape.isEmpty()) {
        catalogPattern.replace(escape, escape + escape);
        catalogPattern.replace(u'_', escape + u'_');
        catalogPattern.replace(u'%', escape + u'%');
    }
    const auto argument = [](const QString &text) {
        // An empty catalog is passed as a null pointer of length 0, which asks for no catalog
        // rather than a catalog with an empty name.
        return std::pair{text.isEmpty() ? nullptr : const_cast<SQLWCHAR *>(wide(text)),
                         SQLSMALLINT(text.isEmpty() ? 0 : SQL_NTS)};
    };
    const auto [catalogName, catalogLength] = argument(catalog);
    const auto [catalogPatternName, catalogPatternLength] = argument(catalogPattern);
    switch (function) {
    case Catalog::Tables:
        // Only SQLTables takes the escaped pattern; SQLPrimaryKeys and SQLStatistics below take
        // the plain catalog name.
        r = SQLTablesW(stmt, catalogPatternName, catalogPatternLength, nullptr, 0, nullptr, 0,
                       const_cast<SQLWCHAR *>(wide(types)), SQL_NTS);
        break;
    case Catalog::PrimaryKeys:
        r = SQLPrimaryKeysW(stmt, catalogName, catalogLength, nullptr, 0, name, SQL_NTS);
        break;
    case Catalog::Statistics:
        // SQL_INDEX_ALL lists unique and non-unique indexes; SQL_QUICK lets the driver skip
        // figures it would have to compute.
        r = SQLStatisticsW(stmt, catalogName, catalogLength, nullptr, 0, name, SQL_NTS, SQL_INDEX_ALL, SQL_QUICK);
        break;
    }
    // r starts as SQL_ERROR, so a function that no case handles is reported as a failure here.
    if (!SQL_SUCCEEDED(r)) {
        errors::raise(errors::ProviderFailure,
                      QStringLiteral("Der ODBC-Treiber kann die Tabellenbeschreibung nicht liefern: %1")
                          .arg(diagnostic(SQL_HANDLE_STMT, stmt)),
                      QStringLiteral("ADODB.Connection"));
    }
    visitRows(stmt, visitor);
}

bool statementRows(Handle dbc, const QString &statement,
                   const std::function<void(const std::function<QString(int)> &column)> &visitor)
{
    SQLHANDLE stmt = nullptr;
    if (!dbc || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt)))
        return false;
    struct Release { SQLHANDLE h; ~Release() { SQLFreeHandle(SQL_HANDLE_STMT, h); } } release{stmt};
    // utf16() ends the text with a zero, which SQL_NTS relies on.
    if (!SQL_SUCCEEDED(SQLExecDirectW(stmt, const_cast<SQLWCHAR *>(wide(statement)), SQL_NTS)))
        return false;
    visitRows(stmt, visitor);
    return true;
}

QStringList installedDrivers()
{
    char buffer[16384] = {};
    WORD length = 0;
    // The driver names come back one after another, each ended by a zero, with an empty name after
    // the last.
    if (!SQLGetInstalledDrivers(buffer, sizeof buffer, &length))
        return {};
    QStringList result;
    // The loop stops at that empty name or at the end of the buffer.
    for (const char *p = buffer; *p && p < buffer + sizeof buffer; p += qstrlen(p) + 1)
        result.append(QString::fromUtf8(p));
    return result;
}

bool isDriverRegistered(const QString &driver)
{
    const QString wanted = driver.trimmed();
    if (wanted.isEmpty())
        return false;
    for (const QString &name : installedDrivers()) {
        // Names are compared without case, after the wanted name is trimmed; an empty name is
        // never registered.
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString driverLibrary(const QString &driver)
{
    // Only the file name of the library path is kept: "/usr/lib/odbc/libx.so" gives "libx.so".
    return QFileInfo(profileString(driver, QStringLiteral("Driver"), "odbcinst.ini")).fileName();
}

QString driverForLibrary(const QString &libraryFileName)
{
    for (const QString &name : installedDrivers()) {
        // File names are compared exactly, and the first driver in the installer's order that
        // matches wins.
        if (driverLibrary(name) == libraryFileName)
            return name;
    }
    return QString();
}

QString driverNameContaining(const QString &text)
{
    for (const QString &name : installedDrivers()) {
        // The first name in the installer's order that contains the text wins, compared without
        // case.
        if (name.contains(text, Qt::CaseInsensitive))
            return name;
    }
    return QString();
}

QString dataSourceValue(const QString &dataSource, const QString &key)
{
    return profileString(dataSource, key, "odbc.ini");
}

bool dataSourceExists(const QString &dataSource)
{
    // A data source counts as existing only when its Driver key holds a value.
    return !dataSourceValue(dataSource, QStringLiteral("Driver")).isEmpty();
}

} // namespace ado::odbc
