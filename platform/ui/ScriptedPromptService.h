#pragma once

#include "platform/ui/PromptService.h"
#include "platform/ui/UiGlobal.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace ui {

enum class PromptKind { MessageBox, OpenFile, SaveFile, Folder };

DRC_UI_EXPORT QString promptKindName(PromptKind kind);

// Thrown by the scripted service when a prompt arrives that the test did not announce.
class DRC_UI_EXPORT UnexpectedPrompt : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A prompt service for tests. The test announces, in order, which prompts will come and
// what to answer; nothing ever waits for input. A prompt that does not match the next
// announced one is recorded as a failure, handed to the failure handler and thrown as
// UnexpectedPrompt, so that a test sees it even where the code under test swallows the
// exception. The service installs itself as the current one for its lifetime.
class DRC_UI_EXPORT ScriptedPromptService : public PromptService
{
public:
    struct Prompt
    {
        PromptKind kind = PromptKind::MessageBox;
        QString text;   // the message, or the chooser's title
        QString title;  // the message box's title
        int style = 0;  // message box style
        QString startPath;
        QString filter;
    };

    ScriptedPromptService();
    ~ScriptedPromptService() override;

    // textContains, when given, must occur (case-insensitive) in the message or the
    // chooser's title. A chooser's answer "" stands for Cancel.
    ScriptedPromptService &expectMessage(int answer, const QString &textContains = {});
    ScriptedPromptService &expectOpenFile(const QString &answer, const QString &titleContains = {});
    ScriptedPromptService &expectSaveFile(const QString &answer, const QString &titleContains = {});
    ScriptedPromptService &expectFolder(const QString &answer, const QString &titleContains = {});

    // Called with the failure text on every unexpected prompt, e.g. to ADD_FAILURE.
    void setFailureHandler(std::function<void(const QString &)> handler);

    QStringList failures() const { return m_failures; }
    // Announced prompts that have not come (yet).
    int pendingCount() const { return int(m_expected.size()); }
    // Every prompt that came, in order.
    const QList<Prompt> &shown() const { return m_shown; }

    int msgBox(const QString &prompt, int style, const QString &title, QWidget *parent) override;
    QString openFile(const QString &title, const QString &startPath, const QString &filter,
                     QWidget *parent) override;
    QString saveFile(const QString &title, const QString &startPath, const QString &filter,
                     QWidget *parent) override;
    QString chooseFolder(const QString &title, const QString &startPath, QWidget *parent) override;

private:
    struct Expected
    {
        PromptKind kind;
        QString contains;
        int button = 0;
        QString path;
    };

    Expected take(const Prompt &prompt);

    QList<Expected> m_expected;
    QList<Prompt> m_shown;
    QStringList m_failures;
    std::function<void(const QString &)> m_onFailure;
    PromptService *m_previous = nullptr;
};

} // namespace ui
