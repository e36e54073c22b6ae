/*
 * Tests the converter's lists (jobs, logs, columns, filters and script modules) through their
 * VB-style collection interface: adding, removing, moving and inserting items, looking them up by
 * position or by string key, and the VB error numbers raised for unknown positions. The job
 * fixture's order() helper reads the list back after each change and checks that every job's Index
 * and Key match its position, so each call also verifies the renumbering. A last test checks how
 * long Clone copies of model objects live.
 */
#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CDatabaseObject.h"
#include "converter/model/CDatabaseObjectField.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobItemColumn.h"
#include "converter/model/CJobItemColumns.h"
#include "converter/model/CJobItemFilters.h"
#include "converter/model/CJobs.h"
#include "converter/model/CLogs.h"
#include "converter/model/CScriptModules.h"
#include "platform/vb/Error.h"

#include "converter/QtTestPrinters.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <functional>
#include <memory>

namespace {

// Runs the call and returns the number of any vb::Error it throws, or 0 if it returns normally;
// other exception types pass through to the test.
int vbErrorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const vb::Error &error) {
        return error.number();
    }
    return 0;
}

class JobListTest : public ::testing::Test
{
protected:
    // Jobs named A, B, C ... in list order.
    void addJobs(const QString &captions)
    {
        // Each character becomes the caption of one new job appended with Add, so "ABC" gives
        // three jobs in that order.
        for (const QChar c : captions)
            jobs()->Add()->Caption = QString(c);
    }

    // Walks positions 1 to Count and expects each job's Index to equal its position, its Key to be
    // that number as text, and a lookup by that key to return the same job; returns the captions
    // joined, e.g. "AC" after removing B from "ABC".
    QString order() const
    {
        QString text;
        for (int i = 1; i <= jobs()->Count(); ++i) {
            CJob *job = jobs()->Item(i);
            EXPECT_EQ(job->Index, i);
            EXPECT_EQ(job->Key, QString::number(i));
            EXPECT_EQ(jobs()->Item(vb::Variant(QString::number(i))), job);
            text += job->Caption;
        }
        return text;
    }

    CJobs *jobs() const { return converter.Jobs(); }

    CConverter converter;
};

TEST_F(JobListTest, AddNumbersAndCountsEnabledJobs)
{
    // A fresh job is numbered 1, hangs under the converter, and counts as enabled.
    CJob *job = jobs()->Add();
    EXPECT_EQ(job->Index, 1);
    EXPECT_EQ(job->Key, QStringLiteral("1"));
    EXPECT_EQ(job->Converter(), &converter);
    EXPECT_EQ(job->JobSource()->Converter(), &converter);
    EXPECT_EQ(jobs()->JobsEnabled(), 1);

    addJobs(QStringLiteral("BC"));
    jobs()->DeSelectAll();
    EXPECT_EQ(jobs()->JobsEnabled(), 0);
    EXPECT_EQ(jobs()->JobsDisabled(), 3);
    jobs()->SelectAll();
    EXPECT_EQ(jobs()->JobsEnabled(), 3);
}

TEST_F(JobListTest, RemoveRenumbersSoThatAddSucceeds)
{
    addJobs(QStringLiteral("ABC"));
    // Removing position 2 renumbers C to index 2 and key "2", so the next Add takes index 3
    // without clashing with C's old key "3".
    jobs()->Remove(vb::Variant(2));
    EXPECT_EQ(order(), QStringLiteral("AC"));
    CJob *added = jobs()->Add();
    added->Caption = QStringLiteral("D");
    EXPECT_EQ(added->Index, 3);
    EXPECT_EQ(order(), QStringLiteral("ACD"));
    jobs()->Remove(vb::Variant(QStringLiteral("1")));
    EXPECT_EQ(order(), QStringLiteral("CD"));
}

