// The converter in the real host console on a virtual display, as a user meets it: the
// host starts on a copy of the distribution tree with both snap-ins, a project is opened
// and run through the tool bar ("Öffnen", "ausführen", then the run dialog's "Start"),
// the rows arrive in the target, and closing the host ends every snap-in. The demo project runs into its new SQLite target;
// its source runs into every server kind of store that the test script starts, into a
// contact folder, a text folder, a workbook and a Paradox folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <memory>

#include "SnapInFolder.h"
#include "button/vkButton.h"
#include "common/Registry.h"
#include "converter/ContactFolders.h"
#include "converter/QtTestPrinters.h"
#include "converter/data/live/LiveStores.h"
#include "converter/dialogs/frmEngine.h"
#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CJob.h"
#include "converter/model/CJobItem.h"
#include "converter/model/CJobItemColumn.h"
#include "converter/model/CJobItemColumns.h"
#include "converter/model/CJobs.h"
#include "converter/model/CLogs.h"
#include "framework/Application.h"
#include "host/HostToolBar.h"
#include "host/MainWindow.h"
#include "host/SnapInHandler.h"
#include "host/Startup.h"
#include "platform/ui/ScriptedPromptService.h"
#include "support/DistributionCopy.h"
#include "support/FileContents.h"
#include "support/RunDialogWatchdog.h"
#include "support/Screenshot.h"
#include "support/ServerSkip.h"

namespace {

using livetest::Kind;

const QStringList DemoTables{QStringLiteral("Kunden"), QStringLiteral("Artikel"), QStringLiteral("Bestellungen")};
const QList<int> DemoRowCounts{8, 8, 12};

QString readFile(const QString &path)
{
    return QString::fromUtf8(support::readFile(path));
}

// The host of a copy of the distribution tree, started as the starter starts it, with the
// demo project in its projects folder.
class HostSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tree.isValid());
        ASSERT_EQ(m_tree.writeDemoProject(), QString());
        // An unexpected message comes with the event log, which tells why it came.
        m_prompts.setFailureHandler([this](const QString &failure) {
            QString logs;
            if (m_converter)
                for (int i = 1; i <= m_converter->Logs()->Count(); ++i)
                    logs += QStringLiteral("\nEreignisprotokoll: ") + m_converter->Logs()->Item(vb::Variant(i))->Message;
            ADD_FAILURE() << qPrintable(failure) << qPrintable(logs);
        });
    }

    QString projects() const { return m_tree.projectFolder(); }
    QString hostLog() const { return readFile(m_tree.starterFolder() + QStringLiteral("/DRCONVERT.TXT")); }

    void startHost()
    {
        m_startup = std::make_unique<host::Startup>();
        ASSERT_TRUE(m_startup->run({QStringLiteral("Ovel"), QStringLiteral("AppName=drConvert;AppBuild=Version 2.5;AppDir=")
                                                                + m_tree.starterFolder()}));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main()));
        ASSERT_TRUE(hostLog().contains(QStringLiteral("Es wurden 2 SnapIn erfolgreich geladen"))) << qPrintable(hostLog());
        m_converter = qobject_cast<CConverter *>(application()->GetGlobalObject(QStringLiteral("Converter")));
        ASSERT_NE(m_converter, nullptr);
    }

    host::MainWindow *main() const { return m_startup->mainWindow(); }
    OvelInterface::Application *application() const { return main()->snapInHandler()->application(); }

    // Clicks a tool-bar button as the user does, by the key the snap-in gave it.
    void clickToolButton(const QString &key)
    {
        host::HostToolBar *bar = main()->toolBar();
        const qint32 index = bar->ButtonIndex(key);
        ASSERT_GE(index, 0) << qPrintable(key);
        QWidget *button = bar->widgetForAction(bar->button(index));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << qPrintable(key);
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    void openThroughToolBar(const QString &projectFile)
    {
        m_prompts.expectOpenFile(projectFile, QStringLiteral("Projektdatei öffnen"));
        clickToolButton(QStringLiteral("drConverter.ProjectOpen"));
        EXPECT_EQ(m_prompts.pendingCount(), 0);
        EXPECT_EQ(m_converter->FileName, projectFile);
    }

    // Runs the open project as a user does: "ausführen" on the tool bar shows the run
    // dialog, its start button runs the project and its close button ends the dialog. A
    // watchdog closes a run dialog that was not driven to its end, so that a fault fails
    // the test instead of hanging it.
    void runThroughToolBar(const QString &projectFile)
    {
        QString shownFile;
        QString status;
        QTimer driver;
        driver.setInterval(20);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<frmEngine *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            driver.stop();
            shownFile = dialog->findChild<QLineEdit *>(QStringLiteral("EditFileName"))->text();
            m_prompts.expectMessage(ui::vbOK, QStringLiteral("Ereignisprotokoll"));
            QTest::mouseClick(dialog->findChild<vkButton *>(QStringLiteral("cmdStart")), Qt::LeftButton);
            status = dialog->findChild<QPlainTextEdit *>(QStringLiteral("EditInfo"))->toPlainText();
            QTest::mouseClick(dialog->findChild<vkButton *>(QStringLiteral("cmdCancel")), Qt::LeftButton);
        });
        driver.start();
        {
            const support::RunDialogWatchdog watchdog(120000);
            clickToolButton(QStringLiteral("drConverter.ProjectRun"));
        }
        EXPECT_EQ(shownFile, projectFile);
        EXPECT_EQ(status, QStringLiteral("Konvertierung beendet !"));
        EXPECT_EQ(m_prompts.pendingCount(), 0);
    }

    void expectRunLogCounts(const QString &logFile)
    {
        const QString runLog = readFile(logFile);
        for (int i = 0; i < DemoTables.size(); ++i) {
            EXPECT_TRUE(runLog.contains(QStringLiteral("Es werden %1 Daten bei Aufgabe : Konvertierung der Tabelle %2 konvertiert.")
                                            .arg(DemoRowCounts.at(i))
                                            .arg(DemoTables.at(i))))
                << qPrintable(DemoTables.at(i)) << "\n" << qPrintable(runLog);
        }
    }

    fixtures::TemporaryClassRegistry m_registry;
    DistributionCopy m_tree;
    ui::ScriptedPromptService m_prompts;
    ui::PromptServiceScope m_scope{&m_prompts};
    std::unique_ptr<host::Startup> m_startup;
    CConverter *m_converter = nullptr;
};

} // namespace

