// The statements and scripts a job generates, run where they are meant to run: on SQLite
// (as Access), MariaDB (as MySQL), PostgreSQL (through ODBC) and Firebird (as Interbase),
// and in both script engines.

#include <cmath>

#include "LiveStores.h"
#include "converter/JobFixture.h"
#include "converter/QtTestPrinters.h"
#include "converter/model/CDatabaseObject.h"
#include "converter/model/CDatabaseObjectField.h"
#include "converter/model/CDatabaseObjectFields.h"
#include "converter/model/CDatabaseObjects.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobItemColumn.h"
#include "converter/model/CJobItemColumns.h"
#include "converter/model/CJobItemFilter.h"
#include "converter/model/CJobItemFilters.h"
#include "converter/model/CJobs.h"
#include "converter/model/QuietAdoCalls.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/script/ScriptControl.h"
#include "platform/vb/RegionalSettings.h"

using namespace livetest;

namespace {

// Runs the statements and scripts a converter job generates against live stores. Each case of the
// first suite opens the target kind given by its parameter and builds tables through its helpers,
// which TearDown drops. It then checks that the item's count, read, delete, search, insert and
// create statements reach exactly the expected rows and values. A MySQL-only fixture checks row
// INSERT and UPDATE in bound and text form, a second fixture runs the generated conversion and
// search scripts in both script languages on Access files, and a last case checks a failed column
// reload.
const QList<Kind> &statementKinds()
{
    // A function-local static, so the list is built on first use by INSTANTIATE_TEST_SUITE_P; its
    // five kinds give five instances of every TEST_P of JobStatementsLiveTest.
    static const QList<Kind> kinds = {Kind::Access, Kind::SqliteDsn, Kind::MySql, Kind::PostgresDsn, Kind::Interbase};
    return kinds;
}

// The keys that must find exactly their own row, whatever they hold.
const QStringList TrickyKeys = {QStringLiteral("O'Neil"), QStringLiteral("a\\b"), QStringLiteral("a\"b"),
                                QStringLiteral("x' OR '1'='1"), QStringLiteral("Jürgen"), QStringLiteral("a\\")};

// Each test gets a fresh job from m_converter and a target opened for the parameter's kind; tables
// made through table() are listed in m_tables so TearDown drops them even when an ASSERT ends the
// test early.
class JobStatementsLiveTest : public ConverterTest, public ::testing::WithParamInterface<Kind>
{
protected:
    void SetUp() override
    {
        // Set before the open, so the store is already a target when LIVE_OPEN_OR_SKIP opens it.
        target().setDatabaseDirection(dbdTarget);
        LIVE_OPEN_OR_SKIP(target(), GetParam());
        job = m_converter.Jobs()->Add();
    }

    void TearDown() override
    {
        // Only names in m_tables are dropped; a test that makes a table without table() appends
        // its name by hand.
        for (const QString &table : m_tables)
            dropTable(target(), table);
    }

    // A table of the target made anew for this test.
    QString table(const QString &name, const QString &columns)
    {
        // Dropping first clears a table left behind by an earlier run, so CREATE TABLE does not
        // meet an existing name.
        dropTable(target(), name);
        // Names such as "Kunden Quelle" hold spaces, so the store's own quoting is applied to the
        // table name; column quoting is left to the caller through q().
        exec(target(), QStringLiteral("CREATE TABLE %1 (%2)").arg(target().QuoteName(name), columns));
        m_tables << name;
        return name;
    }

    QString q(const QString &name) { return target().QuoteName(name); }

    // The source store on the target's database, as a job reading and writing one
    // database has it.
    void openSourceOnTheTarget()
    {
        CDatabase &from = source();
        const CDatabase &to = target();
        // Every connection field is copied from the target, so the source store addresses the same
        // database and sees the tables the test has just made.
        from.setDatabaseType(to.DatabaseType());
        from.DataSourceName = to.DataSourceName;
        from.DatabaseName = to.DatabaseName;
        from.DatabaseFileName = to.DatabaseFileName;
        from.ServerName = to.ServerName;
        from.PortAdress = to.PortAdress;
        from.DriverName = to.DriverName;
        from.UserName = to.UserName;
        from.setPassword(to.Password());
        // The cases delete through the source store as well.
        from.OpenForWriting();
        // An ASSERT inside a helper returns only from the helper; the failure is still recorded
        // against the calling test.
        ASSERT_EQ(from.ErrorNumber(), 0) << qPrintable(from.LastErrorMessage());
    }

    // The rows of a statement as texts of the named column.
    QStringList rowsOf(ado::Recordset &rows, const QString &column)
    {
        QStringList values;
        // Reads from the current position to EOF and leaves the recordset there, so a second call
        // on the same rows returns an empty list.
        for (; !rows.isEof(); rows.MoveNext()) {
            const vb::Variant value = rows.fields()->Item(vb::Variant(column))->value();
            // A null becomes the marker "<Null>" so it cannot be mistaken for an empty text;
            // trimming removes any padding a store adds to fixed-width text.
            values << (value.isNull() ? QStringLiteral("<Null>") : vb::CStr(value).trimmed());
        }
        return values;
    }

    // A source recordset in memory standing on one row with the key.
    void sourceKey(ado::Recordset &rows, int type, const vb::Variant &key)
    {
        // Closing first lets one recordset be reused for every key of a test.
        if (rows.state() != ado::adStateClosed)
            rows.Close();
        // The field is appended only while the recordset has none, so the type passed on the first
        // call stays for all later calls.
        if (rows.fields()->count() == 0)
            rows.fields()->Append(QStringLiteral("Schluessel"), type, 50);
        // After Update the recordset holds exactly this one row, and its field 0 is the key the
        // item reads.
        rows.Open();
        rows.AddNew();
        rows.setValue(0, key);
        rows.Update();
    }

