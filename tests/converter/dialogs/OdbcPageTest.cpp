/*
 * Checks the ODBC page of the data store dialog against a fixed set of ODBC configuration files.
 * The files are installed for the whole test program: one lists drivers, and two list data
 * sources. Each test gets a new converter in edit mode, an ODBC store and a dialog wired to both,
 * then calls `prepare()` to fill the page from the store. The tests cover the lists offered, the
 * enabling of controls when a data source is chosen, what `SaveFields` writes back, and a stored
 * driver path that is not among the registered drivers.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "converter/model/CDatabase.h"
#include "converter/dialogs/frmDataSource.h"
#include "converter/model/CConverter.h"
#include "converter/dialogs/DialogTestSupport.h"
#include "support/OdbcIniFiles.h"

namespace {

// Registered once, at static initialisation, for the whole test program; Google Test takes
// ownership of the environment object.
const auto *const odbcFiles = ::testing::AddGlobalTestEnvironment(new support::OdbcIniFiles(
    "[SQLite3]\nDriver=libsqlite3odbc.so\n\n[MariaDB Unicode]\nDriver=libmaodbc.so\n\n"
    "[PostgreSQL Unicode]\nDriver=psqlodbcw.so\n",
    "[Zentrale]\nDriver=MariaDB Unicode\n\n[Archiv]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so\n",
    "[Lager]\nDriver=SQLite3\n"));

// Returns the entries of a combo box in their display order, so that whole lists can be compared
// in one expectation.
QStringList itemsOf(const QComboBox *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->itemText(i));
    return items;
}

class OdbcPage : public ::testing::Test
{
protected:
    // Each test gets new fixture members, so the store's type and the dialog's wiring are set
    // afresh before any test calls `prepare()`.
    void SetUp() override
    {
        dialogtest::failOnUnexpectedPrompts(prompts);
        converter.EditMode = edEdit;
        store.setDatabaseType(dbtODBC);
        dialog.setConverter(&converter);
        dialog.setStore(&store);
    }

    ui::ScriptedPromptService prompts;
    CConverter converter;
    CDatabase store;
    frmDataSource dialog;
};

TEST_F(OdbcPage, OffersTheDataSourcesAndOnlyTheRegisteredDrivers)
{
    ASSERT_TRUE(dialog.prepare());
    // The entries from both data source files are merged, and "(Keine)" comes first: Archiv and
    // Zentrale come from one file, Lager from the other.
    EXPECT_EQ(itemsOf(dialog.cboDSNList),
              (QStringList{"(Keine)", "Archiv", "Lager", "Zentrale"}));
    // The driver path that a data source names is no choice of its own.
    EXPECT_EQ(itemsOf(dialog.cboDrivers), (QStringList{"(Keine)", "MariaDB Unicode", "PostgreSQL Unicode", "SQLite3"}));
}

TEST_F(OdbcPage, ADataSourceDisablesDriverAndServer)
{
    store.DataSourceName = QStringLiteral("Lager");
    store.UserName = QStringLiteral("benutzer");
    ASSERT_TRUE(dialog.prepare());
    // The stored data source name selects its entry when the page is filled.
    EXPECT_EQ(dialog.cboDSNList->currentText(), QStringLiteral("Lager"));
    EXPECT_FALSE(dialog.txtServer->isEnabled());
    EXPECT_FALSE(dialog.cboDrivers->isEnabled());
    EXPECT_FALSE(dialog.lblServer->isEnabled());
    EXPECT_TRUE(dialog.txtUID->isEnabled());
    // Going back to entry 0, "(Keine)", enables the driver and server controls again.
    dialog.cboDSNList->setCurrentIndex(0);
    EXPECT_TRUE(dialog.txtServer->isEnabled());
    EXPECT_TRUE(dialog.lblDriver->isEnabled());
    dialog.cboDrivers->setCurrentIndex(dialog.cboDrivers->findText(QStringLiteral("SQLite3")));
    dialog.txtServer->setText(QStringLiteral("srv"));
    CDatabase written;
    // Written into a separate store, so only what the page holds ends up there. The user name is
    // carried over from the store it was loaded from, although it was never typed.
    dialog.SaveFields(written);
    EXPECT_EQ(written.DataSourceName, QString());
    EXPECT_EQ(written.DriverName, QStringLiteral("SQLite3"));
    EXPECT_EQ(written.ServerName, QStringLiteral("srv"));
    EXPECT_EQ(written.UserName, QStringLiteral("benutzer"));
}

TEST_F(OdbcPage, AStoredDriverPathIsNotOfferedAndSaysWhy)
{
    store.DriverName = QStringLiteral("/tmp/libeigener.so");
    ASSERT_TRUE(dialog.prepare());
    // Since the path is not in the list, no entry is selected, rather than the path being added as
    // an entry.
    EXPECT_EQ(dialog.cboDrivers->currentIndex(), -1);
    EXPECT_FALSE(dialog.LabelStatusMessage->isHidden());
    EXPECT_TRUE(dialog.LabelStatusMessage->text().contains(QStringLiteral("nicht in odbcinst.ini registriert")));
    EXPECT_TRUE(support::saveScreenshot(&dialog, QStringLiteral("Datenspeicher-ODBC-Treiberpfad")));
}

} // namespace