TEST_F(HostSession, DemoProjectOpensRunsAndTheHostEndsItsSnapIns)
{
    ASSERT_NO_FATAL_FAILURE(startHost());
    EXPECT_TRUE(support::saveScreenshot(main(), QStringLiteral("host-start-page")));
    QPointer<QObject> converterSnapIn = application()->SnapInsFind(QStringLiteral("drConverter"));
    QPointer<QObject> panelSnapIn = application()->SnapInsFind(QStringLiteral("drConverterCTL"));
    ASSERT_TRUE(converterSnapIn && panelSnapIn);

    const QString projectFile = projects() + QStringLiteral("/Beispiel.CPF");
    openThroughToolBar(projectFile);
    EXPECT_EQ(m_converter->Jobs()->Count(), 3);
    runThroughToolBar(projectFile);

    CDatabase &target = *m_converter->DestDataBase();
    EXPECT_EQ(target.DatabaseFileName, projects() + QStringLiteral("/Beispiel-Ziel.mdb"));
    target.setActive(true);
    ASSERT_EQ(target.ErrorNumber(), 0) << qPrintable(target.LastErrorMessage());
    for (int i = 0; i < DemoTables.size(); ++i)
        EXPECT_EQ(livetest::countRows(target, DemoTables.at(i)), DemoRowCounts.at(i)) << qPrintable(DemoTables.at(i));
    target.setActive(false);
    expectRunLogCounts(projects() + QStringLiteral("/Beispiel.LOG"));
    EXPECT_TRUE(support::saveScreenshot(main(), QStringLiteral("host-after-demo-run")));

    main()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(hostLog().contains(QStringLiteral("SnapIn-entladen ...")));
    EXPECT_TRUE(converterSnapIn.isNull());
    EXPECT_TRUE(panelSnapIn.isNull());
}

