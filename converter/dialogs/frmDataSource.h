#pragma once

#include <QPointer>

#include "converter/dialogs/ModalDialog.h"

class CConverter;
class CDatabase;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QStackedWidget;
class vkButton;
namespace ui {
class ExplorerBar;
class ExplorerBarItem;
class ImageList;
}

// The data-store dialog: the kind of one store of a project (source, target or the own
// store of a job) and its connection parameters, one page per kind. It works on a copy
// of the store: OK writes the page into the copy and opens it, and only a copy that
// opened is written back into the store, which is then opened with it. Cancel, Esc, F6
// and the close box leave the store exactly as it was.
class DRC_CONVERTER_EXPORT frmDataSource : public converter::ModalDialog
{
    Q_OBJECT

public:
    explicit frmDataSource(QWidget *parent = nullptr);
    ~frmDataSource() override;

    // 0: the store is a source (source texts); any other value: a target.
    int DSType() const { return m_dsType; }
    void setDSType(int type) { m_dsType = type; }
    CConverter *Converter() const { return m_converter; }
    void setConverter(CConverter *converter) { m_converter = converter; }

    // Runs the dialog for database; True only when the user confirmed with OK and the
    // store opened. database receives the same store back.
    bool Execute(CDatabase *&database);
    // Binds the store without running the dialog; prepare() then fills the window.
    void setStore(CDatabase *database) { m_store = database; }

    // The kind of the page on show.
    int currentKind() const { return m_currentKind; }

    // The handlers, callable without a modal loop.
    void clickKind(int kind);
    void clickOK();
    void clickCancel();
    void clickOpenFile(int kind);
    // The steps of OK on the page on show: check it, write it into a store.
    bool ValidateFields();
    void SaveFields(CDatabase &store) const;

    // The controls, under the names the system gives them.
    QLabel *LabelHeaderSmall = nullptr;
    QLabel *LabelHeaderBig = nullptr;
    ui::ExplorerBar *vbaExplorer = nullptr;
    QLabel *lblContextDetail = nullptr;
    QStackedWidget *picContent = nullptr;
    QLabel *LabelStatusMessage = nullptr;
    vkButton *ButtonOK = nullptr;
    vkButton *ButtonCancel = nullptr;
    // The small picture of the explorer's kinds and the large one of the pages.
    ui::ImageList *ilsIcons16 = nullptr;
    ui::ImageList *ilsIcons32 = nullptr;

    QLineEdit *EditAccessFileName = nullptr;
    vkButton *cmdOpenFileAccess = nullptr;
    QLineEdit *EditAccessUserName = nullptr;
    QLineEdit *EditAccessPassword = nullptr;
    QLineEdit *EditSQLServerServerName = nullptr;
    QLineEdit *EditSQLServerDataBase = nullptr;
    QLineEdit *EditSQLServerUserName = nullptr;
    QLineEdit *EditSQLServerPassword = nullptr;
    QLineEdit *EditInterbaseServerName = nullptr;
    QLineEdit *EditInterbaseDataBase = nullptr;
    QLineEdit *EditInterbaseUserName = nullptr;
    QLineEdit *EditInterbasePassword = nullptr;
    QLineEdit *EditParadoxUsername = nullptr;
    QLineEdit *EditParadoxPassword = nullptr;
    QLineEdit *EditParadoxFileName = nullptr;
    vkButton *cmdOpenFileParadox = nullptr;
    QLineEdit *EditMySQLServername = nullptr;
    QLineEdit *EditMySQLDataBase = nullptr;
    QLineEdit *EditMySQLPortAdress = nullptr;
    QLineEdit *EditMySQLUsername = nullptr;
    QLineEdit *EditMySQLPassword = nullptr;
    QLineEdit *EditExcelFileName = nullptr;
    vkButton *cmdOpenFileExcel = nullptr;
    QLineEdit *EditExcelPassword = nullptr;
    QComboBox *cboDSNList = nullptr;
    QLineEdit *txtUID = nullptr;
    QLineEdit *txtPWD = nullptr;
    QLineEdit *txtDatabase = nullptr;
    QComboBox *cboDrivers = nullptr;
    QLineEdit *txtServer = nullptr;
    QLabel *lblDriver = nullptr;   // lblLabels(4)
    QLabel *lblServer = nullptr;   // lblLabels(5)
    QLineEdit *EditOutlookServerName = nullptr;
    QLineEdit *EditOutlookUsername = nullptr;
    QLineEdit *EditOutlookPassword = nullptr;
    QLineEdit *EditTextFileFileName = nullptr;
    vkButton *cmdOpenFileText = nullptr;

    // The caption of a kind's item in the explorer bar; "" for a kind without one.
    static QString kindCaption(int kind);
    // The help text of a kind's page.
    static QString helpText(int kind);

protected:
    void build() override;
    bool fill() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildPage(int kind, QGridLayout *&fields);
    void buildPages();
    void SetCaptions();
    ui::ExplorerBarItem *FindExplorerItem(int kind) const;
    void ShowPage(int kind);
    void SetStatusMessage(const QString &text);
    void LoadFields();
    QString BrowseFileFor(int kind, const QString &current);
    QString BrowseFolderFor(const QString &startFolder);
    void fillOdbcLists();
    void updateOdbcControls();
    bool isTarget() const;

    int m_dsType = 0;
    QPointer<CConverter> m_converter;
    QPointer<CDatabase> m_store;
    int m_currentKind = 0;
    bool m_createAccess = false;
    bool m_createExcel = false;
};
