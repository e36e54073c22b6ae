/*
 * Tests job and job item behaviour: which validation rule fails first, the language of new jobs,
 * the defaults after Clear, and the names of trigger types. It also covers copying columns into
 * identifier-safe target names, lookups that ignore case and surrounding blanks, the choice of key
 * quote by column type, switching an item's database, loading an item from XML that contains
 * comments and text, and building filter text by field type. The fixture builds a job that passes
 * every rule. Each case of the table test calls SetUp again and then changes one thing about that
 * job.
 */
#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobItemColumns.h"
#include "converter/model/CJobItemFilters.h"
#include "converter/model/CJobs.h"
#include "converter/model/CXMLADO.h"

#include <QComboBox>
#include <functional>
#include "converter/QtTestPrinters.h"

#include <gtest/gtest.h>

namespace {

class JobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A new job is added on every SetUp call, and job always points at the newest one.
        job = converter.Jobs()->Add();
        // A job that passes every rule.
        job->ObjectName = QStringLiteral("Kunden");
        job->JobSource()->setItemObjectName(QStringLiteral("Kunden"));
        // Both items need an object name and at least one column, or CheckValidate reports them as
        // missing.
        job->JobSource()->Columns()->Add()->Name = QStringLiteral("Nr");
        job->JobDest()->setItemObjectName(QStringLiteral("Ziel"));
        job->JobDest()->Columns()->Add()->Name = QStringLiteral("Nr");
        // A non-empty script satisfies the rule that reports a missing script.
        job->Script = QStringLiteral("Sub drConvertMain()\r\nEnd Sub");
    }

    CConverter converter;
    CJob *job = nullptr;
};

TEST_F(JobTest, CheckValidateStopsAtTheFirstFailingRule)
{
    struct Case
    {
        const char *name;
        std::function<void(CJob *)> change;
        const char *message; // nullptr: passes
    };
    // Each case changes the valid job in one way and expects the message of the first rule that
    // fails. Without updating, the user-defined search needs no script, and with a project in
    // JScript a job language of 0 passes, so any language other than VBScript counts as JScript.
    const Case cases[] = {
        {"valid", [](CJob *) {}, nullptr},
        {"no job object name", [](CJob *j) { j->ObjectName.clear(); }, "Quelle: Objektname fehlt"},
        {"no source object", [](CJob *j) { j->JobSource()->setItemObjectName(QString()); }, "Quelle: Objektname fehlt"},
        {"no source columns", [](CJob *j) { j->JobSource()->Columns()->Clear(); }, "Quelle: Spalten fehlen"},
        {"no target object", [](CJob *j) { j->JobDest()->setItemObjectName(QString()); }, "Ziel: Objektname fehlt"},
        {"no target columns", [](CJob *j) { j->JobDest()->Columns()->Clear(); }, "Ziel: Keine Spalten definiert"},
        {"update without keys", [](CJob *j) { j->DestinationUpdate = true; }, "DB-Update: Verbindungsfelder fehlen"},
        {"update with keys",
         [](CJob *j) {
             j->DestinationUpdate = true;
             j->JobSource()->KeyField = QStringLiteral("Nr");
             j->JobDest()->KeyField = QStringLiteral("Nr");
         },
         nullptr},
        {"user search without script",
         [](CJob *j) {
             j->DestinationUpdate = true;
             j->JobDest()->DestinationFilterUserDefined = true;
         },
         "DB-Update: Benutzerdefiniertes Script fehlt"},
        {"keys ignored without update", [](CJob *j) { j->JobDest()->DestinationFilterUserDefined = true; }, nullptr},
        {"no script", [](CJob *j) { j->Script.clear(); }, "Script: Kein Script definiert"},
        {"job in JScript, project in VBScript", [](CJob *j) { j->ScriptLanguage = sclJavaScript; },
         "Script: Java-Script passt nicht zur Projektsprache VB-Script"},
        {"job in VBScript, project in JScript", [](CJob *j) { j->Converter()->ScriptLanguage = sclJavaScript; },
         "Script: VB-Script passt nicht zur Projektsprache Java-Script"},
        {"every language but VBScript is JScript",
         [](CJob *j) {
             j->Converter()->ScriptLanguage = sclJavaScript;
             j->ScriptLanguage = 0;
         },
         nullptr},
        {"filtered without filters", [](CJob *j) { j->JobSource()->Filtered = true; }, "Filter: Keine Filter definiert"},
        {"filtered with a filter",
         [](CJob *j) {
             j->JobSource()->Filtered = true;
             j->JobSource()->Filters()->Add();
         },
         nullptr},
    };
    for (const Case &c : cases) {
        // One case changes the project's language, so it is set back to VBScript before each case.
        converter.ScriptLanguage = sclVBScript;
        SetUp();
        // When validation passes, ValidateError keeps this old text, which shows that success does
        // not clear it.
        job->ValidateError = QStringLiteral("alt");
        c.change(job);
        const vb::Variant result = job->CheckValidate();
        EXPECT_EQ(job->Validate, c.message == nullptr) << c.name;
        // CheckValidate returns the same Boolean it stores in Validate.
        EXPECT_TRUE(result.isIdenticalTo(vb::Variant(c.message == nullptr))) << c.name;
        EXPECT_EQ(job->ValidateError, c.message ? QString::fromUtf8(c.message) : QStringLiteral("alt")) << c.name;
    }
}