TEST_F(JobListTest, MoveJobPutsTheJobAtTheTargetPosition)
{
    struct Case { int from; int to; const char *expected; };
    // Worked cases on "ABC": 2 to 3 gives "ACB", and 3 to 1 gives "CAB". A target past the end (9)
    // puts the job last, a target of 0 puts it first, and an unknown source (7) leaves the list
    // unchanged.
    const Case cases[] = {{2, 3, "ACB"}, {3, 1, "CAB"}, {1, 9, "BCA"}, {2, 0, "BAC"}, {7, 1, "ABC"}};
    for (const Case &c : cases) {
        jobs()->Clear();
        addJobs(QStringLiteral("ABC"));
        jobs()->MoveJob(c.from, c.to);
        EXPECT_EQ(order(), QString::fromLatin1(c.expected)) << c.from << " -> " << c.to;
    }
}

TEST_F(JobListTest, InsertAfterAPositionAndFirstForZero)
{
    addJobs(QStringLiteral("AB"));
    // NewJob numbers the job as Count + 1 but does not add it, so Count stays 2 until Insert.
    CJob *job = jobs()->NewJob();
    EXPECT_EQ(job->Index, 3);
    EXPECT_EQ(jobs()->Count(), 2);
    job->Caption = QStringLiteral("x");
    jobs()->Insert(job, vb::Variant(1));
    EXPECT_EQ(order(), QStringLiteral("AxB"));

    CJob *first = jobs()->NewJob();
    first->Caption = QStringLiteral("0");
    jobs()->Insert(first, vb::Variant(0));
    EXPECT_EQ(order(), QStringLiteral("0AxB"));

    // An empty list also accepts an insert at 0.
    CJob *intoEmpty = nullptr;
    {
        CConverter other;
        intoEmpty = other.Jobs()->NewJob();
        other.Jobs()->Insert(intoEmpty, vb::Variant(0));
        EXPECT_EQ(other.Jobs()->Count(), 1);
        EXPECT_EQ(other.Jobs()->Item(1), intoEmpty);
    }

    CJob *outside = jobs()->NewJob();
    // A position past the end raises SubscriptOutOfRange, and inserting a job that is already in
    // the list raises InvalidProcedureCall; neither changes the order.
    EXPECT_EQ(vbErrorOf([&] { jobs()->Insert(outside, vb::Variant(9)); }), vb::SubscriptOutOfRange);
    EXPECT_EQ(vbErrorOf([&] { jobs()->Insert(jobs()->Item(vb::Variant(2)), vb::Variant(3)); }),
              vb::InvalidProcedureCall);
    EXPECT_EQ(order(), QStringLiteral("0AxB"));
}

TEST_F(JobListTest, NewJobTakesTheItemTypeOfTheSourceStore)
{
    const struct { int store; int item; } cases[] = {
        {dbtOutlook, jitOutlook}, {dbtExcel, jitExcel}, {dbtText, jitText}, {dbtXML, jitXML}, {dbtSQLServer, jitTableView}};
    for (const auto &c : cases) {
        converter.SourceDataBase()->setDatabaseType(c.store);
        CJob *job = jobs()->NewJob();
        EXPECT_EQ(job->JobSource()->JobType(), c.item);
        EXPECT_EQ(job->JobDest()->JobType(), c.item);
        // NewJob never added the job to the list, so the test deletes it itself and Count stays 0.
        delete job;
    }
    EXPECT_EQ(jobs()->Count(), 0);
}

TEST_F(JobListTest, UnknownPositionsRaiseTheCollectionErrors)
{
    addJobs(QStringLiteral("AB"));
    EXPECT_EQ(vbErrorOf([&] { jobs()->Item(vb::Variant(0)); }), vb::SubscriptOutOfRange);
    // A number is checked as a position, but a string is looked up as a key: an unknown key raises
    // InvalidProcedureCall instead of SubscriptOutOfRange.
    EXPECT_EQ(vbErrorOf([&] { jobs()->Item(vb::Variant(QStringLiteral("9"))); }), vb::InvalidProcedureCall);
    EXPECT_EQ(vbErrorOf([&] { jobs()->Remove(vb::Variant(3)); }), vb::SubscriptOutOfRange);
    EXPECT_EQ(order(), QStringLiteral("AB"));
}

