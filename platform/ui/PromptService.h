#pragma once

#include <QList>
#include <QString>

#include "platform/ui/UiGlobal.h"

class QWidget;

namespace ui {

// Button sets, icons and default-button flags of a message box, with the values that
// scripts and stored settings use. Combine one of each with "+" or "|".
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,

    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,

    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

// The button that closed a message box.
enum MsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

inline int buttonSet(int style) { return style & 0x0F; }
inline int iconOf(int style) { return style & 0xF0; }
inline int defaultButtonOf(int style) { return (style & 0xF00) >> 8; } // 0 = first button

// The answers of the style's buttons, in the order in which the buttons stand.
DRC_UI_EXPORT QList<int> answersOf(int style);

// What closing a message box with Escape or the window's close button answers:
// Cancel where the set has it, else the only or last button.
DRC_UI_EXPORT int escapeAnswer(int style);

// Every message box and every file or folder chooser of the system goes through the
// current prompt service, so that tests can answer them without a real modal dialog.
class DRC_UI_EXPORT PromptService
{
public:
    virtual ~PromptService();

    // Returns one of MsgBoxResult. An empty title means the application's name.
    virtual int msgBox(const QString &prompt, int style = vbOKOnly, const QString &title = {},
                       QWidget *parent = nullptr) = 0;

    // filter uses Qt's form, e.g. "Projekte (*.CPF);;Alle Dateien (*)".
    // Each returns "" when the user cancels. saveFile accepts a new name and asks nothing
    // about an existing file: its caller decides whether to overwrite it.
    virtual QString openFile(const QString &title, const QString &startPath, const QString &filter,
                             QWidget *parent = nullptr) = 0;
    virtual QString saveFile(const QString &title, const QString &startPath, const QString &filter,
                             QWidget *parent = nullptr) = 0;
    virtual QString chooseFolder(const QString &title, const QString &startPath,
                                 QWidget *parent = nullptr) = 0;
};

// The process-wide service; the Qt dialogs unless a test installed another one.
DRC_UI_EXPORT PromptService &prompts();

// Installs service (not owned; nullptr goes back to the Qt dialogs) and returns the one
// that was current before.
DRC_UI_EXPORT PromptService *setPrompts(PromptService *service);

// Installs a service for the lifetime of the guard and puts the previous one back.
class DRC_UI_EXPORT PromptServiceScope
{
public:
    explicit PromptServiceScope(PromptService *service) : m_previous(setPrompts(service)) {}
    ~PromptServiceScope() { setPrompts(m_previous); }
    PromptServiceScope(const PromptServiceScope &) = delete;
    PromptServiceScope &operator=(const PromptServiceScope &) = delete;

private:
    PromptService *m_previous;
};

} // namespace ui