// The run compiles all code of a project in its language, so every job the list makes
// speaks it, whether it joins the list at once or only once the editor confirms it.
TEST_F(JobTest, NewJobsTakeTheProjectsLanguage)
{
    for (const int language : {int(sclJavaScript), int(sclVBScript)}) {
        converter.ScriptLanguage = language;
        // The language must be set on jobs made by Add as well as by NewJob.
        EXPECT_EQ(converter.Jobs()->Add()->ScriptLanguage, language);
        EXPECT_EQ(converter.Jobs()->NewJob()->ScriptLanguage, language);
    }
}

TEST_F(JobTest, ClearGivesTheDefaultsAndTriggerNames)
{
    // Before Clear, a job made directly reports its trigger type as Undefined.
    auto *fresh = new CJob(&converter);
    EXPECT_EQ(fresh->TriggerTypeToString(), QStringLiteral("Undefined"));
    fresh->Cancel = true;
    fresh->Clear();
    EXPECT_TRUE(fresh->Enabled);
    EXPECT_EQ(fresh->TriggerType, ttOnConvert);
    EXPECT_EQ(fresh->JobType, jtDBOperation);
    // Cancel survives Clear, while Enabled, TriggerType and JobType get their defaults.
    EXPECT_TRUE(fresh->Cancel);
    const char *names[] = {"OnProjectStart", "OnProjectEnd", "OnConvertStart", "OnConvert",
                           "OnConvertEnd",   "OnJobStart",   "OnJobEnd"};
    for (int t = 1; t <= 7; ++t) {
        fresh->TriggerType = t;
        EXPECT_EQ(fresh->TriggerTypeToString(), QString::fromLatin1(names[t - 1]));
    }
    // Trigger types 1 to 7 have names, and 8 falls outside them back to Undefined.
    fresh->TriggerType = 8;
    EXPECT_EQ(fresh->TriggerTypeToString(), QStringLiteral("Undefined"));
}

TEST_F(JobTest, CopyColumnsClonesWithIdentifierTargetNames)
{
    CJobItemColumn *column = job->JobSource()->Columns()->Item(vb::Variant(1));
    column->TargetColumn = QStringLiteral("Kunde (alt)");
    column->DisplayName = QStringLiteral("Straße Nr.");
    column->SourceColumn = QStringLiteral("Straße Nr.");
    job->JobSource()->Columns()->Add()->Name = QStringLiteral("Zweite");
    // A source column keeps its own name, which a target column does not take as it is.
    CJobItemColumn *typ = job->JobSource()->Columns()->Add();
    // The name typ is expected to come out as TYP_Field in the target column.
    typ->Name = typ->TargetColumn = typ->DisplayName = typ->SourceColumn = QStringLiteral("typ");
    // Expected conversions: "Kunde (alt)" becomes Kunde__alt and "Straße Nr." becomes Strasse_Nr.
    // SourceColumn keeps the original text.
    job->CopyColumns(true);

    CJobItemColumns *target = job->JobDest()->Columns();
    ASSERT_EQ(target->Count(), 3);
    EXPECT_EQ(target->Item(vb::Variant(3))->TargetColumn, QStringLiteral("TYP_Field"));
    EXPECT_EQ(target->Item(vb::Variant(3))->DisplayName, QStringLiteral("TYP_Field"));
    EXPECT_EQ(target->Item(vb::Variant(3))->SourceColumn, QStringLiteral("typ"));
    EXPECT_EQ(target->Item(vb::Variant(1))->TargetColumn, QStringLiteral("Kunde__alt"));
    EXPECT_EQ(target->Item(vb::Variant(1))->DisplayName, QStringLiteral("Strasse_Nr"));
    EXPECT_EQ(target->Item(vb::Variant(1))->SourceColumn, QStringLiteral("Straße Nr."));
    // Looking the item up with the text "2" finds the second copied column.
    EXPECT_EQ(target->Item(vb::Variant(QStringLiteral("2")))->Name, QStringLiteral("Zweite"));
    // The target column is a new object, not the source column.
    EXPECT_NE(target->Item(vb::Variant(1)), column);

    // With no source columns, copying leaves the target with no columns either.
    job->JobSource()->Columns()->Clear();
    job->CopyColumns(true);
    EXPECT_EQ(job->JobDest()->Columns()->Count(), 0);
}

