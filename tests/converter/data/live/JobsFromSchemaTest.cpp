// Jobs, target columns and list entries made from a store's schema.

#include <QComboBox>
#include <QProgressBar>
#include <QListWidget>

#include "LiveStores.h"
#include "converter/model/CDatabaseObject.h"
#include "converter/model/CDatabaseObjectField.h"
#include "converter/model/CDatabaseObjects.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobItemColumn.h"
#include "converter/model/CJobItemColumns.h"
#include "converter/model/CJobs.h"

using namespace livetest;

namespace {

// Fixture with two Access files. The source holds two tables and a view over "orte", and the
// target holds only "orte", so the job for that table finds it already in place. Both stores are
// reloaded after the statements because the tests work from the loaded object lists, which would
// not show the new tables and view otherwise.
class JobsFromSchemaTest : public ConverterTest
{
protected:
    void SetUp() override
    {
        // openStore answers "" once the store is configured and open; any other text is a reason,
        // and since Access needs no server the test stops on it.
        ASSERT_EQ(openStore(source(), Kind::Access, QStringLiteral("quelle.mdb")), QString());
        ASSERT_EQ(openStore(target(), Kind::Access, QStringLiteral("ziel.mdb")), QString());
        // The three columns cover what the mapping test checks: a number, which takes no quote; a
        // text column named "Typ", which the target side renames; and a name with a space in it.
        exec(source(), QStringLiteral("CREATE TABLE \"Kunden Liste\" (nr INTEGER, Typ VARCHAR(10), \"Vor Name\" TEXT)"));
        exec(source(), QStringLiteral("CREATE TABLE orte (plz VARCHAR(5))"));
        exec(source(), QStringLiteral("CREATE VIEW v_orte AS SELECT plz FROM orte"));
        exec(target(), QStringLiteral("CREATE TABLE orte (plz VARCHAR(5))"));
        ASSERT_EQ(source().Reload(false, false, nullptr, nullptr), QString());
        ASSERT_EQ(target().Reload(false, false, nullptr, nullptr), QString());
    }

