// A new project made the way a user makes one: its options, the source on the store
// dialog's "MS Access" page with a SQLite file, the target on each page of the dialog that
// reaches a test store, the jobs made from the source's schema, and a run started from the
// run dialog. The source table has columns whose names a target column does not take as
// they are ("typ", "Kunden Nr."): the job reads them by their own names, the mapping offers
// them so, and their values arrive in the target columns of valid names.

#include <QTableWidget>
#include <QTest>

#include "EngineFixture.h"
#include "NewProjectFlow.h"
#include "converter/dialogs/DialogTestSupport.h"
#include "converter/dialogs/frmJob.h"
#include "converter/model/CJobItemColumn.h"
#include "converter/model/CJobItemColumns.h"
#include "platform/ui/ExplorerBar.h"
#include "support/Screenshot.h"

using namespace enginetest;

namespace {

const QString Table = QStringLiteral("mimetypen");

struct TargetPage
{
    const char *name;
    Kind kind;    // the store the page is filled for
    int language; // the project's script language
};

// The test's scripted prompts, except for the one that reports tables of the server's
// database that could not be read: other tests drop theirs while a store reads its schema.
class SharedServerPrompts : public ui::PromptService
{
public:
    explicit SharedServerPrompts(ui::ScriptedPromptService &scripted) : m_scripted(scripted) {}

    int msgBox(const QString &prompt, int style, const QString &title, QWidget *parent) override
    {
        if (prompt.contains(QStringLiteral("Tabellen oder Views nicht analysiert")))
            return ui::vbOK;
        return m_scripted.msgBox(prompt, style, title, parent);
    }
    QString openFile(const QString &title, const QString &startPath, const QString &filter, QWidget *parent) override
    {
        return m_scripted.openFile(title, startPath, filter, parent);
    }
    QString saveFile(const QString &title, const QString &startPath, const QString &filter, QWidget *parent) override
    {
        return m_scripted.saveFile(title, startPath, filter, parent);
    }
    QString chooseFolder(const QString &title, const QString &startPath, QWidget *parent) override
    {
        return m_scripted.chooseFolder(title, startPath, parent);
    }

private:
    ui::ScriptedPromptService &m_scripted;
};

class NewProjectRunTest : public EngineTest, public ::testing::WithParamInterface<TargetPage>
{
protected:
    void SetUp() override
    {
        dialogtest::failOnUnexpectedPrompts(m_prompts);
        m_project.setProjectDirectory(m_dir.path());
        m_chosenTarget.setDatabaseDirection(dbdTarget);
        const QString reason = configure(m_chosenTarget, GetParam().kind, m_targetDir, QStringLiteral("ziel.db"));
        if (!reason.isEmpty())
            DRC_SKIP_WITHOUT_SERVER(reason);
        m_configured = true;
        dropTarget();

        // Named as users name SQLite files: the connection text of a ".db" file reads as a
        // Paradox table's, whose read statement gives the columns no aliases.
        ASSERT_EQ(configure(m_chosenSource, Kind::Access, m_dir, QStringLiteral("quelle.db")), QString());
        execAll(m_chosenSource,
                {QStringLiteral("CREATE TABLE mimetypen (typ VARCHAR(120) PRIMARY KEY, endungen VARCHAR(200), "
                                "\"Kunden Nr.\" VARCHAR(40))"),
                 QStringLiteral("INSERT INTO mimetypen VALUES ('application/pdf', 'pdf', 'K-1')"),
                 QStringLiteral("INSERT INTO mimetypen VALUES ('text/plain', 'txt text', NULL)"),
                 QStringLiteral("INSERT INTO mimetypen VALUES ('text/x-straße', 'ß', 'K 2.3')")});
    }

    void TearDown() override
    {
        if (m_configured)
            dropTarget();
    }

    // A server's table stays from run to run; a target file is made anew.
    void dropTarget()
    {
        if (GetParam().kind != Kind::Access)
            tryExecAll(m_chosenTarget, {QStringLiteral("DROP TABLE ") + Table});
    }

    // "Neu": the options, the source and the target page, each confirmed.
    void newProject()
    {
        newprojectflow::makeNewProject(m_project, m_prompts, m_dir.filePath(QStringLiteral("Mimetypen.CPF")),
                                       QStringLiteral("Mimetypen"), GetParam().language == sclVBScript ? 0 : 1,
                                       m_chosenSource, m_chosenTarget);
    }