TEST_F(JobTest, ColumnLookupsAndTypes)
{
    CJobItem *item = job->JobSource();
    CJobItemColumn *column = item->Columns()->Item(vb::Variant(1));
    column->TargetColumn = QStringLiteral("ZielNr");
    column->SourceColumn = QStringLiteral("QuellNr");
    column->FieldType = 3;
    // Lookups ignore letter case and the blanks around the name, so "  nR " finds Nr.
    EXPECT_EQ(item->ColumnByName(QStringLiteral("  nR ")), column);
    EXPECT_EQ(item->ColumnByTargetName(QStringLiteral("zielnr")), column);
    EXPECT_EQ(item->ColumnBySourceName(QStringLiteral("QUELLNR")), column);
    EXPECT_EQ(item->ColumnByName(QStringLiteral("fehlt")), nullptr);
    EXPECT_EQ(item->GetColumnFieldType(QStringLiteral("Nr")), 3);
    // For a column that is not found, GetColumnFieldType gives 13.
    EXPECT_EQ(item->GetColumnFieldType(QStringLiteral("fehlt")), 13);

    QComboBox list;
    list.addItem(QStringLiteral("alt"));
    // The list loses its old entry and gets an empty first entry followed by each column name.
    item->ColumnsToList(&list, true);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.itemText(0), QString());
    EXPECT_EQ(list.itemText(1), QStringLiteral("Nr"));
}

TEST_F(JobTest, KeyFieldBracketsFollowTheKeyColumnsType)
{
    CJobItem *source = job->JobSource();
    CJobItem *dest = job->JobDest();
    source->Columns()->Item(vb::Variant(1))->FieldType = 3;
    dest->Columns()->Item(vb::Variant(1))->FieldType = 200;
    source->KeyField = QStringLiteral(" nr ");
    source->KeyFieldBracket = QStringLiteral("'");
    dest->KeyField = QStringLiteral("NR");
    // The quote follows the type of the key column: the source key, of type 3, gets none, and the
    // target key, of type 200, gets an apostrophe. " nr " and "NR" are found despite their case
    // and blanks.
    job->UpdateKeyFieldBrackets();
    EXPECT_EQ(source->KeyFieldBracket, QString());
    EXPECT_EQ(dest->KeyFieldBracket, QStringLiteral("'"));

    // A key column the item does not know is of no determined type; without a key field
    // the quote stays.
    dest->KeyField = QStringLiteral("fehlt");
    source->KeyField.clear();
    source->KeyFieldBracket = QStringLiteral("'");
    job->UpdateKeyFieldBrackets();
    EXPECT_EQ(dest->KeyFieldBracket, QString());
    EXPECT_EQ(source->KeyFieldBracket, QStringLiteral("'"));
}

TEST_F(JobTest, ItemStoreRuleAndClear)
{
    CJobItem *source = job->JobSource();
    CJobItem *dest = job->JobDest();
    EXPECT_EQ(source->Database(), converter.SourceDataBase());
    EXPECT_EQ(dest->Database(), converter.DestDataBase());

    dest->KeyFieldBracket = QStringLiteral("'");
    auto *own = new CDatabase;
    own->setConverter(&converter);
    // Switching to the item's own database clears its object name and columns.
    dest->ChangeDataBase(own, false, nullptr, nullptr);
    dest->LastErrorNumber = 5;
    EXPECT_TRUE(dest->DifferentDataBase());
    EXPECT_EQ(dest->Database(), own);
    EXPECT_EQ(dest->ItemObjectName(), QString());
    EXPECT_EQ(dest->Columns()->Count(), 0);

    CConverter other;
    // Changing the job's converter also changes the converter of the item's own database and of
    // its columns.
    job->setConverter(&other);
    EXPECT_EQ(own->Converter(), &other);
    EXPECT_EQ(dest->Columns()->Converter(), &other);
    job->setConverter(&converter);

    // Clear keeps the key quote, the error number and the own database, and sets the job type back
    // to jitTableView. Only ClearError resets the error number.
    dest->Clear();
    EXPECT_EQ(dest->KeyFieldBracket, QStringLiteral("'"));
    EXPECT_EQ(dest->LastErrorNumber, 5);
    EXPECT_TRUE(dest->DifferentDataBase());
    EXPECT_EQ(dest->JobType(), jitTableView);
    dest->ClearError();
    EXPECT_EQ(dest->LastErrorNumber, 0);
}

