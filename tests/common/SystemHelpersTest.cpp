#include "common/SystemHelpers.h"

#include "platform/ui/ScriptedPromptService.h"

#include <QDir>
#include <QRegularExpression>
#include <QSysInfo>
#include <QWidget>
#include <gtest/gtest.h>

TEST(SystemHelpers, BooleanTexts)
{
    const std::pair<const char *, bool> texts[] = {
        {"TRUE", true}, {"true", true}, {" TRUE", false}, {"1", false}, {"", false}, {"FALSE", false},
    };
    for (auto [text, expected] : texts)
        EXPECT_EQ(StrToBool(QString::fromUtf8(text)), expected) << text;
    EXPECT_EQ(BoolToStr(true), QStringLiteral("TRUE"));
    EXPECT_EQ(BoolToStr(false), QStringLiteral("FALSE"));

    EXPECT_TRUE(IntToBool(-5));
    EXPECT_FALSE(IntToBool(0));
    EXPECT_TRUE(CheckValueToBool(1));
    EXPECT_FALSE(CheckValueToBool(2));
    EXPECT_FALSE(CheckValueToBool(0));
    EXPECT_FALSE(ModuleFlag());
}

TEST(SystemHelpers, OwnSnapIn)
{
    EXPECT_TRUE(IsOwnSnapIn(QStringLiteral(" onload "), QStringLiteral("irgendwas")));
    EXPECT_FALSE(IsOwnSnapIn(QStringLiteral("drConverterCTL"), QStringLiteral("drConverter")));
    EXPECT_TRUE(IsOwnSnapIn(QStringLiteral("DRCONVERTER"), QStringLiteral("drConverter")));
}

TEST(SystemHelpers, GuidComputerAndTempFolder)
{
    const QString guid = CreateGUIDString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(guid)
                    .hasMatch())
        << guid.toStdString();
    EXPECT_NE(CreateGUIDString(), guid);
    EXPECT_EQ(GetComputerNameText(), QSysInfo::machineHostName());
    EXPECT_EQ(GetTempFolder(), QDir::tempPath() + u'/');
}

TEST(SystemHelpers, BrowseForFolderThroughThePromptService)
{
    ui::ScriptedPromptService prompts;
    prompts.expectFolder(QStringLiteral("/srv/daten/"), QStringLiteral("Zielordner"))
        .expectFolder(QString())
        .expectFolder(QString());
    EXPECT_EQ(BrowseForFolder(QStringLiteral("/tmp"), nullptr, QStringLiteral("Zielordner wählen")),
              QStringLiteral("/srv/daten"));
    EXPECT_EQ(BrowseForFolder(QStringLiteral("/tmp"), nullptr, QString()), QStringLiteral("/tmp"));
    EXPECT_EQ(BrowseForFolder(QString(), nullptr, QString()), QString());
    EXPECT_TRUE(prompts.failures().isEmpty());
    EXPECT_EQ(prompts.shown().at(0).startPath, QStringLiteral("/tmp"));
}

TEST(SystemHelpers, SetTopMost)
{
    QWidget window;
    window.show();
    EXPECT_TRUE(SetTopMost(&window, true));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(SetTopMost(&window, false));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
}
