#include <gtest/gtest.h>

#include "host/CommandLine.h"
#include "host/HostSettings.h"

using namespace host;

namespace {

struct CommandLineCase
{
    const char *text;
    const char *productName;
    const char *buildText;
    const char *workingFolder;
    const char *failure;
};

const CommandLineCase CommandLineCases[] = {
    // As the starter writes it; the folder keeps its case, which the file system needs.
    {"AppName=drConvert;AppBuild=Version 2.5;AppDir=/Work/drConvert", "DRCONVERT", "Version 2.5", "/Work/drConvert", ""},
    // Keys in any case and order, blanks around parts, keys and values.
    {"  appdir = /srv/Daten Ordner ; APPNAME= drConvert ;appBuild =1.0 ", "DRCONVERT", "1.0", "/srv/Daten Ordner", ""},
    // A value keeps everything behind its first "=".
    {"AppName=x;AppDir=/daten/a=b=c", "X", "", "/daten/a=b=c", ""},
    // A bare key is a key with an empty value; the last of equal keys counts.
    {"AppName=x;AppDir=/a;AppName", "", "", "/a", "Der Produktname muss angegeben werden !!!"},
    {"AppName=x;AppDir=/a;AppDir=/b", "X", "", "/b", ""},
    // Other keys and empty parts are ignored; AppBuild may be missing.
    {"Sprache=de;;AppName=x;AppDir=/a", "X", "", "/a", ""},
    // Both missing: the working folder is named.
    {"AppBuild=1", "", "1", "", "Der Arbeitsordner muss angegeben werden !!!"},
    {"AppName=x", "X", "", "", "Der Arbeitsordner muss angegeben werden !!!"},
};

} // namespace

TEST(CommandLine, PartsKeysAndValues)
{
    for (const CommandLineCase &c : CommandLineCases) {
        SCOPED_TRACE(c.text);
        const StartArguments arguments = parseCommandLine(QString::fromUtf8(c.text));
        EXPECT_EQ(arguments.productName, QString::fromUtf8(c.productName));
        EXPECT_EQ(arguments.buildText, QString::fromUtf8(c.buildText));
        EXPECT_EQ(arguments.workingFolder, QString::fromUtf8(c.workingFolder));
        EXPECT_EQ(startFailure(arguments), QString::fromUtf8(c.failure));
    }
}

TEST(CommandLine, ArgumentsSplitAtBlanksAreJoinedAgain)
{
    // The starter passes one unquoted text; a shell or exec splits it at its blanks.
    const QStringList arguments {QStringLiteral("/opt/Lib/Ovel"), QStringLiteral("AppName=drConvert;AppBuild=Version"),
                                 QStringLiteral("2.5;AppDir=/home/anna/Meine"), QStringLiteral("Daten")};
    const StartArguments parsed = parseCommandLine(commandLineText(arguments));
    EXPECT_EQ(parsed.buildText, QStringLiteral("Version 2.5"));
    EXPECT_EQ(parsed.workingFolder, QStringLiteral("/home/anna/Meine Daten"));
    EXPECT_TRUE(commandLineText({QStringLiteral("/opt/Lib/Ovel")}).isEmpty());
}

TEST(CommandLine, SettingsTakeTheFolderWithOneSeparator)
{
    for (const char *folder : {"/Work/drConvert", "/Work/drConvert/"}) {
        HostSettings settings;
        applyStartArguments(settings, parseCommandLine(QStringLiteral("AppName=drConvert;AppDir=") + QString::fromUtf8(folder)));
        EXPECT_EQ(settings.workingFolder, QStringLiteral("/Work/drConvert/"));
        EXPECT_EQ(settings.debugLogPath, QStringLiteral("/Work/drConvert/DRCONVERT.TXT"));
        EXPECT_EQ(applicationTitle(settings), QStringLiteral("Dralen-Solutions - DRCONVERT"));
    }
}
