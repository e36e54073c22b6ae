/*
 * Checks the path and file helpers. Name parsing accepts both "\" and "/" as separators. File
 * existence, folder creation and deletion run against a temporary folder that each test gets
 * fresh. Text files are read with their encoding detected and written as UTF-8. A read-only file
 * shows how failures are reported, not forced, and leave a caller's pending error alone.
 */
#include "common/FileHelpers.h"

#include "platform/vb/Error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct PathCase
{
    const char *path;
    const char *expected;
};

// Each test gets its own QTemporaryDir, which is removed with the fixture, so files from one test
// never reach another.
class FileHelpersTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        // ASSERT inside a void helper only returns from the helper; the calling test goes on, with
        // the failure recorded.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST(FileNameParts, TakenAtTheLastDotOfTheFileName)
{
    // The extension comes back upper-cased and only from the last path segment.
    // "/home/a.b/Liesmich" gives "" because its only dot sits in a folder name, and a backslash
    // ends a segment even after a slash.
    const PathCase extensions[] = {
        {"C:\\Daten\\Kunden.dbf", "DBF"}, {"C:\\Daten.alt\\Kunden.mdb", "MDB"}, {"Kunden.2004.mdb", "MDB"},
        {"Liesmich", ""},                 {"/home/a.b/Liesmich", ""},          {"/home/a.b/Lager.cpf", "CPF"},
        {"C:/Daten.x\\Lager", ""},
    };
    for (const PathCase &c : extensions)
        EXPECT_EQ(common::GetExtension(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected)) << c.path;

    // Everything from the last dot of the file name is replaced; a path whose file name has no dot
    // gives an empty string, not the unchanged path.
    const PathCase changed[] = {
        {"C:\\Projekte\\Lager.CPF", "C:\\Projekte\\Lager.LOG"},
        {"C:\\Pro.jekte\\Lager.CPF", "C:\\Pro.jekte\\Lager.LOG"},
        {"Lager.v2.CPF", "Lager.v2.LOG"},
        {"C:\\Daten\\Lager", ""},
        {"/srv/pro.jekte/Lager.CPF", "/srv/pro.jekte/Lager.LOG"},
        {"/srv/pro.jekte/Lager", ""},
    };
    for (const PathCase &c : changed)
        EXPECT_EQ(common::ChangeExtension(QString::fromUtf8(c.path), QStringLiteral(".LOG")), QString::fromUtf8(c.expected)) << c.path;

    // The parent keeps its trailing separator. "C:\\x\\x" gives "C:\\x\\", so the cut is at the
    // last separator. A bare name has no parent and gives "".
    const PathCase parents[] = {
        {"C:\\Programme\\Konverter", "C:\\Programme\\"}, {"C:\\x\\x", "C:\\x\\"}, {"Datei.txt", ""},
        {"/opt/drConvert/Lib", "/opt/drConvert/"},       {"C:/a\\b", "C:/a\\"},
    };
    for (const PathCase &c : parents)
        EXPECT_EQ(common::ParentFolder(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected)) << c.path;

    const PathCase names[] = {{"C:\\a\\b.txt", "b.txt"}, {"b.txt", "b.txt"}, {"/a/b.c/d", "d"}, {"a/b\\c", "c"}};
    for (const PathCase &c : names)
        EXPECT_EQ(common::GetFileName(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected)) << c.path;

    EXPECT_FALSE(common::NoWildcard(QStringLiteral("*.CPF")));
    // An empty name counts as having a wildcard, so it is never treated as a plain file path.
    EXPECT_FALSE(common::NoWildcard(QString()));
    EXPECT_TRUE(common::NoWildcard(QStringLiteral("C:\\Projekte\\a.CPF")));
}

TEST_F(FileHelpersTest, ExistenceAndFolders)
{
    write(QStringLiteral("a.txt"), "x");
    EXPECT_TRUE(common::FileExists(path(QStringLiteral("a.txt"))));
    // FileExists is false for a folder and FolderExists is false for a file, so the two checks
    // never agree on one path.
    EXPECT_FALSE(common::FileExists(m_dir.path()));
    EXPECT_TRUE(common::FolderExists(m_dir.path()));
    EXPECT_FALSE(common::FolderExists(path(QStringLiteral("a.txt"))));
    EXPECT_FALSE(common::FileExists(QString()));

    // Backslashes of stored paths count as separators.
    const QString stored = m_dir.path() + QStringLiteral("\\Neu");
    // CreateFolder makes only the last level: it fails when the folder exists already or when its
    // parent is missing.
    EXPECT_TRUE(common::CreateFolder(stored));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("Neu"))).isDir());
    EXPECT_FALSE(common::CreateFolder(stored)); // exists already
    EXPECT_FALSE(common::CreateFolder(path(QStringLiteral("fehlt/Neu"))));

    // EnsureFolder returns the path with a "/" appended, whether or not the folder could be made.
    EXPECT_EQ(common::EnsureFolder(path(QStringLiteral("Daten"))), path(QStringLiteral("Daten/")));
    EXPECT_TRUE(common::FolderExists(path(QStringLiteral("Daten"))));
    // A missing parent: not created, the prefix still returned.
    EXPECT_EQ(common::EnsureFolder(path(QStringLiteral("x/y"))), path(QStringLiteral("x/y/")));
    EXPECT_FALSE(common::FolderExists(path(QStringLiteral("x/y"))));
}