    CJob *job = nullptr;
    QStringList m_tables;
};

TEST_P(JobStatementsLiveTest, SourceCountAndDeleteStatementsAgreeOnTheRows)
{
    // Three quoted columns whose names hold a space, so every generated statement must quote them.
    const QString name = table(QStringLiteral("Kunden Quelle"),
                               QStringLiteral("%1 INTEGER NOT NULL PRIMARY KEY, %2 VARCHAR(40), %3 DECIMAL(10,2)")
                                   .arg(q(QStringLiteral("Nr")), q(QStringLiteral("Kunden Name")), q(QStringLiteral("Betrag"))));
    const QStringList names = {QStringLiteral("O'Neil"), QStringLiteral("a\\b"), QStringLiteral("Meier"),
                               QStringLiteral("Mei'er"), QStringLiteral("Schulz")};
    // Inserts rows with Nr 1 to 5 and Betrag 0.5, 1.5, 2.5, 3.5 and 4.5.
    for (int i = 0; i < names.size(); ++i) {
        QString text = names.at(i);
        // Apostrophes are doubled for every store; for example O'Neil becomes 'O''Neil'.
        text.replace(u'\'', QStringLiteral("''"));
        // Only MariaDB reads a backslash in a literal as an escape here, so only there is a\b
        // written as 'a\\b' to be stored as a\b.
        if (isMariaDb(GetParam()))
            text.replace(u'\\', QStringLiteral("\\\\"));
        exec(target(), QStringLiteral("INSERT INTO %1 VALUES (%2, '%3', %4.5)").arg(q(name)).arg(i + 1).arg(text).arg(i));
    }
    openSourceOnTheTarget();
    CJobItem *item = job->JobSource();
    item->setItemObjectName(name);
    // The item must find all three columns of the new table before any statement is built from
    // them.
    ASSERT_TRUE(item->ReloadColumns(true, 0, nullptr)) << qPrintable(item->LastErrorMessage);
    ASSERT_EQ(item->Columns()->Count(), 3);

    struct Case
    {
        const char *name;
        QList<std::tuple<QString, QString, int, int, QString>> filters;   // and/or, column, type, comparison, value
        int rows;
    };
    // A rows value of -1 marks a case where the store may refuse the statement, and the count is
    // then only bounded.
    const Case cases[] = {
        {"no filter", {}, 5},
        {"an apostrophe in the value", {{QString(), QStringLiteral("Kunden Name"), 202, jftEqual, QStringLiteral("O'Neil")}}, 1},
        {"a backslash in the value", {{QString(), QStringLiteral("Kunden Name"), 202, jftEqual, QStringLiteral("a\\b")}}, 1},
        {"a value that tries to end its text",
         {{QString(), QStringLiteral("Kunden Name"), 202, jftEqual, QStringLiteral("x' OR '1'='1")}}, 0},
        {"like, or, and an empty joining word",
         {{QString(), QStringLiteral("Kunden Name"), 202, jftLike, QStringLiteral("Mei")},
          {QStringLiteral("OR"), QStringLiteral("Nr"), 3, jftGreaterEqual, QStringLiteral("5")},
          {QString(), QStringLiteral("Betrag"), 131, jftGreater, QStringLiteral("0,5")}},
         3},
        {"a number that is no number", {{QString(), QStringLiteral("Nr"), 3, jftEqual, QStringLiteral("1 OR 1=1")}}, -1},
    };
    // Held for the whole loop so that the filter value "0,5" is read with a decimal comma as 0.5.
    const vb::ScopedRegionalSettings german(vb::RegionalSettings::german());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Filters are cleared for each case, so one case's conditions never carry into the next;
        // Filtered is true only when the case has any.
        item->Filters()->Clear();
        item->Filtered = !c.filters.isEmpty();
        for (const auto &[andOr, column, type, comparison, value] : c.filters)
            addFilter(item, andOr, column, type, comparison, value);
        const QString count = item->GetCountSQL();
        // The filter is appended to the item's count statement, and the statement is run straight
        // on the target's connection so its count can be set against the rows that the item's own
        // read returns.
        const QString countFiltered = count + item->GetFilter(count);
        if (c.rows < 0) {
            // A store may refuse to compare a number with a text; it never runs the text as SQL.
            std::unique_ptr<ado::Recordset> counted;
            try {
                counted.reset(target().Connection()->Execute(countFiltered));
            } catch (const vb::Error &) {
                // An error from the store is an accepted outcome for this case; nothing more is
                // checked.
                continue;
            }
            // MySQL reads the leading number of the text; no store reads all rows.
            EXPECT_LE(vb::CLng(counted->value(0)), 1) << qPrintable(countFiltered);
            continue;
        }
        // The item's own read with the same filter must return as many rows as the case expects.
        ASSERT_TRUE(item->OpenRecordSet(0, false, vb::Variant(QString()))) << qPrintable(item->LastErrorMessage);
        EXPECT_EQ(rowsOf(*item->Recordset(), QStringLiteral("Nr")).size(), c.rows) << qPrintable(item->GetSourceSQL());
        std::unique_ptr<ado::Recordset> counted(target().Connection()->Execute(countFiltered));
        // The count statement must agree with the read, so both reach the same rows.
        EXPECT_EQ(vb::CLng(counted->value(0)), c.rows) << qPrintable(countFiltered);
    }
    item->Recordset()->Close();

    // The delete statement reaches the same rows as the filter.
    item->Filters()->Clear();
    // LIKE Mei reaches Meier and Mei'er, so the delete removes two of the five rows and leaves 3.
    addFilter(item, QString(), QStringLiteral("Kunden Name"), 202, jftLike, QStringLiteral("Mei"));
    item->Filtered = true;
    EXPECT_EQ(source().DeleteRecords(name, item->GetDeleteSQL()), QString()) << qPrintable(item->GetDeleteSQL());
    // Reset so the item is left unfiltered after the delete.
    item->Filtered = false;
    EXPECT_EQ(countRows(target(), name), 3);
}

