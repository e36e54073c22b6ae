/*
 * Tests ScriptedPromptService, which installs itself as the service that prompts() returns while
 * it lives and answers prompts from announced expectations, recording each prompt shown. Prompts
 * are matched in announcement order by kind, text and offered answer. A mismatch is recorded as a
 * failure, handed to the failure handler and thrown as UnexpectedPrompt instead of waiting for a
 * user. Ending a scripted service restores the one that was current before, so instances nest.
 * escapeAnswer gives the answer that Escape yields for a message style.
 */
#include "platform/ui/ScriptedPromptService.h"

#include <gtest/gtest.h>

using namespace ui;

TEST(ScriptedPromptService, AnswersAnnouncedPromptsInOrder)
{
    ScriptedPromptService scripted;
    // "speichern" matches the message "Änderungen SPEICHERN?", so announced text is matched
    // ignoring case as a part of the message.
    scripted.expectMessage(vbNo, QStringLiteral("speichern"))
        .expectOpenFile(QStringLiteral("/tmp/a.CPF"), QStringLiteral("Projekt"))
        .expectFolder(QString()); // cancelled

    EXPECT_EQ(&prompts(), &scripted);
    EXPECT_EQ(prompts().msgBox(QStringLiteral("Änderungen SPEICHERN?"), vbYesNo + vbQuestion), vbNo);
    EXPECT_EQ(prompts().openFile(QStringLiteral("Projekt öffnen"), {}, QStringLiteral("*.CPF")),
              QStringLiteral("/tmp/a.CPF"));
    EXPECT_EQ(prompts().chooseFolder(QStringLiteral("Ordner"), QStringLiteral("/home")), QString());

    EXPECT_TRUE(scripted.failures().isEmpty());
    // Every announced answer was used, so none is left pending.
    EXPECT_EQ(scripted.pendingCount(), 0);
    ASSERT_EQ(scripted.shown().size(), 3);
    // shown() keeps each prompt's details, here the style passed in and the folder chooser's start
    // path.
    EXPECT_EQ(scripted.shown().at(0).style, vbYesNo + vbQuestion);
    EXPECT_EQ(scripted.shown().at(2).startPath, QStringLiteral("/home"));
}

TEST(ScriptedPromptService, UnexpectedPromptFailsWithoutBlocking)
{
    struct Case
    {
        const char *name;
        std::function<void(ScriptedPromptService &)> announce;
    };
    // A critical message with no button flags offers no Yes, so the last case's announcement
    // cannot answer it.
    const QList<Case> cases = {
        {"nothing announced", [](ScriptedPromptService &) {}},
        {"other kind", [](ScriptedPromptService &s) { s.expectSaveFile(QStringLiteral("/x")); }},
        {"other text", [](ScriptedPromptService &s) { s.expectMessage(vbOK, QStringLiteral("Fertig")); }},
        {"answer not offered", [](ScriptedPromptService &s) { s.expectMessage(vbYes); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPromptService scripted;
        QStringList handed;
        // The handler gets each failure text while failures() keeps it too, so the two lists must
        // match.
        scripted.setFailureHandler([&](const QString &f) { handed.append(f); });
        c.announce(scripted);
        // The prompt throws instead of blocking, and exactly one failure is recorded.
        EXPECT_THROW(prompts().msgBox(QStringLiteral("Fehler beim Laden"), vbCritical), UnexpectedPrompt);
        EXPECT_EQ(scripted.failures().size(), 1);
        EXPECT_EQ(handed, scripted.failures());
    }
}

TEST(ScriptedPromptService, RestoresPreviousServiceWhenItEnds)
{
    // Services are restored like a stack: the inner one restores the outer, and the outer one
    // restores the original.
    PromptService *before = &prompts();
    {
        ScriptedPromptService outer;
        {
            ScriptedPromptService inner;
            EXPECT_EQ(&prompts(), &inner);
        }
        EXPECT_EQ(&prompts(), &outer);
    }
    EXPECT_EQ(&prompts(), before);
}

TEST(PromptService, EscapeAnswerFollowsTheButtonSet)
{
    const QList<std::pair<int, int>> cases = {
        {vbOKOnly, vbOK}, {vbOKCancel, vbCancel}, {vbAbortRetryIgnore, vbIgnore},
        {vbYesNoCancel + vbDefaultButton2, vbCancel}, {vbYesNo + vbQuestion, vbNo}, {vbRetryCancel, vbCancel},
    };
    // Escape gives Cancel where the set has it, No for Yes/No, Ignore for Abort/Retry/Ignore and
    // OK for OK alone; a default-button or icon flag does not change it.
    for (auto [style, answer] : cases)
        EXPECT_EQ(escapeAnswer(style), answer) << style;
}
