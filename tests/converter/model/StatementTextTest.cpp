// The statements of a job item as texts, per store kind and item type: what the job editor
// shows and the run sends. The stores are not opened; each has the identifier quotes that
// opening it gives.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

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
#include "converter/model/CJobItemFilter.h"
#include "converter/model/CJobItemFilters.h"
#include "converter/model/CJobs.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Error.h"
#include "platform/vb/RegionalSettings.h"

namespace {

// Expected SQL texts for job items, checked per store kind and item type, with each store given
// its quote characters directly instead of being opened. A store kind is applied to the fixture's
// source or target store, and columns and filters are added to the job item. The texts are then
// read from the item's statement builders: select lists, WHERE clauses, count, delete and
// create-table statements. Text targets are also checked for where their header file lands and
// what it holds. Several tests loop over cases, calling the fixture's SetUp before each one, so
// every case builds its columns and filters itself.
const QString CrLf = QStringLiteral("\r\n");

// One store kind under test: a display name for failure messages, the store type passed to the
// database, and the left and right identifier quotes that an opened connection of that kind would
// report.
struct StoreKind
{
    const char *name;
    int type;
    const char *left;
    const char *right;
};

// The kinds with the quotes their connections give.
const StoreKind Access{"Access", dbtAccess, "[", "]"};
// MySQL quotes with backticks; the server name is set in configure as well.
const StoreKind MySql{"MySQL", dbtMySQL, "`", "`"};
// Paradox uses the Jet path and needs a file name ending in .db, which configure gives it.
const StoreKind Paradox{"Paradox", dbtParadox, "\"", "\""};
// PostgreSQL is reached through the ODBC type, and configure sets the driver name that marks it as
// PostgreSQL.
const StoreKind PostgreSql{"PostgreSQL", dbtODBC, "\"", "\""};
// Interbase is defined with double quotes but none of the cases below use it.
const StoreKind Interbase{"Interbase", dbtInterbase, "\"", "\""};
// Text stores quote with apostrophes; their tables are files in the folder named by
// DatabaseFileName.
const StoreKind Text{"Text", dbtText, "'", "'"};
// Excel is quoted like Access and writes every created column as TEXT.
const StoreKind Excel{"Excel", dbtExcel, "[", "]"};
// Outlook has no identifier quotes at all, yet its filter texts still put names in brackets.
const StoreKind Outlook{"Outlook", dbtOutlook, "", ""};

// Sets the type first, then the fields that decide the kind within that type, and last the quotes.
// Without setBrackets an unopened store would have no quotes to write.
void configure(CDatabase &store, const StoreKind &kind)
{
    // The type goes first so that the file, driver and server fields below are read against it.
    store.setDatabaseType(kind.type);
    // A Jet store is a Paradox store by its file's extension.
    store.DatabaseFileName = kind.type == dbtParadox ? QStringLiteral("/daten/ablage/kunden.db")
                                                     : QStringLiteral("/daten/ablage");
    // Only ODBC stores get a driver name, which is what makes this ODBC store PostgreSQL.
    if (kind.type == dbtODBC)
        store.DriverName = QStringLiteral("PostgreSQL Unicode");
    // A MySQL store gets localhost as its server; the other kinds keep no server name.
    if (kind.type == dbtMySQL)
        store.ServerName = QStringLiteral("localhost");
    // The quotes are stored as Qt strings taken from the kind's UTF-8 literals; Outlook's empty
    // quotes produce names without brackets.
    store.setBrackets(QString::fromUtf8(kind.left), QString::fromUtf8(kind.right));
}

// Adds a column to the item and returns it so callers can set DisplayName or TargetColumn. The
// defaults are type 200, as used for text columns in these tests, and visible.
CJobItemColumn *addColumn(CJobItem *item, const QString &name, int type = 200, bool visible = true)
{
    // The new column belongs to the item's column collection; the returned pointer is not owned by
    // the caller.
    CJobItemColumn *column = item->Columns()->Add();
    column->Name = name;
    column->FieldType = type;
    column->Visible = visible;
    // Runs only after name, type and visibility are set, so whatever it derives is based on the
    // final values.
    column->deriveQuoteAndDefault();
    return column;
}

// Fixture adding shortcuts that apply a store kind to the converter's source or target database.
class StatementTextTest : public JobFixture
{
protected:
    // Only the store is reconfigured; columns and filters already on the source item stay.
    void useSource(const StoreKind &kind) { configure(*converter.SourceDataBase(), kind); }
    // The target counterpart of useSource.
    void useTarget(const StoreKind &kind) { configure(*converter.DestDataBase(), kind); }
};

// The source SELECT for each store kind and item type, with and without columns. Outlook, XML and
// undefined items get no statement at all.
TEST_F(StatementTextTest, SourceStatementsPerStoreKindAndItemType)
{
    // expected is the whole statement GetSourceSQL must return, leading space included.
    struct Case
    {
        const StoreKind *kind;
        int itemType;
        bool columns;
        QString expected;
    };
    // The select list the quoting kinds share: the hidden column Verborgen is left out, and the
    // display name " Anzeige " is trimmed to the alias Anzeige. Nr has no display name and is
    // aliased to itself.
    const QString list = QStringLiteral("\r\n\t[Nr] AS [Nr],\r\n\t[Kunden Name] AS [Anzeige]\r\n");
    // Without columns every kind selects * with two spaces before FROM. Paradox and Text select
    // the columns without aliases. A Text item reads the file Kunden.TXT in the store's folder and
    // names it Kunden.
    const Case cases[] = {
        {&Access, jitTableView, false, QStringLiteral(" SELECT *  FROM [Kunden]")},
        {&Access, jitTableView, true, QStringLiteral(" SELECT ") + list + QStringLiteral(" FROM [Kunden]")},
        // MySQL always reads every column.
        {&MySql, jitTableView, true, QStringLiteral(" SELECT *  FROM `Kunden`")},
        {&PostgreSql, jitTableView, true,
         QStringLiteral(" SELECT \r\n\t\"Nr\" AS \"Nr\",\r\n\t\"Kunden Name\" AS \"Anzeige\"\r\n FROM \"Kunden\"")},
        {&Paradox, jitTableView, true,
         QStringLiteral(" SELECT \r\n\t\"Nr\",\r\n\t\"Kunden Name\"\r\n FROM    \"Kunden\"")},
        {&Text, jitText, false, QStringLiteral(" SELECT *  FROM     `/daten/ablage`\\Kunden.TXT    Kunden")},
        {&Text, jitText, true,
         QStringLiteral(" SELECT \r\n\t\"Nr\",\r\n\t\"Kunden Name\"\r\n\r\n FROM     `/daten/ablage`\\Kunden.TXT    Kunden")},
        {&Excel, jitExcel, true, QStringLiteral(" SELECT *  FROM [Kunden]")},
        {&Access, jitOutlook, true, QString()},
        {&Access, jitXML, true, QString()},
        {&Access, jitUndefined, true, QString()},
    };
    // Each case rebuilds its own store and columns, and the failure message names the kind and
    // item type.
    for (const Case &c : cases) {
        // Runs the fixture's SetUp again so the case starts without the previous case's columns.
        SetUp();
        useSource(*c.kind);
        source()->setJobType(c.itemType);
        // The third column is added hidden, so the expected lists hold only two entries.
        if (c.columns) {
            addColumn(source(), QStringLiteral("Nr"), 3);
            addColumn(source(), QStringLiteral("Kunden Name"))->DisplayName = QStringLiteral(" Anzeige ");
            addColumn(source(), QStringLiteral("Verborgen"), 200, false);
        }
        // A mismatch is reported with the kind's name and the item type's number.
        EXPECT_EQ(source()->GetSourceSQL(), c.expected) << c.kind->name << " " << c.itemType;
    }
}

// A Jet file's header without tables: enough for the statements, which are written for
// the driver that reads such a file before the store opens.
QString jetHeaderFile(const QTemporaryDir &folder)
{
    // Writes the file into the temporary folder and returns its path. The folder must outlive
    // every use of that path.
    QFile jet(folder.filePath(QStringLiteral("alt.mdb")));
    // The open is checked with EXPECT, so a failure is reported but the path is still returned.
    EXPECT_TRUE(jet.open(QIODevice::WriteOnly));
    // Twenty header bytes, then 2048 zero bytes. The file holds no tables; the statement texts
    // only need it to exist as a Jet file.
    jet.write(QByteArray("\0\1\0\0Standard Jet DB\0", 20) + QByteArray(2048, '\0'));
    return jet.fileName();
}

// The driver that reads an existing Jet file refuses every alias in a select list: the
// columns are selected as they are and read by their own names, also before the store opens.
TEST_F(StatementTextTest, AJetFileIsSelectedWithoutAliasesAndReadByItsColumnsNames)
{
    // The folder lives until the end of the test, which keeps the header file in place while the
    // statements are built.
    QTemporaryDir folder;
    useSource(Access);
    // Pointing the Access store at an existing Jet file switches the statement rules from the ones
    // used in the first test.
    converter.SourceDataBase()->DatabaseFileName = jetHeaderFile(folder);
    source()->setJobType(jitTableView);
    addColumn(source(), QStringLiteral("Nr"), 3);
    CJobItemColumn *renamed = addColumn(source(), QStringLiteral("Kunden Name"));
    // A display name that differs from the column name would produce an alias in the other Access
    // case; here it must not appear.
    renamed->DisplayName = QStringLiteral("Kunden_Name");
    // Compared with the Access case of the first test, the AS parts are gone and only the
    // bracketed names are listed.
    EXPECT_EQ(source()->GetSourceSQL(), QStringLiteral(" SELECT \r\n\t[Nr],\r\n\t[Kunden Name]\r\n FROM [Kunden]"));
    // Values are read back by the column's own name, not by its display name Kunden_Name.
    EXPECT_EQ(source()->fieldNameRead(*renamed), QStringLiteral("Kunden Name"));
}

// Covers a target's select list measured against the source's visible columns, an all-hidden
// source, and quote characters inside names.
TEST_F(StatementTextTest, SelectListsForTargetsAndHiddenColumns)
{
    // Only the target is set to Access here; the source store keeps the fixture's setting until
    // useSource below.
    useTarget(Access);
    // The source's Nr is hidden, so the target's Nr is left out of the target list.
    addColumn(source(), QStringLiteral("Nr"), 3, false);
    addColumn(source(), QStringLiteral("Name"));
    // A target column takes part when the source has no column of its name or shows it.
    CJobItemColumn *hidden = addColumn(target(), QStringLiteral("Nr"), 3);
    // Given a display name so that, if it were listed, an alias for it would show.
    hidden->DisplayName = QStringLiteral("Nr");
    CJobItemColumn *shown = addColumn(target(), QStringLiteral("Name"));
    // The list selects this display name and aliases it as Müller, as the expected text shows. Neu
    // has no source column and is listed as well.
    shown->DisplayName = QStringLiteral("M@ue@ller");
    CJobItemColumn *own = addColumn(target(), QStringLiteral("Neu"));
    own->DisplayName = QStringLiteral("Neu");
    EXPECT_EQ(target()->GetListFields(),
              QStringLiteral("\r\n\t[M@ue@ller] AS [Müller],\r\n\t[Neu] AS [Neu]\r\n"));

    // Only hidden columns: every column.
    useSource(Access);
    source()->ColumnByName(QStringLiteral("Name"))->Visible = false;
    // With nothing visible the list falls back to * followed by a line break, not to an empty
    // list.
    EXPECT_EQ(source()->GetListFields(), QStringLiteral("*\r\n"));
    // The fallback * keeps its line break inside the full statement, so FROM starts on a new line.
    EXPECT_EQ(source()->GetSourceSQL(), QStringLiteral(" SELECT *\r\n FROM [Kunden]"));

    // Names cannot leave their quotes.
    source()->Columns()->Clear();
    // A closing bracket inside the name is doubled, both in the column and in the alias.
    addColumn(source(), QStringLiteral("a]b"));
    EXPECT_EQ(source()->GetListFields(), QStringLiteral("\r\n\t[a]]b] AS [a]]b]\r\n"));
}

// WHERE clauses built from an item's filters: joining words, a base statement that already holds
// WHERE, value escaping per store kind, and number and date literals read in German regional
// settings.
TEST_F(StatementTextTest, FilterClausesJoinEscapeAndQuote)
{
    struct Case
    {
        // Describes the case in the failure message.
        const char *name;
        const StoreKind *kind;
        // Adds the case's filters to the source item after its store kind is set.
        std::function<void(CJobItem *)> filters;
        // The statement the clause is appended to. If it already holds WHERE, the clause starts
        // with AND instead.
        QString base;
        QString expected;
    };
    // Every clause puts the joined conditions in one pair of parentheses, and each condition ends
    // with a line break.
    const Case cases[] = {
        {"two conditions, the second joined by its word", &Access,
         [](CJobItem *i) {
             // Like wraps the value in % on both sides. The first condition's joining word AND is
             // not written.
             addFilter(i, QStringLiteral("AND"), QStringLiteral("Name"), 200, jftLike, QStringLiteral("Mei"));
             // The lower-case or is written as OR.
             addFilter(i, QStringLiteral("or"), QStringLiteral("Nr"), 3, jftGreaterEqual, QStringLiteral("100"));
         },
         QStringLiteral("SELECT * FROM [Kunden]"),
         QStringLiteral(" WHERE ([Name]  LIKE '%Mei%'\r\n OR [Nr]  >= 100\r\n)")},
        {"an empty or unknown joining word counts as AND", &Access,
         [](CJobItem *i) {
             // An empty joining word on the first and second filter both count as AND.
             addFilter(i, QString(), QStringLiteral("A"), 3, jftEqual, QStringLiteral("1"));
             addFilter(i, QString(), QStringLiteral("B"), 3, jftEqual, QStringLiteral("2"));
             // A joining word that is neither AND nor OR is not copied into the text; the
             // condition is joined by AND.
             addFilter(i, QStringLiteral("; DROP TABLE x"), QStringLiteral("C"), 3, jftEqual, QStringLiteral("3"));
         },
         QStringLiteral("SELECT * FROM [Kunden]"),
         QStringLiteral(" WHERE ([A]  = 1\r\n AND [B]  = 2\r\n AND [C]  = 3\r\n)")},
        {"a statement with WHERE in any case gets AND", &Access,
         [](CJobItem *i) { addFilter(i, QString(), QStringLiteral("A"), 3, jftLess, QStringLiteral("5")); },
         QStringLiteral("select * from x wHeRe y = 1"), QStringLiteral(" AND ([A]  < 5\r\n)")},
        {"apostrophes in a text value are doubled", &Access,
         [](CJobItem *i) { addFilter(i, QString(), QStringLiteral("Name"), 200, jftEqual, QStringLiteral("O'Neil")); },
         QString(), QStringLiteral(" WHERE ([Name]  = 'O''Neil'\r\n)")},
        {"MySQL escapes backslash and apostrophe", &MySql,
         [](CJobItem *i) {
             // MySQL doubles the backslash and escapes the apostrophe with a backslash, so the
             // whole value stays one string literal.
             addFilter(i, QString(), QStringLiteral("Name"), 200, jftEqual, QStringLiteral("a\\' OR 1=1 -- "));
         },
         QString(), QStringLiteral(" WHERE (`Name`  = 'a\\\\\\' OR 1=1 -- '\r\n)")},
        {"an unquoted value that is no literal becomes a text", &PostgreSql,
         [](CJobItem *i) {
             // A value on a number column that does not read as a number is written as a quoted
             // text.
             addFilter(i, QString(), QStringLiteral("Nr"), 3, jftEqual, QStringLiteral("1 OR 1=1"));
             // A value already in # marks is kept as a date literal.
             addFilter(i, QString(), QStringLiteral("Tag"), 7, jftLess, QStringLiteral("#01.01.2004#"));
             // Read with German settings, where the point groups thousands and the comma is the
             // decimal sign: 1.234,5 becomes 1234.5.
             addFilter(i, QString(), QStringLiteral("Betrag"), 5, jftGreater, QStringLiteral("1.234,5"));
         },
         QString(),
         QStringLiteral(" WHERE (\"Nr\"  = '1 OR 1=1'\r\n AND \"Tag\"  < #01.01.2004#\r\n AND \"Betrag\"  > 1234.5\r\n)")},
        {"a column name cannot leave its quotes", &Access,
         [](CJobItem *i) { addFilter(i, QString(), QStringLiteral("x] = 1 OR [y"), 3, jftEqual, QStringLiteral("2")); },
         QString(), QStringLiteral(" WHERE ([x]] = 1 OR [y]  = 2\r\n)")},
        {"a condition without comparison is left out", &Access,
         [](CJobItem *i) {
             // A filter of type jftNone is dropped, and the OR of the following filter is not
             // written, since that filter comes first.
             addFilter(i, QString(), QStringLiteral("A"), 3, jftNone, QStringLiteral("1"));
             // The OR is dropped because this filter is the first one the clause keeps.
             addFilter(i, QStringLiteral("OR"), QStringLiteral("B"), 3, jftEqual, QStringLiteral("2"));
         },
         QString(), QStringLiteral(" WHERE ([B]  = 2\r\n)")},
    };
    // Number and date values below are read with German regional settings for the whole loop.
    const vb::ScopedRegionalSettings german(vb::RegionalSettings::german());
    // The base statement and expected clause are per case; SetUp clears the previous case's
    // filters.
    for (const Case &c : cases) {
        SetUp();
        useSource(*c.kind);
        // GetFilter gives nothing unless the item is marked Filtered.
        source()->Filtered = true;
        c.filters(source());
        EXPECT_EQ(source()->GetFilter(c.base), c.expected) << c.name;
    }
}

// MDBTools' parser reads no brackets and no NOT LIKE, and compares by rules of its own:
// each condition is written so that the driver gives the rows it means in SQL, and one that
// the driver cannot be asked is refused, naming it.
TEST_F(StatementTextTest, FiltersOfAJetFileAreWrittenAsTheDriverReadsThem)
{
    // expected holds the whole clause for accepted cases, and for refused ones a part that the
    // error's description must contain.
    struct Case
    {
        const char *name;
        std::function<void(CJobItem *)> filters;
        QString base;
        QString expected;   // the clause, or a part of the refusal
        bool refused = false;
    };
    // Builds a filter-adding function for a single condition with an empty joining word.
    const auto one = [](const QString &column, int type, int filterType, const QString &value) {
        // Captures the values by copy, so the returned function does not depend on the lambda's
        // arguments living on.
        return [=](CJobItem *i) { addFilter(i, QString(), column, type, filterType, value); };
    };
    // No parentheses are written, so AND binds before OR as in SQL. LIKE becomes ILIKE and
    // conditions are joined on one line without line breaks.
    const Case cases[] = {
        {"no brackets: the chain as SQL reads it, AND before OR",
         [](CJobItem *i) {
             // This chain reads as Name or (Nr >= 100 and Nr <> 200), and the unbracketed text
             // gives the same grouping.
             addFilter(i, QString(), QStringLiteral("Name"), 200, jftLike, QStringLiteral("Mei"));
             addFilter(i, QStringLiteral("OR"), QStringLiteral("Nr"), 3, jftGreaterEqual, QStringLiteral("100"));
             addFilter(i, QStringLiteral("AND"), QStringLiteral("Nr"), 3, jftNotEqual, QStringLiteral("200"));
         },
         QString(), QStringLiteral(" WHERE [Name] ILIKE '%Mei%' OR [Nr] >= 100 AND [Nr] <> 200")},
        {"NOT LIKE as NOT before the column; a Null, which the driver reads as empty, does not pass",
         one(QStringLiteral("Name"), 202, jftNotLike, QStringLiteral("'Mei'")), QString(),
         QStringLiteral(" WHERE NOT [Name] ILIKE '%Mei%' AND [Name] > ''")},
        {"texts below a value leave out the empty one", one(QStringLiteral("Name"), 200, jftLess, QStringLiteral("M")),
         QString(), QStringLiteral(" WHERE [Name] < 'M' AND [Name] > ''")},
        {"texts equal to a value", one(QStringLiteral("Name"), 130, jftEqual, QStringLiteral("Meier")), QString(),
         QStringLiteral(" WHERE [Name] = 'Meier'")},
        {"a whole-number column is compared with whole bounds",
         [](CJobItem *i) {
             // Below 5.5 for a whole number means below 6, so 5 still passes.
             addFilter(i, QString(), QStringLiteral("Nr"), 3, jftLess, QStringLiteral("5.5"));
             // With the German comma, -2,5 is read as -2.5; above it means above -3, since the
             // next whole number above -3 is -2.
             addFilter(i, QStringLiteral("OR"), QStringLiteral("Nr"), 2, jftGreater, QStringLiteral("-2,5"));
             // No whole number equals 7.5, so the condition becomes the always-false 1 = 0.
             addFilter(i, QStringLiteral("OR"), QStringLiteral("Nr"), 17, jftEqual, QStringLiteral("7,5"));
         },
         QString(), QStringLiteral(" WHERE [Nr] < 6 OR [Nr] > -3 OR 1 = 0")},
        {"beyond 32 bits the answer is known", one(QStringLiteral("Nr"), 3, jftLessEqual, QStringLiteral("1e12")),
         QString(), QStringLiteral(" WHERE 1 = 1")},
        {"a Single is compared as the Double it widens to",
         one(QStringLiteral("Rabatt"), 4, jftEqual, QStringLiteral("0,15")), QString(),
         QStringLiteral(" WHERE [Rabatt] = 0.15000000596046448")},
        {"a Double with a point, never with an exponent",
         one(QStringLiteral("Menge"), 5, jftGreater, QStringLiteral("0.0000001")), QString(),
         QStringLiteral(" WHERE [Menge] > 0.000000099999999999999995")},
        {"dates as days since 30.12.1899: Jet's own literal names the month first",
         [](CJobItem *i) {
             addFilter(i, QString(), QStringLiteral("Tag"), 7, jftGreaterEqual, QStringLiteral("#7/4/1996#"));
             // The two literals give the same day, 4 July 1996, as 35250.0; noon on 5 July is
             // 35251.5. The first value names the month first and the second the day first.
             addFilter(i, QString(), QStringLiteral("Tag"), 135, jftLess, QStringLiteral("05.07.1996 12:00"));
         },
         QString(), QStringLiteral(" WHERE [Tag] >= 35250.0 AND [Tag] < 35251.5")},
        {"Yes as the driver reads it", one(QStringLiteral("Aktiv"), 11, jftNotEqual, QStringLiteral("True")), QString(),
         QStringLiteral(" WHERE [Aktiv] <> 1")},
        {"WHERE inside a quoted name is no clause", one(QStringLiteral("Nr"), 3, jftEqual, QStringLiteral("1")),
         QStringLiteral("SELECT * FROM [Nowhere Where]"), QStringLiteral(" WHERE [Nr] = 1")},
        {"a statement's own WHERE takes conditions joined by AND", one(QStringLiteral("Nr"), 3, jftEqual, QStringLiteral("1")),
         QStringLiteral("SELECT * FROM x WHERE y = 2"), QStringLiteral(" AND [Nr] = 1")},
        {"but none joined by OR",
         [](CJobItem *i) {
             addFilter(i, QString(), QStringLiteral("Nr"), 3, jftEqual, QStringLiteral("1"));
             addFilter(i, QStringLiteral("OR"), QStringLiteral("Nr"), 3, jftEqual, QStringLiteral("2"));
         },
         QStringLiteral("SELECT * FROM x WHERE y = 2"), QStringLiteral("mit OR verbunden"), true},
        {"a Currency, which the driver lets pass whatever it holds",
         one(QStringLiteral("Fracht"), 6, jftGreater, QStringLiteral("100")), QString(),
         QStringLiteral("„Fracht > 100“ kann der MDBTools-Treiber"), true},
        {"a memo, which the driver finds in no Jet 4 file", one(QStringLiteral("Notiz"), 203, jftLike, QStringLiteral("a")),
         QString(), QStringLiteral("Memofelder"), true},
        {"an OLE object", one(QStringLiteral("Bild"), 205, jftEqual, QStringLiteral("1")), QString(),
         QStringLiteral("OLE-Objekte"), true},
        {"an apostrophe, which ends the driver's string", one(QStringLiteral("Name"), 200, jftEqual, QStringLiteral("O'Neil")),
         QString(), QStringLiteral("Hochkomma"), true},
        {"an empty text, which the driver cannot tell from Null", one(QStringLiteral("Name"), 200, jftEqual, QString()),
         QString(), QStringLiteral("leeren Vergleichstext"), true},
        {"LIKE on a number", one(QStringLiteral("Nr"), 3, jftLike, QStringLiteral("1")), QString(),
         QStringLiteral("nur in Textspalten"), true},
        {"a number that is none", one(QStringLiteral("Nr"), 3, jftEqual, QStringLiteral("1 OR 1=1")), QString(),
         QStringLiteral("keine Zahl"), true},
        {"a date that is none", one(QStringLiteral("Tag"), 7, jftEqual, QStringLiteral("#13/45/1996#")), QString(),
         QStringLiteral("kein Datum"), true},
        {"Yes/No ordered", one(QStringLiteral("Aktiv"), 11, jftLess, QStringLiteral("1")), QString(),
         QStringLiteral("gleich und ungleich"), true},
    };
    // German settings are used for the whole loop, as the comma values in the cases need.
    const vb::ScopedRegionalSettings german(vb::RegionalSettings::german());
    // One Jet header file is shared by all cases; the folder lives until the loop ends.
    QTemporaryDir folder;
    const QString file = jetHeaderFile(folder);
    for (const Case &c : cases) {
        SetUp();
        useSource(Access);
        // Set after useSource, because configure would replace the file name with the folder path.
        converter.SourceDataBase()->DatabaseFileName = file;
        source()->Filtered = true;
        c.filters(source());
        // Accepted cases compare the whole clause and move on to the next case.
        if (!c.refused) {
            EXPECT_EQ(source()->GetFilter(c.base), c.expected) << c.name;
            continue;
        }
        // A refused case must throw vb::Error; getting a clause back counts as a failure, and the
        // clause is shown in the message.
        try {
            const QString clause = source()->GetFilter(c.base);
            ADD_FAILURE() << c.name << ": " << qPrintable(clause);
        } catch (const vb::Error &e) {
            // Only a part of the German description is checked, such as the column or the reason.
            EXPECT_TRUE(e.description().contains(c.expected)) << c.name << ": " << qPrintable(e.description());
        }
    }
}

// Filters count only on a Filtered item, are not added to a UDF view's own SQL, and an Outlook
// item receives them as a bare item filter.
TEST_F(StatementTextTest, FiltersApplyOnlyWhereTheyMayAndGiveWayToOutlook)
{
    useSource(Access);
    addFilter(source(), QString(), QStringLiteral("A"), 3, jftEqual, QStringLiteral("1"));
    // The filter exists, but the item is not yet Filtered, so no clause is built.
    EXPECT_EQ(source()->GetFilter(QString()), QString()) << "not Filtered";
    source()->Filtered = true;
    // A UDF view returns its SQL unchanged even when Filtered.
    source()->setJobType(jitUDFView);
    source()->SQL = QStringLiteral("SELECT 1");
    EXPECT_EQ(source()->GetSourceSQL(), QStringLiteral("SELECT 1")) << "no filter on an own statement";

    // A contact folder takes the bare conditions as its item filter, names in brackets.
    useSource(Outlook);
    source()->setJobType(jitOutlook);
    // The closing bracket in the name is doubled and the apostrophe in the value is doubled,
    // although the Outlook store itself has empty quotes.
    addFilter(source(), QStringLiteral("OR"), QStringLiteral("Last]Name"), 202, jftLike, QStringLiteral("O'Br"));
    // Neither WHERE nor AND is added, even though the base statement holds WHERE; the conditions
    // also have no enclosing parentheses.
    EXPECT_EQ(source()->GetFilter(QStringLiteral("SELECT x WHERE y")),
              QStringLiteral("[A]  = 1\r\n OR [Last]]Name]  LIKE '%O''Br%'\r\n"));
}

// Count and delete statements for a target name the same table and quote it the same way. The
// delete carries the item's filter, and Outlook deletes ALL and has no count.
TEST_F(StatementTextTest, CountSelectAndDeleteNameTheSameTable)
{
    struct Case
    {
        const StoreKind *kind;
        QString count;
        QString remove;
    };
    // MySQL writes lower-case count(*) with two spaces before FROM. A Text table is the file
    // Kunden Ziel.TXT in the store's folder, and its filter column is quoted with apostrophes.
    const Case cases[] = {
        {&Access, QStringLiteral("SELECT COUNT(*) FROM [Kunden Ziel]"),
         QStringLiteral("DELETE FROM [Kunden Ziel] WHERE ([Nr]  > 5\r\n)")},
        {&MySql, QStringLiteral("SELECT count(*)  FROM `Kunden Ziel`"),
         QStringLiteral("DELETE FROM `Kunden Ziel` WHERE (`Nr`  > 5\r\n)")},
        {&PostgreSql, QStringLiteral("SELECT COUNT(*) FROM \"Kunden Ziel\""),
         QStringLiteral("DELETE FROM \"Kunden Ziel\" WHERE (\"Nr\"  > 5\r\n)")},
        {&Text, QStringLiteral(" SELECT COUNT(*)\r\n FROM     `/daten/ablage`\\Kunden Ziel.TXT    Kunden Ziel"),
         QStringLiteral("DELETE FROM  `/daten/ablage`\\Kunden Ziel.TXT WHERE ('Nr'  > 5\r\n)")},
        {&Outlook, QString(), QStringLiteral("ALL")},
    };
    for (const Case &c : cases) {
        SetUp();
        useTarget(*c.kind);
        // Text targets need the text item type to be treated as files; every other kind uses a
        // table view.
        target()->setJobType(c.kind == &Text ? jitText : jitTableView);
        target()->Filtered = true;
        // A single filter, Nr greater than 5, becomes the delete's WHERE clause; the count
        // statements have no WHERE.
        addFilter(target(), QString(), QStringLiteral("Nr"), 3, jftGreater, QStringLiteral("5"));
        EXPECT_EQ(target()->GetCountSQL(), c.count) << c.kind->name;
        EXPECT_EQ(target()->GetDeleteSQL(), c.remove) << c.kind->name;
    }
}

// A text table's file name loses any path part, so both statements point into the store's folder.
// A name with nothing left after that is refused.
TEST_F(StatementTextTest, TextTablesStayInTheStoresFolder)
{
    useTarget(Text);
    target()->setJobType(jitText);
    // Only the last part after the separators is kept: passwd, followed by .TXT.
    target()->setItemObjectName(QStringLiteral("../../etc/passwd"));
    EXPECT_EQ(target()->GetDeleteSQL(), QStringLiteral("DELETE FROM  `/daten/ablage`\\passwd.TXT"));
    // The Windows path is cut to kunden.csv; .TXT is still appended, and the alias ends at the
    // first dot.
    target()->setItemObjectName(QStringLiteral("C:\\Daten\\kunden.csv"));
    EXPECT_EQ(target()->GetCountSQL(),
              QStringLiteral(" SELECT COUNT(*)\r\n FROM     `/daten/ablage`\\kunden.csv.TXT    kunden"));
    // Each of these names leaves no file name behind, so GetDeleteSQL throws.
    for (const char *name : {"..", "/", "a/..", "\\."}) {
        target()->setItemObjectName(QString::fromUtf8(name));
        EXPECT_THROW(target()->GetDeleteSQL(), vb::Error) << name;
    }
}

// A text target is "created" by writing its header line into the store's folder; a table
// name with a path cannot place that file anywhere else.
TEST_F(StatementTextTest, TextTargetsWriteTheirHeaderIntoTheStoresFolder)
{
    // The test is skipped if no temporary folder can be made, since every path below depends on
    // it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The store's folder is a subfolder, so a file that wrongly lands in its parent can be found.
    QDir(dir.path()).mkdir(QStringLiteral("ablage"));
    useTarget(Text);
    // Pointing the store at the subfolder means a name climbing with .. would land in dir itself.
    converter.DestDataBase()->DatabaseFileName = dir.filePath(QStringLiteral("ablage"));
    target()->setJobType(jitText);
    // The source object Kunden with the field Nr, which the create call below looks up by name.
    CDatabaseObject *object = converter.SourceDataBase()->Objects()->Add();
    object->Name = QStringLiteral("Kunden");
    object->Fields()->Add()->Name = QStringLiteral("Nr");
    // Geheim is hidden in the source, so the target's Geheim column is left out of the header.
    addColumn(source(), QStringLiteral("Geheim"), 200, false);
    addColumn(target(), QStringLiteral("Nr"), 3)->TargetColumn = QStringLiteral("Nr");
    addColumn(target(), QStringLiteral("Geheim"))->TargetColumn = QStringLiteral("Geheim");
    // The header takes the TargetColumn, not the column name: Kunden Name, not Name.
    addColumn(target(), QStringLiteral("Name"))->TargetColumn = QStringLiteral("Kunden Name");

    // The plain name and two names climbing out of the folder, with forward and with back slashes,
    // must all write the same file inside it.
    for (const char *name : {"kunden.txt", "../kunden.txt", "..\\..\\kunden.txt"}) {
        SCOPED_TRACE(name);
        // Removes any file left in the parent folder, so the exists check below is meaningful for
        // this name.
        QFile::remove(dir.filePath(QStringLiteral("kunden.txt")));
        target()->setItemObjectName(QString::fromUtf8(name));
        QString error;
        // For a text target success is an empty string, and the error string stays empty too.
        EXPECT_EQ(target()->GetCreateTableSQL(error, nullptr, QStringLiteral("Kunden")), QString());
        EXPECT_EQ(error, QString());
        QFile written(dir.filePath(QStringLiteral("ablage/kunden.txt")));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // The header lists Nr and Kunden Name joined by semicolons; the hidden Geheim is not in
        // it.
        EXPECT_EQ(QString::fromUtf8(written.readAll()).trimmed(), QStringLiteral("Nr;Kunden Name"));
        // Nothing was written into the parent of the store's folder.
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("kunden.txt"))));
    }
}