TEST_P(JobStatementsLiveTest, TargetSearchFindsExactlyItsOwnRow)
{
    // One table keyed by text and one keyed by integer; Wert records which row a search found.
    const QString texts = table(QStringLiteral("Suche Text"), QStringLiteral("%1 VARCHAR(20) NOT NULL PRIMARY KEY, %2 INTEGER")
                                                                  .arg(q(QStringLiteral("Schluessel")), q(QStringLiteral("Wert"))));
    const QString numbers = table(QStringLiteral("Suche Zahl"), QStringLiteral("%1 INTEGER NOT NULL PRIMARY KEY, %2 INTEGER")
                                                                    .arg(q(QStringLiteral("Schluessel")), q(QStringLiteral("Wert"))));
    // Keys are bound as parameters, so they are stored exactly as written with no escaping; row i
    // gets Wert i.
    for (int i = 0; i < TrickyKeys.size(); ++i) {
        ado::Recordset rows;
        rows.Open(QStringLiteral("INSERT INTO %1 VALUES (?, ?)").arg(q(texts)),
                  {{vb::Variant(TrickyKeys.at(i)), 202}, {vb::Variant(i), 3}}, target().Connection());
    }
    exec(target(), QStringLiteral("INSERT INTO %1 VALUES (42, 1)").arg(q(numbers)));
    exec(target(), QStringLiteral("INSERT INTO %1 VALUES (7, 2)").arg(q(numbers)));

    // Both items name Schluessel as the key, and the source item reads its key value from
    // sourceRows, which sourceKey rewrites for each case.
    job->DestinationUpdate = true;
    CJobItem *source = job->JobSource();
    CJobItem *dest = job->JobDest();
    source->KeyField = QStringLiteral("Schluessel");
    dest->KeyField = QStringLiteral("Schluessel");
    ado::Recordset sourceRows;
    source->setRecordset(&sourceRows);

    // Builds the destination's search from the current source key and opens it either with its
    // bound parameters or as its plain text, then returns the Wert values found. Both forms must
    // give the same single row.
    auto found = [&](bool bound) {
        QString error;
        ado::Recordset rows;
        const converter::BoundStatement search = dest->targetSearch(error);
        EXPECT_EQ(error, QString());
        // The bound form passes the whole BoundStatement, while the text form passes only
        // search.text, which must already hold the key as a literal.
        const QString result = bound ? target().RecordSetOpen(&rows, search, dest->ItemObjectName(), 1,
                                                              ado::adOpenKeyset, ado::adLockBatchOptimistic)
                                     : target().RecordSetOpen(&rows, search.text, dest->ItemObjectName(), 1,
                                                              ado::adOpenKeyset, ado::adLockBatchOptimistic);
        EXPECT_EQ(result, QString()) << qPrintable(search.text);
        return rowsOf(rows, QStringLiteral("Wert"));
    };

    dest->setItemObjectName(texts);
    ASSERT_TRUE(dest->ReloadColumns(true, 0, nullptr)) << qPrintable(dest->LastErrorMessage);
    for (int i = 0; i < TrickyKeys.size(); ++i) {
        SCOPED_TRACE(qPrintable(TrickyKeys.at(i)));
        sourceKey(sourceRows, 202, vb::Variant(TrickyKeys.at(i)));
        // For example, the key "x' OR '1'='1" at index 3 must return only "3", never the other
        // rows.
        EXPECT_EQ(found(true), QStringList{QString::number(i)});
        // The text form is valid SQL of the store and finds the same row.
        EXPECT_EQ(found(false), QStringList{QString::number(i)});
    }
    // No row has a null key, since the column is NOT NULL, so a null source key must find nothing
    // in either form.
    sourceKey(sourceRows, 202, vb::Variant::null());
    EXPECT_EQ(found(true), QStringList());
    EXPECT_EQ(found(false), QStringList());

    // A numeric key compares as a number, even when the source holds it as a text.
    dest->setItemObjectName(numbers);
    ASSERT_TRUE(dest->ReloadColumns(true, 0, nullptr)) << qPrintable(dest->LastErrorMessage);
    // " 42 " with spaces must match the row keyed 42, whose Wert is 1.
    sourceKey(sourceRows, 202, vb::Variant(QStringLiteral(" 42 ")));
    EXPECT_EQ(found(true), QStringList{QStringLiteral("1")});
    EXPECT_EQ(found(false), QStringList{QStringLiteral("1")});
    // This key must match neither row 7 nor every row; the search must return nothing.
    sourceKey(sourceRows, 202, vb::Variant(QStringLiteral("7 OR 1=1")));
    EXPECT_EQ(found(true), QStringList());
    EXPECT_EQ(found(false), QStringList());
    // Detached before sourceRows goes out of scope at the end of the test.
    source->setRecordset(nullptr);
}