    // The job editor's mapping page on the job: the offered source columns, the assignments
    // and the target columns, as the page lists them.
    void expectMappingPage(CJob &edited, const QStringList &offered, const QStringList &targets)
    {
        frmJob editor;
        editor.setConverter(&m_project);
        editor.setJob(edited);
        ASSERT_TRUE(editor.prepare());
        auto *bar = editor.findChild<ui::ExplorerBar *>(QStringLiteral("vbaExplorer"));
        ASSERT_NE(bar, nullptr);
        emit bar->itemClicked(bar->bar(1)->item(4));
        auto columnOf = [&](const char *grid, int column) {
            auto *table = editor.findChild<QTableWidget *>(QString::fromLatin1(grid));
            QStringList texts;
            for (int row = 0; table && row < table->rowCount(); ++row)
                texts << (table->item(row, column) ? table->item(row, column)->text() : QString());
            return texts;
        };
        EXPECT_EQ(columnOf("GridFieldMergeSource", 0), offered);
        EXPECT_EQ(columnOf("GridFieldMergeTarget", 0), offered);
        EXPECT_EQ(columnOf("GridFieldMergeTarget", 1), targets);
        EXPECT_TRUE(support::saveScreenshot(&editor, QStringLiteral("Feldzuweisungen-") + QLatin1String(GetParam().name)));
        editor.finish();
    }

    SharedServerPrompts m_sharedServerPrompts{m_prompts};
    ui::PromptServiceScope m_promptScope{&m_sharedServerPrompts};
    CDatabase m_chosenSource;
    CDatabase m_chosenTarget;
    QTemporaryDir m_targetDir;
    bool m_configured = false;
};

TEST_P(NewProjectRunTest, EachSourceFieldIsReadByItsOwnName)
{
    newProject();
    ASSERT_EQ(m_project.Jobs()->Count(), 1);
    CJob *made = job();
    ASSERT_TRUE(made->Validate) << qPrintable(made->ValidateError);

    // The source side keeps the source's names; only the target's columns are renamed.
    QStringList offered;
    QStringList assigned;
    QStringList targets;
    for (const CJobItemColumn *column : made->JobSource()->Columns()->Columns())
        offered << column->DisplayName;
    for (const CJobItemColumn *column : made->JobDest()->Columns()->Columns()) {
        assigned << column->SourceColumn;
        targets << column->TargetColumn;
    }
    EXPECT_EQ(offered, (QStringList{QStringLiteral("typ"), QStringLiteral("endungen"), QStringLiteral("Kunden Nr.")}));
    EXPECT_EQ(assigned, offered);
    EXPECT_EQ(targets, (QStringList{QStringLiteral("TYP_Field"), QStringLiteral("endungen"), QStringLiteral("Kunden_Nr")}));
    expectMappingPage(*made, offered, targets);
    for (const char *name : {"typ", "Kunden Nr."})
        EXPECT_TRUE(made->Script.contains(QStringLiteral("Source.Fields(\"%1\")").arg(QString::fromUtf8(name))))
            << qPrintable(made->Script);

    newprojectflow::runFromTheRunDialog(m_project, m_prompts, 120000);
    EXPECT_EQ(rows(*m_project.DestDataBase(), Table),
              (QStringList{QStringLiteral("application/pdf|pdf|K-1"), QStringLiteral("text/plain|txt text|-"),
                           QStringLiteral("text/x-straße|ß|K 2.3")}))
        << qPrintable(common::ReadTextFile(m_project.LogfileName));
}

INSTANTIATE_TEST_SUITE_P(Pages, NewProjectRunTest,
                         ::testing::Values(TargetPage{"Sqlite_VBScript", Kind::Access, sclVBScript},
                                           TargetPage{"Sqlite_JScript", Kind::Access, sclJavaScript},
                                           TargetPage{"MariaDbMySqlPage_VBScript", Kind::MySql, sclVBScript},
                                           TargetPage{"MariaDbOdbcPage_JScript", Kind::MariaDbDriver, sclJavaScript},
                                           TargetPage{"PostgresOdbcPage_VBScript", Kind::PostgresDriver, sclVBScript},
                                           TargetPage{"PostgresOdbcPage_JScript", Kind::PostgresDriver, sclJavaScript},
                                           TargetPage{"Firebird_JScript", Kind::Interbase, sclJavaScript}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
