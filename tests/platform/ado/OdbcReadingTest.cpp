// Reading values through an ODBC driver's own answers: the pieces of a long value bounded by
// the buffer whatever the driver reports, numbers answered shorter than asked for, values
// given as the driver's text, the ADO types of the columns that the driver describes, and
// real Jet files read through the MDBTools driver.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstring>
#include <memory>
#include <set>
#include <sql.h>
#include <sqlext.h>

#include "platform/ado/AdoEnums.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/JetProvider.h"
#include "platform/ado/OdbcAnswers.h"
#include "platform/ado/OdbcPieces.h"
#include "platform/ado/ProviderSelector.h"
#include "platform/ado/ValueConversion.h"
#include "platform/vb/Conversions.h"
#include "support/ServerSkip.h"
#include "support/Watchdog.h"

using namespace ado;

namespace {

// One answer of the driver to SQLGetData: its return code, the length it reports, and what
// it writes into the buffer (the buffer's whole size of this byte when fill is set).
struct Answer
{
    short rc;
    long long indicator;
    QByteArray written;
    char fill = 0;
};

struct PieceCase
{
    const char *name;
    odbc::PieceKind kind;
    QList<Answer> answers;
    odbc::PiecesRead result;
    qsizetype size;     // of the value read
    QByteArray start;   // what it begins with
    bool null = false;
};

// The driver's answers in turn; past them, SQL_NO_DATA.
odbc::PieceCall driverAnswering(const QList<Answer> &answers, int &calls)
{
    return [&answers, &calls](void *buffer, long long size, long long *indicator) -> short {
        if (calls >= answers.size())
            return SQL_NO_DATA;
        const Answer &a = answers.at(calls++);
        if (a.fill)
            std::memset(buffer, a.fill, size_t(size));
        std::memcpy(buffer, a.written.constData(), size_t(qMin<long long>(a.written.size(), size)));
        *indicator = a.indicator;
        return a.rc;
    };
}

TEST(OdbcPieces, EveryPieceIsBoundedByTheBufferWhateverTheDriverReports)
{
    using enum odbc::PiecesRead;
    const QByteArray head("Soft drinks, co");
    const PieceCase cases[] = {
        // unixODBC reports a narrow driver's bytes as UTF-16 units: more than it wrote, and on
        // SQL_SUCCESS more than the buffer holds.
        {"longer than the buffer on success, text", odbc::PieceKind::Text8, {{SQL_SUCCESS, 100000, "abc", 'x'}}, Value,
         8191, "abcxxx"},
        {"longer than the buffer on success, UTF-16", odbc::PieceKind::Text16, {{SQL_SUCCESS, 100001, QByteArray("a\0", 2), 'y'}},
         Value, 8190, QByteArray("a\0yy", 4)},
        {"longer than the buffer on success, bytes", odbc::PieceKind::Bytes, {{SQL_SUCCESS, 1 << 20, "\x15\x1c", 'z'}},
         Value, 8192, "\x15\x1c" "zz"},
        // A memo in pieces, as MDBTools gives it: the length still to come in each.
        {"pieces with the rest told", odbc::PieceKind::Text8,
         {{SQL_SUCCESS_WITH_INFO, 8200, "", 'a'}, {SQL_SUCCESS, 9, "Soft drin"}}, Value, 8191 + 9, "aaa"},
        {"pieces of unknown length", odbc::PieceKind::Bytes,
         {{SQL_SUCCESS_WITH_INFO, SQL_NO_TOTAL, "", 'b'}, {SQL_SUCCESS_WITH_INFO, SQL_NO_TOTAL, "", 'b'},
          {SQL_SUCCESS, 3, "end"}},
         Value, 2 * 8192 + 3, "bbb"},
        {"a piece ending on a half unit", odbc::PieceKind::Text16, {{SQL_SUCCESS, 7, QByteArray("a\0b\0c\0d", 7)}}, Value,
         6, QByteArray("a\0b\0c\0", 6)},
        {"a short text", odbc::PieceKind::Text8, {{SQL_SUCCESS, qsizetype(head.size()), head}}, Value, head.size(), head},
        {"a negative length", odbc::PieceKind::Text8, {{SQL_SUCCESS, -5, "x"}}, Value, 0, ""},
        {"the empty text", odbc::PieceKind::Text8, {{SQL_SUCCESS, 0, ""}}, Value, 0, ""},
        {"null", odbc::PieceKind::Text8, {{SQL_SUCCESS, SQL_NULL_DATA, ""}}, Value, 0, "", true},
        // Nothing at the first read: the value was read already, or the driver cannot read
        // the column (MDBTools: a calculated column), which is no failure of the row.
        {"nothing to give", odbc::PieceKind::Bytes, {}, NoData, 0, ""},
        // "No data" after a piece ends the value, which was read.
        {"pieces ended by no data", odbc::PieceKind::Bytes, {{SQL_SUCCESS_WITH_INFO, SQL_NO_TOTAL, "", 'c'}},
         Value, 8192, "ccc"},
        {"a failure", odbc::PieceKind::Bytes, {{SQL_ERROR, 0, ""}}, Failed, 0, ""},
    };
    for (const PieceCase &c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        QByteArray data;
        bool null = false;
        EXPECT_EQ(odbc::readPieces(c.kind, driverAnswering(c.answers, calls), data, null), c.result);
        EXPECT_EQ(data.size(), c.size);
        EXPECT_TRUE(data.startsWith(c.start)) << data.left(8).toHex().constData();
        EXPECT_EQ(null, c.null);
    }
}

// A driver of Single columns writes the float it holds where a double was asked for, and a
// Currency as its text: the value arrives exactly, never the rest of the buffer.
TEST(OdbcAnswers, NumbersAnsweredShorterThanADoubleArriveExactly)
{
    alignas(8) unsigned char buffer[16] = {};
    const float single = 0.15f;
    std::memcpy(buffer, &single, sizeof single);
    const vb::Variant discount = values::fromSql(odbc::approximateNumber(buffer, 4), adSingle);
    EXPECT_EQ(discount.type(), vb::vbSingle);
    EXPECT_EQ(float(vb::CDbl(discount)), 0.15f);

    const double whole = 12.75;
    std::memcpy(buffer, &whole, sizeof whole);
    EXPECT_EQ(vb::CDbl(values::fromSql(odbc::approximateNumber(buffer, 8), adDouble)), 12.75);

    // A text where a double was asked for holds no number.
    std::memcpy(buffer, "12.7500", 8);
    EXPECT_FALSE(odbc::approximateNumber(buffer, 7).isValid());

    bool unreadable = true;
    const vb::Variant price = values::fromSql(odbc::valueOfText(SQL_DECIMAL, QStringLiteral("12.7500"), unreadable),
                                              adCurrency);
    EXPECT_FALSE(unreadable);
    EXPECT_EQ(vb::CStr(vb::CDbl(price) * 10000), QStringLiteral("127500"));
}

TEST(OdbcAnswers, ValuesAreTakenExactlyFromTheDriversText)
{
    struct Case
    {
        int sqlType;
        const char *text;
        QVariant expected;
        bool unreadable;
    };
    const Case cases[] = {
        {SQL_INTEGER, "-42", QVariant(qlonglong(-42)), false},
        {SQL_TINYINT, "255", QVariant(qlonglong(255)), false},
        {SQL_BIT, "1", QVariant(true), false},
        {SQL_BIT, "0", QVariant(false), false},
        {SQL_TYPE_TIMESTAMP, "2021-12-02 13:45:10", QVariant(QDateTime(QDate(2021, 12, 2), QTime(13, 45, 10), Qt::UTC)),
         false},
        {SQL_TYPE_TIMESTAMP, "1994-11-16", QVariant(QDateTime(QDate(1994, 11, 16), QTime(0, 0), Qt::UTC)), false},
        // MDBTools' text of a date it cannot decode (before 1900, the year 9999).
        {SQL_TYPE_TIMESTAMP, "1900-01-00 00:00:00", QVariant(QMetaType::fromType<QDateTime>()), true},
        {SQL_TYPE_DATE, "2024-02-30", QVariant(QMetaType::fromType<QDate>()), true},
        {SQL_TYPE_DATE, "1994-11-16", QVariant(QDate(1994, 11, 16)), false},
        // MDBTools answers a Jet date/time formatted "Short Date", which it describes as a
        // date, with its time of day.
        {SQL_TYPE_DATE, "1990-10-10 00:00:00", QVariant(QDateTime(QDate(1990, 10, 10), QTime(0, 0), Qt::UTC)), false},
        {SQL_TYPE_DATE, "2010-03-12 17:46:59", QVariant(QDateTime(QDate(2010, 3, 12), QTime(17, 46, 59), Qt::UTC)),
         false},
        {SQL_TYPE_DATE, "1900-01-00 00:00:00", QVariant(QMetaType::fromType<QDateTime>()), true},
        {SQL_TYPE_TIME, "23:59:58.5", QVariant(QTime(23, 59, 58, 500)), false},
        {SQL_NUMERIC, "-0.0001", QVariant(QStringLiteral("-0.0001")), false},
        {SQL_GUID, "{00000000-0000-0000-0000-000000000001}",
         QVariant(QStringLiteral("{00000000-0000-0000-0000-000000000001}")), false},
        // A number that is none stays the text it is: nothing is lost.
        {SQL_INTEGER, "n/a", QVariant(QStringLiteral("n/a")), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        bool unreadable = !c.unreadable;
        const QVariant value = odbc::valueOfText(c.sqlType, QString::fromLatin1(c.text), unreadable);
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(value.isNull(), c.expected.isNull());
        EXPECT_EQ(unreadable, c.unreadable);
    }
}

// The ADO types of the columns as the drivers describe them: a text whose size the driver
// does not know (MDBTools' memo, of size 0) is a long text, never one of 255 characters;
// MDBTools' Currency, Single and Byte keep their kinds.
TEST(OdbcColumns, TypesAndSizesAsTheDriversMeanThem)
{
    struct Case
    {
        const char *name;
        bool jet;
        int sqlType;
        long long size;
        int type;
        int definedSize;
    };
    const Case cases[] = {
        {"a text of unknown size", false, SQL_VARCHAR, 0, adLongVarChar, 2147483647},
        {"a wide text of unknown size", false, SQL_WVARCHAR, 0, adLongVarWChar, 2147483647},
        {"a text of 40", false, SQL_VARCHAR, 40, adVarChar, 40},
        {"a decimal", false, SQL_DECIMAL, 10, adNumeric, 19},
        {"a Jet memo", true, SQL_VARCHAR, 0, adLongVarChar, 2147483647},
        {"a Jet text", true, SQL_VARCHAR, 40, adVarChar, 40},
        {"a Jet Currency", true, SQL_DECIMAL, 8, adCurrency, 8},
        {"a Jet Single", true, SQL_FLOAT, 4, adSingle, 4},
        {"a Jet Double", true, SQL_DOUBLE, 8, adDouble, 8},
        {"a Jet Byte", true, SQL_TINYINT, 1, adUnsignedTinyInt, 1},
        {"a Jet OLE object", true, SQL_LONGVARBINARY, 0, adLongVarBinary, 2147483647},
        // Jet has one date/time type, which the driver describes as a date where the column is
        // formatted "Short Date": such a column holds times of day too.
        {"a Jet date/time formatted as a date", true, SQL_TYPE_DATE, 8, adDBTimeStamp, 16},
        {"a Jet date/time", true, SQL_TYPE_TIMESTAMP, 8, adDBTimeStamp, 16},
    };
    const OdbcProvider odbc{QString(), QString()};
    const JetProvider jet{QString(), QString()};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        odbc::ColumnDescription column;
        column.name = QStringLiteral("c");
        column.sqlType = c.sqlType;
        column.size = c.size;
        const FieldInfo info = c.jet ? jet.fieldInfo(column) : odbc.fieldInfo(column);
        EXPECT_EQ(info.type, c.type);
        EXPECT_EQ(info.definedSize, c.definedSize);
    }
}

} // namespace

