// The demo project as a new user meets it: written by the generator into a projects folder,
// loaded from its project file and run; every row of the sample data arrives unchanged.

#include <QProcess>

#include "converter/engine/EngineFixture.h"

using namespace enginetest;

namespace {

class DemoProjectTest : public EngineTest
{
protected:
    // Runs the generator into the test's folder; "" or what went wrong.
    QString writeDemo(const QString &folder)
    {
        QProcess generator;
        generator.start(QStringLiteral(DRC_DEMO_PROGRAM), {folder});
        if (!generator.waitForFinished(60000))
            return QStringLiteral("the generator did not end");
        if (generator.exitCode() != 0)
            return QString::fromUtf8(generator.readAllStandardError());
        return {};
    }
};

TEST_F(DemoProjectTest, RunCopiesEverySampleRowIntoANewTarget)
{
    const QString folder = m_dir.filePath(QStringLiteral("Projekte mit Leerzeichen"));
    ASSERT_EQ(writeDemo(folder), QString());
    // Written twice, as a second build or install does: the second replaces the first.
    ASSERT_EQ(writeDemo(folder), QString());
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/Beispiel-Ziel.mdb")));

    CConverter project;
    ASSERT_EQ(project.LoadProject(folder + QStringLiteral("/Beispiel.CPF")), QString());
    EXPECT_EQ(project.Jobs()->Count(), 3);
    const RunOutcome r = runLoaded(project);
    EXPECT_EQ(r.result, QString());
    EXPECT_EQ(r.errorCount, 0);

    const struct
    {
        const char *table;
        int count;
    } tables[] = {{"Kunden", 8}, {"Artikel", 8}, {"Bestellungen", 12}};
    for (const auto &t : tables) {
        const QString table = QString::fromLatin1(t.table);
        const QStringList sourceRows = rows(*project.SourceDataBase(), table);
        EXPECT_EQ(sourceRows.size(), t.count) << t.table;
        EXPECT_EQ(rows(*project.DestDataBase(), table), sourceRows) << t.table;
        EXPECT_TRUE(r.log.contains(QStringLiteral("Es werden %1 Daten bei Aufgabe : Konvertierung der Tabelle %2 konvertiert.")
                                       .arg(t.count)
                                       .arg(table)))
            << t.table;
    }
    EXPECT_TRUE(rows(*project.DestDataBase(), QStringLiteral("Kunden")).first().contains(QStringLiteral("Bäckerei Müller")));
    EXPECT_EQ(project.DestDataBase()->DatabaseFileName, folder + QStringLiteral("/Beispiel-Ziel.mdb"));
}

} // namespace
