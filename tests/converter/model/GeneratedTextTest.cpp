// The texts a job generates for a record and for the user: the target search, the MySQL
// row statements and the scripts, as the job editor shows them and the run log records them.

#include <gtest/gtest.h>

#include "converter/JobFixture.h"
#include "converter/QtTestPrinters.h"
#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CDatabaseObject.h"
#include "converter/model/CDatabaseObjectField.h"
#include "converter/model/CDatabaseObjectFields.h"
#include "converter/model/CDatabaseObjects.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobItemColumn.h"
#include "converter/model/CJobItemColumns.h"
#include "converter/model/CJobs.h"
#include "converter/model/LiveStore.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/script/ScriptControl.h"
#include "platform/vb/Error.h"
#include "platform/vb/RegionalSettings.h"

#include <new>

namespace {

// Line end that the generated scripts use, joined between the parts of each expected script text
// below.
const QString CrLf = QStringLiteral("\r\n");

// One field of the row that standOnRow builds: name and type are passed to Append with a size of
// 255, and value is written into the new row at the same position.
struct Value
{
    QString name;
    int type;
    vb::Variant value;
};

// A recordset in memory standing on one row of the given values.
void standOnRow(ado::Recordset &rows, const QList<Value> &values)
{
    // The recordset is reused across cases and tests, so it has to be closed before its fields can
    // be redefined.
    if (rows.state() != ado::adStateClosed)
        rows.Close();
    // Deleting the field at index 0 until none remain clears the fields of an earlier row, for
    // example Kunde, Summe, Tag and Flag, before the new ones are added.
    while (rows.fields()->count() > 0)
        rows.fields()->Delete(vb::Variant(0));
    for (const Value &v : values)
        rows.fields()->Append(v.name, v.type, 255);
    // Open, AddNew, set and Update in this order leave the recordset open and standing on the
    // single row that was just committed.
    rows.Open();
    rows.AddNew();
    // Values are set by index, which works because the fields were appended in the same order as
    // the list.
    for (int i = 0; i < values.size(); ++i)
        rows.setValue(i, values.at(i).value);
    rows.Update();
}

// Sets the source's recordset to sourceRows and makes the target an Access store whose names are
// quoted with square brackets; the job, its source and target items and the converter come from
// JobFixture.
class GeneratedTextTest : public JobFixture
{
protected:
    // The tests call this again at the start of each case so that every case begins from the same
    // target setup.
    void SetUp() override
    {
        JobFixture::SetUp();
        // The source keeps pointing at the same recordset, so each later standOnRow call changes
        // what the source reads without setting it again.
        source()->setRecordset(&sourceRows);
        useTarget(dbtAccess, QStringLiteral("["), QStringLiteral("]"));
    }
    // The brackets given here quote the table and column names in the generated texts, for example
    // [Kunden Ziel] for Access and `Kunden Ziel` for MySQL.
    void useTarget(int type, const QString &left, const QString &right)
    {
        CDatabase *store = converter.DestDataBase();
        store->setDatabaseType(type);
        // For a text target this path becomes part of the search, as in `/daten/ablage`\Kunden
        // Ziel.TXT.
        store->DatabaseFileName = QStringLiteral("/daten/ablage");
        store->ServerName = QStringLiteral("localhost");
        store->setBrackets(left, right);
    }
    // Gives the new target column the same name as its Name, DisplayName and TargetColumn.
    // deriveQuoteAndDefault runs after FieldType is set, so the quote and default follow the type
    // that was passed in.
    CJobItemColumn *map(const QString &target, const QString &source, int type)
    {
        CJobItemColumn *column = this->target()->Columns()->Add();
        column->Name = target;
        column->DisplayName = target;
        column->TargetColumn = target;
        column->SourceColumn = source;
        column->FieldType = type;
        column->deriveQuoteAndDefault();
        return column;
    }
    // An updating job whose keys are Nr on both sides, of the target key's type.
    void keyedBy(int keyType)
    {
        // With updating on, the target search looks for the row by its key instead of the 1 = 0
        // search that selects no row.
        job->DestinationUpdate = true;
        source()->KeyField = QStringLiteral("Nr");
        target()->KeyField = QStringLiteral("Nr");
        // The key also has to be a mapped target column, because the type of that column decides
        // how the key is written and bound.
        map(QStringLiteral("Nr"), QStringLiteral("Nr"), keyType);
    }