TEST_P(JobStatementsLiveTest, OpeningForInsertAddsARowWithoutReadingTheTable)
{
    const QString name = table(QStringLiteral("Einfuegen"), QStringLiteral("%1 INTEGER, %2 VARCHAR(20)")
                                                                .arg(q(QStringLiteral("Nr")), q(QStringLiteral("Name"))));
    // One existing row; after two rounds the table must hold this row plus rows 2 and 3.
    exec(target(), QStringLiteral("INSERT INTO %1 VALUES (1, 'alt')").arg(q(name)));
    CJobItem *dest = job->JobDest();
    dest->setItemObjectName(name);
    ASSERT_TRUE(dest->ReloadColumns(true, 0, nullptr));
    for (int i = 2; i <= 3; ++i) {
        // Opened for writing with the flag set, the recordset is ready for a new row, and the test
        // fills its fields straight away.
        ASSERT_TRUE(dest->OpenRecordSet(0, true, vb::Variant())) << qPrintable(dest->LastErrorMessage);
        ado::Recordset *rows = dest->Recordset();
        rows->fields()->Item(vb::Variant(QStringLiteral("Nr")))->setValue(vb::Variant(i));
        rows->fields()->Item(vb::Variant(QStringLiteral("Name")))->setValue(vb::Variant(QStringLiteral("neu")));
        QString error;
        // The row is written through the target store, and an empty error text means success.
        target().UpdateRecordset(rows, QString(), error);
        EXPECT_EQ(error, QString());
        // Closed each round so the next open starts fresh.
        rows->Close();
    }
    EXPECT_EQ(countRows(target(), name), 3);
}

TEST_P(JobStatementsLiveTest, CreatedTablesKeepTypesLengthsScalesAndTimes)
{
    struct Column
    {
        const char *name;
        int type;
        int size;
        int precision;
        int scale;
        const char *value;   // written and read back; "" for none
    };
    const Column columns[] = {
        {"klein", 2, 2, 5, 0, "-12"},           {"ganz", 3, 4, 10, 0, "123456"},
        {"einfach", 4, 4, 7, 0, "1.5"},          {"doppelt", 5, 8, 15, 0, "0.125"},
        {"waehrung", 6, 8, 19, 4, "12.3456"},   {"dezimal", 14, 12, 12, 2, "1234.56"},
        {"numerisch", 131, 10, 10, 3, "3.125"}, {"datum", 7, 8, 0, 0, "2024-02-29 13:45:10"},
        {"tag", 133, 4, 0, 0, "2024-02-29"},    {"zeit", 134, 4, 0, 0, "13:45:10"},
        {"stempel", 135, 16, 0, 0, "2024-02-29 13:45:10"}, {"wahr", 11, 2, 0, 0, "1"},
        {"winzig", 16, 1, 3, 0, "7"},           {"gross", 20, 8, 19, 0, "9000000000"},
        {"fest", 129, 10, 0, 0, ""},            {"text", 202, 40, 0, 0, "Jürgen O'Neil"},
        {"lang", 203, 5000, 0, 0, ""},          {"kennung", 72, 38, 0, 0, ""},
        {"bytes", 204, 16, 0, 0, ""},
        // The other types of the type table: the statement must run.
        {"bstr", 8, 20, 0, 0, ""},              {"ukurz", 17, 1, 3, 0, ""},
        {"uklein", 18, 2, 5, 0, ""},            {"uganz", 19, 4, 10, 0, ""},
        {"ugross", 21, 8, 20, 0, ""},           {"dateizeit", 64, 8, 0, 0, ""},
        {"binaer", 128, 8, 0, 0, ""},           {"festw", 130, 10, 0, 0, ""},
        {"varnum", 139, 12, 12, 2, ""},         {"vartext", 200, 30, 0, 0, ""},
        {"langtext", 201, 5000, 0, 0, ""},      {"langbytes", 205, 5000, 0, 0, ""},
    };
    // The source store holds a template object named Vorlage whose fields carry each column's
    // type, size, precision and scale. GetCreateTableSQL is given that name along with the target
    // store.
    CDatabase &sourceStore = *m_converter.SourceDataBase();
    CDatabaseObject *object = sourceStore.Objects()->Add();
    object->Name = QStringLiteral("Vorlage");
    CJobItem *dest = job->JobDest();
    const QString name = QStringLiteral("Angelegt Typen");
    // This table is not made through table(), so it is dropped and listed for TearDown by hand.
    dropTable(target(), name);
    m_tables << name;
    dest->setItemObjectName(name);
    for (const Column &c : columns) {
        CDatabaseObjectField *field = object->Fields()->Add();
        field->Name = QString::fromLatin1(c.name);
        field->FieldType = c.type;
        field->DefinedSize = c.size;
        // Precision and scale are stored as 8-bit values; the largest used here is 20, so nothing
        // is cut off.
        field->Precision = quint8(c.precision);
        field->NumericScale = quint8(c.scale);
        // Destination columns take the template's names as both name and target column, so the
        // created table has the template's column names.
        CJobItemColumn *column = dest->Columns()->Add();
        column->Name = field->Name;
        column->TargetColumn = field->Name;
        column->FieldType = c.type;
    }
    QString error;
    const QString statement = dest->GetCreateTableSQL(error, &target(), QStringLiteral("Vorlage"));
    ASSERT_EQ(error, QString());
    ASSERT_EQ(target().CreateObject(name, statement), QString()) << qPrintable(statement);

    QStringList names, placeholders;
    ado::Parameters values;
    // Only columns with a value join the INSERT; the others are checked for type metadata alone.
    for (const Column &c : columns) {
        if (!*c.value)
            continue;
        names << q(QString::fromLatin1(c.name));
        placeholders << QStringLiteral("?");
        vb::Variant value(QString::fromUtf8(c.value));
        // Date and time types are written as OLE dates. A text of 10 characters is a day without a
        // time and gets " 00:00:00" appended. A text without "-" is a time alone, placed on day
        // zero of the OLE scale so only the fraction remains; for example, 13:45:10 gives 49510 /
        // 86400, about 0.573.
        if (c.type == 7 || c.type == 133 || c.type == 134 || c.type == 135) {
            double date = 0;
            const QString text = QString::fromUtf8(c.value);
            const QDateTime at = text.contains(u'-') ? QDateTime::fromString(text.size() > 10 ? text : text + " 00:00:00",
                                                                             QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                                     : QDateTime(QDate(1899, 12, 30), QTime::fromString(text));
            vb::oleDateFromDateTime(at, date);
            value = vb::Variant::fromDate(date);
        } else if (c.type == 11) {
            // Types of 11 are bound as true whatever the text says; the read-back check tests only
            // for true.
            value = vb::Variant(true);
        } else if (c.type == 2 || c.type == 3 || c.type == 16 || c.type == 20) {
            // Parsed as a 64-bit integer, so 9000000000, beyond the 32-bit range, keeps every
            // digit.
            value = vb::Variant::fromInt64(QString::fromUtf8(c.value).toLongLong());
        } else if (c.type != 202) {
            value = vb::Variant(QString::fromUtf8(c.value).toDouble());
        }
        values.append({value, c.type});
    }
    vb::Variant affected;
    // One INSERT with a placeholder for each valued column, bound in the same order as the names.
    target().Connection()->Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(q(name), names.join(u','), placeholders.join(u',')),
                                   values, affected);

    ado::Recordset rows;
    rows.Open(vb::Variant(QStringLiteral("SELECT * FROM ") + q(name)), vb::Variant(target().Connection()));
    ASSERT_FALSE(rows.isEof());
    for (const Column &c : columns) {
        SCOPED_TRACE(c.name);
        ado::Field *field = rows.fields()->Item(vb::Variant(QString::fromLatin1(c.name)));
        const int type = field->type();
        // Text length is checked for columns of these two types even without a value, since it
        // comes from the created table definition.
        if (c.type == 202 || c.type == 129) {
            EXPECT_EQ(field->definedSize(), c.size) << "text length";
        }
        // The SQLite ODBC driver reports no scale of its own (255).
        if ((c.type == 14 || c.type == 131) && GetParam() != Kind::SqliteDsn) {
            EXPECT_EQ(int(field->info().numericScale), c.scale) << "scale";
        }
        if (!*c.value)
            continue;
        const vb::Variant read = field->value();
        if (c.type == 11) {
            EXPECT_TRUE(vb::CBool(read));
        } else if (c.type == 7 || c.type == 135) {
            QDate day;
            int second = 0;
            // The date-and-time types must keep their time: 13*3600 + 45*60 + 10 = 49510 seconds
            // into the day.
            vb::splitOleDate(vb::CDate(read).value, day, second);
            EXPECT_EQ(second, 13 * 3600 + 45 * 60 + 10) << "date and time together, type " << type;
        } else if (c.type == 202) {
            // The text must come back exactly, including the umlaut and the apostrophe.
            EXPECT_EQ(vb::CStr(read), QString::fromUtf8(c.value));
        } else if (c.type != 133 && c.type != 134) {
            EXPECT_NEAR(vb::CDbl(read), QString::fromUtf8(c.value).toDouble(), 1e-6) << "type " << type;
        }
    }
}