namespace {

QString mdbTool(const char *tool, const QStringList &arguments)
{
    QProcess process;
    process.start(QString::fromLatin1(tool), arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << tool;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// A real Jet file read through the connection as a script reads it: its tables listed
// without its saved queries (the driver opens none) and each counted by the statement run
// once, as mdbtools' own tools count them. The files are public test files outside the tree,
// in the folder DRC_JET_FILES names.
TEST(JetFiles, TablesAreListedAndCountedAsMdbtoolsDoes)
{
    const QString folder = qEnvironmentVariable("DRC_JET_FILES");
    if (folder.isEmpty())
        GTEST_SKIP() << "DRC_JET_FILES names no folder of Jet files (.ci/run sets it to ../shared/jet)";
    if (QStandardPaths::findExecutable(QStringLiteral("mdb-count")).isEmpty())
        DRC_SKIP_WITHOUT_SERVER(QStringLiteral("mdb-count (Debian package mdbtools) is missing"));
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.mdb"), QStringLiteral("*.accdb")});
    if (files.isEmpty())
        GTEST_SKIP() << "no Jet file in " << qPrintable(folder);
    for (const QFileInfo &file : files) {
        SCOPED_TRACE(qPrintable(file.fileName()));
        Connection connection;
        QStringList hints;
        QObject::connect(&connection, &Connection::InfoMessage, [&](const QString &text) { hints << text; });
        connection.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file.absoluteFilePath());
        QStringList listed;
        std::unique_ptr<Recordset> schema(connection.OpenSchema(adSchemaTables));
        for (; !schema->isEof(); schema->MoveNext()) {
            const QString type = vb::CStr(schema->fields()->Item(vb::Variant(QStringLiteral("TABLE_TYPE")))->value());
            if (type == u"TABLE" || type == u"VIEW")
                listed << vb::CStr(schema->fields()->Item(vb::Variant(QStringLiteral("TABLE_NAME")))->value());
        }
        QStringList tables = mdbTool("mdb-tables", {QStringLiteral("-1"), file.absoluteFilePath()}).split(u'\n');
        listed.sort();
        tables.sort();
        EXPECT_EQ(listed, tables);
        const bool queries = !mdbTool("mdb-queries", {QStringLiteral("-L"), file.absoluteFilePath()}).isEmpty();
        EXPECT_EQ(hints.filter(QStringLiteral("gespeicherten Abfragen")).size(), queries ? 1 : 0)
            << qPrintable(hints.join(u'\n'));
        for (const QString &table : std::as_const(tables)) {
            std::unique_ptr<Recordset> count(
                connection.Execute(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(table)));
            ASSERT_TRUE(count);
            EXPECT_EQ(vb::CStr(count->value(0)), mdbTool("mdb-count", {file.absoluteFilePath(), table})) << qPrintable(table);
        }
    }
}

// Copies of the files cut short at several places, two of them where libmdb's reading of
// the catalogue loops without end, its memory growing all the while (on a copy of
// calcFieldTestV2010.accdb without its last page and one of testAccess2.accdb without its
// last three). Each copy is opened through the connection as a script opens it and, where
// it opens, every table is read: each is refused with the message of an unreadable
// catalogue or read, within a bound that a watchdog keeps.
TEST(JetFiles, CopiesCutShortAreRefusedOrReadWithinABound)
{
    const QString folder = qEnvironmentVariable("DRC_JET_FILES");
    if (folder.isEmpty())
        GTEST_SKIP() << "DRC_JET_FILES names no folder of Jet files (.ci/run sets it to ../shared/jet)";
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.mdb"), QStringLiteral("*.accdb")});
    if (files.isEmpty())
        GTEST_SKIP() << "no Jet file in " << qPrintable(folder);
    // Where the catalogue reading loops; refused, in a few seconds.
    const std::set<std::pair<QString, qint64>> looping = {{QStringLiteral("calcFieldTestV2010.accdb"), 708608},
                                                          {QStringLiteral("testAccess2.accdb"), 782336}};
    std::set<std::pair<QString, qint64>> copies = looping;
    for (const QFileInfo &file : files) {
        // Jet 3 files have pages of 2 KB, later ones of 4 KB.
        const qint64 page = ado::providers::jetFileVersion(file.absoluteFilePath()) >= 1 ? 4096 : 2048;
        const qint64 pages = file.size() / page;
        for (const qint64 cut : {pages / 4, pages / 2, pages * 3 / 4, pages - 1})
            copies.insert({file.fileName(), cut * page});
    }
    const QString unreadable = QStringLiteral("kann keine Access-Datenbank gelesen werden: der MDBTools-Treiber kann "
                                              "ihren Katalog (die Systemtabelle MSysObjects) nicht lesen");
    QTemporaryDir dir;
    support::Watchdog watchdog(std::chrono::seconds(120), qint64(1) << 30);
    int refused = 0;
    for (const auto &[name, size] : copies) {
        const QString copy = dir.filePath(QStringLiteral("%1-%2").arg(size).arg(name));
        SCOPED_TRACE(qPrintable(copy));
        QFile whole(QDir(folder).filePath(name));
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        QFile cut(copy);
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write(whole.read(size));
        cut.close();
        watchdog.work(QStringLiteral("Opening and reading %1").arg(copy));
        QString error;
        try {
            Connection connection;
            connection.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + copy);
            std::unique_ptr<Recordset> schema(connection.OpenSchema(adSchemaTables));
            QStringList tables;
            for (; !schema->isEof(); schema->MoveNext()) {
                if (vb::CStr(schema->fields()->Item(vb::Variant(QStringLiteral("TABLE_TYPE")))->value()) == u"TABLE")
                    tables << vb::CStr(schema->fields()->Item(vb::Variant(QStringLiteral("TABLE_NAME")))->value());
            }
            for (const QString &table : std::as_const(tables)) {
                // A table whose rows end early, or whose definition the copy lost, fails alone.
                try {
                    std::unique_ptr<Recordset> rows(connection.Execute(QStringLiteral("SELECT * FROM [%1]").arg(table)));
                    for (; rows && !rows->isEof(); rows->MoveNext()) {
                    }
                } catch (const vb::Error &) {
                }
            }
        } catch (const vb::Error &e) {
            error = e.description();
        }
        watchdog.work(QString());
        if (!error.isEmpty()) {
            ++refused;
            EXPECT_TRUE(error.contains(unreadable)) << qPrintable(error);
        }
        if (looping.count({name, size})) {
            EXPECT_TRUE(error.contains(unreadable)) << qPrintable(error);
        }
    }
    EXPECT_GE(refused, int(looping.size()));
}

} // namespace