TEST_F(JobTest, ItemLoadSkipsCommentsAndTextBetweenElements)
{
    // A document as a hand-edited file gives it, comments and text kept.
    pugi::xml_document &doc = *converter.document();
    pugi::xml_node item = doc.append_child("ITEMSOURCE");
    item.append_child(pugi::node_comment).set_value("die Anweisung folgt");
    item.append_child(pugi::node_pcdata).set_value("\n\t");
    // The test expects the [EQ] inside the CDATA to load as =.
    item.append_child("SQL").append_child(pugi::node_cdata).set_value("SELECT [EQ] 1");
    pugi::xml_node columns = item.append_child("JOBITEMCOLUMNS");
    columns.append_child(pugi::node_comment).set_value("keine Spalte");
    columns.append_child(pugi::node_pcdata).set_value("  ");
    columns.append_child("JOBITEMCOLUMN").append_attribute("NAME") = "Nr";
    pugi::xml_node filters = item.append_child("JOBITEMFILTERS");
    filters.append_child(pugi::node_comment).set_value("kein Filter");
    filters.append_child("FILTER").append_attribute("COLUMN") = "Nr";

    CJobItem *target = job->JobSource();
    target->Clear();
    // An empty return text means the load succeeded. The comments and the text between elements
    // count as neither columns nor filters.
    EXPECT_EQ(target->Load(QString(), item), QString());
    EXPECT_EQ(target->SQL, QStringLiteral("SELECT = 1"));
    ASSERT_EQ(target->Columns()->Count(), 1);
    EXPECT_EQ(target->Columns()->Item(vb::Variant(1))->Name, QStringLiteral("Nr"));
    ASSERT_EQ(target->Filters()->Count(), 1);
    EXPECT_EQ(target->Filters()->Item(vb::Variant(1))->Column, QStringLiteral("Nr"));
}

TEST(FilterTest, GetFilterQuotesByType)
{
    struct Case { int fieldType; int filterType; const char *value; const char *expected; };
    // Text types wrap a LIKE value in % signs and keep an already quoted value as it is. Numbers
    // and the date types 7 and 133 are written as given, while type 135 is put between
    // apostrophes. Unknown filter types 0 and 12, as well as jftNone, give empty text.
    const Case cases[] = {
        {200, jftLike, "Mei", " LIKE '%Mei%'"},
        {200, jftNotLike, "Mei", " NOT LIKE '%Mei%'"},
        {200, jftEqual, "'Meier'", " = 'Meier'"},
        {3, jftGreaterEqual, "100", " >= 100"},
        {7, jftLess, "#01.01.2004#", " < #01.01.2004#"},
        {133, jftLess, "#01.01.2004#", " < #01.01.2004#"},
        {135, jftLess, "#01.01.2004#", " < '#01.01.2004#'"},
        {3, jftNotEqual, "5", " <> 5"},
        {3, jftLess, "5", " < 5"},
        {3, jftLessEqual, "5", " <= 5"},
        {3, jftGreater, "5", " > 5"},
        {13, jftNone, "x", ""},
        {200, 0, "x", ""},
        {200, 12, "x", ""},
    };
    for (const Case &c : cases) {
        CJobItemFilter filter;
        filter.FieldType = c.fieldType;
        filter.FilterType = c.filterType;
        filter.Value = QString::fromLatin1(c.value);
        EXPECT_EQ(filter.GetFilter(), QString::fromLatin1(c.expected)) << c.fieldType << "/" << c.filterType;
        // Building the filter must not change Value.
        EXPECT_EQ(filter.Value, QString::fromLatin1(c.value));
    }
    CJobItemFilter fresh;
    // A filter that was never set up gives an empty filter.
    EXPECT_EQ(fresh.GetFilter(), QString());
}

} // namespace