    // Lives as long as the fixture, so a SetUp call made again inside a loop reuses it rather than
    // replacing it.
    ado::Recordset sourceRows;
};

TEST_F(GeneratedTextTest, UpdateSearchBindsTheKeyAndWritesItAsALiteral)
{
    // MySQL and SQL Server compare a text key by its bytes as well, whatever the column's
    // collation: SQL Server's as Unicode texts, those of a fixed length without the blanks
    // that pad them (its plain comparison ignores blanks at the end of any text).
    const QString access = QStringLiteral("SELECT * FROM [Kunden Ziel] WHERE  [Kunden Ziel].[Nr] = ");
    struct Case
    {
        const char *name;
        int storeType;
        int keyType;
        vb::Variant key;
        QString literal;      // the key as the text form writes it
        vb::Variant bound;    // the key as it is bound
        QString search;       // the search as the text form writes it
    };
    // Worked example for Access: the key " O'Neil " keeps its blanks and has its apostrophe
    // doubled, giving ' O''Neil '. MySQL instead escapes with a backslash, so a\'b becomes
    // 'a\\\'b'. 9007199254740993 is 2^53+1, which a Double cannot hold exactly, so it is bound as
    // text. The SQL Server cases start from the Access prefix because SQL Server uses the same
    // brackets.
    const Case cases[] = {
        {"apostrophe and blanks at both ends", dbtAccess, 202, vb::Variant(QStringLiteral(" O'Neil ")),
         QStringLiteral("' O''Neil '"), vb::Variant(QStringLiteral(" O'Neil ")), access + QStringLiteral("' O''Neil '")},
        {"backslash and double quote", dbtAccess, 202, vb::Variant(QStringLiteral("a\\\"b")),
         QStringLiteral("'a\\\"b'"), vb::Variant(QStringLiteral("a\\\"b")), access + QStringLiteral("'a\\\"b'")},
        {"MySQL escapes the backslash", dbtMySQL, 202, vb::Variant(QStringLiteral("a\\'b")),
         QStringLiteral("'a\\\\\\'b'"), vb::Variant(QStringLiteral("a\\'b")),
         QStringLiteral("SELECT * FROM `Kunden Ziel` WHERE  `Kunden Ziel`.`Nr` = 'a\\\\\\'b' AND CAST(CONVERT(`Kunden "
                        "Ziel`.`Nr` USING utf8mb4) AS BINARY) = CAST(CONVERT('a\\\\\\'b' USING utf8mb4) AS BINARY)")},
        // Null finds the rows whose key is Null, and binds nothing.
        {"Null finds the rows of a Null key", dbtAccess, 202, vb::Variant::null(), QStringLiteral("<none>"),
         vb::Variant::null(), QStringLiteral("SELECT * FROM [Kunden Ziel] WHERE  [Kunden Ziel].[Nr] IS NULL")},
        {"a numeric key as a number", dbtAccess, 3, vb::Variant(QStringLiteral(" 42 ")), QStringLiteral("42"),
         vb::Variant(42.0), access + QStringLiteral("42")},
        // Bound as Null, which no row holds.
        {"a text that no numeric key holds", dbtAccess, 3, vb::Variant(QStringLiteral("1 OR 1=1")),
         QStringLiteral("NULL"), vb::Variant(), access + QStringLiteral("NULL")},
        {"a whole number beyond a Double's precision keeps its digits", dbtAccess, 20,
         vb::Variant(QStringLiteral("9007199254740993")), QStringLiteral("9007199254740993"),
         vb::Variant(QStringLiteral("9007199254740993")), access + QStringLiteral("9007199254740993")},
        {"a blank text key", dbtAccess, 202, vb::Variant(QStringLiteral("   ")), QStringLiteral("'   '"),
         vb::Variant(QStringLiteral("   ")), access + QStringLiteral("'   '")},
        {"the empty text key", dbtAccess, 202, vb::Variant(QString()), QStringLiteral("''"), vb::Variant(QString()),
         access + QStringLiteral("''")},
        {"SQL Server counts case and blanks at the end", dbtSQLServer, 202, vb::Variant(QStringLiteral(" O'Neil ")),
         QStringLiteral("' O''Neil '"), vb::Variant(QStringLiteral(" O'Neil ")),
         access + QStringLiteral("' O''Neil ' AND CONVERT(VARBINARY(MAX), CAST([Kunden Ziel].[Nr] AS NVARCHAR(MAX))) = "
                                 "CONVERT(VARBINARY(MAX), CAST(' O''Neil ' AS NVARCHAR(MAX)))")},
        {"SQL Server pads a key of fixed length", dbtSQLServer, 130, vb::Variant(QStringLiteral("Ab ")),
         QStringLiteral("'Ab '"), vb::Variant(QStringLiteral("Ab ")),
         access + QStringLiteral("'Ab ' AND CONVERT(VARBINARY(MAX), RTRIM(CAST([Kunden Ziel].[Nr] AS NVARCHAR(MAX)))) = "
                                 "CONVERT(VARBINARY(MAX), RTRIM(CAST('Ab ' AS NVARCHAR(MAX))))")},
        {"SQL Server compares a number as it is", dbtSQLServer, 3, vb::Variant(QStringLiteral("42")),
         QStringLiteral("42"), vb::Variant(42.0), access + QStringLiteral("42")},
    };
    // Every case resets the fixture and then replaces the Access target that SetUp chose with the
    // store of the case.
    for (const Case &c : cases) {
        SetUp();
        const bool mySql = c.storeType == dbtMySQL;
        // MySQL quotes names with backticks and every other store here uses square brackets.
        useTarget(c.storeType, mySql ? QStringLiteral("`") : QStringLiteral("["), mySql ? QStringLiteral("`") : QStringLiteral("]"));
        keyedBy(c.keyType);
        // The source always holds the key as type 202, the type these tests use for text values.
        // Only c.keyType, the type of the target key column, decides how the key is written and
        // bound.
        standOnRow(sourceRows, {{QStringLiteral("Nr"), 202, c.key}});

        // error starts out non-empty so the check below shows that a successful call clears it.
        QString error = QStringLiteral("alt");
        EXPECT_EQ(target()->GenerateSQLInsertRecord(error), c.search) << c.name;
        EXPECT_EQ(error, QString()) << c.name;
        // The statement that runs holds "?" where the text form holds the key.
        const converter::BoundStatement search = target()->targetSearch(error);
        // The expected bound text comes from replacing each copy of the literal with ?. For the
        // MySQL case the literal appears twice, once in the = and once inside CAST, so the text
        // gets two ? marks.
        EXPECT_EQ(search.sql, QString(c.search).replace(c.literal, QStringLiteral("?"))) << c.name;
        ASSERT_EQ(search.parameters.size(), c.search.count(c.literal)) << c.name;
        for (const ado::Parameter &parameter : search.parameters) {
            // The failure message prints the type name of the bound value, so a case that binds 42
            // as text instead of as the Double 42.0 can be told apart.
            EXPECT_TRUE(parameter.value.isIdenticalTo(c.bound))
                << c.name << ": " << qPrintable(parameter.value.typeName());
            // Each parameter takes the type of the target key column, not the type 202 of the
            // source field.
            EXPECT_EQ(parameter.type, c.keyType) << c.name;
        }
    }
}

TEST_F(GeneratedTextTest, InsertSearchesSelectNoRowWithoutReadingTheTable)
{
    struct Case
    {
        int storeType;
        int itemType;
        const char *left;
        const char *right;
        QString expected;
    };
    // Every case ends in WHERE 1 = 0, which no row satisfies. The text target lists its columns
    // and reads a file under the store path, given the alias Kunden Ziel. The Excel case writes no
    // line break after SELECT *, while Access and MySQL do.
    const Case cases[] = {
        {dbtAccess, jitTableView, "[", "]", QStringLiteral(" SELECT * \r\n FROM    [Kunden Ziel] WHERE 1 = 0")},
        {dbtMySQL, jitTableView, "`", "`", QStringLiteral(" SELECT * \r\n FROM    `Kunden Ziel` WHERE 1 = 0")},
        {dbtExcel, jitExcel, "[", "]", QStringLiteral(" SELECT *  FROM    [Kunden Ziel] WHERE 1 = 0")},
        {dbtText, jitText, "'", "'",
         QStringLiteral(" SELECT \r\n\t\"Name\"\r\n\r\n FROM     `/daten/ablage`\\Kunden Ziel.TXT    Kunden Ziel WHERE 1 = 0")},
    };
    for (const Case &c : cases) {
        SetUp();
        useTarget(c.storeType, QString::fromUtf8(c.left), QString::fromUtf8(c.right));
        // The item type is set to match the store type of the case, for example jitExcel together
        // with dbtExcel.
        target()->setJobType(c.itemType);
        QString error = QStringLiteral("alt");
        // Without any target column the search is empty and error names the reason. Mapping Name
        // afterwards lets the next call succeed and clears error again.
        EXPECT_EQ(target()->GenerateSQLInsertRecord(error), QString()) << "no target columns";
        EXPECT_TRUE(error.contains(QStringLiteral("Keine Zielfelder definiert"))) << qPrintable(error);
        map(QStringLiteral("Name"), QStringLiteral("Name"), 202);
        EXPECT_EQ(target()->GenerateSQLInsertRecord(error), c.expected) << c.storeType;
        EXPECT_EQ(error, QString());
        // A search that matches no row has no value to bind.
        EXPECT_TRUE(target()->targetSearch(error).parameters.isEmpty());
    }
}

TEST_F(GeneratedTextTest, UserDefinedAndContactFolderSearches)
{
    // The key type is 3, but the contact folder filter below still writes the key as text.
    keyedBy(3);
    // The search is then the value returned by the script function drSQLSearchResult, here SELECT
    // 1, rather than a search built from the key.
    target()->DestinationFilterUserDefined = true;
    script::ScriptControl control;
    control.AddCode(QStringLiteral("Function drSQLSearchResult\r\n drSQLSearchResult = \"SELECT 1\"\r\nEnd Function\r\n"));
    target()->setScriptControl(&control);
    QString error;
    EXPECT_EQ(target()->GenerateSQLInsertRecord(error), QStringLiteral("SELECT 1"));
    EXPECT_EQ(error, QString());

    // A contact folder is searched with its item filter: by the key, written as a text of
    // the filter syntax whatever it holds (blanks at its ends too), or, when the job
    // inserts, for no contact at all.
    useTarget(dbtOutlook, QString(), QString());
    // Turning the user-defined search off again makes the contact folder filter come from the key.
    target()->DestinationFilterUserDefined = false;
    // The second key tries to close the bracket and add an OR. Because every apostrophe is
    // doubled, the whole key stays a single text: 'a]'' OR [Nr] LIKE ''%'.
    const struct
    {
        QString key;
        QString filter;
    } keys[] = {
        {QStringLiteral(" O'Neil "), QStringLiteral("[Nr] = ' O''Neil '")},
        {QStringLiteral("a]' OR [Nr] LIKE '%"), QStringLiteral("[Nr] = 'a]'' OR [Nr] LIKE ''%'")},
    };
    for (const auto &k : keys) {
        standOnRow(sourceRows, {{QStringLiteral("Nr"), 202, vb::Variant(k.key)}});
        EXPECT_EQ(target()->GenerateSQLInsertRecord(error), k.filter);
        EXPECT_EQ(error, QString());
    }
    job->DestinationUpdate = false;
    // With updating off, the key is not used.
    EXPECT_EQ(target()->GenerateSQLInsertRecord(error), QStringLiteral(" [User1] = 'xxxxxxxx'"));
}

TEST_F(GeneratedTextTest, MySqlRowStatementsNameTargetColumnsAndBindValues)
{
    useTarget(dbtMySQL, QStringLiteral("`"), QStringLiteral("`"));
    job->DestinationUpdate = true;
    // The two keys differ in name. The WHERE clause below compares the target's Name with the
    // value taken from the source's Kunde.
    source()->KeyField = QStringLiteral("Kunde");
    target()->KeyField = QStringLiteral("Name");
    // Target names that differ from the source names: the statements use the target's.
    map(QStringLiteral("Name"), QStringLiteral("Kunde"), 202);
    map(QStringLiteral("Betrag"), QStringLiteral("Summe"), 5);
    map(QStringLiteral("Datum"), QStringLiteral("Tag"), 7);
    map(QStringLiteral("Aktiv"), QStringLiteral("Flag"), 11);
    // A column without a source column is left out: both statements list four columns, not five.
    map(QStringLiteral("Ohne"), QString(), 202);

    // Under German settings the text "1234,5" with its decimal comma is read as 1234.5 and written
    // with a point as 1234.50. The scope object restores the previous settings when it is
    // destroyed.
    const vb::ScopedRegionalSettings german(vb::RegionalSettings::german());
    standOnRow(sourceRows, {{QStringLiteral("Kunde"), 202, vb::Variant(QStringLiteral("O'Neil"))},
                            {QStringLiteral("Summe"), 202, vb::Variant(QStringLiteral("1234,5"))},
                            {QStringLiteral("Tag"), 7, vb::Variant::null()},
                            {QStringLiteral("Flag"), 202, vb::Variant::null()}});

    // The flag true produces the INSERT and false the UPDATE. In the text form MySQL escapes the
    // apostrophe as O\'Neil, and the UPDATE's WHERE clause adds the same byte comparison that the
    // key search uses.
    EXPECT_EQ(job->GenerateUpdateInsertSQLFieldValues(&sourceRows, true, dbtMySQL),
              QStringLiteral(" INSERT INTO `Kunden Ziel`\r\n (\r\n\t`Name`,\r\n\t`Betrag`,\r\n\t`Datum`,\r\n\t`Aktiv`)\r\n"
                             " VALUES \r\n (\r\n\t'O\\'Neil',\r\n\t1234.50,\r\n\tNULL,\r\n\tNULL)\r\n"));
    EXPECT_EQ(job->GenerateUpdateInsertSQLFieldValues(&sourceRows, false, dbtMySQL),
              QStringLiteral(" UPDATE `Kunden Ziel`\r\n SET \r\n \r\n\t`Name` = 'O\\'Neil',\r\n\t`Betrag` = 1234.50,\r\n"
                             "\t`Datum` = NULL,\r\n\t`Aktiv` = NULL \r\n\r\n WHERE \r\n\t`Kunden Ziel`.`Name` = 'O\\'Neil'"
                             " AND CAST(CONVERT(`Kunden Ziel`.`Name` USING utf8mb4) AS BINARY)"
                             " = CAST(CONVERT('O\\'Neil' USING utf8mb4) AS BINARY)"));

    // The bound form is one text for every row; the values keep their kinds.
    const converter::BoundStatement insert = job->rowStatement(&sourceRows, true);
    // There is one ? per listed column. Because the text holds no values, it stays the same from
    // row to row.
    EXPECT_EQ(insert.sql, QStringLiteral(" INSERT INTO `Kunden Ziel`\r\n (\r\n\t`Name`,\r\n\t`Betrag`,\r\n\t`Datum`,\r\n"
                                         "\t`Aktiv`)\r\n VALUES \r\n (\r\n\t?,\r\n\t?,\r\n\t?,\r\n\t?)\r\n"));
    ASSERT_EQ(insert.parameters.size(), 4);
    EXPECT_TRUE(insert.parameters.at(0).value.isIdenticalTo(vb::Variant(QStringLiteral("O'Neil"))));
    // The German text 1234,5 is bound as the Double 1234.5 rather than as a text.
    EXPECT_TRUE(insert.parameters.at(1).value.isIdenticalTo(vb::Variant(1234.5)));
    EXPECT_TRUE(insert.parameters.at(2).value.isNull());
    // A Null parameter still carries the type of its column, 7 here and 11 below.
    EXPECT_EQ(insert.parameters.at(2).type, 7);
    EXPECT_TRUE(insert.parameters.at(3).value.isNull());
    EXPECT_EQ(insert.parameters.at(3).type, 11);

    // A number of the source is written alike under any regional settings.
    for (const vb::RegionalSettings &settings : {vb::RegionalSettings::german(), vb::RegionalSettings::english()}) {
        // The scope lives for one pass of the loop, so the German and English settings each apply
        // to one check and are restored afterwards.
        const vb::ScopedRegionalSettings scope(settings);
        // Here Summe is the Double 1234567.5 itself, type 5. Under both settings it must be
        // written as 1234567.50, without group separators, and the Boolean false must be written
        // as 0.
        standOnRow(sourceRows, {{QStringLiteral("Kunde"), 202, vb::Variant(QStringLiteral("x"))},
                                {QStringLiteral("Summe"), 5, vb::Variant(1234567.5)},
                                {QStringLiteral("Tag"), 7, vb::Variant::null()},
                                {QStringLiteral("Flag"), 11, vb::Variant(false)}});
        EXPECT_TRUE(job->GenerateUpdateInsertSQLFieldValues(&sourceRows, true, dbtMySQL)
                        .contains(QStringLiteral("\t1234567.50,\r\n\tNULL,\r\n\t0)")));
    }
}

TEST_F(GeneratedTextTest, MySqlRowValuesByColumnType)
{
    // The bound {2} is used as the highest index, so the array has the three elements 0 to 2. The
    // bytes 0, 255 and 16 are expected as X'00FF10'.
    vb::Array byteArray({2});
    byteArray.at({0}) = vb::Variant(quint8(0));
    byteArray.at({1}) = vb::Variant(quint8(255));
    byteArray.at({2}) = vb::Variant(quint8(16));
    const vb::Variant bytes(byteArray);
    struct Case
    {
        const char *name;
        int type;
        vb::Variant source;
        QString literal;
    };
    // A blank text in a number column becomes NULL, while a non-numeric text such as abc becomes
    // 0. The fractions of the date serials come out as times in the expected texts: .5 as 12:00:00
    // and .25 as 06:00:00.
    const Case cases[] = {
        {"a Null text stays Null", 202, vb::Variant::null(), QStringLiteral("NULL")},
        {"a Null number stays Null", 3, vb::Variant::null(), QStringLiteral("NULL")},
        {"a Null double stays Null", 5, vb::Variant::null(), QStringLiteral("NULL")},
        {"a Null Boolean stays Null", 11, vb::Variant::null(), QStringLiteral("NULL")},
        {"the empty text stays a text", 202, vb::Variant(QString()), QStringLiteral("''")},
        {"a blank text in a number column is Null", 3, vb::Variant(QStringLiteral(" ")), QStringLiteral("NULL")},
        {"True as -1 is true", 11, vb::Variant(qint32(-1)), QStringLiteral("1")},
        {"False is 0", 11, vb::Variant(false), QStringLiteral("0")},
        {"a text that is no number is 0", 3, vb::Variant(QStringLiteral("abc")), QStringLiteral("0")},
        {"a double keeps its decimals", 5, vb::Variant(1.23456), QStringLiteral("1.23456")},
        {"a date keeps its time", 7, vb::Variant::fromDate(37621.5), QStringLiteral("'2002-12-31 12:00:00'")},
        {"a date alone", 133, vb::Variant::fromDate(37621.0), QStringLiteral("'2002-12-31'")},
        {"a time stamp is a date", 135, vb::Variant::fromDate(37621.25), QStringLiteral("'2002-12-31 06:00:00'")},
        {"bytes as a hexadecimal literal", 205, bytes, QStringLiteral("X'00FF10'")},
        {"a text keeps its blanks and tabs", 200, vb::Variant(QStringLiteral(" \tx\\y \t")),
         QStringLiteral("' \tx\\\\y \t'")},
    };
    // The target is chosen once for all cases. Inside the loop only the columns are cleared, so
    // each case maps just one column, Ziel.
    useTarget(dbtMySQL, QStringLiteral("`"), QStringLiteral("`"));
    for (const Case &c : cases) {
        target()->Columns()->Clear();
        map(QStringLiteral("Ziel"), QStringLiteral("Quelle"), c.type);
        // Texts and Nulls are stored under type 202, and every other value under the type of its
        // case, so the source field keeps the value's own kind.
        standOnRow(sourceRows, {{QStringLiteral("Quelle"), c.source.isString() || c.source.isNull() ? 202 : c.type, c.source}});
        const QString insert = job->GenerateUpdateInsertSQLFieldValues(&sourceRows, true, dbtMySQL);
        // Only the end of the INSERT is checked, which holds the single value inside the VALUES
        // parentheses.
        EXPECT_TRUE(insert.endsWith(QStringLiteral(" (\r\n\t") + c.literal + QStringLiteral(")\r\n")))
            << c.name << ": " << qPrintable(insert);
    }
}

TEST_F(GeneratedTextTest, ConversionScriptsInBothLanguages)
{
    // The target table is known with a text field of 50 characters and a number.
    CDatabaseObject *object = converter.DestDataBase()->Objects()->Add();
    // Naming the object after the target table lets the script look up sizes there: Name has 50
    // characters and so is cut with Left at 50.
    object->Name = QStringLiteral("Kunden Ziel");
    CDatabaseObjectField *name = object->Fields()->Add();
    name->Name = QStringLiteral("Name");
    name->FieldType = 202;
    name->DefinedSize = 50;
    CDatabaseObjectField *number = object->Fields()->Add();
    number->Name = QStringLiteral("Nr");
    number->FieldType = 3;
    CJobItemColumn *sourceName = source()->Columns()->Add();
    sourceName->Name = QStringLiteral("Name");
    sourceName->TargetColumn = QStringLiteral("Name");
    CJobItemColumn *sourceNumber = source()->Columns()->Add();
    sourceNumber->Name = QStringLiteral("Nummer");
    sourceNumber->TargetColumn = QStringLiteral("Nummer");
    CJobItemColumn *hidden = source()->Columns()->Add();
    hidden->Name = QStringLiteral("Geheim");
    hidden->TargetColumn = QStringLiteral("Geheim");
    // Geheim, whose source column is hidden, and Leer, which has no source column, get no line in
    // the expected script.
    hidden->Visible = false;
    map(QStringLiteral("Name"), QStringLiteral("Name"), 202);
    map(QStringLiteral("Nr"), QStringLiteral("Nummer"), 3);
    map(QStringLiteral("Geheim"), QStringLiteral("Geheim"), 202);
    map(QStringLiteral("Leer"), QString(), 202);

    // The script header lines hold 58 stars after the comment sign.
    const QString stars = QString(58, u'*');
    QString error = QStringLiteral("alt");
    EXPECT_EQ(job->GenerateScript(error),
              QStringLiteral("' ") + stars + CrLf + QStringLiteral("'Visual Basic Konvertierungsscript") + CrLf
                  + QStringLiteral("' ") + stars + CrLf + QStringLiteral("Function drConvertMain()") + CrLf
                  + QStringLiteral("\tDestination.Fields(\"Name\") = Left(Source.Fields(\"Name\"),50)") + CrLf
                  + QStringLiteral("\tDestination.Fields(\"Nr\") = Source.Fields(\"Nummer\")") + CrLf
                  + QStringLiteral("End Function") + CrLf);
    // The schema lookups leave their own (empty) error text.
    EXPECT_EQ(error, QString());
    // Generating the script also stores it in job->Script, so the stored text equals a new result.
    EXPECT_EQ(job->Script, job->GenerateScript(error));

    // In JScript every assignment goes through .Value and there is no length cut.
    job->ScriptLanguage = sclJavaScript;
    EXPECT_EQ(job->GenerateScript(error),
              QStringLiteral("// ") + stars + CrLf + QStringLiteral("//Java-Script Konvertierungsscript") + CrLf
                  + QStringLiteral("// ") + stars + CrLf + QStringLiteral("function drConvertMain()") + CrLf
                  + QStringLiteral("{") + CrLf
                  + QStringLiteral("\tDestination.Fields(\"Name\").Value = Source.Fields(\"Name\").Value;") + CrLf
                  + QStringLiteral("\tDestination.Fields(\"Nr\").Value = Source.Fields(\"Nummer\").Value;;") + CrLf
                  + QStringLiteral("}") + CrLf);

    // Without the target table, a text is cut at 255 characters; a number is never cut, which
    // would make the text of its first 15 digits of it.
    object->Name = QStringLiteral("Anders");
    // After the rename no table matches, so Name falls back to a cut at 255 and the number Nr
    // still gets no Left.
    job->ScriptLanguage = sclVBScript;
    const QString withoutTable = job->GenerateScript(error);
    EXPECT_TRUE(withoutTable.contains(QStringLiteral("= Left(Source.Fields(\"Name\"),255)"))) << qPrintable(withoutTable);
    EXPECT_TRUE(withoutTable.contains(QStringLiteral("\tDestination.Fields(\"Nr\") = Source.Fields(\"Nummer\")\r\n")))
        << qPrintable(withoutTable);
}

// A target table not made yet takes its sizes from the source's table, whose fields keep the
// source's names: a column that the target renames is cut where its source field ends, and a
// number is not cut at all.
TEST_F(GeneratedTextTest, ARenamedColumnTakesTheSizeOfItsSourceField)
{
    // The sizes come from the source database's object that bears the target table name, and its
    // fields keep the source names.
    CDatabaseObject *object = converter.SourceDataBase()->Objects()->Add();
    object->Name = QStringLiteral("Kunden Ziel");
    const struct
    {
        QString source;
        QString target;
        int type;
        int size;
    } columns[] = {{QStringLiteral("Menge m³"), QStringLiteral("Menge_m"), 202, 20},
                   {QStringLiteral("Preis €"), QStringLiteral("Preis"), 6, 8}};
    // Each source column keeps its source name as its target name, while map gives the target
    // column a different name that points back to that source.
    for (const auto &c : columns) {
        CDatabaseObjectField *field = object->Fields()->Add();
        field->Name = c.source;
        field->FieldType = c.type;
        field->DefinedSize = c.size;
        CJobItemColumn *sourceColumn = source()->Columns()->Add();
        sourceColumn->Name = c.source;
        sourceColumn->TargetColumn = c.source;
        map(c.target, c.source, c.type);
    }
    QString error;
    const QString script = job->GenerateScript(error);
    // The cut at 20 is the size of the source field Menge m³, found through the mapped source
    // name. The type 6 field Preis € gets no Left.
    EXPECT_TRUE(script.contains(QStringLiteral("\tDestination.Fields(\"Menge_m\") = Left(Source.Fields(\"Menge m³\"),20)")))
        << qPrintable(script);
    EXPECT_TRUE(script.contains(QStringLiteral("\tDestination.Fields(\"Preis\") = Source.Fields(\"Preis €\")\r\n")))
        << qPrintable(script);
}

TEST_F(GeneratedTextTest, FieldNamesStayStringsInTheScripts)
{
    // The name holds a double quote, a CR LF pair and a backslash.
    const QString odd = QStringLiteral("a\"b\r\nc\\d");
    CJobItemColumn *sourceColumn = source()->Columns()->Add();
    sourceColumn->Name = odd;
    sourceColumn->TargetColumn = odd;
    map(odd, odd, 202);
    QString error;
    // VBScript doubles the quote, writes CR LF as Chr(13) & Chr(10) joined with &, and leaves the
    // backslash as it is.
    EXPECT_TRUE(job->GenerateScript(error).contains(
        QStringLiteral("\tDestination.Fields(\"a\"\"b\" & Chr(13) & Chr(10) & \"c\\d\") = "
                       "Left(Source.Fields(\"a\"\"b\" & Chr(13) & Chr(10) & \"c\\d\"),255)")))
        << qPrintable(job->Script);
    job->ScriptLanguage = sclJavaScript;
    // JScript escapes the quote, the backslash and the CR LF with backslashes inside a single
    // string.
    EXPECT_TRUE(job->GenerateScript(error).contains(
        QStringLiteral("\tDestination.Fields(\"a\\\"b\\r\\nc\\\\d\").Value = Source.Fields(\"a\\\"b\\r\\nc\\\\d\").Value;")))
        << qPrintable(job->Script);
}

TEST_F(GeneratedTextTest, ConversionScriptFailures)
{
    // A stored script that is not empty shows that a failed generation leaves it unchanged.
    job->Script = QStringLiteral("alt");
    QString error;
    // No target columns: the job's check tells why.
    EXPECT_EQ(job->GenerateScript(error), QString());
    EXPECT_EQ(error, QStringLiteral("Quelle: Objektname fehlt"));

    // Fehlt is not a source column, so the lookup fails and the error text names the field.
    map(QStringLiteral("Name"), QStringLiteral("Fehlt"), 202);
    EXPECT_EQ(job->GenerateScript(error), QString());
    EXPECT_EQ(error, QStringLiteral("Das Quellfeld Fehlt konnte nicht ermittelt werden !"));
    EXPECT_EQ(job->Script, QStringLiteral("alt"));

    // With a user-defined script, GenerateScript returns nothing and touches neither error nor
    // Script.
    job->ScriptUserDefined = true;
    error = QStringLiteral("unverändert");
    EXPECT_EQ(job->GenerateScript(error), QString());
    EXPECT_EQ(error, QStringLiteral("unverändert"));
    EXPECT_EQ(job->Script, QStringLiteral("alt"));
}

// A store that cannot be reached while the script is made, whatever the failure: the
// job's German text says so and the script stays as it was.
TEST_F(GeneratedTextTest, ConversionScriptReportsAStoreThatCannotBeReached)
{
    // Each factory throws a different kind of exception when the store is opened: a vb::Error or
    // std::bad_alloc.
    const struct
    {
        const char *name;
        converter::LiveStoreFactory factory;
    } cases[] = {
        {"VB error",
         [](CDatabase &) -> std::unique_ptr<converter::LiveStore> {
             throw vb::Error(vb::MemberNotSupported, QStringLiteral("Kein Datenzugriff"), QStringLiteral("Database"));
         }},
        {"memory", [](CDatabase &) -> std::unique_ptr<converter::LiveStore> { throw std::bad_alloc(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A separate project with a minimal job of one mapped column keeps this case apart from
        // the fixture's job.
        CConverter project;
        CJob *job = project.Jobs()->Add();
        CJobItemColumn *sourceColumn = job->JobSource()->Columns()->Add();
        sourceColumn->Name = QStringLiteral("Name");
        sourceColumn->TargetColumn = QStringLiteral("Name");
        CJobItemColumn *targetColumn = job->JobDest()->Columns()->Add();
        targetColumn->TargetColumn = QStringLiteral("Name");
        targetColumn->SourceColumn = QStringLiteral("Name");
        job->Script = QStringLiteral("alt");
        // The factory is global. The previous one is saved here and put back before the checks, so
        // the factory that throws does not reach later tests.
        const converter::LiveStoreFactory installed = converter::setLiveStoreFactory(c.factory);
        QString error;
        QString script;
        // Neither kind of exception may escape. Each must turn into the German message below, with
        // an empty result.
        EXPECT_NO_THROW(script = job->GenerateScript(error));
        converter::setLiveStoreFactory(installed);
        EXPECT_EQ(script, QString());
        EXPECT_EQ(error, QStringLiteral("Ein oder mehrere Feld(er) konnte(n) nicht ermittelt werden.\r\n"
                                        "Weisen Sie bitte die Zielfelder nochmals zu."));
        EXPECT_EQ(job->Script, QStringLiteral("alt"));
    }
}

TEST_F(GeneratedTextTest, Templates)
{
    // The source key contains a double quote: VBScript doubles it and JScript escapes it with a
    // backslash.
    source()->KeyField = QStringLiteral("Quell\"Nr");
    target()->KeyField = QStringLiteral("ZielNr");
    EXPECT_EQ(job->GenerateScriptFilterUserDefined(),
              QStringLiteral("Function drSQLSearchResult\r\n   Dim szSQL \r\n   szSQL = \"\"\r\n\r\n\r\n"
                             "   drSQLSearchResult = szSQL\r\nEnd Function\r\n"));
    // The target's user-defined search script holds the same text as the template.
    EXPECT_EQ(target()->DestinationFilterUserDefinedScript, job->GenerateScriptFilterUserDefined());
    EXPECT_EQ(job->GenerateScriptDestinationUpdate(),
              QStringLiteral("Function drSQLDestinationUpdate\r\n   Dim szSQL \r\n"
                             " szSQL = \"ZielNr\" = Source.Fields(\"Quell\"\"Nr\")\r\n\r\n"
                             "   drSQLDestinationUpdate = szSQL\r\nEnd Function\r\n"));
    job->ScriptLanguage = sclJavaScript;
    EXPECT_EQ(job->GenerateScriptFilterUserDefined(),
              QStringLiteral("function drSQLSearchResult()\r\n{\r\n   var szSQL \r\n   szSQL = \"\";\r\n\r\n\r\n"
                             "   return szSQL;\r\n}\r\n"));
    EXPECT_EQ(job->GenerateScriptDestinationUpdate(),
              QStringLiteral("function drSQLDestinationUpdate()\r\n{\r\n   var szSQL \r\n"
                             "   szSQL = Destination.Fields(\"ZielNr\")         = Source.Fields(\"Quell\\\"Nr\");\r\n"
                             "\r\n\r\n   return szSQL;\r\n}\r\n"));
}

} // namespace
