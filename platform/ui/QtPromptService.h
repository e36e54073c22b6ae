#pragma once

#include "platform/ui/PromptService.h"
#include "platform/ui/UiGlobal.h"

namespace ui {

// The real dialogs: QMessageBox with German button texts, Qt's own QFileDialog for files and
// folders, its list in German form.
class DRC_UI_EXPORT QtPromptService : public PromptService
{
public:
    int msgBox(const QString &prompt, int style, const QString &title, QWidget *parent) override;
    QString openFile(const QString &title, const QString &startPath, const QString &filter,
                     QWidget *parent) override;
    QString saveFile(const QString &title, const QString &startPath, const QString &filter,
                     QWidget *parent) override;
    QString chooseFolder(const QString &title, const QString &startPath, QWidget *parent) override;
};

} // namespace ui