// Columns read again from the store: the source side keeps each field's own name, the
// target side takes one that a target can hold. The script made from that mapping and the
// row statement both read each source field as the job's read statement delivers it.
TEST_P(JobStatementsLiveTest, ReloadedColumnsReadEachSourceFieldByItsOwnName)
{
    if (GetParam() == Kind::SqliteDsn)
        GTEST_SKIP() << "the SQLite ODBC driver names a column whose name holds a dot by what follows the dot";
    // Column names hold a space and a trailing dot, so each name must be carried as it stands.
    const QString name = table(QStringLiteral("Namen Liste"), QStringLiteral("%1 VARCHAR(40), %2 VARCHAR(20)")
                                                                  .arg(q(QStringLiteral("typ")), q(QStringLiteral("Kunden Nr."))));
    exec(target(), QStringLiteral("INSERT INTO %1 VALUES ('text/plain', 'K 1.')").arg(q(name)));
    openSourceOnTheTarget();
    CJobItem *from = job->JobSource();
    CJobItem *to = job->JobDest();
    from->setItemObjectName(name);
    to->setItemObjectName(name);
    ASSERT_TRUE(from->ReloadColumns(true, 0, nullptr)) << qPrintable(from->LastErrorMessage);
    ASSERT_TRUE(to->ReloadColumns(true, 0, nullptr)) << qPrintable(to->LastErrorMessage);
    ASSERT_EQ(from->Columns()->Count(), 2);
    ASSERT_EQ(to->Columns()->Count(), 2);
    // The first expected name is taken as the store reports it; the second must keep its space and
    // dot unchanged.
    const QStringList names = {from->Columns()->Item(vb::Variant(1))->Name, QStringLiteral("Kunden Nr.")};
    // Every source column must offer its own name as display name and target column, and the
    // destination column at the same position must map from exactly that name.
    for (int i = 1; i <= 2; ++i) {
        const CJobItemColumn *offered = from->Columns()->Item(vb::Variant(i));
        EXPECT_EQ(offered->Name, names.at(i - 1));
        EXPECT_EQ(offered->DisplayName, offered->Name);
        EXPECT_EQ(offered->TargetColumn, offered->Name);
        EXPECT_EQ(to->Columns()->Item(vb::Variant(i))->SourceColumn, offered->Name);
    }
    // Worked expectation: typ must become TYP_Field and "Kunden Nr." must become Kunden_Nr on the
    // target side.
    EXPECT_EQ(to->Columns()->Item(vb::Variant(1))->TargetColumn, QStringLiteral("TYP_Field"));
    EXPECT_EQ(to->Columns()->Item(vb::Variant(2))->TargetColumn, QStringLiteral("Kunden_Nr"));

    QString error;
    const QString script = job->GenerateScript(error);
    EXPECT_EQ(error, QString());
    // The generated script must read each field by its source name, as in Source.Fields("Kunden
    // Nr.").
    for (const QString &field : names)
        EXPECT_TRUE(script.contains(QStringLiteral("Source.Fields(\"%1\")").arg(field))) << qPrintable(script);

    // The read stays open no longer than the case: a server's table cannot be dropped under it.
    ASSERT_TRUE(from->OpenRecordSet(0, false, vb::Variant(QString()))) << qPrintable(from->LastErrorMessage);
    // The destructor closes the read when the test leaves by any path, including an early ASSERT
    // return.
    struct CloseAtEnd
    {
        ado::Recordset *rows;
        ~CloseAtEnd() { CloseRecordsetQuiet(rows); }
    } closeAtEnd{from->Recordset()};
    try {
        // rowStatement may throw a vb::Error; it is caught here, the pending error is cleared, and
        // the case is failed with the error's description.
        const converter::BoundStatement insert = job->rowStatement(from->Recordset(), true);
        // The two parameters must hold the source values in column order, exactly as the read
        // delivered them.
        ASSERT_EQ(insert.parameters.size(), 2);
        EXPECT_EQ(vb::CStr(insert.parameters.at(0).value), QStringLiteral("text/plain"));
        EXPECT_EQ(vb::CStr(insert.parameters.at(1).value), QStringLiteral("K 1."));
    } catch (const vb::Error &error) {
        vb::PendingError::clear();
        ADD_FAILURE() << qPrintable(error.description());
    }
}

