// Every value of a SQLite source through a run into each database target, inserted and then
// updated by key: read back, each must be what left the source, Null where it was Null.

#include "EngineFixture.h"
#include "ValueFidelity.h"
#include "converter/model/CJobItemColumn.h"
#include "converter/model/CJobItemColumns.h"
#include "platform/ado/Field.h"

using namespace enginetest;

namespace {

const QString Table = QStringLiteral("treue_werte");

struct Target
{
    const char *name;
    Kind kind;
};

class ValueFidelityTest : public EngineTest, public ::testing::WithParamInterface<Target>
{
protected:
    void TearDown() override
    {
        if (m_targetName.isEmpty())
            return;
        CDatabase &target = *m_project.DestDataBase();
        tryExecAll(target, {QStringLiteral("DROP TABLE ") + quoted(target, m_targetName)});
    }

    static QString quoted(CDatabase &store, const QString &name)
    {
        return whileOpen(store, [&] { return store.QuoteName(name); });
    }

    // What the target holds, case by case: every column of the row of each case in its
    // canonical form, the case's own column as expected and the others Null.
    void expectEveryValue(const char *mode)
    {
        CDatabase &target = *m_project.DestDataBase();
        const fidelity::Table table = whileOpen(target, [&] {
            std::unique_ptr<ado::Recordset> found(
                target.Connection()->Execute(QStringLiteral("SELECT * FROM ") + target.QuoteName(m_targetName)));
            return fidelity::readTable(*found);
        });
        const QStringList wrong = fidelity::differences(table);
        EXPECT_EQ(wrong, QStringList()) << mode << ":\n" << qPrintable(wrong.join(u'\n'));
    }

    QTemporaryDir m_targetDir;
    QString m_targetName;
};

TEST_P(ValueFidelityTest, EveryValueArrivesAsItLeftInsertedAndUpdated)
{
    CDatabase &source = *m_project.SourceDataBase();
    CDatabase &target = *m_project.DestDataBase();
    target.setDatabaseDirection(dbdTarget);
    ASSERT_EQ(configure(source, Kind::Access, m_dir, QStringLiteral("quelle.mdb")), QString());
    const QString reason = configure(target, GetParam().kind, m_targetDir, QStringLiteral("ziel.mdb"));
    if (!reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    execAll(source, fidelity::sourceStatements(Table));
    makeJobs();
    ASSERT_EQ(m_project.Jobs()->Count(), 1);
    m_targetName = job()->JobDest()->ItemObjectName();
    TearDown();

    // The engine makes the target table from the source's columns.
    RunOutcome r = run();
    EXPECT_EQ(r.result, QString()) << qPrintable(r.log);
    EXPECT_EQ(r.errorCount, 0) << qPrintable(r.log);
    expectEveryValue("insert");

    // Found by key, every row is written again over other values: Null over a text, values
    // over Null.
    QStringList clear;
    for (const fidelity::Column &column : fidelity::columns())
        clear << quoted(target, QLatin1String(column.name)) + QStringLiteral(" = NULL");
    execAll(target, {QStringLiteral("UPDATE ") + quoted(target, m_targetName) + QStringLiteral(" SET ")
                         + clear.join(QStringLiteral(", ")),
                     QStringLiteral("UPDATE ") + quoted(target, m_targetName) + QStringLiteral(" SET ")
                         + quoted(target, QStringLiteral("kurztext")) + QStringLiteral(" = 'alt' WHERE ")
                         + quoted(target, QStringLiteral("nr")) + QStringLiteral(" = 1")});
    CJob *ours = job();
    ours->DestinationUpdate = true;
    ours->JobSource()->KeyField = ours->JobSource()->Columns()->Item(vb::Variant(1))->Name;
    ours->JobDest()->KeyField = ours->JobDest()->Columns()->Item(vb::Variant(1))->TargetColumn;
    r = run();
    EXPECT_EQ(r.result, QString()) << qPrintable(r.log);
    EXPECT_EQ(r.errorCount, 0) << qPrintable(r.log);
    expectEveryValue("update");
}

INSTANTIATE_TEST_SUITE_P(Targets, ValueFidelityTest,
                         ::testing::Values(Target{"Sqlite", Kind::Access}, Target{"PostgresDsn", Kind::PostgresDsn},
                                           Target{"MySqlPage", Kind::MySql}, Target{"MariaDbDsn", Kind::MariaDbDsn},
                                           Target{"Firebird", Kind::Interbase}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
