/*
 * Tests the data-store dialog frmDataSource against a CConverter and a CDatabase whose project
 * directory is a temporary folder. Every message box and file or folder chooser is answered by a
 * scripted prompt service that fails the test on any prompt not announced beforehand. Each test
 * prepares a dialog the way Execute does: converter, direction, store, then prepare. It then
 * drives the pages through field edits, clickKind, clickOpenFile and clickOK. The checks cover
 * what SaveFields writes, which prompts appeared, and whether the store was opened or left as it
 * was. A last test checks that the shipped start page only sends users to kind captions the dialog
 * lists.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include "converter/model/CDatabase.h"
#include "converter/dialogs/frmDataSource.h"
#include "converter/model/CConverter.h"
#include "converter/dialogs/DialogTestSupport.h"
#include "platform/ui/ExplorerBar.h"
#include "support/ServerSkip.h"

namespace {

// The ten kinds that have a page in the dialog. The write-back test and the start-page check
// iterate over all of them.
const int AllKinds[] = {dbtAccess, dbtSQLServer, dbtInterbase, dbtOracle, dbtParadox,
                        dbtMySQL,  dbtExcel,     dbtODBC,      dbtOutlook, dbtText};

class DataSourceDialog : public ::testing::Test
{
protected:
    // The folder must be valid before its path becomes the project directory. Prompt failures are
    // armed before any dialog exists, so even prompts from prepare are caught. edEdit makes
    // prepare open on the store's own kind; under edNew it opens on ODBC.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        dialogtest::failOnUnexpectedPrompts(prompts);
        converter.setProjectDirectory(folder.path());
        converter.EditMode = edEdit;
    }

    // A dialog on store, prepared as Execute prepares it.
    std::unique_ptr<frmDataSource> prepared(CDatabase &store, int dsType = 0)
    {
        // The steps run in the order Execute uses. A failing prepare is recorded as a test
        // failure, but the dialog is still returned. A dsType of 0 gives the source header and any
        // other value gives the target header.
        auto dialog = std::make_unique<frmDataSource>();
        dialog->setConverter(&converter);
        dialog->setDSType(dsType);
        dialog->setStore(&store);
        EXPECT_TRUE(dialog->prepare());
        return dialog;
    }

    // The dialogs create files and folders here, and it is also the project directory. It is
    // removed when the fixture is destroyed.
    QTemporaryDir folder;
    ui::ScriptedPromptService prompts;
    CConverter converter;
};

TEST_F(DataSourceDialog, OpensOnTheStoredKindOrOnOdbc)
{
    struct Case
    {
        int editMode;
        int storeType;
        int expected; // 0 = the not-found message and no window
    };
    // Traced cases: under edNew an Access store still opens on ODBC. Under edEdit, an undefined
    // type or 0 falls back to ODBC. XML, Watcom and 42 have no page, so they raise the not-found
    // message.
    const Case cases[] = {
        {edNew, dbtAccess, dbtODBC}, {edEdit, dbtAccess, dbtAccess}, {edEdit, dbtMySQL, dbtMySQL},
        {edEdit, dbtUndefined, dbtODBC}, {edEdit, 0, dbtODBC}, {edEdit, dbtXML, 0}, {edEdit, dbtWatcom, 0},
        {edEdit, 42, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.storeType);
        converter.EditMode = c.editMode;
        CDatabase store;
        store.setDatabaseType(c.storeType);
        // Built by hand rather than through prepared(), because prepare is expected to fail in
        // some cases and prepared() would count that as a failure.
        frmDataSource dialog;
        dialog.setConverter(&converter);
        dialog.setStore(&store);
        if (c.expected == 0) {
            // The message must be announced before prepare runs; vbOK answers it.
            prompts.expectMessage(ui::vbOK, QStringLiteral("Der gewählte Datenspeicher konnte nicht ermittelt werden."));
            EXPECT_FALSE(dialog.prepare());
            EXPECT_EQ(prompts.shown().last().title, QStringLiteral("drConvert"));
            // A failed prepare leaves the store's type untouched.
            EXPECT_EQ(store.DatabaseType(), c.storeType);
        } else {
            ASSERT_TRUE(dialog.prepare());
            EXPECT_EQ(dialog.currentKind(), c.expected);
            EXPECT_EQ(dialog.lblContextDetail->text(), frmDataSource::kindCaption(c.expected));
        }
        // Zero pending means every announced prompt was actually shown.
        EXPECT_EQ(prompts.pendingCount(), 0);
    }
}

TEST_F(DataSourceDialog, HeaderTextsFollowTheDirection)
{
    CDatabase store;
    store.setDatabaseType(dbtAccess);
    // dsType 0 is the source direction; both 1 and 7 give the target texts, so any nonzero value
    // counts as target.
    for (const auto &[dsType, title] : {std::pair{0, "Quelldatenspeicher wählen"}, std::pair{1, "Zieldatenspeicher wählen"},
                                        std::pair{7, "Zieldatenspeicher wählen"}}) {
        auto dialog = prepared(store, dsType);
        EXPECT_EQ(dialog->LabelHeaderSmall->text(), QString::fromUtf8(title));
        EXPECT_TRUE(dialog->LabelHeaderBig->text().startsWith(dsType == 0 ? QStringLiteral("Woher") : QStringLiteral("Wohin")));
    }
}

// Every page shows the store's values and writes back what it shows; the parts that
// the page does not show are cleared, the file name is kept.
TEST_F(DataSourceDialog, EveryPageWritesBackWhatItShows)
{
    // Every store field gets a distinct value, so each value written back can be traced to the
    // page that showed it.
    for (const int kind : AllKinds) {
        SCOPED_TRACE(kind);
        CDatabase store;
        store.setDatabaseType(kind);
        store.DataSourceName = QStringLiteral("ds");
        store.UserName = QStringLiteral("benutzer");
        store.setPassword(QStringLiteral("geheim"));
        store.DatabaseName = QStringLiteral("db");
        // A driver name the ODBC page cannot offer; the page drops it and names it in the status
        // message instead.
        store.DriverName = QStringLiteral("(nicht registriert)");
        store.ServerName = QStringLiteral("srv");
        store.PortAdress = QStringLiteral("3307");
        store.DatabaseFileName = folder.path();
        auto dialog = prepared(store);
        ASSERT_EQ(dialog->currentKind(), kind);
        CDatabase written;
        // Preset so the test can tell pages without a file field, which keep it, from file pages,
        // which overwrite it with the shown path.
        written.DatabaseFileName = QStringLiteral("bleibt");
        dialog->SaveFields(written);
        EXPECT_EQ(written.DatabaseType(), kind);
        // Oracle, Excel and Text pages show no user name; Oracle and Text show no password. The
        // hidden parts come back empty.
        const bool hasUser = kind != dbtOracle && kind != dbtExcel && kind != dbtText;
        const bool hasPassword = kind != dbtOracle && kind != dbtText;
        EXPECT_EQ(written.UserName, hasUser ? QStringLiteral("benutzer") : QString());
        EXPECT_EQ(written.Password(), hasPassword ? QStringLiteral("geheim") : QString());
        switch (kind) {
        case dbtSQLServer:
            EXPECT_EQ(written.ServerName, QStringLiteral("srv"));
            EXPECT_EQ(written.DatabaseName, QStringLiteral("db"));
            break;
        case dbtInterbase:
        case dbtOutlook:
            EXPECT_EQ(written.DataSourceName, QStringLiteral("ds"));
            break;
        case dbtMySQL:
            EXPECT_EQ(written.PortAdress, QStringLiteral("3307"));
            EXPECT_EQ(written.ServerName, QStringLiteral("srv"));
            break;
        case dbtODBC:
            // Neither the unknown data source nor the unregistered driver is offered.
            EXPECT_EQ(written.DataSourceName, QString());
            EXPECT_EQ(written.DriverName, QString());
            EXPECT_EQ(written.ServerName, QStringLiteral("srv"));
            EXPECT_TRUE(dialog->LabelStatusMessage->text().contains(QStringLiteral("(nicht registriert)")));
            break;
        case dbtAccess: case dbtExcel: case dbtParadox: case dbtText:
            EXPECT_EQ(written.DatabaseFileName, folder.path());
            break;
        // Reached only by Oracle among the ten kinds: the server is cleared and the preset file
        // name survives.
        default:
            EXPECT_EQ(written.ServerName, QString());
            EXPECT_EQ(written.DatabaseFileName, QStringLiteral("bleibt"));
        }
        // Password fields are found by object name, so a renamed field would escape this check.
        for (QLineEdit *edit : dialog->findChildren<QLineEdit *>()) {
            if (edit->objectName().contains(QLatin1String("Password")) || edit->objectName() == QLatin1String("txtPWD")) {
                EXPECT_EQ(edit->echoMode(), QLineEdit::Password) << edit->objectName().toStdString();
            }
        }
        // Spaces and slashes are removed from the caption so it can serve as a file name.
        EXPECT_TRUE(support::saveScreenshot(dialog.get(), QStringLiteral("Datenspeicher-")
                                                     + frmDataSource::kindCaption(kind).remove(u' ').remove(u'/')));
    }
}

TEST_F(DataSourceDialog, BlankValuesShowTheirReplacements)
{
    CDatabase store;
    store.setDatabaseType(dbtMySQL);
    auto dialog = prepared(store);
    // Blank port and server show 3306 and localhost on the MySQL page.
    EXPECT_EQ(dialog->EditMySQLPortAdress->text(), QStringLiteral("3306"));
    EXPECT_EQ(dialog->EditMySQLServername->text(), QStringLiteral("localhost"));
    dialog->EditMySQLPortAdress->clear();
    CDatabase written;
    dialog->SaveFields(written);
    // The shown default is not written back: a field cleared by the user saves as empty.
    EXPECT_EQ(written.PortAdress, QString()); // as typed
    dialog->clickKind(dbtSQLServer);
    // On other pages a blank server shows the machine's host name, and a blank text folder shows
    // the project directory.
    EXPECT_EQ(dialog->EditSQLServerServerName->text(), QSysInfo::machineHostName());
    dialog->clickKind(dbtText);
    EXPECT_EQ(dialog->EditTextFileFileName->text(), converter.ProjectDirectory());
}

TEST_F(DataSourceDialog, AnotherKindShowsTheStoreAgainAndNeverItsPassword)
{
    CDatabase store;
    store.setDatabaseType(dbtMySQL);
    store.UserName = QStringLiteral("maria");
    store.setPassword(QStringLiteral("geheim"));
    store.DatabaseName = QStringLiteral("lager");
    auto dialog = prepared(store);
    dialog->EditMySQLDataBase->setText(QStringLiteral("getippt"));
    // Changing the kind refills the new page from the store, not from what was typed on the old
    // page. The typed "getippt" is lost.
    dialog->clickKind(dbtSQLServer);
    EXPECT_EQ(dialog->EditSQLServerDataBase->text(), QStringLiteral("lager"));
    // User name and password are carried only to the store's own kind, so the SQL Server page
    // shows them empty.
    EXPECT_EQ(dialog->EditSQLServerUserName->text(), QString());
    EXPECT_EQ(dialog->EditSQLServerPassword->text(), QString());
    CDatabase written;
    dialog->SaveFields(written);
    EXPECT_EQ(written.Password(), QString());
    dialog->clickKind(dbtMySQL);
    // Returning to the store's own kind shows its values again, password included.
    EXPECT_EQ(dialog->EditMySQLDataBase->text(), QStringLiteral("lager"));
    EXPECT_EQ(dialog->EditMySQLUsername->text(), QStringLiteral("maria"));
    EXPECT_EQ(dialog->EditMySQLPassword->text(), QStringLiteral("geheim"));
}

TEST_F(DataSourceDialog, ChecksOfEachPage)
{
    struct Case
    {
        int kind;
        int direction;
        std::function<void(frmDataSource &)> enter;
        const char *question; // the creation question, answered with No; "" = none
        const char *message;  // "" = the page passes
    };
    // Paths inside the temporary folder that are never created.
    const QString missingFolder = folder.filePath(QStringLiteral("fehlt"));
    const QString missingFile = folder.filePath(QStringLiteral("fehlt.mdb"));
    // The first two cases show the order of the SQL Server checks: the database is checked before
    // the server. The third case shows a server of only spaces passes, so that check only rejects
    // an empty field.
    const Case cases[] = {
        {dbtSQLServer, dbdSource, [](frmDataSource &d) { d.EditSQLServerServerName->clear(); d.EditSQLServerDataBase->clear(); },
         "", "Sie müssen die Datenbank des SQL-Server´s eingeben !"},
        {dbtSQLServer, dbdSource, [](frmDataSource &d) { d.EditSQLServerServerName->clear(); d.EditSQLServerDataBase->setText("x"); },
         "", "Sie müssen den Computernamen eingeben, auf dem der SQL-Server läuft !"},
        {dbtSQLServer, dbdSource, [](frmDataSource &d) { d.EditSQLServerServerName->setText("  "); d.EditSQLServerDataBase->setText("x"); },
         "", ""},
        {dbtMySQL, dbdSource, [](frmDataSource &d) { d.EditMySQLServername->clear(); d.EditMySQLDataBase->setText("x"); },
         "", "Sie müssen den Computernamen eingeben, auf dem der Server läuft !"},
        {dbtInterbase, dbdSource, [](frmDataSource &d) { d.EditInterbaseDataBase->clear(); },
         "", "Sie müssen die Datenbank des Server´s eingeben !"},
        {dbtParadox, dbdSource, [&](frmDataSource &d) { d.EditParadoxFileName->setText(missingFolder); },
         "", "Der Datenbank-Ordner exitsiert nicht ! \r\n>>> "},
        {dbtText, dbdSource, [&](frmDataSource &d) { d.EditTextFileFileName->setText(missingFolder); },
         "", "Der Ordner exitsiert nicht ! "},
        {dbtText, dbdSource, [&](frmDataSource &d) { d.EditTextFileFileName->setText(folder.path()); }, "", ""},
        // A source must name an existing file: nobody is asked to create one.
        {dbtAccess, dbdSource, [&](frmDataSource &d) { d.EditAccessFileName->setText(missingFile); },
         "", "Die Access-Datenbankdatei existiert nicht, geben Sie bitte eine gültigen Dateinamen an !"},
        {dbtAccess, dbdTarget, [&](frmDataSource &d) { d.EditAccessFileName->setText(missingFile); },
         "Die Access-Datenbankdatei existiert nicht, möchten Sie eine Neue anlegen",
         "Die Access-Datenbankdatei existiert nicht, geben Sie bitte eine gültigen Dateinamen an !"},
        {dbtExcel, dbdTarget, [&](frmDataSource &d) { d.EditExcelFileName->setText(folder.filePath("neu.xlsx")); },
         "Die Excel-Datei existiert nicht, möchten Sie eine Neue anlegen",
         "Die Excel-Datei existiert nicht, geben Sie bitte eine gültigen Dateinamen an !"},
        {dbtOracle, dbdSource, [](frmDataSource &) {}, "", ""},
        {dbtOutlook, dbdSource, [](frmDataSource &) {}, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.message);
        CDatabase store;
        store.setDatabaseType(c.kind);
        // The direction is set on the store, while prepared() uses dsType 0. The Access and Excel
        // target cases show that the creation question follows the store's direction.
        store.setDatabaseDirection(c.direction);
        // A database name is preset so pages that need one fail only when a case clears it.
        store.DatabaseName = QStringLiteral("db");
        auto dialog = prepared(store);
        c.enter(*dialog);
        // Prompts are announced in the order they appear: first the creation question, answered
        // No, then the error.
        if (*c.question)
            prompts.expectMessage(ui::vbNo, QString::fromUtf8(c.question));
        if (*c.message)
            prompts.expectMessage(ui::vbOK, QString::fromUtf8(c.message));
        // ValidateFields passes exactly when the case expects no error message.
        EXPECT_EQ(dialog->ValidateFields(), !*c.message);
        EXPECT_EQ(prompts.pendingCount(), 0);
        if (*c.message) {
            // Page errors are shown as critical, with an OK button only.
            EXPECT_EQ(prompts.shown().last().style, ui::vbCritical | ui::vbOKOnly);
        }
    }
}

TEST_F(DataSourceDialog, FileChooserAppendsTheExtensionAndRemembersTheCreationAnswer)
{
    CDatabase store;
    store.setDatabaseType(dbtAccess);
    store.setDatabaseDirection(dbdTarget);
    auto dialog = prepared(store, 1);
    const QString chosen = folder.filePath(QStringLiteral("Lager"));
    // The chooser returns a name without an extension. Yes answers the question whether to create
    // the missing file.
    prompts.expectSaveFile(chosen).expectMessage(ui::vbYes, QStringLiteral("Die Datei existiert nicht"));
    dialog->clickOpenFile(dbtAccess);
    // The uppercase extension is appended, and the full path also becomes the field's tooltip.
    EXPECT_EQ(dialog->EditAccessFileName->text(), chosen + QStringLiteral(".MDB"));
    EXPECT_EQ(dialog->EditAccessFileName->toolTip(), chosen + QStringLiteral(".MDB"));
    EXPECT_TRUE(dialog->ValidateFields()); // agreed in the chooser: no second question

    // Showing another page forgets the answer and shows the store's file again.
    dialog->clickKind(dbtExcel);
    dialog->clickKind(dbtAccess);
    EXPECT_EQ(dialog->EditAccessFileName->text(), QString());

    // A name that is no valid file is not taken.
    dialog->EditAccessFileName->setText(QStringLiteral("vorher.mdb"));
    // A chosen name that is only a wildcard pattern is rejected with a message, and the field
    // keeps its earlier text.
    prompts.expectSaveFile(folder.filePath(QStringLiteral("*.mdb"))).expectMessage(ui::vbOK, QStringLiteral("Dies ist keine gültige Datei !"));
    dialog->clickOpenFile(dbtAccess);
    EXPECT_EQ(dialog->EditAccessFileName->text(), QStringLiteral("vorher.mdb"));

    // Answering No still puts the name, with ".XLSX" appended, into the field; the question only
    // decides later validation.
    prompts.expectSaveFile(folder.filePath(QStringLiteral("Mappe"))).expectMessage(ui::vbNo, QStringLiteral("Die Datei existiert nicht"));
    dialog->clickOpenFile(dbtExcel);
    EXPECT_EQ(dialog->EditExcelFileName->text(), folder.filePath(QStringLiteral("Mappe.XLSX")));
    // Cancelling the chooser keeps the field.
    prompts.expectSaveFile(QString());
    dialog->clickOpenFile(dbtExcel);
    EXPECT_EQ(dialog->EditExcelFileName->text(), folder.filePath(QStringLiteral("Mappe.XLSX")));
}

TEST_F(DataSourceDialog, FolderChooserStartsAtTheFieldOrTheProjectFolder)
{
    CDatabase store;
    store.setDatabaseType(dbtParadox);
    auto dialog = prepared(store);
    // Cancelling the folder chooser still leaves the project directory in the blank field, where
    // the chooser also started.
    prompts.expectFolder(QString(), QStringLiteral("Ordner auswählen"));
    dialog->clickOpenFile(dbtParadox);
    EXPECT_EQ(prompts.shown().last().startPath, converter.ProjectDirectory());
    EXPECT_EQ(dialog->EditParadoxFileName->text(), converter.ProjectDirectory());
    const QString sub = folder.filePath(QStringLiteral("daten"));
    // Created so that the chosen folder exists.
    QDir().mkpath(sub);
    prompts.expectFolder(sub);
    dialog->clickOpenFile(dbtParadox);
    EXPECT_EQ(dialog->EditParadoxFileName->text(), sub);
}

TEST_F(DataSourceDialog, FileFieldsTakeNoTyping)
{
    CDatabase store;
    store.setDatabaseType(dbtAccess);
    store.DatabaseFileName = QStringLiteral("/d/a.mdb");
    auto dialog = prepared(store);
    // The dialog must be shown and active for the key events to reach the focused field.
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    dialog->EditAccessFileName->setFocus();
    QTest::keyClicks(dialog->EditAccessFileName, QStringLiteral("xy"));
    QTest::keyClick(dialog->EditAccessFileName, Qt::Key_Delete);
    // Typed keys and Delete are ignored in the Access file field, which only the chooser fills.
    EXPECT_EQ(dialog->EditAccessFileName->text(), QStringLiteral("/d/a.mdb"));
    dialog->clickKind(dbtParadox);
    dialog->EditParadoxFileName->setFocus();
    dialog->EditParadoxFileName->clear();
    QTest::keyClicks(dialog->EditParadoxFileName, QStringLiteral("/x"));
    // The Paradox folder field, in contrast, accepts typing.
    EXPECT_EQ(dialog->EditParadoxFileName->text(), QStringLiteral("/x"));
    dialog->hide();
}

TEST_F(DataSourceDialog, TheKindsAreChosenWithArrowsAndEnterOrSpace)
{
    CDatabase store;
    store.setDatabaseType(dbtAccess);
    auto dialog = prepared(store);
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    QListWidget *kinds = dialog->vbaExplorer->bar(1)->list();
    kinds->setFocus();
    ASSERT_EQ(kinds->currentItem()->text(), QStringLiteral("MS Access"));
    // Down only moves the list's current item; only Return, Enter or Space switches the page.
    QTest::keyClick(kinds, Qt::Key_Down);
    EXPECT_EQ(dialog->currentKind(), dbtAccess) << "moving along the list is no choice yet";
    QTest::keyClick(kinds, Qt::Key_Return);
    EXPECT_EQ(dialog->currentKind(), dbtInterbase);
    EXPECT_EQ(dialog->lblContextDetail->text(), QStringLiteral("Interbase"));
    QTest::keyClick(kinds, Qt::Key_End);
    // End selects the last item, Text, and Space chooses it.
    QTest::keyClick(kinds, Qt::Key_Space);
    EXPECT_EQ(dialog->currentKind(), dbtText);
    QTest::keyClick(kinds, Qt::Key_Home);
    // Home selects the first item, SQL Server. The keypad Enter chooses it just like Return.
    QTest::keyClick(kinds, Qt::Key_Enter);
    EXPECT_EQ(dialog->currentKind(), dbtSQLServer);
    EXPECT_TRUE(kinds->hasFocus());
    // Choosing a kind neither closes nor confirms the dialog.
    EXPECT_EQ(dialog->resultFlag(), converter::ModalDialog::Open);
    dialog->hide();
}

// OK tries the page on a copy: a store that does not open stays exactly as it was,
// open or closed, also when the user then cancels.
TEST_F(DataSourceDialog, OkThatCannotOpenLeavesTheStoreAsItWas)
{
    CDatabase store;
    store.setConverter(&converter);
    store.setDatabaseDirection(dbdTarget);
    store.setDatabaseType(dbtAccess);
    // Opened for writing as a target so that the store is active before the dialog touches it.
    store.DatabaseFileName = folder.filePath(QStringLiteral("offen.db"));
    store.OpenForWriting();
    ASSERT_TRUE(store.Active()) << store.LastErrorMessage().toStdString();
    auto dialog = prepared(store, 1);
    dialog->clickKind(dbtMySQL);
    dialog->EditMySQLServername->setText(QStringLiteral("127.0.0.1"));
    // Port 1 on the local machine is meant to make the MySQL connection fail, giving exactly one
    // message.
    dialog->EditMySQLPortAdress->setText(QStringLiteral("1"));
    dialog->EditMySQLDataBase->setText(QStringLiteral("lager"));
    dialog->EditMySQLPassword->setText(QStringLiteral("geheim"));
    prompts.expectMessage(ui::vbOK);
    dialog->clickOK();
    EXPECT_EQ(prompts.pendingCount(), 0);
    // The connection error must not reveal the typed password.
    EXPECT_FALSE(prompts.shown().last().text.contains(QStringLiteral("geheim")));
    EXPECT_EQ(dialog->resultFlag(), converter::ModalDialog::Open);
    EXPECT_EQ(dialog->EditMySQLDataBase->text(), QStringLiteral("lager")); // the page keeps the entries
    // The failed attempt ran on a copy, so the store keeps its kind, its empty database name and
    // its open connection.
    EXPECT_EQ(store.DatabaseType(), int(dbtAccess));
    EXPECT_EQ(store.DatabaseName, QString());
    EXPECT_TRUE(store.Active());
    dialog->clickCancel();
    // After cancel, finish reports false and the store is still open on its original file.
    EXPECT_FALSE(dialog->finish());
    EXPECT_TRUE(store.Active());
    EXPECT_EQ(store.DatabaseFileName, folder.filePath(QStringLiteral("offen.db")));
}

TEST_F(DataSourceDialog, OkOpensANewSqliteTargetAndWritesItIntoTheStore)
{
    CDatabase store;
    store.setConverter(&converter);
    store.setDatabaseDirection(dbdTarget);
    store.setDatabaseType(dbtODBC);
    auto dialog = prepared(store, 1);
    dialog->clickKind(dbtAccess);
    const QString file = folder.filePath(QStringLiteral("Ziel.MDB"));
    dialog->EditAccessFileName->setText(file);
    // The target file does not exist yet; Yes agrees to create it.
    prompts.expectMessage(ui::vbYes, QStringLiteral("möchten Sie eine Neue anlegen"));
    dialog->clickOK();
    EXPECT_EQ(dialog->resultFlag(), converter::ModalDialog::Confirmed);
    // finish succeeds only after the confirmed OK, and the store then holds the page's kind and
    // file and is open.
    EXPECT_TRUE(dialog->finish());
    EXPECT_EQ(store.DatabaseType(), int(dbtAccess));
    EXPECT_EQ(store.DatabaseFileName, file);
    EXPECT_TRUE(store.Active());
    EXPECT_TRUE(QFile::exists(file));
}

// The servers that scripts/test-servers starts; without them these cases skip.
TEST_F(DataSourceDialog, OkOpensMariaDbAndPostgreSqlStores)
{
    // Both servers are configured through environment variables; if either port or driver is
    // missing, the whole test skips.
    const QString mariaPort = qEnvironmentVariable("DRC_MARIADB_PORT");
    const QString pgDriver = qEnvironmentVariable("DRC_PG_ODBC_DRIVER");
    if (mariaPort.isEmpty() || pgDriver.isEmpty())
        DRC_SKIP_WITHOUT_SERVER(QStringLiteral("test servers are not running (scripts/test-servers)"));
    {
        CDatabase store;
        store.setConverter(&converter);
        auto dialog = prepared(store);
        dialog->clickKind(dbtMySQL);
        dialog->EditMySQLServername->setText(qEnvironmentVariable("DRC_MARIADB_HOST"));
        dialog->EditMySQLPortAdress->setText(mariaPort);
        dialog->EditMySQLDataBase->setText(qEnvironmentVariable("DRC_MARIADB_DATABASE"));
        dialog->EditMySQLUsername->setText(qEnvironmentVariable("DRC_MARIADB_USER"));
        dialog->EditMySQLPassword->setText(qEnvironmentVariable("DRC_MARIADB_PASSWORD"));
        dialog->clickOK();
        EXPECT_EQ(dialog->resultFlag(), converter::ModalDialog::Confirmed);
        EXPECT_TRUE(store.Active());
        EXPECT_EQ(store.PortAdress, mariaPort);
    }
    {
        CDatabase store;
        store.setConverter(&converter);
        auto dialog = prepared(store);
        dialog->clickKind(dbtODBC);
        // The driver is picked by its name in the combo box; -1 means the page does not offer it.
        const int driver = dialog->cboDrivers->findText(pgDriver);
        ASSERT_GE(driver, 0) << "the PostgreSQL driver is not offered";
        dialog->cboDrivers->setCurrentIndex(driver);
        // Host and port are joined with a comma in the server field.
        dialog->txtServer->setText(qEnvironmentVariable("DRC_PG_HOST") + u',' + qEnvironmentVariable("DRC_PG_PORT"));
        dialog->txtDatabase->setText(qEnvironmentVariable("DRC_PG_DATABASE"));
        dialog->txtUID->setText(qEnvironmentVariable("DRC_PG_USER"));
        dialog->txtPWD->setText(qEnvironmentVariable("DRC_PG_PASSWORD"));
        dialog->clickOK();
        EXPECT_EQ(dialog->resultFlag(), converter::ModalDialog::Confirmed);
        EXPECT_TRUE(store.Active());
        EXPECT_EQ(store.DriverName, pgDriver);
    }
}

} // namespace

// The start page tells where the dialog lists the stores it names under other names: each
// kind it sends a user to is a kind of the dialog, and SQLite and PostgreSQL are among them.
TEST(StartPage, SendsUsersToKindsTheDialogLists)
{
    // The start page is located relative to the test source directory.
    QFile page(QStringLiteral(DRC_TEST_SOURCE_DIR "/../../../distribution/HTMRoot/index.HTM"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    QStringList kinds;
    for (const int kind : AllKinds)
        kinds << frmDataSource::kindCaption(kind);
    QMap<QString, QString> whereToFind;
    // Captures the text before the colon and the bold name after "unter". For example, "<li>eine
    // SQLite-Datei: unter <b>MS Access</b>" maps "eine SQLite-Datei" to "MS Access".
    const QRegularExpression item(QStringLiteral("<li>([^<:]+):\\s*unter <b>([^<]+)</b>"));
    for (auto match = item.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        EXPECT_TRUE(kinds.contains(found.captured(2))) << qPrintable(found.captured(2));
        // Whitespace is collapsed so that items wrapped over several lines still match the keys
        // below.
        whereToFind.insert(found.captured(1).simplified(), found.captured(2));
    }
    // value() gives an empty string for a missing key, so a removed item fails here too.
    EXPECT_EQ(whereToFind.value(QStringLiteral("eine SQLite-Datei")), QStringLiteral("MS Access"));
    EXPECT_EQ(whereToFind.value(QStringLiteral("PostgreSQL und jede andere Datenbank mit ODBC-Treiber")),
              QStringLiteral("ODBC"));
}
