#pragma once

#include "platform/ui/PromptService.h"

namespace starter {

// Message boxes as lines on stderr, for a process whose windows nobody can see (the
// offscreen platform): a modal box there would wait for ever. Every box answers with its
// first button, every chooser with Cancel.
class ConsolePrompts : public ui::PromptService
{
public:
    int msgBox(const QString &prompt, int style, const QString &title, QWidget *parent) override;
    QString openFile(const QString &title, const QString &startPath, const QString &filter, QWidget *parent) override;
    QString saveFile(const QString &title, const QString &startPath, const QString &filter, QWidget *parent) override;
    QString chooseFolder(const QString &title, const QString &startPath, QWidget *parent) override;
};

// True when the process's windows cannot be seen by anyone.
bool windowsAreInvisible();

} // namespace starter
