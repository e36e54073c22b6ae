// xdg-email as the launcher runs it, stood in for by a small program that records its
// arguments and answers with one of xdg-email's exit codes.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/outlook/XdgEmailLauncher.h"

namespace {

class XdgEmailTest : public ::testing::Test
{
protected:
    // A program in place of xdg-email that writes its arguments, one per line, and exits
    // with code.
    QString program(int code)
    {
        // The script is named xdg-email and lives in the temporary folder. Its path goes to the
        // launcher, so no real mail program runs.
        const QString path = m_dir.filePath(QStringLiteral("xdg-email"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // printf writes each argument on its own line into the args file, then the script exits
        // with code. %1 and %2 are QString placeholders filled below.
        file.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"%1\"\nexit %2\n")
                       .arg(m_dir.filePath(QStringLiteral("args")))
                       .arg(code)
                       .toUtf8());
        file.close();
        // Execute permission for the owner is enough for the test process to run the script.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QStringList arguments()
    {
        QFile file(m_dir.filePath(QStringLiteral("args")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Empty lines are dropped, so an empty argument would not show. A script that never ran
        // yields an empty list.
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir m_dir;
};

TEST_F(XdgEmailTest, ExitCodesBecomeTheAnswer)
{
    struct Case
    {
        int code;
        const char *answerContains;
    };
    // Code 0 gives an empty answer, 3 gives the text for no mail program set up, and any other
    // code gives an answer naming the number.
    for (const Case &c : {Case{0, ""}, Case{3, "kein E-Mail-Programm eingerichtet"}, Case{4, "Fehler 4"}}) {
        SCOPED_TRACE(c.code);
        outlook::XdgEmailLauncher launcher(program(c.code));
        const QString answer = launcher.compose({QStringLiteral("hilfe@example.org"), QStringLiteral("Logfileanalyse"),
                                                 QStringLiteral("Zeile 1"), QString()});
        if (*c.answerContains) {
            EXPECT_TRUE(answer.contains(QLatin1String(c.answerContains))) << qPrintable(answer);
        } else {
            EXPECT_EQ(answer, QString());
        }
        // The options come first, "--" ends them, and the recipient follows. The empty attachment
        // adds no --attach.
        EXPECT_EQ(arguments(), (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"),
                                            QStringLiteral("Logfileanalyse"), QStringLiteral("--body"),
                                            QStringLiteral("Zeile 1"), QStringLiteral("--"),
                                            QStringLiteral("hilfe@example.org")}));
    }
}

TEST_F(XdgEmailTest, MissingProgramIsSaidInGerman)
{
    // A path where no program exists yields a German message rather than an exception.
    outlook::XdgEmailLauncher launcher(m_dir.filePath(QStringLiteral("fehlt")));
    EXPECT_TRUE(launcher.compose({}).contains(QStringLiteral("Kein E-Mail-Programm verfügbar")));
}

// A body beyond the command line's room is cut, and the whole text goes as its file.
TEST_F(XdgEmailTest, LongBodyTravelsAsAttachment)
{
    // The limit of 10 keeps only the body's first ten characters, a carriage return follows them,
    // and the named file is passed with --attach.
    outlook::XdgEmailLauncher launcher(program(0), 10);
    const QString file = m_dir.filePath(QStringLiteral("Projekt.LOG"));
    EXPECT_EQ(launcher.compose({QString(), QStringLiteral("Logfileanalyse"), QStringLiteral("0123456789ABCDEF"), file}),
              QString());
    const QStringList args = arguments();
    const int attach = int(args.indexOf(QStringLiteral("--attach")));
    ASSERT_GE(attach, 0) << qPrintable(args.join(u' '));
    EXPECT_EQ(args.value(attach + 1), file);
    EXPECT_TRUE(args.value(args.indexOf(QStringLiteral("--body")) + 1).startsWith(QStringLiteral("0123456789\r")));
    EXPECT_FALSE(args.contains(QStringLiteral("--"))) << "no recipient, no address";
}

} // namespace
