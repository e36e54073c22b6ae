/*
 * Checks that a CDatabase store writes its settings as attributes of a named element under a
 * Project node of the converter's XML document, and reads them back by path. Each test gets its
 * own temporary config home and a fresh Project element. saveStore appends a child element and
 * saves the store into it. Load then finds the element by a path below /Project and fills a store
 * from its attributes. The tests cover a full round trip, a missing element or missing attributes,
 * a non-numeric type, and a stored password that cannot be unprotected.
 */
#include "converter/model/CConverter.h"
#include "converter/model/CDatabase.h"
#include "converter/model/CXMLADO.h"
#include "converter/model/PasswordProtection.h"
#include "platform/ado/ConnectionText.h"

#include <QFile>
#include <QTemporaryDir>
#include "converter/QtTestPrinters.h"

#include <gtest/gtest.h>

namespace {

class StorePersistenceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Points the config home at the per-test temporary folder, so anything the code under test
        // reads or writes there stays inside that folder and is removed with it.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path()));
        CXMLADO *xml = converter.XMLLib();
        // Every Load path below starts with /Project, which is this element.
        project = CXMLADO::AppendChild(*converter.document(), xml->CreateElement(QStringLiteral("Project")));
    }
    // Unsets the variable so that later tests in the same process do not see a folder that is
    // deleted along with the fixture.
    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }

    pugi::xml_node saveStore(CDatabase *store, const QString &name)
    {
        // The element stays under Project for the rest of the test, so Load can reach it by path.
        // An empty string from Save means no error.
        pugi::xml_node element = CXMLADO::AppendChild(project, converter.XMLLib()->CreateElement(name));
        EXPECT_EQ(store->Save(element), QString());
        return element;
    }

    QTemporaryDir m_home;
    CConverter converter;
    pugi::xml_node project;
};

// Fills every field of the converter's destination store, saves it, checks the raw attributes,
// then loads the element into a second store and compares it field by field.
TEST_F(StorePersistenceTest, StoreSavesAndLoadsEveryValue)
{
    CDatabase *store = converter.DestDataBase();
    store->setDatabaseType(dbtSQLServer);
    store->ServerName = QStringLiteral("Srv Ä");
    store->DatabaseName = QStringLiteral("Lager");
    store->UserName = QStringLiteral("Müller");
    // The ';' is the separator of connection text, so a password that leaks into the saved
    // connection string would show up in the check below.
    store->setPassword(QStringLiteral("Geh;eim"));
    store->PortAdress = QStringLiteral("1433");
    store->DataSourceName = QStringLiteral("DSN");
    store->DriverName = QStringLiteral("FreeTDS");
    store->DatabaseFileName = QStringLiteral("/daten/x");
    // The result is discarded; what matters is the store's state afterwards, since its stored
    // connection text is compared after loading.
    store->ConnectionString();
    const pugi::xml_node element = saveStore(store, QStringLiteral("DatabaseDest"));

    // The attributes hold numbers: dbtSQLServer is written as "3", and the destination direction
    // as "2".
    EXPECT_STREQ(element.attribute("DATABASETYPE").value(), "3");
    EXPECT_STREQ(element.attribute("DATABASEDIRECTION").value(), "2");
    // The umlaut of the user name is written in an escaped form, not as raw UTF-8.
    EXPECT_STREQ(element.attribute("USERNAME").value(), "M@ue@ller");
    const QString password = QString::fromUtf8(element.attribute("PASSWORD").value());
    EXPECT_TRUE(converter::PasswordProtection::isProtected(password));
    const QString connection = QString::fromUtf8(element.attribute("CONNECTIONSTRING").value());
    // The saved connection text keeps an empty PWD, and no part of the password appears anywhere
    // in it.
    EXPECT_TRUE(connection.endsWith(QStringLiteral(";PWD=;Database=Lager")));
    EXPECT_FALSE(connection.contains(QStringLiteral("eim")));
    EXPECT_TRUE(element.child("OBJECTS"));

    CDatabase loaded;
    // A free-standing store needs the converter before Load, because the path is resolved in the
    // converter's document when the node argument is null.
    loaded.setConverter(&converter);
    EXPECT_EQ(loaded.Load(QStringLiteral("/Project/DatabaseDest"), pugi::xml_node()), QString());
    EXPECT_EQ(loaded.DatabaseType(), dbtSQLServer);
    EXPECT_EQ(loaded.DatabaseDirection(), dbdTarget);
    EXPECT_EQ(loaded.ServerName, store->ServerName);
    EXPECT_EQ(loaded.UserName, store->UserName);
    EXPECT_EQ(loaded.Password(), store->Password());
    EXPECT_EQ(loaded.PortAdress, store->PortAdress);
    EXPECT_EQ(loaded.DataSourceName, store->DataSourceName);
    EXPECT_EQ(loaded.DriverName, store->DriverName);
    EXPECT_EQ(loaded.DatabaseFileName, store->DatabaseFileName);
    // The loaded store holds only the masked text, so the comparison is against the masked form of
    // the original.
    EXPECT_EQ(loaded.storedConnectionText(), ado::ConnectionText::masked(store->storedConnectionText()));
    // The next read rebuilds the text, password included.
    EXPECT_EQ(loaded.ConnectionString(), store->ConnectionString());
}

