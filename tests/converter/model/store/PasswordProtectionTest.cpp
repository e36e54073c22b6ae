/*
 * Checks PasswordProtection, which turns a password into a marked, encrypted text using a per-user
 * key file under the config home, and turns it back. protect creates the key on first use and
 * throws vb::Error when it cannot get a usable key. unprotect never creates a key and reports
 * failure through the undecryptable flag instead of throwing. The tests switch XDG_CONFIG_HOME to
 * stand for another user or an unusable folder, spoil the key's permissions or put a link in its
 * place, and race several threads on the first save.
 */
#include "converter/model/PasswordProtection.h"
#include "platform/vb/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include "converter/QtTestPrinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <thread>
#include <vector>
#include <sys/stat.h>

namespace {

using namespace converter;

class PasswordProtectionTest : public ::testing::Test
{
protected:
    // Each test gets its own config home; useHome can move it mid-test, and keyFilePath follows
    // the variable on each call.
    void SetUp() override { useHome(m_home.path()); }
    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }
    static void useHome(const QString &path) { qputenv("XDG_CONFIG_HOME", QFile::encodeName(path)); }

    QTemporaryDir m_home;
};

TEST_F(PasswordProtectionTest, KeyFileIsCreatedForItsOwnerOnly)
{
    // No key exists until the first protect.
    EXPECT_FALSE(QFile::exists(PasswordProtection::keyFilePath()));
    EXPECT_TRUE(PasswordProtection::keyFilePath().startsWith(m_home.path()));
    const QString stored = PasswordProtection::protect(QStringLiteral("Geheim"));
    const QFileInfo key(PasswordProtection::keyFilePath());
    ASSERT_TRUE(key.exists());
    // Neither the group nor others may read or write the key.
    EXPECT_EQ(key.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    // The key file holds 32 bytes.
    EXPECT_EQ(key.size(), 32);
    EXPECT_TRUE(PasswordProtection::isProtected(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("Geheim")));
}

TEST_F(PasswordProtectionTest, ProtectedValuesTurnBackAndClearOnesPassThrough)
{
    const QString password = QStringLiteral("Pässwort ;{}\"' €");
    const QString a = PasswordProtection::protect(password);
    const QString b = PasswordProtection::protect(password);
    EXPECT_NE(a, b); // a fresh nonce each time
    EXPECT_EQ(PasswordProtection::unprotect(a).password, password);
    EXPECT_FALSE(PasswordProtection::unprotect(a).undecryptable);

    // An empty password stays empty rather than being encrypted.
    EXPECT_EQ(PasswordProtection::protect(QString()), QString());
    // A text without the marker is taken as a plain password, returned as it is and not flagged.
    const auto clear = PasswordProtection::unprotect(QStringLiteral("AltesKennwort"));
    EXPECT_EQ(clear.password, QStringLiteral("AltesKennwort"));
    EXPECT_FALSE(clear.undecryptable);
}

TEST_F(PasswordProtectionTest, AnotherKeyOrDamagedValueIsReportedUndecryptable)
{
    const QString stored = PasswordProtection::protect(QStringLiteral("Geheim"));
    QTemporaryDir otherUser;
    // Another config home has no key, so the value cannot be opened: the flag is set and the
    // password left empty.
    useHome(otherUser.path());
    auto result = PasswordProtection::unprotect(stored);
    EXPECT_TRUE(result.undecryptable);
    EXPECT_EQ(result.password, QString());
    // Reading never creates a key.
    EXPECT_FALSE(QFile::exists(PasswordProtection::keyFilePath()));

    useHome(m_home.path());
    QString damaged = stored;
    // Changes one character 30 places past the marker, inside the encrypted part; swapping between
    // A and B makes sure the character really differs.
    const qsizetype inside = PasswordProtection::marker().size() + 30;
    damaged[inside] = damaged.at(inside) == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    EXPECT_TRUE(PasswordProtection::unprotect(damaged).undecryptable);
    // A marker followed by too little data is reported the same way rather than throwing.
    EXPECT_TRUE(PasswordProtection::unprotect(PasswordProtection::marker() + QStringLiteral("kurz")).undecryptable);
}

TEST_F(PasswordProtectionTest, NoKeyMeansNoProtectedValue)
{
    const QString blocker = m_home.filePath(QStringLiteral("datei"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // With the config home set to a plain file, no key folder can be made, so protect throws
    // instead of returning a value.
    useHome(blocker);
    EXPECT_THROW(PasswordProtection::protect(QStringLiteral("x")), vb::Error);

    // A damaged key file is reported, never replaced.
    useHome(m_home.path());
    PasswordProtection::protect(QStringLiteral("x"));
    QFile key(PasswordProtection::keyFilePath());
    // Cuts the existing key down to 4 bytes.
    ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
    key.write("kurz");
    key.close();
    EXPECT_THROW(PasswordProtection::protect(QStringLiteral("x")), vb::Error);
    // The short key makes protect throw, and the file stays 4 bytes long.
    EXPECT_EQ(QFileInfo(PasswordProtection::keyFilePath()).size(), 4);
}

// A key that others could read or swap is refused, as ssh refuses such a private key, with
// the command that mends it; a link in the key's place is not followed. The key file
// stays as it was in every case.
TEST_F(PasswordProtectionTest, KeyThatOthersCouldReachIsRefusedAndKept)
{
    const QString stored = PasswordProtection::protect(QStringLiteral("Geheim"));
    const QString keyPath = PasswordProtection::keyFilePath();
    const QString folder = QFileInfo(keyPath).absolutePath();
    const QString elsewhere = m_home.filePath(QStringLiteral("anderswo.key"));
    // The link target is an owner-only copy with the same bytes, so the link case is refused for
    // being a link, not because of its target.
    ASSERT_TRUE(QFile::copy(keyPath, elsewhere));
    QFile::setPermissions(elsewhere, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray key = [&] {
        QFile file(keyPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    struct Case
    {
        const char *name;
        std::function<void()> spoil;
        std::function<void()> mend;
        const char *reason;
    };
    // Each case spoils one thing and mends it afterwards; the cases run in turn on the same key,
    // so each mend must restore exactly the state the next case starts from.
    const QList<Case> cases = {
        {"key readable by the group",
         [&] { ::chmod(QFile::encodeName(keyPath).constData(), 0640); },
         [&] { ::chmod(QFile::encodeName(keyPath).constData(), 0600); }, "chmod 600"},
        {"key readable by all",
         [&] { ::chmod(QFile::encodeName(keyPath).constData(), 0604); },
         [&] { ::chmod(QFile::encodeName(keyPath).constData(), 0600); }, "chmod 600"},
        {"folder writable by all",
         [&] { ::chmod(QFile::encodeName(folder).constData(), 0777); },
         [&] { ::chmod(QFile::encodeName(folder).constData(), 0700); }, "chmod 700"},
        {"a link in the key's place",
         [&] {
             QFile::rename(keyPath, keyPath + QStringLiteral(".echt"));
             QFile::link(elsewhere, keyPath);
         },
         [&] {
             QFile::remove(keyPath);
             QFile::rename(keyPath + QStringLiteral(".echt"), keyPath);
         },
         "symbolische Verknüpfung"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        // keyProblem names the cause without throwing; the reason is the command that mends it or,
        // for the link, its German name.
        EXPECT_TRUE(PasswordProtection::keyProblem().contains(QString::fromUtf8(c.reason)))
            << qPrintable(PasswordProtection::keyProblem());
        try {
            PasswordProtection::protect(QStringLiteral("x"));
            ADD_FAILURE() << "the key was used";
        } catch (const vb::Error &e) {
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.reason))) << qPrintable(e.description());
            // The error also names the key's path.
            EXPECT_TRUE(e.description().contains(keyPath)) << qPrintable(e.description());
        }
        // unprotect reports the value as undecryptable instead of throwing.
        EXPECT_TRUE(PasswordProtection::unprotect(stored).undecryptable);
        c.mend();
        QFile file(keyPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // After mending, the key holds the bytes read before the cases and opens the stored value
        // again.
        EXPECT_EQ(file.readAll(), key);
        EXPECT_EQ(PasswordProtection::unprotect(stored).password, QStringLiteral("Geheim"));
        EXPECT_EQ(PasswordProtection::keyProblem(), QString());
    }
}

// Programs that save their first password at the same moment share one key: none of them
// reads the key while another is still writing it, and every password turns back.
TEST_F(PasswordProtectionTest, FirstPasswordsSavedAtOnceShareOneWholeKey)
{
    constexpr int Writers = 8;
    // Twenty rounds give the race several chances, and each round uses a fresh home, so the key is
    // made anew every time.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        QTemporaryDir home;
        useHome(home.path());
        std::latch start(Writers);
        std::vector<QString> stored(Writers);
        std::vector<QString> failures(Writers);
        std::vector<std::thread> writers;
        for (int i = 0; i < Writers; ++i) {
            writers.emplace_back([&, i] {
                // The latch holds all eight threads until each has arrived, so their first protect
                // calls start together.
                start.arrive_and_wait();
                try {
                    stored[i] = PasswordProtection::protect(QStringLiteral("Geheim%1").arg(i));
                } catch (const vb::Error &e) {
                    failures[i] = e.description();
                }
            });
        }
        for (std::thread &writer : writers)
            writer.join();
        for (int i = 0; i < Writers; ++i) {
            // No thread may fail, and each value must open with the one key left.
            ASSERT_EQ(failures[i], QString());
            EXPECT_EQ(PasswordProtection::unprotect(stored[i]).password, QStringLiteral("Geheim%1").arg(i));
        }
        const QDir folder = QFileInfo(PasswordProtection::keyFilePath()).absoluteDir();
        // Only password.key remains, hidden files included, so no second key or temporary file is
        // left behind.
        EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("password.key")});
    }
}

} // namespace