// The kinds of store that a user runs the demo's source into, besides its own SQLite target.
enum class Target { MySql, PostgresDsn, Interbase, ContactFolder, TextFolder, Workbook, ParadoxFolder };

const char *targetName(Target target)
{
    static const char *const names[] = {"MySql",      "PostgresDsn", "Interbase",    "ContactFolder",
                                        "TextFolder", "Workbook",    "ParadoxFolder"};
    return names[int(target)];
}

// The demo's source into a target of each kind, saved as a project file of its own.
class TargetKindInHost : public HostSession, public ::testing::WithParamInterface<Target>
{
protected:
    void TearDown() override
    {
        if (GetParam() == Target::ContactFolder)
            common::CRegistry::setStorageFolder(QString());
        dropTargetTables();
    }

    // A file or folder store of the test's own needs no cleaning; server tables do.
    bool onServer() const
    {
        return GetParam() == Target::MySql || GetParam() == Target::PostgresDsn || GetParam() == Target::Interbase;
    }

    void dropTargetTables()
    {
        if (!m_targetConfigured || !onServer())
            return;
        CConverter cleanup;
        CDatabase &target = *cleanup.DestDataBase();
        livetest::configure(target, databaseKind(), m_storeDir);
        target.setActive(true);
        for (const QString &table : DemoTables)
            livetest::dropTable(target, tableName(table));
        target.setActive(false);
    }

    livetest::Kind databaseKind() const
    {
        switch (GetParam()) {
        case Target::MySql:
            return Kind::MySql;
        case Target::PostgresDsn:
            return Kind::PostgresDsn;
        default:
            return Kind::Interbase;
        }
    }

    // Server databases are shared by the tests of one run: the tables take a name of their own.
    static QString tableName(const QString &table) { return QStringLiteral("System_") + table; }

    QString contactsRoot() const { return m_storeDir.filePath(QStringLiteral("contacts")); }

    // Points the project's target at the store of the kind; "" or why the kind is not here.
    QString configureTarget(CConverter &project)
    {
        CDatabase &target = *project.DestDataBase();
        switch (GetParam()) {
        case Target::TextFolder:
            target.setDatabaseType(dbtText);
            target.DatabaseFileName = m_storeDir.filePath(QStringLiteral("Texte"));
            QDir().mkpath(target.DatabaseFileName);
            return {};
        case Target::Workbook:
            target.setDatabaseType(dbtExcel);
            target.DatabaseFileName = m_storeDir.filePath(QStringLiteral("Mappe.xlsx"));
            return {};
        case Target::ParadoxFolder:
            target.setDatabaseType(dbtParadox);
            target.DatabaseFileName = m_storeDir.filePath(QStringLiteral("Tabellen"));
            QDir().mkpath(target.DatabaseFileName);
            return {};
        case Target::ContactFolder:
            break;
        default:
            return livetest::configure(target, databaseKind(), m_storeDir);
        }
        contacttest::useContactsRoot(m_storeDir.filePath(QStringLiteral("registry")), contactsRoot());
        target.setDatabaseType(dbtOutlook);
        // Customers become contacts, their columns mapped onto contact fields; the other
        // tables have no contacts to go into.
        const QHash<QString, QString> contactField{
            {QStringLiteral("KundenNr"), QStringLiteral("CustomerID")},
            {QStringLiteral("Firma"), QStringLiteral("CompanyName")},
            {QStringLiteral("Ansprechpartner"), QStringLiteral("FullName")},
            {QStringLiteral("Strasse"), QStringLiteral("BusinessAddressStreet")},
            {QStringLiteral("PLZ"), QStringLiteral("BusinessAddressPostalCode")},
            {QStringLiteral("Ort"), QStringLiteral("BusinessAddressCity")},
            {QStringLiteral("Telefon"), QStringLiteral("BusinessTelephoneNumber")}};
        for (int i = 1; i <= project.Jobs()->Count(); ++i) {
            CJob *job = project.Jobs()->Item(vb::Variant(i));
            job->Enabled = job->JobSource()->ItemObjectName() == QLatin1String("Kunden");
            if (!job->Enabled)
                continue;
            // The user's own script of the mapping, as the job editor would keep it.
            QString script = QStringLiteral("Function drConvertMain()\r\n");
            CJobItemColumns *columns = job->JobDest()->Columns();
            for (int c = 1; c <= columns->Count(); ++c) {
                CJobItemColumn *column = columns->Item(vb::Variant(c));
                column->TargetColumn = contactField.value(column->SourceColumn);
                if (!column->TargetColumn.isEmpty()) {
                    script += QStringLiteral("\tDestination.Fields(\"%1\") = Source.Fields(\"%2\")\r\n")
                                  .arg(column->TargetColumn, column->SourceColumn);
                }
            }
            job->ScriptUserDefined = true;
            job->Script = script + QStringLiteral("End Function\r\n");
        }
        return {};
    }