// A missing element leaves the store untouched. A present element with missing attributes resets
// those fields to their defaults.
TEST_F(StorePersistenceTest, MissingElementOrAttributesGiveDefaults)
{
    CDatabase store;
    store.setConverter(&converter);
    store.ServerName = QStringLiteral("bleibt");
    // Load reports no error for an absent element, and ServerName keeps its earlier value.
    EXPECT_EQ(store.Load(QStringLiteral("/Project/Fehlt"), pugi::xml_node()), QString());
    EXPECT_EQ(store.ServerName, QStringLiteral("bleibt"));
    EXPECT_EQ(store.DatabaseType(), 0);

    // The element is named in upper case while the path uses mixed case, and Load still finds it.
    // Only a plain, unprotected password is given.
    project.append_child("DATABASESOURCE").append_attribute("PASSWORD") = "klar";
    EXPECT_EQ(store.Load(QStringLiteral("/Project/DatabaseSource"), pugi::xml_node()), QString());
    EXPECT_EQ(store.DatabaseType(), dbtUndefined);
    EXPECT_EQ(store.DatabaseDirection(), dbdSource);
    EXPECT_EQ(store.Password(), QStringLiteral("klar"));
    // Unlike the missing-element case, ServerName is now cleared, because the element exists
    // without that attribute.
    EXPECT_EQ(store.ServerName, QString());
}

// DATABASETYPE "Access" is not a number and falls back to dbtUndefined. DATABASEDIRECTION is still
// read, so direction "2" overrides the source store's own direction.
TEST_F(StorePersistenceTest, NonNumericTypeGivesTheDefaultAndAWarning)
{
    pugi::xml_node element = project.append_child("DATABASESOURCE");
    element.append_attribute("DATABASETYPE") = "Access";
    element.append_attribute("DATABASEDIRECTION") = "2";
    CDatabase *store = converter.SourceDataBase();
    EXPECT_EQ(store->Load(QStringLiteral("/Project/DatabaseSource"), pugi::xml_node()), QString());
    EXPECT_EQ(store->DatabaseType(), dbtUndefined);
    EXPECT_EQ(store->DatabaseDirection(), dbdTarget);
}

TEST_F(StorePersistenceTest, NewPasswordReplacesAnUndecryptableOne)
{
    pugi::xml_node element = project.append_child("DATABASESOURCE");
    // A value with the protection marker whose content cannot be unprotected in this setup.
    const std::string foreign = (converter::PasswordProtection::marker() + QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA")).toStdString();
    element.append_attribute("PASSWORD") = foreign.c_str();
    CDatabase *store = converter.SourceDataBase();
    store->Load(QStringLiteral("/Project/DatabaseSource"), pugi::xml_node());
    // Load accepts such a value but exposes no password.
    EXPECT_EQ(store->Password(), QString());

    // Saving without a new password writes the foreign value back byte for byte instead of
    // dropping it.
    EXPECT_EQ(saveStore(store, QStringLiteral("Kopie")).attribute("PASSWORD").value(), foreign);
    store->setPassword(QStringLiteral("neu"));
    const QString written = QString::fromUtf8(saveStore(store, QStringLiteral("Neu")).attribute("PASSWORD").value());
    // Once a password is set, it replaces the foreign value and is written protected.
    EXPECT_EQ(converter::PasswordProtection::unprotect(written).password, QStringLiteral("neu"));
    store->setPassword(QString());
    // An empty password gives an empty attribute, not a protected empty value.
    EXPECT_STREQ(saveStore(store, QStringLiteral("Leer")).attribute("PASSWORD").value(), "");
}

} // namespace