TEST_F(FileHelpersTest, Deleting)
{
    // A missing file gives a message, not an empty string; the path in it shows each backslash
    // doubled.
    EXPECT_EQ(common::DoDeleteFile(QStringLiteral("C:\\a.txt")), QStringLiteral("File not found :C:\\\\a.txt"));
    write(QStringLiteral("weg.txt"), "x");
    EXPECT_EQ(common::DoDeleteFile(path(QStringLiteral("weg.txt"))), QString());
    EXPECT_FALSE(common::FileExists(path(QStringLiteral("weg.txt"))));

    // A file that is already missing counts as deleted.
    EXPECT_TRUE(common::DeleteFileWait(path(QStringLiteral("fehlt.txt"))));
    write(QStringLiteral("b.txt"), "x");
    EXPECT_TRUE(common::DeleteFileWait(path(QStringLiteral("b.txt"))));
}

TEST_F(FileHelpersTest, ReadOnlyFileIsNotForced)
{
    const QString file = path(QStringLiteral("fest.txt"));
    write(QStringLiteral("fest.txt"), "alt");
    // Only read permissions remain, so deleting the file must fail; the checks below depend on
    // that.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup);

    // The caller's own pending error survives the report of the failed deletion.
    vb::PendingError::set(vb::ErrorInfo{13, QStringLiteral("eigener"), QString()});
    const QString report = common::DoDeleteFile(file);
    // A failed deletion reports error 70 in the "\n" form, with no CR, while the error 13 set
    // before stays current.
    EXPECT_TRUE(report.contains(QStringLiteral("Fehler Nr.: 70"))) << report.toStdString();
    EXPECT_EQ(vb::PendingError::current().number, 13);
    vb::PendingError::clear();
    EXPECT_FALSE(report.contains(u'\r'));
    EXPECT_FALSE(common::DeleteFileWait(file)); // gives up after its rounds instead of hanging
    // WriteTextFile removes an existing file first; when that fails it returns this message and
    // the old content stays.
    EXPECT_EQ(common::WriteTextFile(file, QStringLiteral("neu")), QStringLiteral("Bestehende Datei konnte nicht gelöscht werden!"));
    EXPECT_EQ(common::ReadTextFile(file), QStringLiteral("alt"));
}

TEST_F(FileHelpersTest, ReadingAndWritingText)
{
    EXPECT_EQ(common::ReadTextFile(path(QStringLiteral("fehlt.txt"))), QString());
    write(QStringLiteral("leer.txt"), "");
    EXPECT_EQ(common::ReadTextFile(path(QStringLiteral("leer.txt"))), QString());
    write(QStringLiteral("utf8.txt"), "Gr\xC3\xB6\xC3\x9F" "e\r\n");
    EXPECT_EQ(common::ReadTextFile(path(QStringLiteral("utf8.txt"))), QStringLiteral("Größe\r\n"));
    // These bytes are not valid UTF-8, so they are read as Windows-1252, where 0x80 is the euro
    // sign.
    write(QStringLiteral("ansi.txt"), "Gr\xF6\xDF" "e \x80");
    EXPECT_EQ(common::ReadTextFile(path(QStringLiteral("ansi.txt"))), QStringLiteral("Größe €"));
    write(QStringLiteral("bom.txt"), "\xEF\xBB\xBFGr\xC3\xB6\xC3\x9F" "e");
    EXPECT_EQ(common::ReadTextFile(path(QStringLiteral("bom.txt"))), QStringLiteral("Größe"));
    // A UTF-8 byte order mark is dropped even when the bytes after it fall back to Windows-1252.
    write(QStringLiteral("bomansi.txt"), "\xEF\xBB\xBFGr\xF6\xDF" "e");
    EXPECT_EQ(common::ReadTextFile(path(QStringLiteral("bomansi.txt"))), QStringLiteral("Größe"));

    const QString file = path(QStringLiteral("neu.txt"));
    EXPECT_EQ(common::WriteTextFile(file, QStringLiteral("eins")), QString());
    EXPECT_EQ(common::WriteTextFile(file, QStringLiteral("zwei\r\nÄ")), QString());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The second write replaces the first entirely; text is stored as UTF-8 without a byte order
    // mark, and CR LF is kept as given.
    EXPECT_EQ(f.readAll(), QByteArray("zwei\r\n\xC3\x84"));

    // A missing folder is not created; the failure comes back as a non-empty message.
    EXPECT_FALSE(common::WriteTextFile(path(QStringLiteral("fehlt/x.txt")), QStringLiteral("x")).isEmpty());
}
