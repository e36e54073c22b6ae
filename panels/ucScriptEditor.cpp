/*
 * Edits one of the three scripts held in the converter model, chosen by the host window's name.
 * The constructor builds a caption band above a plain-text editor. initPanel calls LoadScript,
 * which fills the editor with m_loading set so the fill is not written back. Every later text
 * change and every focus loss of the editor calls SaveScript. SaveScript converts line breaks,
 * stores the text only when it differs and marks the project modified. A failed save is reported
 * once per distinct message.
 */
#include "panels/ucScriptEditor.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "common/ErrorText.h"
#include "converter/model/CConverter.h"
#include "converter/model/CScriptModule.h"
#include "converter/model/CScriptModules.h"
#include "framework/ExtendableForm.h"
#include "platform/ui/PromptService.h"
#include "platform/vb/Error.h"

namespace panels {

namespace {

constexpr int BandHeight = 41;   // 615 twips

enum class Script { None, Module, OnStart, OnEnd };

Script scriptOf(const QString &windowName)
{
    // Names are compared exactly in upper case, which matches windowName's result. Any other name
    // gives None, and then both load and save do nothing.
    if (windowName == QLatin1String("FRMMODULES"))
        return Script::Module;
    if (windowName == QLatin1String("FRMONSTARTPROJEKT"))
        return Script::OnStart;
    if (windowName == QLatin1String("FRMONENDPROJEKT"))
        return Script::OnEnd;
    return Script::None;
}

QString captionOf(Script script)
{
    switch (script) {
    case Script::Module: return QStringLiteral("Eingebettete Module und Funktionsbibliotheken");
    case Script::OnStart: return QStringLiteral("Scripting beim Beginn der Konvertierung");
    case Script::OnEnd: return QStringLiteral("Scripting beim Ende der Konvertierung");
    case Script::None: break;
    }
    // None falls back to the same caption the constructor sets.
    return QStringLiteral("Script");
}

} // namespace

ucScriptEditor::ucScriptEditor(QWidget *parent)
    : PanelControl(parent)
    , m_band(new QWidget(this))
    , m_caption(new QLabel(QStringLiteral("Script"), m_band))
    , m_editor(new QPlainTextEdit(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_band->setObjectName(QStringLiteral("vkToolbar"));
    m_band->setFixedHeight(BandHeight);
    m_band->setAutoFillBackground(true);
    QPalette band = m_band->palette();
    band.setColor(QPalette::Window, QColor(0xE7, 0xEB, 0xEF));
    m_band->setPalette(band);
    m_caption->setObjectName(QStringLiteral("LabelCaption"));
    QFont bold(QStringLiteral("MS Sans Serif"), 10);
    bold.setBold(true);
    m_caption->setFont(bold);
    auto *bandLayout = new QHBoxLayout(m_band);
    bandLayout->setContentsMargins(8, 12, 8, 4);
    bandLayout->addWidget(m_caption);
    bandLayout->addStretch();
    m_editor->setObjectName(QStringLiteral("EditScript"));
    m_editor->setFont(QFont(QStringLiteral("Tahoma"), 8));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The signal is connected only after this text is set, so the initial text is never saved.
    m_editor->setPlainText(QStringLiteral("EditScript\r\n"));
    // The filter catches the editor's FocusOut, which triggers a save.
    m_editor->installEventFilter(this);
    layout->addWidget(m_band);
    layout->addWidget(m_editor);
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            SaveScript();
    });
}

void ucScriptEditor::initPanel()
{
    LoadScript();
}

QString ucScriptEditor::windowName() const
{
    // The host window carries the window name as its Tag; the extension point knows the
    // container inside it.
    QWidget *container = extendableForm() ? extendableForm()->ControlContainer() : nullptr;
    // Walks from the container up through its parents, and the first widget with a Tag property
    // decides. Without a container, or when none has a Tag, the panel's own Tag is used.
    for (QWidget *window = container; window; window = window->parentWidget()) {
        const QVariant tag = window->property("Tag");
        if (tag.isValid())
            return tag.toString().toUpper();
    }
    return Tag.toUpper();
}

void ucScriptEditor::LoadScript()
{
    const Script script = scriptOf(windowName());
    if (script == Script::None)
        return;
    CConverter *c = converter();
    // Without a converter the editor keeps its current text, but the caption is still updated.
    if (c) {
        QString text;
        bool known = true;
        if (script == Script::Module) {
            // A project without modules has no module text yet; the first edit makes one.
            known = c->ScriptModules()->Count() > 0;
            if (known)
                text = c->ScriptModules()->Item(vb::Variant(qint32(1)))->ScriptText;
        } else {
            text = script == Script::OnStart ? c->ScriptOnStart : c->ScriptOnEnd;
        }
        // Without this flag, textChanged would save the loaded text at once. A stored text with
        // LF-only breaks would come back as CR LF and mark the project modified.
        m_loading = true;
        m_editor->setPlainText(known ? text : QString());
        m_loading = false;
    }
    m_caption->setText(captionOf(script));
}

void ucScriptEditor::SaveScript()
{
    const Script script = scriptOf(windowName());
    if (script == Script::None)
        return;
    try {
        CConverter *c = converter();
        if (!c)
            throw vb::Error(vb::ObjectVariableNotSet);
        // The scripts keep the CR LF line breaks they are written and loaded with.
        const QString text = m_editor->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
        QString *stored = nullptr;
        switch (script) {
        case Script::Module: {
            CScriptModules *modules = c->ScriptModules();
            // If no module exists yet, one is added, so the first edit creates the module text.
            CScriptModule *module = modules->Count() > 0 ? modules->Item(vb::Variant(qint32(1))) : modules->Add();
            if (!module)
                throw vb::Error(vb::OutOfMemory);
            stored = &module->ScriptText;
            break;
        }
        case Script::OnStart: stored = &c->ScriptOnStart; break;
        case Script::OnEnd: stored = &c->ScriptOnEnd; break;
        case Script::None: break;
        }
        // An unchanged text leaves the modified flag alone.
        if (stored && *stored != text) {
            *stored = text;
            c->setModified();
        }
        // Success forgets the last failure, so the same failure occurring later is shown again.
        m_lastFailure.clear();
    } catch (const std::bad_alloc &) {
        // Running out of memory propagates instead of becoming a message.
        throw;
    } catch (...) {
        // Shown once per failure, not at every keystroke; the text stays in the editor.
        const QString report = common::CaughtErrorText(QStringLiteral("Script speichern"));
        // The pending error state is cleared so the swallowed error does not surface later.
        vb::PendingError::clear();
        if (report != m_lastFailure) {
            m_lastFailure = report;
            ui::prompts().msgBox(report, ui::vbOKOnly | ui::vbCritical, QString(), this);
        }
    }
}

bool ucScriptEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor && event->type() == QEvent::FocusOut)
        SaveScript();
    // FocusOut is not consumed; the base filter still sees it, and the editor loses focus
    // normally.
    return PanelControl::eventFilter(watched, event);
}

} // namespace panels