// The header line reads back as the names it holds, and a file that may not be written
// is refused with a German report instead of being replaced.
TEST_F(StatementTextTest, TextTargetHeaderIsQuotedAndAProtectedFileStays)
{
    // The whole test stops if no temporary folder is available.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    useTarget(Text);
    converter.DestDataBase()->DatabaseFileName = dir.path();
    target()->setJobType(jitText);
    target()->setItemObjectName(QStringLiteral("kunden.txt"));
    CDatabaseObject *object = converter.SourceDataBase()->Objects()->Add();
    object->Name = QStringLiteral("Kunden");
    object->Fields()->Add()->Name = QStringLiteral("Nr");
    // A target name holding the separator must be quoted in the header.
    addColumn(target(), QStringLiteral("Nr"), 3)->TargetColumn = QStringLiteral("Nr;Alt");
    // Quotes inside the name are doubled inside the quoted field.
    addColumn(target(), QStringLiteral("Name"))->TargetColumn = QStringLiteral("Name \"kurz\"");

    QString error;
    EXPECT_EQ(target()->GetCreateTableSQL(error, nullptr, QStringLiteral("Kunden")), QString());
    EXPECT_EQ(error, QString());
    const QString file = dir.filePath(QStringLiteral("kunden.txt"));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The exact bytes, ending in CR LF. Both fields are quoted, each inner quote is doubled, and
    // the semicolon inside the quotes does not split the first field.
    EXPECT_EQ(written.readAll(), QByteArray("\"Nr;Alt\";\"Name \"\"kurz\"\"\"\r\n"));
    // Closed so the file can be made read-only and checked again below.
    written.close();

    // Makes the file read-only for its owner before it is written a second time.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadUser);
    // Changes the second column's target name so that a second write would produce a different
    // header.
    target()->Columns()->Item(vb::Variant(1))->TargetColumn = QStringLiteral("Neu");
    // This time the result is not empty but a report about the read-only file.
    const QString report = target()->GetCreateTableSQL(error, nullptr, QStringLiteral("Kunden"));
    EXPECT_TRUE(report.contains(QStringLiteral("schreibgeschützt"))) << qPrintable(report);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file still starts with the first header's field, so it was not replaced.
    EXPECT_TRUE(written.readAll().startsWith("\"Nr;Alt\""));
}

