/*
 * Exercises small system helpers: boolean texts, snap-in names, GUID strings, host name and temp
 * folder, folder browsing and keeping a window on top. Folder browsing runs against a
 * ui::ScriptedPromptService whose queued answers are used one per BrowseForFolder call, in order,
 * so the calls must match the expectFolder entries.
 */
#include "common/SystemHelpers.h"

#include "platform/ui/ScriptedPromptService.h"

#include <QDir>
#include <QRegularExpression>
#include <QUuid>
#include <QSysInfo>
#include <QWidget>
#include <gtest/gtest.h>

TEST(SystemHelpers, BooleanTexts)
{
    // Only "TRUE" in any case gives true; a leading blank or "1" gives false.
    const std::pair<const char *, bool> texts[] = {
        {"TRUE", true}, {"true", true}, {" TRUE", false}, {"1", false}, {"", false}, {"FALSE", false},
    };
    for (auto [text, expected] : texts)
        EXPECT_EQ(common::StrToBool(QString::fromUtf8(text)), expected) << text;
    EXPECT_EQ(common::BoolToStr(true), QStringLiteral("TRUE"));
    EXPECT_EQ(common::BoolToStr(false), QStringLiteral("FALSE"));

    EXPECT_TRUE(common::IntToBool(-5));
    EXPECT_FALSE(common::IntToBool(0));
    // Only 1 counts as checked.
    EXPECT_TRUE(common::CheckValueToBool(1));
    EXPECT_FALSE(common::CheckValueToBool(2));
    EXPECT_FALSE(common::CheckValueToBool(0));
    EXPECT_FALSE(common::ModuleFlag());
}

TEST(SystemHelpers, OwnSnapIn)
{
    // An "onload" text with blanks around it passes whatever the second text is; otherwise the
    // first must equal the second ignoring case, and a longer name does not match.
    EXPECT_TRUE(common::IsOwnSnapIn(QStringLiteral(" onload "), QStringLiteral("irgendwas")));
    EXPECT_FALSE(common::IsOwnSnapIn(QStringLiteral("drConverterCTL"), QStringLiteral("drConverter")));
    EXPECT_TRUE(common::IsOwnSnapIn(QStringLiteral("DRCONVERTER"), QStringLiteral("drConverter")));
}

TEST(SystemHelpers, GuidComputerAndTempFolder)
{
    const QString guid = common::CreateGUIDString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(guid)
                    .hasMatch())
        << guid.toStdString();
    // Each part in its place: read back, the text is a random GUID.
    EXPECT_EQ(QUuid(guid).version(), QUuid::Random) << guid.toStdString();
    EXPECT_EQ(QUuid(guid).variant(), QUuid::DCE) << guid.toStdString();
    // Two calls give different texts.
    EXPECT_NE(common::CreateGUIDString(), guid);
    EXPECT_EQ(common::GetComputerNameText(), QSysInfo::machineHostName());
    // The temp folder always ends with a slash.
    EXPECT_EQ(common::GetTempFolder(), QDir::tempPath() + u'/');
}

TEST(SystemHelpers, BrowseForFolderThroughThePromptService)
{
    ui::ScriptedPromptService prompts;
    // Queued answers: a chosen folder, then two empty answers.
    prompts.expectFolder(QStringLiteral("/srv/daten/"), QStringLiteral("Zielordner"))
        .expectFolder(QString())
        .expectFolder(QString());
    // The chosen folder comes back without its trailing slash.
    EXPECT_EQ(common::BrowseForFolder(QStringLiteral("/tmp"), nullptr, QStringLiteral("Zielordner wählen")),
              QStringLiteral("/srv/daten"));
    // An empty answer returns the start path; with no start path as well, the result is empty.
    EXPECT_EQ(common::BrowseForFolder(QStringLiteral("/tmp"), nullptr, QString()), QStringLiteral("/tmp"));
    EXPECT_EQ(common::BrowseForFolder(QString(), nullptr, QString()), QString());
    EXPECT_TRUE(prompts.failures().isEmpty());
    EXPECT_EQ(prompts.shown().at(0).startPath, QStringLiteral("/tmp"));
}

TEST(SystemHelpers, SetTopMost)
{
    QWidget window;
    window.show();
    // Qt hides a widget when its window flags change, so the visibility check at the end shows
    // that the helper leaves the window shown.
    EXPECT_TRUE(common::SetTopMost(&window, true));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(common::SetTopMost(&window, false));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
}