    // The tables that the kind takes.
    QStringList convertedTables() const
    {
        return GetParam() == Target::ContactFolder ? QStringList{QStringLiteral("Kunden")} : DemoTables;
    }

    int targetRows(CDatabase &target, const QString &table) const
    {
        if (GetParam() == Target::ContactFolder)
            return int(contactFiles(table).size());
        // Read as a user reads the rows back: not every kind of store counts them itself.
        std::unique_ptr<ado::Recordset> rows(
            target.Connection()->Execute(QStringLiteral("SELECT * FROM ") + target.QuoteName(tableName(table))));
        int count = 0;
        for (; !rows->isEof(); rows->MoveNext())
            ++count;
        return count;
    }

    QStringList contactFiles(const QString &table) const
    {
        QDir folder(contactsRoot() + QStringLiteral("/Kontakte/") + tableName(table));
        QStringList files;
        for (const QString &name : folder.entryList({QStringLiteral("*.vcf")}, QDir::Files))
            files.append(folder.filePath(name));
        return files;
    }

    QTemporaryDir m_storeDir;
    bool m_targetConfigured = false;
};

TEST_P(TargetKindInHost, DemoSourceRunsIntoTheTarget)
{
    const QString projectFile = projects() + QStringLiteral("/Ziel-%1.CPF").arg(QLatin1String(targetName(GetParam())));
    {
        CConverter project;
        ASSERT_EQ(project.LoadProject(projects() + QStringLiteral("/Beispiel.CPF")), QString());
        if (const QString reason = configureTarget(project); !reason.isEmpty())
            DRC_SKIP_WITHOUT_SERVER(reason);
        m_targetConfigured = true;
        dropTargetTables();
        for (int i = 1; i <= project.Jobs()->Count(); ++i) {
            CJobItem *dest = project.Jobs()->Item(vb::Variant(i))->JobDest();
            dest->setItemObjectName(tableName(dest->ItemObjectName()));
            dest->CreateTable = true;
        }
        ASSERT_EQ(project.SaveProject(projectFile), QString());
    }

    ASSERT_NO_FATAL_FAILURE(startHost());
    openThroughToolBar(projectFile);
    runThroughToolBar(projectFile);

    CDatabase &target = *m_converter->DestDataBase();
    target.setActive(true);
    ASSERT_EQ(target.ErrorNumber(), 0) << qPrintable(target.LastErrorMessage());
    for (int i = 0; i < DemoTables.size(); ++i) {
        if (convertedTables().contains(DemoTables.at(i))) {
            EXPECT_EQ(targetRows(target, DemoTables.at(i)), DemoRowCounts.at(i)) << qPrintable(DemoTables.at(i));
        }
    }
    target.setActive(false);
    if (GetParam() == Target::ContactFolder) {
        QString cards;
        for (const QString &file : contactFiles(QStringLiteral("Kunden")))
            cards += readFile(file);
        EXPECT_TRUE(cards.contains(QStringLiteral("ORG:Bäckerei Müller"))) << qPrintable(cards);
        EXPECT_TRUE(cards.contains(QStringLiteral("Hauptstraße 12"))) << qPrintable(cards);
    }
    main()->close();
}

INSTANTIATE_TEST_SUITE_P(Kinds, TargetKindInHost,
                         ::testing::Values(Target::MySql, Target::PostgresDsn, Target::Interbase, Target::ContactFolder,
                                           Target::TextFolder, Target::Workbook, Target::ParadoxFolder),
                         [](const auto &info) { return std::string(targetName(info.param)); });
