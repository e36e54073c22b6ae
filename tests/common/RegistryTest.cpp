#include "common/Registry.h"

#include "platform/vb/Conversions.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString AppKey = QStringLiteral("Software\\Tarvel-Software\\drConvert");

class RegistryTest : public ::testing::Test
{
protected:
    // Pointing storage at the test's own folder keeps each test away from real settings and from
    // other tests.
    void SetUp() override { common::CRegistry::setStorageFolder(m_dir.path()); }
    // Storage goes back to an empty folder, so no later test keeps using a removed directory.
    void TearDown() override { common::CRegistry::setStorageFolder(QString()); }

    QString read(qint64 root, const QString &key, const QString &name, const vb::Variant &def = vb::Variant()) const
    {
        const vb::Variant value = m_registry.GetRegSetting(name, 0, root, key, def);
        // An Empty result shows as "<leer>", so a missing value can be told apart from an empty
        // text.
        return value.isEmpty() ? QStringLiteral("<leer>") : vb::CStr(value);
    }

    QTemporaryDir m_dir;
    common::CRegistry m_registry;
};

} // namespace

TEST_F(RegistryTest, WriteAndReadBack)
{
    m_registry.WriteRegistry(common::CRegistry::HKEY_CURRENT_USER, AppKey, QStringLiteral("DirWorking"), common::CRegistry::REG_SZ,
                             vb::Variant(QStringLiteral("C:\\Konverter\\")));
    EXPECT_EQ(read(common::CRegistry::HKEY_CURRENT_USER, AppKey, QStringLiteral("DirWorking")), QStringLiteral("C:\\Konverter\\"));
    // Names ignore case, "/" and "\" both separate keys.
    EXPECT_EQ(read(common::CRegistry::HKEY_CURRENT_USER, QStringLiteral("software/tarvel-software/DRCONVERT"),
                   QStringLiteral("dirworking")),
              QStringLiteral("C:\\Konverter\\"));
    // The machine's keys are apart from the user's.
    EXPECT_EQ(read(common::CRegistry::HKEY_LOCAL_MACHINE, AppKey, QStringLiteral("DirWorking")), QStringLiteral("<leer>"));
    // The user root is stored in user/registry.ini under the storage folder.
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("user/registry.ini"))));
    EXPECT_EQ(common::CRegistry::userFile(), m_dir.filePath(QStringLiteral("user/registry.ini")));

    m_registry.WriteRegistry(common::CRegistry::HKEY_LOCAL_MACHINE, AppKey, QStringLiteral("Zahl"), common::CRegistry::REG_DWORD,
                             vb::Variant(QStringLiteral("17")));
    // A REG_DWORD written from the text "17" reads back as "17".
    EXPECT_EQ(read(common::CRegistry::HKEY_LOCAL_MACHINE, AppKey, QStringLiteral("Zahl")), QStringLiteral("17"));
}

TEST_F(RegistryTest, ValueNamesAndTextsComeBackAsWritten)
{
    // Separators, "%", blanks and INI's own characters, in names and in values.
    const char *const texts[] = {"C:\\Daten\\Lager.mdb", "/srv/a b", "50%", "%2F", "a,b", "x=y;z", "\"q\"", "[Gruppe]", "Größe", ""};
    for (const char *text : texts) {
        const QString name = QString::fromUtf8(text);
        const QString value = QStringLiteral("Wert:") + name;
        m_registry.WriteRegistry(common::CRegistry::HKEY_CURRENT_USER, AppKey, name, common::CRegistry::REG_SZ, vb::Variant(value));
        EXPECT_EQ(read(common::CRegistry::HKEY_CURRENT_USER, AppKey, name), value) << text;
    }
    // None of them overwrote another.
    for (const char *text : texts) {
        const QString name = QString::fromUtf8(text);
        EXPECT_EQ(read(common::CRegistry::HKEY_CURRENT_USER, AppKey, name), QStringLiteral("Wert:") + name) << text;
    }

    // DeleteValue removes only the named value; the others in the key remain.
    m_registry.DeleteValue(common::CRegistry::HKEY_CURRENT_USER, AppKey, QStringLiteral("C:\\Daten\\Lager.mdb"));
    EXPECT_EQ(read(common::CRegistry::HKEY_CURRENT_USER, AppKey, QStringLiteral("C:\\Daten\\Lager.mdb")), QStringLiteral("<leer>"));
    EXPECT_EQ(read(common::CRegistry::HKEY_CURRENT_USER, AppKey, QStringLiteral("/srv/a b")), QStringLiteral("Wert:/srv/a b"));
}

TEST_F(RegistryTest, MissingValuesGiveTheDefault)
{
    EXPECT_EQ(read(common::CRegistry::HKEY_CURRENT_USER, AppKey, QStringLiteral("Fehlt")), QStringLiteral("<leer>"));
    EXPECT_EQ(read(common::CRegistry::HKEY_CURRENT_USER, AppKey, QStringLiteral("Fehlt"), vb::Variant(QStringLiteral("500"))),
              QStringLiteral("500"));

    m_registry.WriteRegistry(common::CRegistry::HKEY_CURRENT_USER, AppKey, QStringLiteral("Blanks"), common::CRegistry::REG_SZ,
                             vb::Variant(QStringLiteral(" abc ")));
    // Read values are trimmed, so " abc " comes back as "abc".
    EXPECT_EQ(read(common::CRegistry::HKEY_CURRENT_USER, AppKey, QStringLiteral("Blanks")), QStringLiteral("abc"));
    m_registry.WriteRegistry(common::CRegistry::HKEY_CURRENT_USER, AppKey, QStringLiteral("Lang"), common::CRegistry::REG_SZ,
                             vb::Variant(QString(256, u'x')));
    // A value of 256 characters reads as the default, not as its text.
    EXPECT_EQ(read(common::CRegistry::HKEY_CURRENT_USER, AppKey, QStringLiteral("Lang"), vb::Variant(QStringLiteral("d"))),
              QStringLiteral("d"));
}