// CREATE TABLE texts per target kind, built from the source object's fields. Each name sits in a
// 23-character field together with its leading comma; longer names are followed by a single space.
TEST_F(StatementTextTest, CreateTableTextsOfTheTypeTable)
{
    struct Case
    {
        const StoreKind *kind;
        QString expected;
    };
    // Stores whose database is not known before they are opened keep the type table;
    // MySQL and Interbase get their databases' column types.
    const Case cases[] = {
        {&Access, QStringLiteral("CREATE TABLE [Kunden Ziel](\r\n"
                                 "        [Nr]                   LONG\r\n"
                                 "        ,[Name]                TEXT\r\n"
                                 "        ,[Betrag]              DOUBLE\r\n"
                                 "        ,[Ein_sehr_langer_Spaltenname_der_weiter_reicht] DATETIME\r\n"
                                 "        ,[Memo]                LONGTEXT\r\n"
                                 ")\r\n")},
        {&PostgreSql, QStringLiteral("CREATE TABLE \"Kunden Ziel\"(\r\n"
                                     "        \"Nr\"                   INTEGER\r\n"
                                     "        ,\"Name\"                CHAR(40)\r\n"
                                     "        ,\"Betrag\"              NUMERIC(12,2)\r\n"
                                     "        ,\"Ein_sehr_langer_Spaltenname_der_weiter_reicht\" DATE\r\n"
                                     "        ,\"Memo\"                TEXT(1000)\r\n"
                                     ")\r\n")},
        // A MySQL server that was not asked yet for its collations gets the one that every
        // such server has; its time stamps keep fractions of a second.
        {&MySql, QStringLiteral("CREATE TABLE `Kunden Ziel`(\r\n"
                                "        `Nr`                   INTEGER\r\n"
                                "        ,`Name`                VARCHAR(40)"
                                " CHARACTER SET utf8mb4 COLLATE utf8mb4_bin\r\n"
                                "        ,`Betrag`              DOUBLE PRECISION\r\n"
                                "        ,`Ein_sehr_langer_Spaltenname_der_weiter_reicht` DATETIME(6)\r\n"
                                "        ,`Memo`                LONGTEXT"
                                " CHARACTER SET utf8mb4 COLLATE utf8mb4_bin\r\n"
                                ")\r\n")},
        {&Excel, QStringLiteral("CREATE TABLE [Kunden Ziel](\r\n"
                                "        [Nr]                   TEXT\r\n"
                                "        ,[Name]                TEXT\r\n"
                                "        ,[Betrag]              TEXT\r\n"
                                "        ,[Ein_sehr_langer_Spaltenname_der_weiter_reicht] TEXT\r\n"
                                "        ,[Memo]                TEXT\r\n"
                                ")\r\n")},
    };
    // Each case builds the same source object, columns and hidden column again after SetUp.
    for (const Case &c : cases) {
        SetUp();
        useTarget(*c.kind);
        // The source store knows the fields with their sizes and scales.
        CDatabaseObject *object = converter.SourceDataBase()->Objects()->Add();
        object->Name = QStringLiteral("Kunden");
        // Sets a field's type, defined size, scale and precision, with precision taken from the
        // size. For Betrag, size 12 and scale 2 appear in PostgreSQL as NUMERIC(12,2).
        auto field = [&](const QString &name, int type, int size, int scale = 0) {
            CDatabaseObjectField *f = object->Fields()->Add();
            f->Name = name;
            f->FieldType = type;
            f->DefinedSize = size;
            // Scale and precision are stored as 8-bit values, so sizes above 255, such as Memo's
            // 5000, wrap when stored as precision.
            f->NumericScale = quint8(scale);
            f->Precision = quint8(size);
        };
        field(QStringLiteral("Nr"), 3, 4);
        field(QStringLiteral("Name"), 202, 40);
        field(QStringLiteral("Betrag"), 5, 12, 2);
        field(QStringLiteral("Datum"), 135, 16);
        field(QStringLiteral("Memo"), 203, 5000);
        addColumn(target(), QStringLiteral("Nr"), 3)->TargetColumn = QStringLiteral("Nr");
        addColumn(target(), QStringLiteral("Name"), 202)->TargetColumn = QStringLiteral("Name");
        addColumn(target(), QStringLiteral("Betrag"), 5)->TargetColumn = QStringLiteral("Betrag");
        // The long target name is longer than the 23-character field, so it is followed by one
        // space only.
        addColumn(target(), QStringLiteral("Datum"), 135)->TargetColumn =
            QStringLiteral("Ein_sehr_langer_Spaltenname_der_weiter_reicht");
        addColumn(target(), QStringLiteral("Memo"), 203)->TargetColumn = QStringLiteral("Memo");
        // A column that the source hides is left out.
        addColumn(source(), QStringLiteral("Memo2"), 203, false);
        addColumn(target(), QStringLiteral("Memo2"), 203)->TargetColumn = QStringLiteral("Memo2");
        // Starts as a non-empty text so the test shows that a successful call clears it.
        QString error = QStringLiteral("alt");
        // Here the destination database is passed as the second argument, unlike the text-target
        // tests, which pass nullptr.
        EXPECT_EQ(target()->GetCreateTableSQL(error, converter.DestDataBase(), QStringLiteral("Kunden")), c.expected)
            << c.kind->name;
        EXPECT_EQ(error, QString()) << c.kind->name;
    }
}

