// Every value of a SQLite source through a run into each database target, inserted and then
// updated by key, by a conversion in VBScript and in JScript: read back, each must be what
// left the source, Null where it was Null, or what the record's script made of it; a truth
// value must also be what the store's own comparison with TRUE or FALSE finds.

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

class ValueFidelityTest : public EngineTest, public ::testing::WithParamInterface<std::tuple<Target, int>>
{
protected:
    Kind kind() const { return std::get<0>(GetParam()).kind; }
    int language() const { return std::get<1>(GetParam()); }

    void TearDown() override
    {
        if (m_targetName.isEmpty())
            return;
        CDatabase &target = *m_project.DestDataBase();
        tryExecAll(target, {QStringLiteral("DROP TABLE ") + quoted(target, m_targetName)});
    }

    // Firebird's Qt driver decodes CHAR and VARCHAR columns itself and drops a U+FEFF at the
    // start of a text (the README says so): such a value is not read back as it is.
    bool readBackLoses(const fidelity::Case &c, const fidelity::Column &column) const
    {
        return kind() == Kind::Interbase && column.valueClass == fidelity::ValueClass::Text && c.column
               && qstrcmp(c.column, column.name) == 0 && c.expected.startsWith(QStringLiteral("[\uFEFF"));
    }

    // A JScript conversion carries a time as a JavaScript Date, which has milliseconds;
    // Firebird keeps ten thousandths of a second.
    fidelity::TimesKept timesKept() const
    {
        if (language() != sclVBScript)
            return fidelity::TimesKept::ToTheMillisecond;
        return kind() == Kind::Interbase ? fidelity::TimesKept::ToTheTenThousandth : fidelity::TimesKept::AsTheyAre;
    }

    // What the target holds, case by case: every column of the row of each case in its
    // canonical form, the case's own column as expected and the others Null. A value that
    // is not read back as it is must still be what the store holds.
    void expectEveryValue(const char *mode)
    {
        CDatabase &target = *m_project.DestDataBase();
        QStringList held;
        const fidelity::Table table = whileOpen(target, [&] {
            const QString name = target.QuoteName(m_targetName);
            std::unique_ptr<ado::Recordset> found(
                target.Connection()->Execute(QStringLiteral("SELECT * FROM ") + name));
            for (qsizetype i = 0; i < fidelity::cases().size(); ++i) {
                const fidelity::Case &c = fidelity::cases().at(i);
                const QString condition =
                    fidelity::storeCondition(c, [&](const QString &column) { return target.QuoteName(column); });
                if (condition.isEmpty())
                    continue;
                std::unique_ptr<ado::Recordset> count(target.Connection()->Execute(
                    QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3 AND %4")
                        .arg(name, target.QuoteName(QStringLiteral("nr")))
                        .arg(fidelity::number(i))
                        .arg(condition)));
                if (vb::CLng(count->value(0)) != 1) {
                    held << QStringLiteral("%1 (%2): nicht gefunden mit %3")
                                .arg(fidelity::number(i))
                                .arg(QLatin1String(c.label), condition);
                }
            }
            for (qsizetype i = 0; i < fidelity::cases().size(); ++i) {
                const fidelity::Case &c = fidelity::cases().at(i);
                if (!c.column || !readBackLoses(c, fidelity::columnNamed(c.column)))
                    continue;
                std::unique_ptr<ado::Recordset> count(target.Connection()->Execute(
                    QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3 AND %4 = %5")
                        .arg(name, target.QuoteName(QStringLiteral("nr")))
                        .arg(fidelity::number(i))
                        .arg(target.QuoteName(QLatin1String(c.column)),
                             fidelity::sqliteText(c.expected.mid(1, c.expected.size() - 2)))));
                if (vb::CLng(count->value(0)) != 1) {
                    held << QStringLiteral("%1 (%2): nicht gespeichert")
                                .arg(fidelity::number(i))
                                .arg(QLatin1String(c.label));
                }
            }
            return fidelity::readTable(*found);
        });
        QStringList wrong = fidelity::differences(
            table, [&](const fidelity::Case &c, const fidelity::Column &column) { return readBackLoses(c, column); },
            timesKept());
        wrong << held;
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
    const QString reason = configure(target, kind(), m_targetDir, QStringLiteral("ziel.mdb"));
    if (!reason.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(reason);
    execAll(source, fidelity::sourceStatements(Table));
    makeJobs();
    ASSERT_EQ(m_project.Jobs()->Count(), 1);
    m_targetName = job()->JobDest()->ItemObjectName();
    TearDown();
    convertIn(language(), fidelity::scriptLines(language() != sclVBScript, QStringLiteral("nr"),
                                                [](const fidelity::Case &c) { return QString::fromLatin1(c.column); }));

    // The engine makes the target table from the source's columns.
    RunOutcome r = run();
    EXPECT_EQ(r.result, QString()) << qPrintable(r.log);
    EXPECT_EQ(r.errorCount, fidelity::failingRecords()) << qPrintable(r.log);
    expectEveryValue("insert");

    // Found by key, every row is written again over other values: Null over a text, values
    // over Null, and what a script makes over a value of its column.
    QStringList clear;
    for (const fidelity::Column &column : fidelity::columns())
        clear << quoted(target, QLatin1String(column.name)) + QStringLiteral(" = NULL");
    const QString table = quoted(target, m_targetName);
    const QString key = quoted(target, QStringLiteral("nr"));
    QStringList statements{QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + clear.join(QStringLiteral(", ")),
                           QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + quoted(target, QStringLiteral("kurztext"))
                               + QStringLiteral(" = 'alt' WHERE ") + key + QStringLiteral(" = 1")};
    for (qsizetype i = 0; i < fidelity::cases().size(); ++i) {
        const fidelity::Case &c = fidelity::cases().at(i);
        if (c.vbScript && c.expected != fidelity::NoRow) {
            statements << QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 = %5")
                              .arg(table, quoted(target, QLatin1String(c.column)),
                                   fidelity::otherLiteral(fidelity::columnNamed(c.column).valueClass), key)
                              .arg(fidelity::number(i));
        }
    }
    execAll(target, statements);
    CJob *ours = job();
    ours->DestinationUpdate = true;
    ours->JobSource()->KeyField = ours->JobSource()->Columns()->Item(vb::Variant(1))->Name;
    ours->JobDest()->KeyField = ours->JobDest()->Columns()->Item(vb::Variant(1))->TargetColumn;
    r = run();
    EXPECT_EQ(r.result, QString()) << qPrintable(r.log);
    EXPECT_EQ(r.errorCount, fidelity::failingRecords()) << qPrintable(r.log);
    expectEveryValue("update");
}

INSTANTIATE_TEST_SUITE_P(Targets, ValueFidelityTest,
                         ::testing::Combine(::testing::Values(Target{"Sqlite", Kind::Access},
                                                              Target{"PostgresDsn", Kind::PostgresDsn},
                                                              Target{"MySqlPage", Kind::MySql},
                                                              Target{"MariaDbDsn", Kind::MariaDbDsn},
                                                              Target{"Firebird", Kind::Interbase}),
                                            ::testing::Values(int(sclVBScript), int(sclJavaScript))),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name)
                                    + (std::get<1>(info.param) == sclVBScript ? "_VBScript" : "_JScript");
                         });

} // namespace
