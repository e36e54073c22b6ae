/*
 * Checks that CRegistry answers reads of keys under Software\ODBC\ODBC.INI from odbc.ini files.
 * HKEY_CURRENT_USER reads only the user file and HKEY_LOCAL_MACHINE only the system file.
 * ListOdbcDataSources must list sources from both. The suite writes the files once into a
 * temporary folder and sets the environment before any test runs, so every test sees the same
 * setup.
 */
#include "common/OdbcDataSources.h"
#include "common/Registry.h"

#include "platform/vb/Conversions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Under this key a data source name reads as the driver named in that source's section.
const QString DataSources = QStringLiteral("Software\\ODBC\\ODBC.INI\\ODBC Data Sources\\");

void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// User and system odbc.ini in a temporary folder; the driver manager finds them through
// ODBCINI and ODBCSYSINI, which must be set before its first use in this process.
class OdbcLookupTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        QDir(s_dir->path()).mkdir(QStringLiteral("sys"));
        writeFile(s_dir->filePath(QStringLiteral("user.ini")),
                  "[Lager]\nDriver=SQLite3\nDescription=Lager\nDatabase=/tmp/lager.db\nDefaultDir= /srv/lager \n"
                  "[Kunden]\nDriver=SQLite3\n");
        writeFile(s_dir->filePath(QStringLiteral("sys/odbc.ini")),
                  "[Zentrale]\nDriver=PostgreSQL Unicode\nFIL=PostgreSQL\n[Lager]\nMaxBufferSize=700\n");
        writeFile(s_dir->filePath(QStringLiteral("sys/odbcinst.ini")),
                  "[SQLite3]\nDriver=libsqlite3odbc.so\n[PostgreSQL Unicode]\nDriver=psqlodbcw.so\n");
        qputenv("ODBCINI", s_dir->filePath(QStringLiteral("user.ini")).toLocal8Bit());
        qputenv("ODBCSYSINI", s_dir->filePath(QStringLiteral("sys")).toLocal8Bit());
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    QString read(qint64 root, const QString &key, const QString &name) const
    {
        // Handle 0 makes GetRegSetting open the key from root and path itself; "<fehlt>" marks a
        // missing value.
        return vb::CStr(common::CRegistry().GetRegSetting(name, 0, root, key, vb::Variant(QStringLiteral("<fehlt>"))));
    }

    static QTemporaryDir *s_dir;
};

QTemporaryDir *OdbcLookupTest::s_dir = nullptr;

} // namespace

TEST_F(OdbcLookupTest, DriverOfADataSourceFromUserThenSystem)
{
    EXPECT_EQ(read(common::CRegistry::HKEY_CURRENT_USER, DataSources, QStringLiteral("Lager")), QStringLiteral("SQLite3"));
    // Zentrale exists only in the system file, so the user root does not find it.
    EXPECT_EQ(read(common::CRegistry::HKEY_CURRENT_USER, DataSources, QStringLiteral("Zentrale")), QStringLiteral("<fehlt>"));
    EXPECT_EQ(read(common::CRegistry::HKEY_LOCAL_MACHINE, DataSources, QStringLiteral("Zentrale")),
              QStringLiteral("PostgreSQL Unicode"));
    EXPECT_EQ(read(common::CRegistry::HKEY_LOCAL_MACHINE, DataSources, QStringLiteral("Unbekannt")), QStringLiteral("<fehlt>"));
}

TEST_F(OdbcLookupTest, ValuesOfADataSource)
{
    const QString lager = QStringLiteral("Software\\ODBC\\ODBC.INI\\Lager");
    EXPECT_EQ(read(common::CRegistry::HKEY_CURRENT_USER, lager, QStringLiteral("DefaultDir")), QStringLiteral("/srv/lager"));
    // MaxBufferSize is only in the system file's Lager section, so the user root misses it even
    // though both files have Lager.
    EXPECT_EQ(read(common::CRegistry::HKEY_CURRENT_USER, lager, QStringLiteral("MaxBufferSize")), QStringLiteral("<fehlt>"));
    EXPECT_EQ(read(common::CRegistry::HKEY_LOCAL_MACHINE, lager, QStringLiteral("MaxBufferSize")), QStringLiteral("700"));
    // Key paths match sections case-insensitively: "zentrale" finds [Zentrale].
    EXPECT_EQ(read(common::CRegistry::HKEY_LOCAL_MACHINE, QStringLiteral("software\\odbc\\odbc.ini\\zentrale"), QStringLiteral("FIL")),
              QStringLiteral("PostgreSQL"));

    common::CRegistry registry;
    EXPECT_NE(registry.OpenRegKey(common::CRegistry::HKEY_CURRENT_USER, lager), 0);
    // A data source with no section gives handle 0.
    EXPECT_EQ(registry.OpenRegKey(common::CRegistry::HKEY_CURRENT_USER, QStringLiteral("Software\\ODBC\\ODBC.INI\\Fehlt")), 0);
}

TEST_F(OdbcLookupTest, DataSourcesOfTheDriverManager)
{
    const QList<common::OdbcDataSource> sources = common::ListOdbcDataSources();
    QStringList names;
    for (const common::OdbcDataSource &source : sources)
        names.append(source.name + u'=' + source.description);
    EXPECT_TRUE(names.contains(QStringLiteral("Lager=SQLite3"))) << names.join(u',').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("Kunden=SQLite3"))) << names.join(u',').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("Zentrale=PostgreSQL Unicode"))) << names.join(u',').toStdString();
}