// A column whose type has no name in the type table, or a source object that does not exist, gives
// an error text instead of a statement. That text is both returned and written into error.
TEST_F(StatementTextTest, CreateTableRefusesColumnsOfUnknownTypeAndMissingSources)
{
    useTarget(Access);
    CDatabaseObject *object = converter.SourceDataBase()->Objects()->Add();
    object->Name = QStringLiteral("Kunden");
    CDatabaseObjectField *field = object->Fields()->Add();
    field->Name = QStringLiteral("Seltsam");
    // Type 13 is the first type without a name in the type table.
    field->FieldType = 13;
    addColumn(target(), QStringLiteral("Seltsam"), 13)->TargetColumn = QStringLiteral("Seltsam_Ziel");

    QString error;
    const QString result = target()->GetCreateTableSQL(error, nullptr, QStringLiteral("Kunden"));
    // On failure the returned text and the error text are the same.
    EXPECT_EQ(result, error);
    // The message names the target column in German quotation marks.
    EXPECT_TRUE(error.contains(QStringLiteral("„Seltsam_Ziel“"))) << qPrintable(error);
    // The message also says which action failed and on which source field.
    EXPECT_TRUE(error.contains(QStringLiteral("Ausgeführte Aktion: Lese Feld : Seltsam"))) << qPrintable(error);
    // The generic unknown-type wording is not used in the message.
    EXPECT_FALSE(error.contains(QStringLiteral("Unbekannt oder unbestimmt")));

    // Type 128 has no name in the type table either.
    field->FieldType = 128;
    // Both the source field and the target column are changed, so the message names the type
    // number in parentheses.
    target()->Columns()->Item(vb::Variant(1))->FieldType = 128;
    EXPECT_TRUE(target()->GetCreateTableSQL(error, nullptr, QStringLiteral("Kunden")).contains(QStringLiteral("(128)")));

    // A source object that the source store does not know.
    const QString unknown = target()->GetCreateTableSQL(error, nullptr, QStringLiteral("Fehlt"));
    EXPECT_FALSE(unknown.isEmpty());
    // As with the unknown types, the returned text is also the text left in error.
    EXPECT_EQ(unknown, error);
}

} // namespace