    // Walks the jobs by 1-based position through a Variant and matches on the source item's object
    // name. A miss records a non-fatal failure and answers nullptr, so every caller asserts before
    // using the job.
    CJob *jobFor(const QString &objectName)
    {
        for (int i = 1; i <= m_converter.Jobs()->Count(); ++i) {
            CJob *job = m_converter.Jobs()->Item(vb::Variant(i));
            if (job->JobSource()->ItemObjectName() == objectName)
                return job;
        }
        ADD_FAILURE() << "no job for " << qPrintable(objectName);
        return nullptr;
    }
};

TEST_F(JobsFromSchemaTest, OneJobPerObjectWithItsMapping)
{
    // A job made before the copy must be gone afterwards, so the count of 3 is exactly one job for
    // each object: two tables and one view.
    m_converter.Jobs()->Add()->Caption = QStringLiteral("alter Auftrag");
    source().CopyDataBaseObjectsToJobs();
    ASSERT_EQ(m_converter.Jobs()->Count(), 3) << "the old job is gone";

    CJob *kunden = jobFor(QStringLiteral("Kunden Liste"));
    ASSERT_NE(kunden, nullptr);
    EXPECT_EQ(kunden->Caption, QStringLiteral("Konvertierung der Tabelle Kunden Liste"));
    EXPECT_EQ(kunden->ObjectName, QStringLiteral("Kunden Liste"));
    EXPECT_TRUE(kunden->CancelOnError);
    EXPECT_EQ(kunden->JobSource()->JobType(), int(jitTableView));
    // The space in the table name becomes an underscore on the target side, and CreateTable is set
    // because the target has no such table.
    EXPECT_EQ(kunden->JobDest()->ItemObjectName(), QStringLiteral("Kunden_Liste"));
    EXPECT_TRUE(kunden->JobDest()->CreateTable);

    CJobItemColumns *sourceColumns = kunden->JobSource()->Columns();
    CJobItemColumns *targetColumns = kunden->JobDest()->Columns();
    ASSERT_EQ(sourceColumns->Count(), 3);
    ASSERT_EQ(targetColumns->Count(), 3);
    // The source side keeps the source's names, by which the mapping offers the columns and
    // the job reads them; only the target's columns take names that every target can hold.
    const CJobItemColumn *typSource = sourceColumns->Item(vb::Variant(2));
    // Item 2 is "Typ", the second column of the CREATE statement; it takes "'" as a text column.
    EXPECT_EQ(typSource->SourceColumn, QStringLiteral("Typ"));
    EXPECT_EQ(typSource->TargetColumn, QStringLiteral("Typ"));
    EXPECT_EQ(typSource->DisplayName, QStringLiteral("Typ"));
    EXPECT_EQ(typSource->Quote, QStringLiteral("'"));
    const CJobItemColumn *typTarget = targetColumns->Item(vb::Variant(2));
    EXPECT_EQ(typTarget->SourceColumn, QStringLiteral("Typ"));
    // The target names differ by column: "Typ" becomes "TYP_Field" and "Vor Name" becomes
    // "Vor_Name", while SourceColumn still holds the source's own name.
    EXPECT_EQ(typTarget->TargetColumn, QStringLiteral("TYP_Field"));
    const CJobItemColumn *vorName = targetColumns->Item(vb::Variant(3));
    EXPECT_EQ(vorName->Name, QStringLiteral("Vor Name"));
    EXPECT_EQ(vorName->SourceColumn, QStringLiteral("Vor Name"));
    EXPECT_EQ(vorName->TargetColumn, QStringLiteral("Vor_Name"));
    EXPECT_EQ(sourceColumns->Item(vb::Variant(3))->DisplayName, QStringLiteral("Vor Name"));
    // Column 1 is nr INTEGER.
    EXPECT_EQ(targetColumns->Item(vb::Variant(1))->Quote, QString()) << "numbers are not quoted";

    CJob *orte = jobFor(QStringLiteral("orte"));
    ASSERT_NE(orte, nullptr);
    // "orte" exists in both stores.
    EXPECT_FALSE(orte->JobDest()->CreateTable) << "the target has the table already";
    CJob *view = jobFor(QStringLiteral("v_orte"));
    ASSERT_NE(view, nullptr);
    // The caption says "Tabelle" for a table and "View" for a view.
    EXPECT_EQ(view->Caption, QStringLiteral("Konvertierung der View v_orte"));
}

TEST_F(JobsFromSchemaTest, ColumnsNotReadYetAreReadForTheMapping)
{
    // As after loading a project file: the objects are known, their columns are not.
    for (CDatabaseObject *object : source().Objects()->Objects())
        object->Fields()->Clear();
    // Without Fields the copy must read the columns from the store itself, or both column counts
    // would be 0.
    source().CopyDataBaseObjectsToJobs();
    CJob *kunden = jobFor(QStringLiteral("Kunden Liste"));
    ASSERT_NE(kunden, nullptr);
    EXPECT_EQ(kunden->JobSource()->Columns()->Count(), 3);
    EXPECT_EQ(kunden->JobDest()->Columns()->Count(), 3);
}

TEST_F(JobsFromSchemaTest, EmptySchemaLeavesNoJobs)
{
    m_converter.Jobs()->Add();
    source().Objects()->Clear();
    // With no objects, the copy still empties the list, so the job added beforehand is dropped as
    // well.
    source().CopyDataBaseObjectsToJobs();
    EXPECT_EQ(m_converter.Jobs()->Count(), 0);
}

TEST_F(JobsFromSchemaTest, TargetColumnsFromTheTargetsFirstObject)
{
    CJob *job = m_converter.Jobs()->Add();
    job->Caption = QStringLiteral("Orte");
    job->JobDest()->Columns()->Add()->Name = QStringLiteral("alt");
    QProgressBar bar;
    // The target's first and only object is "orte". Its single column replaces the stale "alt"
    // entry, the bar's maximum becomes that column count of 1, and the bar ends hidden.
    target().CopyOutlookObjectsToTargetJobs(job, false, &bar);
    ASSERT_EQ(job->JobDest()->Columns()->Count(), 1);
    EXPECT_EQ(job->JobDest()->Columns()->Item(vb::Variant(1))->TargetColumn, QStringLiteral("plz"));
    EXPECT_EQ(bar.maximum(), 1);
    EXPECT_FALSE(bar.isVisible());

    CDatabase empty;
    CJob *other = m_converter.Jobs()->Add();
    other->JobDest()->Columns()->Add();
    // A default CDatabase has no objects, so the job keeps its one column; a null progress bar is
    // accepted.
    empty.CopyOutlookObjectsToTargetJobs(other, false, nullptr);
    EXPECT_EQ(other->JobDest()->Columns()->Count(), 1) << "an empty schema leaves the job alone";
}

TEST_F(JobsFromSchemaTest, ObjectListsCarryTheObjectsIndex)
{
    // A gap in the positions: the entry data is the object's Index, not its position.
    source().Objects()->Remove(vb::Variant(1));
    QComboBox combo;
    combo.addItem(QStringLiteral("alt"));
    // After the removal "orte" sits at position 1. jitTableView lists the table but not the view,
    // and the old "alt" entry is cleared first.
    source().DatabaseObjectsToList(&combo, jitTableView);
    ASSERT_EQ(combo.count(), 1);
    const CDatabaseObject *orte = source().Objects()->Item(vb::Variant(1));
    EXPECT_EQ(combo.itemText(0), orte->Name);
    // The Index is kept apart from the object's current position in the list.
    EXPECT_EQ(combo.itemData(0).toInt(), orte->Index);

    QListWidget list;
    // jitUndefined lists every object. The next call refills the list rather than appending to it,
    // so the count drops to 1.
    source().DatabaseObjectsToList(&list, jitUndefined);
    EXPECT_EQ(list.count(), source().Objects()->Count());
    source().DatabaseObjectsToList(&list, jitUDFView);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("v_orte"));
}

} // namespace
