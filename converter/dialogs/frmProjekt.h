#pragma once

#include <QPointer>

#include "converter/dialogs/ModalDialog.h"

class CConverter;
class QComboBox;
class QLabel;
class QLineEdit;
class vkButton;

// The project options dialog: project file, description, record limit of a run, number
// of sample records and script language of one converter. It writes into the converter
// only when it is confirmed with "Übernehmen" after a successful check.
class DRC_CONVERTER_EXPORT frmProjekt : public converter::ModalDialog
{
    Q_OBJECT

public:
    explicit frmProjekt(QWidget *parent = nullptr);
    ~frmProjekt() override;

    CConverter *Converter() const { return m_converter; }
    void setConverter(CConverter *converter) { m_converter = converter; }

    // Shows the dialog modally; True when it was confirmed, the options are then written
    // into Converter. False leaves Converter as it was.
    bool Execute() { return execute(); }

    // The controls, under the names the system gives them.
    QLineEdit *EditFileName = nullptr;
    vkButton *cmdOpenFile = nullptr;
    QLineEdit *EditProjektname = nullptr;
    QLineEdit *EditRecordCount = nullptr;
    QLineEdit *EditRecordCountDeomodata = nullptr;
    QComboBox *cboScriptLanguage = nullptr;
    QLabel *LabelInfo = nullptr;
    vkButton *ButtonOK = nullptr;
    vkButton *ButtonCancel = nullptr;

    // The handlers of the buttons, callable without a modal loop.
    void clickOpenFile();
    void clickOK();
    void clickCancel();

    // A record count as typed: the number, or -1 when the text is no whole number from 0
    // to 2147483647. An empty or blank text is 0.
    static qint64 recordCountOf(const QString &text);

protected:
    void build() override;
    bool fill() override;
    void store() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool validateProjectOptions();

    QPointer<CConverter> m_converter;
    // The log and error file of the project pass through the dialog unchanged.
    QString m_logfileName;
    QString m_errorFileName;
};