TEST_F(RegistryTest, HandlesAndSetRegSetting)
{
    // The key does not exist yet, so opening it gives handle 0.
    EXPECT_EQ(m_registry.OpenRegKey(common::CRegistry::HKEY_CURRENT_USER, AppKey), 0);
    // SetRegSetting writes only into an existing key.
    EXPECT_EQ(m_registry.SetRegSetting(QStringLiteral("Zahl"), QStringLiteral("17"), common::CRegistry::REG_DWORD, 0,
                                       common::CRegistry::HKEY_CURRENT_USER, AppKey),
              common::CRegistry::FileNotFound);

    m_registry.WriteRegistry(common::CRegistry::HKEY_CURRENT_USER, AppKey, QStringLiteral("A"), common::CRegistry::REG_SZ,
                             vb::Variant(QStringLiteral("1")));
    // WriteRegistry has now created the key, so SetRegSetting succeeds.
    EXPECT_EQ(m_registry.SetRegSetting(QStringLiteral("Zahl"), QStringLiteral("17"), common::CRegistry::REG_DWORD, 0,
                                       common::CRegistry::HKEY_CURRENT_USER, AppKey),
              common::CRegistry::Success);
    QSettings file(common::CRegistry::userFile(), QSettings::IniFormat);
    // The key path becomes an INI group path with "/" separators, and the DWORD is stored as a
    // number.
    EXPECT_EQ(file.value(QStringLiteral("Software/Tarvel-Software/drConvert/Zahl")).toInt(), 17);

    // Without an access argument the handle is opened for reading, so writing through it is
    // denied.
    const qint64 readKey = m_registry.OpenRegKey(common::CRegistry::HKEY_CURRENT_USER, AppKey);
    ASSERT_NE(readKey, 0);
    EXPECT_EQ(vb::CStr(m_registry.GetRegSetting(QStringLiteral("A"), readKey, 0)), QStringLiteral("1"));
    EXPECT_EQ(m_registry.SetRegSetting(QStringLiteral("B"), QStringLiteral("x"), common::CRegistry::REG_SZ, readKey, 0),
              common::CRegistry::AccessDenied);
    m_registry.CloseRegKey(readKey);
    // A closed handle no longer reads anything.
    EXPECT_TRUE(m_registry.GetRegSetting(QStringLiteral("A"), readKey, 0).isEmpty());

    const qint64 writeKey = m_registry.OpenRegKey(common::CRegistry::HKEY_CURRENT_USER, AppKey, common::CRegistry::KEY_WRITE);
    EXPECT_EQ(m_registry.SetRegSetting(QStringLiteral("B"), QStringLiteral("x"), common::CRegistry::REG_SZ, writeKey, 0),
              common::CRegistry::Success);
    m_registry.CloseRegKey(writeKey);
    EXPECT_EQ(read(common::CRegistry::HKEY_CURRENT_USER, AppKey, QStringLiteral("B")), QStringLiteral("x"));
}

TEST_F(RegistryTest, Deleting)
{
    m_registry.WriteRegistry(common::CRegistry::HKEY_CURRENT_USER, AppKey + QStringLiteral("\\Sub"), QStringLiteral("v"),
                             common::CRegistry::REG_SZ, vb::Variant(QStringLiteral("1")));
    m_registry.WriteRegistry(common::CRegistry::HKEY_CURRENT_USER, AppKey, QStringLiteral("w"), common::CRegistry::REG_SZ,
                             vb::Variant(QStringLiteral("2")));

    // A key with sub-keys stays.
    m_registry.DeleteSubkey(common::CRegistry::HKEY_CURRENT_USER, AppKey);
    EXPECT_EQ(read(common::CRegistry::HKEY_CURRENT_USER, AppKey, QStringLiteral("w")), QStringLiteral("2"));

    // "sub" matches "Sub" because names ignore case; once deleted, the key can no longer be
    // opened.
    m_registry.DeleteSubkey(common::CRegistry::HKEY_CURRENT_USER, AppKey + QStringLiteral("\\sub"));
    EXPECT_EQ(m_registry.OpenRegKey(common::CRegistry::HKEY_CURRENT_USER, AppKey + QStringLiteral("\\Sub")), 0);

    m_registry.DeleteValue(common::CRegistry::HKEY_CURRENT_USER, AppKey, QStringLiteral("W"));
    EXPECT_EQ(read(common::CRegistry::HKEY_CURRENT_USER, AppKey, QStringLiteral("w")), QStringLiteral("<leer>"));
    // Deleting a value from a key that does not exist must not fail the test.
    m_registry.DeleteValue(common::CRegistry::HKEY_CURRENT_USER, QStringLiteral("Software\\Fehlt"), QStringLiteral("x"));
}
