/*
 * Test version of the prompt service. expect* calls queue Expected entries, and each prompt method
 * packs its arguments into a Prompt and passes it to take, which checks it against the head of the
 * queue and returns that entry's answer. Construction installs the object through setPrompts and
 * destruction puts back the service that was current before, so nested instances must end in the
 * reverse order of their creation.
 */
#include "platform/ui/ScriptedPromptService.h"

namespace ui {

QString promptKindName(PromptKind kind)
{
    switch (kind) {
    case PromptKind::MessageBox: return QStringLiteral("message box");
    case PromptKind::OpenFile: return QStringLiteral("open-file chooser");
    case PromptKind::SaveFile: return QStringLiteral("save-file chooser");
    case PromptKind::Folder: return QStringLiteral("folder chooser");
    }
    // Reached only for a value outside the enumerators, which gets an empty name.
    return {};
}

ScriptedPromptService::ScriptedPromptService()
    : m_previous(setPrompts(this))
{
}

ScriptedPromptService::~ScriptedPromptService()
{
    setPrompts(m_previous);
}

ScriptedPromptService &ScriptedPromptService::expectMessage(int answer, const QString &textContains)
{
    // Message boxes leave the path empty and choosers below leave the button 0, since each kind
    // reads only its own field.
    m_expected.append({PromptKind::MessageBox, textContains, answer, {}});
    return *this;
}

ScriptedPromptService &ScriptedPromptService::expectOpenFile(const QString &answer,
                                                             const QString &titleContains)
{
    m_expected.append({PromptKind::OpenFile, titleContains, 0, answer});
    return *this;
}

ScriptedPromptService &ScriptedPromptService::expectSaveFile(const QString &answer,
                                                             const QString &titleContains)
{
    m_expected.append({PromptKind::SaveFile, titleContains, 0, answer});
    return *this;
}

ScriptedPromptService &ScriptedPromptService::expectFolder(const QString &answer,
                                                           const QString &titleContains)
{
    m_expected.append({PromptKind::Folder, titleContains, 0, answer});
    return *this;
}

void ScriptedPromptService::setFailureHandler(std::function<void(const QString &)> handler)
{
    m_onFailure = std::move(handler);
}

ScriptedPromptService::Expected ScriptedPromptService::take(const Prompt &prompt)
{
    // Every prompt is recorded in shown, including one that fails.
    m_shown.append(prompt);
    QString failure;
    if (m_expected.isEmpty()) {
        failure = QStringLiteral("Unexpected %1: \"%2\"").arg(promptKindName(prompt.kind), prompt.text);
    } else {
        // Checks run in order kind, text, answer, and the first that fails gives the message. For
        // example, expectMessage(vbYes) meeting a vbOKCancel box fails the last check, since 6 is
        // not in {1, 2}.
        const Expected &next = m_expected.constFirst();
        if (next.kind != prompt.kind)
            failure = QStringLiteral("Expected a %1 but got a %2: \"%3\"")
                          .arg(promptKindName(next.kind), promptKindName(prompt.kind), prompt.text);
        else if (!next.contains.isEmpty() && !prompt.text.contains(next.contains, Qt::CaseInsensitive))
            failure = QStringLiteral("Expected a %1 containing \"%2\" but got: \"%3\"")
                          .arg(promptKindName(next.kind), next.contains, prompt.text);
        else if (next.kind == PromptKind::MessageBox && !answersOf(prompt.style).contains(next.button))
            failure = QStringLiteral("Answer %1 is no button of the message box: \"%2\"")
                          .arg(next.button)
                          .arg(prompt.text);
    }
    // The handler runs before the throw, so the test learns of the failure even when the caller
    // catches UnexpectedPrompt. The expectation stays queued because takeFirst is never reached.
    if (!failure.isEmpty()) {
        m_failures.append(failure);
        if (m_onFailure)
            m_onFailure(failure);
        throw UnexpectedPrompt(failure.toStdString());
    }
    return m_expected.takeFirst();
}

int ScriptedPromptService::msgBox(const QString &prompt, int style, const QString &title, QWidget *)
{
    // The message text is matched against textContains; the title is only recorded.
    return take({PromptKind::MessageBox, prompt, title, style, {}, {}}).button;
}

QString ScriptedPromptService::openFile(const QString &title, const QString &startPath,
                                        const QString &filter, QWidget *)
{
    // For choosers the title is the text that titleContains is matched against.
    return take({PromptKind::OpenFile, title, {}, 0, startPath, filter}).path;
}

QString ScriptedPromptService::saveFile(const QString &title, const QString &startPath,
                                        const QString &filter, QWidget *)
{
    return take({PromptKind::SaveFile, title, {}, 0, startPath, filter}).path;
}

QString ScriptedPromptService::chooseFolder(const QString &title, const QString &startPath, QWidget *)
{
    return take({PromptKind::Folder, title, {}, 0, startPath, {}}).path;
}

} // namespace ui
