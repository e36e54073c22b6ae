#pragma once

#include <QDialog>
#include <QPointer>

#include "converter/ConverterGlobal.h"
#include "converter/model/CConverter.h"

class CEngine;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QWidget;
class vkButton;

// The run dialog: names the project file, starts the run of the project in memory, shows
// the step in progress and two progress bars, lets the user cancel, and afterwards shows
// the outcome, with the offer to mail the run log after failed records. One dialog runs
// its project at most once. The dialog never closes under a running engine: closing it
// then asks to cancel, as the cancel button does.
class DRC_CONVERTER_EXPORT frmEngine : public QDialog
{
    Q_OBJECT

public:
    explicit frmEngine(QWidget *parent = nullptr);
    ~frmEngine() override;

    CConverter *Converter() const { return m_converter; }
    void setConverter(CConverter *converter) { m_converter = converter; }

    // Shows the dialog modally; a given file name is shown and the file chooser hidden.
    // The answer is always False.
    bool Execute(const QString &szFileName);
    // What Execute does before the modal loop.
    void prepare(const QString &fileName);

    bool running() const { return m_engine != nullptr; }
    CEngine *engine() const { return m_engine; }

public slots:
    void cmdStart_Click();
    void cmdCancel_Click();
    void cmdCancelConvert_Click();
    void cmdImportFile_Click();
    void LabelSendLogFile_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void buildControls();

    QPointer<CConverter> m_converter;
    CEngine *m_engine = nullptr;
    QWidget *picHeader;
    QLabel *LabelHeaderBig;
    QLabel *LabelHeaderSmall;
    QLabel *Image1;
    QLabel *LabelProjektdatei;
    QLineEdit *EditFileName;
    vkButton *cmdImportFile;
    QLabel *LabelResult;
    QPlainTextEdit *EditInfo;
    QProgressBar *ProgressBar;
    QProgressBar *ProgressBarTotal;
    vkButton *cmdStart;
    vkButton *cmdCancel;
    vkButton *cmdCancelConvert;
    QLabel *LabelSendLogFile;
};
