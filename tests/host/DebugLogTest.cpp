/*
 * Tests the host's debug log helpers. debugLine builds one dated line, snapInMessageText frames a
 * snap-in's message, maskPasswords hides password values in connection strings, and WriteDebugFile
 * and DeleteDebugFile append to and keep the log file. The pure functions are checked first, then
 * the file functions in a temporary folder, so no case touches the real working folder.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "host/DebugLog.h"

using namespace host;

namespace {

// Returns an empty array when the file cannot be opened, so a missing log reads as no content
// rather than as an error.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(DebugLog, LineFormat)
{
    // Single-digit day, month, hour, minute and second show that every field in a line is
    // zero-padded, as in "05.01.2004, 09:07:03".
    const QDateTime at(QDate(2004, 1, 5), QTime(9, 7, 3));
    EXPECT_EQ(debugLine(QStringLiteral("modMain"), QStringLiteral("SUB Main()"), QStringLiteral("Load frmMain"), at),
              QStringLiteral("05.01.2004, 09:07:03, ClassName: modMain.SUB Main() : Load frmMain"));
    // An empty message gives a separator of 100 dashes instead of a dated line.
    EXPECT_EQ(debugLine(QStringLiteral("modMain"), QStringLiteral("SUB Main()"), QString(), at), QString(100, u'-'));
    // The file name uses the date without padding, so 5 January 2004 gives "_2004-1-5.TXT", unlike
    // the padded date inside the lines.
    EXPECT_EQ(QFileInfo(defaultDebugFile(QDate(2004, 1, 5))).fileName(), QStringLiteral("_2004-1-5.TXT"));
    // Without a date the file still lies in the program's own folder.
    EXPECT_EQ(QFileInfo(defaultDebugFile()).absolutePath(), QCoreApplication::applicationDirPath());
}

TEST(DebugLog, SnapInMessagesStayOneLineWithoutPasswords)
{
    struct Case
    {
        SnapInMessageKind kind;
        const char *message;
        const char *snapIn;
        const char *expected;
    };
    // An empty snap-in name drops the "SnapIn-Name [...] -->" part, and the error kind is framed
    // as FEHLER instead of DEBUG.
    const Case cases[] = {
        {SnapInMessageKind::Debug, "Start Load Navigator", "drConverter", "DEBUG:[SnapIn-Name [drConverter] --> Start Load Navigator]"},
        {SnapInMessageKind::Error, "Fehler", "", "FEHLER:[Fehler]"},
        {SnapInMessageKind::Debug, "", "", "DEBUG:[]"},
        // A message cannot start a line of its own that looks like the host's.
        {SnapInMessageKind::Error, "a\r\n05.01.2004, 09:07:03, ClassName: modMain.SUB Main() : b\nc\rd", "x",
         "FEHLER:[SnapIn-Name [x] --> a\\n05.01.2004, 09:07:03, ClassName: modMain.SUB Main() : b\\nc\\nd]"},
        {SnapInMessageKind::Debug, "Open Driver={MySQL};UID=sa;PWD=geheim;DB=x", "drConverter",
         "DEBUG:[SnapIn-Name [drConverter] --> Open Driver={MySQL};UID=sa;PWD=***;DB=x]"},
    };
    for (const Case &c : cases) {
        // Names the message in any failure, since the loop alone gives no hint which case broke.
        SCOPED_TRACE(c.message);
        // The expected texts show that "\r\n", a lone "\n" and a lone "\r" each become the two
        // characters backslash and n, and that password values are masked inside the frame.
        EXPECT_EQ(snapInMessageText(c.kind, QString::fromUtf8(c.message), QString::fromUtf8(c.snapIn)),
                  QString::fromUtf8(c.expected));
    }
}

TEST(DebugLog, PasswordsAreMaskedInEveryForm)
{
    // The cases cover keys in any case, blanks around the equals sign and inside the value, values
    // in braces with doubled closing braces, in double quotes with doubled quotes, in single
    // quotes, keys ending in Password after other words, repeated keys, and text with no key,
    // which stays unchanged.
    const std::pair<const char *, const char *> cases[] = {
        {"UID=sa;PWD=geheim", "UID=sa;PWD=***"},
        {"uid=sa; pwd = ge heim ;server=x", "uid=sa; pwd = ***;server=x"},
        {"Password={a;b}};c};Data Source=x", "Password=***;Data Source=x"},
        {"Jet OLEDB:Database Password=\"x;\"\"y\";Mode=1", "Jet OLEDB:Database Password=***;Mode=1"},
        {"User ID=sa;Password='p;q'", "User ID=sa;Password=***"},
        {"PWD=erste;PWD=zweite", "PWD=***;PWD=***"},
        {"Keine Verbindung: Kennwort falsch", "Keine Verbindung: Kennwort falsch"},
    };
    // Streams the input into the failure message so the failing case is named.
    for (const auto &[text, masked] : cases)
        EXPECT_EQ(maskPasswords(QString::fromUtf8(text)), QString::fromUtf8(masked)) << text;
}

TEST(DebugLog, WritingAppendsCrLfLinesAndNeverFails)
{
    // The temporary folder and the log in it are removed when the test ends.
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("TEST.TXT"));
    // Umlauts check that the line is written as UTF-8, since the file is read back with fromUtf8.
    WriteDebugFile(QStringLiteral("frmMain"), QStringLiteral("MDIForm_Load()"), QStringLiteral("Größe geändert"), log);
    WriteDebugFile(QStringLiteral("frmMain"), QStringLiteral("MDIForm_Load()"), QString(), log);
    const QString text = QString::fromUtf8(contentOf(log));
    // The second call had an empty message, so the file ends with the 100-dash separator and CR
    // LF.
    ASSERT_TRUE(text.endsWith(QString(100, u'-') + QStringLiteral("\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("ClassName: frmMain.MDIForm_Load() : Größe geändert\r\n")));
    // Exactly two CR LF pairs: one per call and no others.
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 2);

    // Deleted meanwhile: the next line creates it again.
    QFile::remove(log);
    WriteDebugFile(QStringLiteral("m"), QStringLiteral("p"), QStringLiteral("wieder da"), log);
    EXPECT_TRUE(contentOf(log).contains("wieder da"));

    // A folder that does not exist: the line is dropped, nothing is thrown.
    EXPECT_NO_THROW(WriteDebugFile(QStringLiteral("m"), QStringLiteral("p"), QStringLiteral("x"),
                                   dir.filePath(QStringLiteral("fehlt/TEST.TXT"))));
}

TEST(DebugLog, RestartKeepsThePreviousRunOnce)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("TEST.TXT"));
    WriteDebugFile(QStringLiteral("m"), QStringLiteral("p"), QStringLiteral("erster Lauf"), log);
    // Each DeleteDebugFile leaves the current log under the same name plus ".old", replacing an
    // earlier ".old", so only the last run is kept.
    DeleteDebugFile(log);
    WriteDebugFile(QStringLiteral("m"), QStringLiteral("p"), QStringLiteral("zweiter Lauf"), log);
    DeleteDebugFile(log);

    EXPECT_FALSE(QFile::exists(log));
    const QByteArray kept = contentOf(log + QStringLiteral(".old"));
    EXPECT_TRUE(kept.contains("zweiter Lauf"));
    EXPECT_FALSE(kept.contains("erster Lauf"));
    // A log that does not exist is not an error either.
    EXPECT_NO_THROW(DeleteDebugFile(dir.filePath(QStringLiteral("fehlt.TXT"))));
}