// Each instance is named by kindName of its store kind.
INSTANTIATE_TEST_SUITE_P(Stores, JobStatementsLiveTest, ::testing::ValuesIn(statementKinds()),
                         [](const auto &info) { return std::string(kindName(info.param)); });

// Opens only a MySQL target and tracks a single table, which TearDown drops when one was made.
class MySqlRowStatementsTest : public ConverterTest
{
protected:
    void SetUp() override
    {
        target().setDatabaseDirection(dbdTarget);
        LIVE_OPEN_OR_SKIP(target(), Kind::MySql);
        job = m_converter.Jobs()->Add();
    }
    void TearDown() override
    {
        if (!m_table.isEmpty())
            dropTable(target(), m_table);
    }
    QString q(const QString &name) { return target().QuoteName(name); }
    QString table(const QString &name, const QString &columns)
    {
        dropTable(target(), name);
        exec(target(), QStringLiteral("CREATE TABLE %1 (%2)").arg(target().QuoteName(name), columns));
        // Remembers the name for TearDown and returns it.
        return m_table = name;
    }

    CJob *job = nullptr;
    QString m_table;
};

// The INSERT and UPDATE statements that a run executes for a MySQL target, bound and as
// texts, with values that try to leave their literals.
TEST_F(MySqlRowStatementsTest, WriteAndUpdateTheRow)
{
    const QString name = table(QStringLiteral("Zeilen Ziel"),
                               QStringLiteral("%1 VARCHAR(30) NOT NULL PRIMARY KEY, %2 DECIMAL(12,4), %3 DATETIME, "
                                              "%4 BOOLEAN, %5 VARCHAR(40)")
                                   .arg(q(QStringLiteral("Kunde")), q(QStringLiteral("Betrag")), q(QStringLiteral("Zeit")),
                                        q(QStringLiteral("Aktiv")), q(QStringLiteral("Notiz"))));
    job->DestinationUpdate = true;
    CJobItem *dest = job->JobDest();
    dest->setItemObjectName(name);
    ASSERT_TRUE(dest->ReloadColumns(true, 0, nullptr));
    // Mapped from differently named source columns.
    const QStringList sourceNames = {QStringLiteral("K"), QStringLiteral("B"), QStringLiteral("Z"), QStringLiteral("A"),
                                     QStringLiteral("N")};
    // The loop relies on the reload giving the five columns in table order, so Kunde maps from K
    // and Notiz from N.
    for (int i = 1; i <= dest->Columns()->Count(); ++i)
        dest->Columns()->Item(vb::Variant(i))->SourceColumn = sourceNames.at(i - 1);
    dest->KeyField = QStringLiteral("Kunde");
    job->JobSource()->KeyField = QStringLiteral("K");

    // Held so that amounts given as text, "1.234,5678" and "-0,5", are read as 1234.5678 and -0.5.
    const vb::ScopedRegionalSettings german(vb::RegionalSettings::german());
    ado::Recordset sourceRows;
    // The amount is supplied as type 202, like the texts, so the statement must convert the text
    // into the DECIMAL column.
    const int types[] = {202, 202, 7, 11, 202};
    for (int i = 0; i < sourceNames.size(); ++i)
        sourceRows.fields()->Append(sourceNames.at(i), types[i], 50);
    // Rebuilds sourceRows as a single row holding the given values, which the next rowStatement
    // reads.
    auto stand = [&](const QString &key, const QString &amount, double at, bool active, const QString &note) {
        if (sourceRows.state() != ado::adStateClosed)
            sourceRows.Close();
        sourceRows.Open();
        sourceRows.AddNew();
        sourceRows.setValue(0, vb::Variant(key));
        sourceRows.setValue(1, vb::Variant(amount));
        sourceRows.setValue(2, vb::Variant::fromDate(at));
        sourceRows.setValue(3, vb::Variant(active));
        sourceRows.setValue(4, vb::Variant(note));
        sourceRows.Update();
    };
    // The bound form runs the statement's SQL with its parameters, the text form runs its literal
    // text; either way the affected-row count is returned.
    auto run = [&](bool insert, bool bound) {
        const converter::BoundStatement statement = job->rowStatement(&sourceRows, insert);
        vb::Variant affected;
        if (bound)
            target().Connection()->Execute(statement.sql, statement.parameters, affected);
        else
            target().Connection()->Execute(statement.text, affected, -1);
        return vb::CLng(affected);
    };

    // 45351.5 plus ten seconds as a fraction of a day; the later check allows 1e-6 of a day, about
    // 0.09 seconds.
    const double noon = 45351.5 + 10.0 / 86400;   // 29.02.2024 12:00:10
    for (int i = 0; i < TrickyKeys.size(); ++i) {
        SCOPED_TRACE(qPrintable(TrickyKeys.at(i)));
        // Even indices insert bound and update as text, odd ones the reverse, so across six keys
        // each form runs both statements three times.
        const bool bound = i % 2 == 0;
        stand(TrickyKeys.at(i), QStringLiteral("1.234,5678"), noon, true, TrickyKeys.at(i));
        EXPECT_EQ(run(true, bound), 1);
        stand(TrickyKeys.at(i), QStringLiteral("-0,5"), noon, false, QStringLiteral("geändert ") + TrickyKeys.at(i));
        // Exactly one row may change. A key such as "x' OR '1'='1" must update only its own row.
        EXPECT_EQ(run(false, !bound), 1);
    }

    ado::Recordset rows;
    rows.Open(vb::Variant(QStringLiteral("SELECT * FROM ") + q(name)), vb::Variant(target().Connection()));
    int seen = 0;
    // Every stored row must be one of the keys and must carry the values of the update, not of the
    // insert.
    for (; !rows.isEof(); rows.MoveNext(), ++seen) {
        const QString key = vb::CStr(rows.fields()->Item(vb::Variant(QStringLiteral("Kunde")))->value());
        SCOPED_TRACE(qPrintable(key));
        EXPECT_TRUE(TrickyKeys.contains(key));
        EXPECT_EQ(vb::CStr(rows.fields()->Item(vb::Variant(QStringLiteral("Notiz")))->value()),
                  QStringLiteral("geändert ") + key);
        EXPECT_DOUBLE_EQ(vb::CDbl(rows.fields()->Item(vb::Variant(QStringLiteral("Betrag")))->value()), -0.5);
        EXPECT_FALSE(vb::CBool(rows.fields()->Item(vb::Variant(QStringLiteral("Aktiv")))->value()));
        EXPECT_NEAR(vb::CDate(rows.fields()->Item(vb::Variant(QStringLiteral("Zeit")))->value()).value, noon, 1e-6);
    }
    // One row per key: neither form may have added or lost a row.
    EXPECT_EQ(seen, TrickyKeys.size());
}

