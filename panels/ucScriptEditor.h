#pragma once

#include "panels/PanelControl.h"

class QLabel;
class QPlainTextEdit;

namespace panels {

// The editor of one of the project's three scripts: the embedded module, the script run at
// the start and the one run at the end of a conversion. The host window's name chooses the
// script; every change goes straight into the converter's model, and the project file takes
// it when the project is saved.
class DRC_PANELS_EXPORT ucScriptEditor : public PanelControl
{
    Q_OBJECT
    Q_PROPERTY(QString Tag MEMBER Tag)

public:
    Q_INVOKABLE explicit ucScriptEditor(QWidget *parent = nullptr);

    // Set by the panel snap-in to the window name; the editor asks its host window itself.
    QString Tag;

    QLabel *caption() const { return m_caption; }
    QPlainTextEdit *editor() const { return m_editor; }

    // Shows the chosen script of the model.
    void LoadScript();
    // Writes the text into the model; a failure is shown, the text stays in the editor.
    void SaveScript();

protected:
    void initPanel() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The upper-cased name of the host window ("FRMMODULES", ...).
    QString windowName() const;

    QWidget *m_band;
    QLabel *m_caption;
    QPlainTextEdit *m_editor;
    bool m_loading = false;
    QString m_lastFailure;
};

} // namespace panels