TEST_F(JobListTest, RenameTargetObjectMatchesTrimmedWithoutCase)
{
    addJobs(QStringLiteral("AB"));
    jobs()->Item(1)->JobDest()->setItemObjectName(QStringLiteral("Kunden"));
    jobs()->Item(2)->JobDest()->setItemObjectName(QStringLiteral("Orte"));
    // " KUNDEN " matches "Kunden" after trimming and ignoring case; the job whose target is "Orte"
    // is left alone.
    jobs()->RenameTargetObject(QStringLiteral(" KUNDEN "), QStringLiteral("Kunden_neu"));
    EXPECT_EQ(jobs()->Item(1)->JobDest()->ItemObjectName(), QStringLiteral("Kunden_neu"));
    EXPECT_EQ(jobs()->Item(2)->JobDest()->ItemObjectName(), QStringLiteral("Orte"));
    EXPECT_EQ(jobs()->FindJobByObjectName(QStringLiteral("orte"), false), jobs()->Item(2));
}

// The lists that number only when adding must not refuse an item after a removal.
template<typename List>
void expectAddAfterRemoveWorks(List &list)
{
    list.Add();
    list.Add();
    list.Add();
    list.Remove(vb::Variant(1));
    auto *added = list.Add();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(added->Key, QString::number(added->Index));
    EXPECT_EQ(list.Item(vb::Variant(added->Key)), added);
    // The others kept their numbers.
    EXPECT_EQ(list.Item(vb::Variant(1))->Key, QStringLiteral("2"));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    // Clear restarts the numbering at "1".
    EXPECT_EQ(list.Add()->Key, QStringLiteral("1"));
}

TEST(CollectionTest, AddAfterRemoveNeverCollides)
{
    CLogs logs;
    expectAddAfterRemoveWorks(logs);
    CJobItemColumns columns;
    expectAddAfterRemoveWorks(columns);
    CJobItemFilters filters;
    expectAddAfterRemoveWorks(filters);
    CScriptModules modules;
    expectAddAfterRemoveWorks(modules);
}

TEST(CollectionTest, EventLogEntriesByPositionAndKey)
{
    CLogs logs;
    logs.Clear();
    EXPECT_EQ(logs.Count(), 0);
    logs.AddLog(QString());
    logs.AddLog(QStringLiteral("zwei"));
    logs.AddLog(QStringLiteral("drei"));
    // An empty message is stored as an entry of its own.
    EXPECT_EQ(logs.Item(vb::Variant(1))->Message, QString());
    EXPECT_EQ(logs.Item(vb::Variant(2)), logs.Item(vb::Variant(QStringLiteral("2"))));
    EXPECT_EQ(logs.Item(vb::Variant(2))->Index, 2);
    EXPECT_EQ(vbErrorOf([&] { logs.Item(vb::Variant(0)); }), vb::SubscriptOutOfRange);
    logs.Clear();
    EXPECT_EQ(logs.Count(), 0);
}

} // namespace

// A copy that a member makes for a script has no other owner: it lives while the project
// (the topmost object above its maker) does and goes with it, unless a list adopted it.
TEST(CopiesForScripts, LiveWithTheirMakersProjectUnlessAListAdoptsThem)
{
    // Each maker parents an original to keeper and returns that original's Clone, which has no
    // parent of its own.
    const std::vector<std::pair<const char *, std::function<QObject *(QObject &keeper)>>> makers = {
        {"field", [](QObject &keeper) { return (new CDatabaseObjectField(&keeper))->Clone(); }},
        {"object", [](QObject &keeper) { return (new CDatabaseObject(&keeper))->Clone(); }},
        {"column", [](QObject &keeper) { return (new CJobItemColumn(&keeper))->Clone(); }},
    };
    for (const auto &[name, make] : makers) {
        SCOPED_TRACE(name);
        auto keeper = std::make_unique<QObject>();
        // A QPointer turns null when its object is destroyed, which lets the test see whether the
        // copy outlived keeper.
        QPointer<QObject> loose = make(*keeper);
        QPointer<QObject> adopted = make(*keeper);
        QObject list;
        adopted->setParent(&list);
        ASSERT_TRUE(loose);
        EXPECT_EQ(loose->parent(), nullptr);
        // Destroying keeper destroys the original and also the parentless copy, while the copy
        // moved under list survives.
        keeper.reset();
        EXPECT_FALSE(loose);
        EXPECT_TRUE(adopted);
    }
}