// The generated conversion script copies every mapped column in both languages, whatever
// the column names hold.
class GeneratedScriptRunTest : public ConverterTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(GeneratedScriptRunTest, CopiesTheRowsOfOddlyNamedColumns)
{
    // Source and target are separate Access files.
    ASSERT_EQ(openStore(source(), Kind::Access, QStringLiteral("quelle.mdb")), QString());
    target().setDatabaseDirection(dbdTarget);
    ASSERT_EQ(openStore(target(), Kind::Access, QStringLiteral("ziel.mdb")), QString());
    // The column name holds a double quote and a newline, so the script must quote it correctly in
    // both languages.
    const QString odd = QStringLiteral("Sag \"Hallo\"\nZeile");
    const QString columns = QStringLiteral("nr INTEGER, %1 VARCHAR(60), kurz VARCHAR(5)").arg(source().QuoteName(odd));
    exec(source(), QStringLiteral("CREATE TABLE quelle (%1)").arg(columns));
    exec(target(), QStringLiteral("CREATE TABLE ziel (%1)").arg(columns));
    // Row 1 holds a quote and an ampersand, and 8 characters for a 5-character column; row 2 holds
    // nulls.
    exec(source(), QStringLiteral("INSERT INTO quelle VALUES (1, 'Eins\" & x', 'abcdefgh'), (2, NULL, NULL)"));
    // Both stores are reloaded after the tables are made and before the job items read their
    // columns.
    ASSERT_EQ(source().Reload(false, false, nullptr, nullptr), QString());
    ASSERT_EQ(target().Reload(false, false, nullptr, nullptr), QString());

    CJob *job = m_converter.Jobs()->Add();
    job->ScriptLanguage = GetParam();
    job->ObjectName = QStringLiteral("quelle");
    job->JobSource()->setItemObjectName(QStringLiteral("quelle"));
    job->JobDest()->setItemObjectName(QStringLiteral("ziel"));
    ASSERT_TRUE(job->JobSource()->ReloadColumns(true, 0, nullptr));
    ASSERT_TRUE(job->JobDest()->ReloadColumns(true, 0, nullptr));
    // The target's columns receive the source's of the same name.
    for (int i = 1; i <= job->JobDest()->Columns()->Count(); ++i) {
        CJobItemColumn *column = job->JobDest()->Columns()->Item(vb::Variant(i));
        column->TargetColumn = column->Name;
        job->JobSource()->Columns()->Item(vb::Variant(i))->TargetColumn = column->Name;
    }
    QString error;
    const QString script = job->GenerateScript(error);
    ASSERT_EQ(error, QString());
    ASSERT_FALSE(script.isEmpty());

    script::ScriptControl control;
    control.setLanguage(GetParam() == sclVBScript ? QStringLiteral("VBScript") : QStringLiteral("JScript"));
    ado::Recordset from;
    ado::Recordset to;
    from.Open(vb::Variant(QStringLiteral("SELECT * FROM quelle ORDER BY nr")), vb::Variant(source().Connection()));
    to.Open(vb::Variant(QStringLiteral("SELECT * FROM ziel")), vb::Variant(target().Connection()), ado::adOpenKeyset,
            ado::adLockOptimistic);
    // The script sees the two recordsets under the names Source and Destination.
    control.AddObject(QStringLiteral("Source"), &from);
    control.AddObject(QStringLiteral("Destination"), &to);
    control.AddCode(script);
    // drConvertMain runs once per source row, between AddNew and Update on the target.
    for (; !from.isEof(); from.MoveNext()) {
        to.AddNew();
        control.Run(QStringLiteral("drConvertMain"));
        to.Update();
    }

    ado::Recordset read;
    read.Open(vb::Variant(QStringLiteral("SELECT * FROM ziel ORDER BY nr")), vb::Variant(target().Connection()));
    ASSERT_FALSE(read.isEof());
    EXPECT_EQ(vb::CLng(read.fields()->Item(vb::Variant(QStringLiteral("nr")))->value()), 1);
    EXPECT_EQ(vb::CStr(read.fields()->Item(vb::Variant(odd))->value()), QStringLiteral("Eins\" & x"));
    // VBScript cuts a text at the target column's size; JScript copies it whole.
    EXPECT_EQ(vb::CStr(read.fields()->Item(vb::Variant(QStringLiteral("kurz")))->value()),
              GetParam() == sclVBScript ? QStringLiteral("abcde") : QStringLiteral("abcdefgh"));
    read.MoveNext();
    ASSERT_FALSE(read.isEof());
    // A null in the source must arrive as a null, not as an empty text.
    EXPECT_TRUE(read.fields()->Item(vb::Variant(odd))->value().isNull());
}

// The template of the user's search runs as generated, and once the user has filled it in,
// the target search opens what it returns.
TEST_P(GeneratedScriptRunTest, SearchTemplateRunsAndItsCompletionIsOpened)
{
    target().setDatabaseDirection(dbdTarget);
    ASSERT_EQ(openStore(target(), Kind::Access, QStringLiteral("ziel.mdb")), QString());
    exec(target(), QStringLiteral("CREATE TABLE ziel (nr INTEGER, name VARCHAR(20))"));
    exec(target(), QStringLiteral("INSERT INTO ziel VALUES (1, 'eins'), (2, 'zwei')"));
    CJob *job = m_converter.Jobs()->Add();
    job->ScriptLanguage = GetParam();
    job->DestinationUpdate = true;
    CJobItem *dest = job->JobDest();
    dest->setItemObjectName(QStringLiteral("ziel"));
    dest->DestinationFilterUserDefined = true;
    const QString language = GetParam() == sclVBScript ? QStringLiteral("VBScript") : QStringLiteral("JScript");
    // The template is generated for the user-defined destination filter in the job's script
    // language.
    const QString generated = job->GenerateScriptFilterUserDefined();

    script::ScriptControl asGenerated;
    asGenerated.setLanguage(language);
    asGenerated.AddCode(generated);
    // Run unchanged, the template must return an empty text.
    EXPECT_EQ(vb::CStr(asGenerated.Run(QStringLiteral("drSQLSearchResult"))), QString());

    QString completed = generated;
    // The replacement works only while the template contains exactly szSQL = "", in both
    // languages.
    completed.replace(QStringLiteral("szSQL = \"\""), QStringLiteral("szSQL = \"SELECT * FROM ziel WHERE nr = 2\""));
    script::ScriptControl control;
    control.setLanguage(language);
    control.AddCode(completed);
    // The item runs the completed script to obtain the statement it opens.
    dest->setScriptControl(&control);
    ASSERT_TRUE(dest->OpenRecordSet(0, true, vb::Variant())) << qPrintable(dest->LastErrorMessage);
    // The recordset opened for writing stands on a new row; cancelling it leaves only the rows the
    // search returned.
    dest->Recordset()->CancelUpdate();
    dest->Recordset()->MoveFirst();
    ASSERT_FALSE(dest->Recordset()->isEof());
    EXPECT_EQ(vb::CStr(dest->Recordset()->fields()->Item(vb::Variant(QStringLiteral("name")))->value()),
              QStringLiteral("zwei"));
    dest->Recordset()->Close();
    // Detached before control is destroyed at the end of the test.
    dest->setScriptControl(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Languages, GeneratedScriptRunTest, ::testing::Values(int(sclVBScript), int(sclJavaScript)),
                         [](const auto &info) { return info.param == sclVBScript ? "VBScript" : "JScript"; });

// A store that cannot be reached leaves the item's columns and mapping as they were.
TEST_F(ConverterTest, ReloadColumnsThatCannotReadKeepsTheMapping)
{
    // The file lies under directories that do not exist, so the store cannot be reached.
    target().setDatabaseType(dbtAccess);
    target().DatabaseFileName = m_dir.filePath(QStringLiteral("fehlt/gibt/es/nicht.mdb"));
    CJob *job = m_converter.Jobs()->Add();
    CJobItem *dest = job->JobDest();
    dest->setItemObjectName(QStringLiteral("Ziel"));
    CJobItemColumn *column = dest->Columns()->Add();
    column->Name = QStringLiteral("Nr");
    column->SourceColumn = QStringLiteral("Nummer");
    // The failed reload must leave the one column and its mapping from Nummer in place, and must
    // set an error message.
    EXPECT_FALSE(dest->ReloadColumns(true, 0, nullptr));
    ASSERT_EQ(dest->Columns()->Count(), 1);
    EXPECT_EQ(dest->Columns()->Item(vb::Variant(1))->SourceColumn, QStringLiteral("Nummer"));
    EXPECT_FALSE(dest->LastErrorMessage.isEmpty());

    // A reachable store without the object: the same.
    target().DatabaseFileName = m_dir.filePath(QStringLiteral("da.mdb"));
    target().setDatabaseDirection(dbdTarget);
    EXPECT_FALSE(dest->ReloadColumns(true, 0, nullptr));
    EXPECT_EQ(dest->Columns()->Count(), 1);
    // The message must carry the text "SQL:" followed by CRLF, and the columns stay as they were.
    EXPECT_TRUE(dest->LastErrorMessage.contains(QStringLiteral("SQL:\r\n"))) << qPrintable(dest->LastErrorMessage);
    EXPECT_FALSE(dest->ValidRecordset());
}

} // namespace
