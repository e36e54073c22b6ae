/*
 * Lets the user choose the kind of a source or target data store and its connection parameters,
 * and proves them by opening them before the model's store changes. build creates an explorer bar
 * of kinds and a stacked widget with one page per kind; fill picks the store's kind, and ShowPage
 * switches to that page and loads its fields under the loading flag. LoadFields, SaveFields and
 * ValidateFields all work on the page that m_currentKind names. clickOK validates, opens the
 * parameters on a trial copy, then moves them into the real store and puts the old ones back if it
 * will not open. Execute must receive the store, and setConverter must have been called, before
 * fill runs.
 */
#include "converter/dialogs/frmDataSource.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "button/vkButton.h"
#include "common/FileHelpers.h"
#include "common/OdbcDataSources.h"
#include "common/StringHelpers.h"
#include "common/SystemHelpers.h"
#include "converter/model/CDatabase.h"
#include "converter/dialogs/DialogParts_p.h"
#include "converter/dialogs/StoreParameters_p.h"
#include "converter/model/CConverter.h"
#include "platform/ui/Beep.h"
#include "platform/ui/ExplorerBar.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/PromptService.h"

using converter::makeEdit;
using converter::makeLabel;
using converter::makePasswordEdit;

namespace {

// Index 0 of both ODBC combos; SaveFields turns it back into an empty name, and LoadFields selects
// it for an empty or unknown data source.
const QString NoDataSource = QStringLiteral("(Keine)");

// The key of the data-store picture in both image lists.
const QString StorePicture = QStringLiteral("Datenspeicher");

// The kinds in the order of the explorer bar.
const int ExplorerKinds[] = {dbtSQLServer, dbtAccess, dbtInterbase, dbtOracle, dbtParadox,
                             dbtMySQL,     dbtExcel,  dbtOutlook,   dbtODBC,   dbtText};

// The stored value without surrounding blanks, or the replacement when it is blank.
QString trimmedOr(const QString &value, const QString &replacement)
{
    // Blank means blank after TrimBlanks: a value of "  " with the computer name as replacement
    // gives the trimmed computer name.
    const QString trimmed = common::TrimBlanks(value);
    return trimmed.isEmpty() ? common::TrimBlanks(replacement) : trimmed;
}

QString folderMessage(const QString &head, const QString &folder)
{
    // The folder stands on its own line between >>> and <<<, followed by the request to choose a
    // valid one.
    return head + QStringLiteral("\r\n>>> ") + folder + QStringLiteral(" <<< \r\nWählen Sie bitte einen gültigen Ordner aus. ");
}

// What the file chooser of a kind offers, and the extension a new file gets: an Access
// store reads Jet files and reads and writes SQLite files (a new one is a SQLite file);
// an Excel store reads .xls and .xlsx workbooks and writes .xlsx ones.
struct FileKind
{
    // The filter string given to the open and save choosers.
    QString filter;
    // Upper-case extensions without a dot, compared as they stand with common::GetExtension of the
    // chosen name.
    QStringList extensions;
    // Added, dot included, to a chosen name whose extension is not among extensions.
    QString newExtension;
};

FileKind fileKindOf(int kind)
{
    // Excel gets the workbook filter and any other kind gets the database one; clickOpenFile calls
    // this only for Access and Excel.
    if (kind == dbtExcel)
        return {QStringLiteral("Excel-Arbeitsmappen (*.xlsx *.xls)"), {QStringLiteral("XLSX"), QStringLiteral("XLS")},
                QStringLiteral(".XLSX")};
    return {QStringLiteral("Access- und SQLite-Datenbanken (*.mdb *.accdb *.db *.sqlite *.sqlite3)"),
            {QStringLiteral("MDB"), QStringLiteral("ACCDB"), QStringLiteral("DB"), QStringLiteral("SQLITE"),
             QStringLiteral("SQLITE3")},
            QStringLiteral(".MDB")};
}

} // namespace

frmDataSource::frmDataSource(QWidget *parent) : converter::ModalDialog(parent)
{
    setObjectName(QStringLiteral("frmDataSource"));
}

frmDataSource::~frmDataSource() = default;

QString frmDataSource::kindCaption(int kind)
{
    // The caption of the kind's explorer item, which ShowPage also puts into lblContextDetail; an
    // unknown kind gets an empty string.
    switch (kind) {
    case dbtSQLServer: return QStringLiteral("MS SQL Server");
    case dbtAccess: return QStringLiteral("MS Access");
    case dbtInterbase: return QStringLiteral("Interbase");
    case dbtOracle: return QStringLiteral("Oracle");
    case dbtParadox: return QStringLiteral("Paradox / DBase");
    case dbtMySQL: return QStringLiteral("MySQL");
    case dbtExcel: return QStringLiteral("Excel");
    case dbtOutlook: return QStringLiteral("MS Outlook");
    case dbtODBC: return QStringLiteral("ODBC");
    case dbtText: return QStringLiteral("Textdateien");
    default: return QString();
    }
}

QString frmDataSource::helpText(int kind)
{
    // The two endings are shared: serverTail by SQL Server, Interbase and MySQL, and accessTail by
    // Access and ODBC.
    const QString serverTail = QStringLiteral(" zuerst eine Datenbank und einen Servernamen auswählen. Sie müssen "
                                              "eventuell  einen gültigen Benutzernamen und ein Kennwort eingeben.");
    const QString accessTail = QStringLiteral(" zuerst eine Datenbank auswählen. Sie müssen eventuell einen gültigen"
                                              " Benutzernamen und ein Kennwort eingeben.");
    switch (kind) {
    case dbtAccess:
        return QStringLiteral("Um eine Verbindung mit Microsoft Access herzustellen, müssen Sie") + accessTail;
    case dbtSQLServer:
        return QStringLiteral("Um eine Verbindung mit einer SQL-Server-Datenquelle herzustellen, müssen Sie") + serverTail;
    case dbtInterbase:
        return QStringLiteral("Um eine Verbindung mit einer Interbase-Server-Datenquelle herzustellen, müssen Sie")
            + serverTail;
    case dbtOracle:
        return QStringLiteral("Um eine Verbindung mit einer Oracle-Datenquelle herzustellen, muss auf diesem Rechner "
                              "ein Oracle-ODBC-Treiber eingerichtet sein.");
    case dbtParadox:
        return QStringLiteral("Um eine Verbindung mit einer Paradoxdatenquelle herzustellen , müssen Sie den "
                              "betreffenden Ordner auswählen, indem sich die *.DB-Dateien befinden. Sie müssen "
                              "eventuell einen gültigen Benutzernamen und ein Kennwort eingeben.");
    case dbtMySQL:
        return QStringLiteral("Um eine Verbindung mit einer MySQL-Datenquelle herzustellen, müssen Sie") + serverTail;
    case dbtExcel:
        return QStringLiteral("Um eine Verbindung mit einer MS-Excel Datenquelle herzustellen, müssen Sie zuerst eine "
                              "Excel-Datei auswählen. Sie müssen eventuell ein gültiges Kennwort eingeben, sofern die "
                              "Datei mit einem Passwort versehen ist.");
    case dbtODBC:
        return QStringLiteral("Um eine Verbindung mit einer ODBC-Datenquelle herzustellen, müssen Sie") + accessTail;
    case dbtOutlook:
        return QStringLiteral("Um eine Verbindung mit MS-Outlook herzustellen , müssen Sie keine Benutzernamen oder "
                              "Kennwörter eingeben. Hierfür wird die lokale Installation von Outlook benutzt. Möchten "
                              "Sie jedoch eine Verbindung mit MS-Exchange (Server) herstellen wollen,  müssen Sie "
                              "einen gültigen MS-Exchange Benutzernamen und das Kennwort eingeben. ");
    case dbtText:
        return QStringLiteral("Um eine Verbindung mit einer Textdatenquelle herzustellen , müssen Sie den betreffenden "
                              "Ordner auswählen, indem sich die Textdatei befindet. Dies hat den Vorteil, dass Sie "
                              "mehrere Dateien in das Projekt einbinden können.");
    default:
        return QString();
    }
}

namespace {

// The part of the names of a page's picture and help label that names its kind.
QString pageNameOf(int kind)
{
    // Used only to name a page's picture ("Image…") and help label ("LabelLogin…").
    switch (kind) {
    case dbtAccess: return QStringLiteral("Access");
    case dbtSQLServer: return QStringLiteral("SQLServer");
    case dbtInterbase: return QStringLiteral("Interbase");
    case dbtOracle: return QStringLiteral("Oracle");
    case dbtParadox: return QStringLiteral("Paradox");
    case dbtMySQL: return QStringLiteral("MySQL");
    case dbtExcel: return QStringLiteral("Excel");
    case dbtODBC: return QStringLiteral("ODBC");
    case dbtOutlook: return QStringLiteral("Outlook");
    case dbtText: return QStringLiteral("TextFiles");
    default: return QString();
    }
}

} // namespace

QWidget *frmDataSource::buildPage(int kind, QGridLayout *&fields)
{
    // Each page is a child of picContent and carries its kind in the "kind" property, which
    // ShowPage searches for; the caller gets the page's grid through fields to add its rows.
    auto *page = new QWidget(picContent);
    page->setObjectName(QStringLiteral("picContent%1").arg(kind));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // At the top of every page: the large picture of ilsIcons32 beside the page's help.
    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    auto *image = new QLabel(page);
    image->setObjectName(QStringLiteral("Image") + pageNameOf(kind));
    // ilsIcons32 must exist before the first page is built; build creates it before calling
    // buildPages.
    image->setPixmap(ilsIcons32->picture(StorePicture));
    top->addWidget(image, 0, Qt::AlignTop);
    auto *help = new QLabel(helpText(kind), page);
    help->setWordWrap(true);
    help->setObjectName(QStringLiteral("LabelLogin") + pageNameOf(kind));
    top->addWidget(help, 1);
    layout->addLayout(top);
    layout->addSpacing(8);
    fields = new QGridLayout;
    // Column 0 holds the labels, column 1 the fields and takes the spare width, and column 2 the
    // optional chooser button.
    fields->setColumnMinimumWidth(0, 110);
    fields->setColumnStretch(1, 1);
    layout->addLayout(fields);
    layout->addStretch(1);
    // Inserting at count() appends, so the pages follow the order of the buildPage calls, after
    // the empty first page.
    picContent->insertWidget(picContent->count(), page);
    page->setProperty("kind", kind);
    return page;
}

namespace {

void addRow(QGridLayout *grid, QWidget *parent, const QString &label, QWidget *field, QWidget *button = nullptr)
{
    // Each call puts label, field and optional button on a new row below the rows already in the
    // grid.
    const int row = grid->rowCount();
    grid->addWidget(makeLabel(parent, label, field), row, 0);
    grid->addWidget(field, row, 1);
    if (button)
        grid->addWidget(button, row, 2);
}

QLineEdit *fileField(QWidget *parent, const QString &name, bool typing)
{
    // With typing false the field is read-only, so only its chooser fills it; the grey base marks
    // every chooser field, whether it can be typed in or not.
    QLineEdit *edit = makeEdit(parent, name);
    if (!typing)
        edit->setReadOnly(true);
    QPalette grey = edit->palette();
    grey.setColor(QPalette::Base, QColor(224, 224, 224));
    edit->setPalette(grey);
    return edit;
}

} // namespace

void frmDataSource::buildPages()
{
    QGridLayout *grid = nullptr;
    // The undefined kind has an empty page that is never shown.
    picContent->addWidget(new QWidget(picContent));

    QWidget *page = buildPage(dbtAccess, grid);
    EditAccessFileName = fileField(page, QStringLiteral("EditAccessFileName"), false);
    cmdOpenFileAccess = converter::makeButton(page, QStringLiteral("cmdOpenFileAccess"), QStringLiteral("..."), 28);
    EditAccessUserName = makeEdit(page, QStringLiteral("EditAccessUserName"));
    EditAccessPassword = makePasswordEdit(page, QStringLiteral("EditAccessPassword"));
    addRow(grid, page, QStringLiteral("Dateiname"), EditAccessFileName, cmdOpenFileAccess);
    addRow(grid, page, QStringLiteral("B&enutzername"), EditAccessUserName);
    addRow(grid, page, QStringLiteral("&Kennwort:"), EditAccessPassword);

    page = buildPage(dbtSQLServer, grid);
    EditSQLServerServerName = makeEdit(page, QStringLiteral("EditSQLServerServerName"));
    EditSQLServerDataBase = makeEdit(page, QStringLiteral("EditSQLServerDataBase"));
    EditSQLServerUserName = makeEdit(page, QStringLiteral("EditSQLServerUserName"));
    EditSQLServerPassword = makePasswordEdit(page, QStringLiteral("EditSQLServerPassword"));
    addRow(grid, page, QStringLiteral("Servername"), EditSQLServerServerName);
    addRow(grid, page, QStringLiteral("Datenbank"), EditSQLServerDataBase);
    addRow(grid, page, QStringLiteral("Benutzername"), EditSQLServerUserName);
    addRow(grid, page, QStringLiteral("Passwort"), EditSQLServerPassword);

    page = buildPage(dbtInterbase, grid);
    EditInterbaseServerName = makeEdit(page, QStringLiteral("EditInterbaseServerName"));
    EditInterbaseDataBase = makeEdit(page, QStringLiteral("EditInterbaseDataBase"));
    EditInterbaseUserName = makeEdit(page, QStringLiteral("EditInterbaseUserName"));
    EditInterbasePassword = makePasswordEdit(page, QStringLiteral("EditInterbasePassword"));
    addRow(grid, page, QStringLiteral("Servername"), EditInterbaseServerName);
    addRow(grid, page, QStringLiteral("Datenbank"), EditInterbaseDataBase);
    addRow(grid, page, QStringLiteral("Benutzername"), EditInterbaseUserName);
    addRow(grid, page, QStringLiteral("Passwort"), EditInterbasePassword);

    // Oracle has only the picture and the help; on its page SaveFields stores just the kind and
    // the cleared names.
    buildPage(dbtOracle, grid);

    page = buildPage(dbtParadox, grid);
    EditParadoxUsername = makeEdit(page, QStringLiteral("EditParadoxUsername"));
    EditParadoxPassword = makePasswordEdit(page, QStringLiteral("EditParadoxPassword"));
    // Unlike the other chooser fields, the Paradox folder can be typed, and eventFilter lets keys
    // through in it.
    EditParadoxFileName = fileField(page, QStringLiteral("EditParadoxFileName"), true);
    cmdOpenFileParadox = converter::makeButton(page, QStringLiteral("cmdOpenFileParadox"), QStringLiteral("..."), 28);
    addRow(grid, page, QStringLiteral("Benutzername"), EditParadoxUsername);
    addRow(grid, page, QStringLiteral("Passwort"), EditParadoxPassword);
    addRow(grid, page, QStringLiteral("Ordner"), EditParadoxFileName, cmdOpenFileParadox);

    page = buildPage(dbtMySQL, grid);
    EditMySQLServername = makeEdit(page, QStringLiteral("EditMySQLServername"));
    EditMySQLDataBase = makeEdit(page, QStringLiteral("EditMySQLDataBase"));
    EditMySQLPortAdress = makeEdit(page, QStringLiteral("EditMySQLPortAdress"));
    EditMySQLUsername = makeEdit(page, QStringLiteral("EditMySQLUsername"));
    EditMySQLPassword = makePasswordEdit(page, QStringLiteral("EditMySQLPassword"));
    addRow(grid, page, QStringLiteral("Servername"), EditMySQLServername);
    addRow(grid, page, QStringLiteral("Datenbank"), EditMySQLDataBase);
    addRow(grid, page, QStringLiteral("Port"), EditMySQLPortAdress);
    addRow(grid, page, QStringLiteral("Benutzername"), EditMySQLUsername);
    addRow(grid, page, QStringLiteral("Passwort"), EditMySQLPassword);

    page = buildPage(dbtExcel, grid);
    EditExcelFileName = fileField(page, QStringLiteral("EditExcelFileName"), false);
    cmdOpenFileExcel = converter::makeButton(page, QStringLiteral("cmdOpenFileExcel"), QStringLiteral("..."), 28);
    EditExcelPassword = makePasswordEdit(page, QStringLiteral("EditExcelPassword"));
    addRow(grid, page, QStringLiteral("Dateiname"), EditExcelFileName, cmdOpenFileExcel);
    addRow(grid, page, QStringLiteral("Passwort"), EditExcelPassword);

    page = buildPage(dbtODBC, grid);
    cboDSNList = new QComboBox(page);
    cboDSNList->setObjectName(QStringLiteral("cboDSNList"));
    txtUID = makeEdit(page, QStringLiteral("txtUID"));
    txtPWD = makePasswordEdit(page, QStringLiteral("txtPWD"));
    txtDatabase = makeEdit(page, QStringLiteral("txtDatabase"));
    cboDrivers = new QComboBox(page);
    cboDrivers->setObjectName(QStringLiteral("cboDrivers"));
    txtServer = makeEdit(page, QStringLiteral("txtServer"));
    addRow(grid, page, QStringLiteral("&Datenquelle :"), cboDSNList);
    addRow(grid, page, QStringLiteral("B&enutzername"), txtUID);
    addRow(grid, page, QStringLiteral("&Kennwort:"), txtPWD);
    addRow(grid, page, QStringLiteral("Daten&bank:"), txtDatabase);
    addRow(grid, page, QStringLiteral("&Treiber:"), cboDrivers);
    addRow(grid, page, QStringLiteral("&Server:"), txtServer);
    // The labels of the last two rows, driver and server, are kept so that updateOdbcControls can
    // disable them together with their fields; this holds only while those two rows are added
    // last.
    lblDriver = qobject_cast<QLabel *>(grid->itemAtPosition(grid->rowCount() - 2, 0)->widget());
    lblServer = qobject_cast<QLabel *>(grid->itemAtPosition(grid->rowCount() - 1, 0)->widget());

    page = buildPage(dbtOutlook, grid);
    EditOutlookServerName = makeEdit(page, QStringLiteral("EditOutlookServerName"));
    EditOutlookUsername = makeEdit(page, QStringLiteral("EditOutlookUsername"));
    EditOutlookPassword = makePasswordEdit(page, QStringLiteral("EditOutlookPassword"));
    addRow(grid, page, QStringLiteral("Servername"), EditOutlookServerName);
    addRow(grid, page, QStringLiteral("Benutzername"), EditOutlookUsername);
    addRow(grid, page, QStringLiteral("Passwort"), EditOutlookPassword);

    page = buildPage(dbtText, grid);
    EditTextFileFileName = fileField(page, QStringLiteral("EditTextFileFileName"), false);
    cmdOpenFileText = converter::makeButton(page, QStringLiteral("cmdOpenFileText"), QStringLiteral("..."), 28);
    addRow(grid, page, QStringLiteral("Ordner"), EditTextFileFileName, cmdOpenFileText);
}

void frmDataSource::build()
{
    setWindowTitle(QStringLiteral("Datenspeicher wählen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    // The header hands back its two labels through the pointers, so that SetCaptions can set the
    // source or target texts.
    layout->addWidget(converter::makeHeader(this, QString(), QString(), &LabelHeaderSmall, &LabelHeaderBig));

    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(8, 8, 16, 0);
    middle->setSpacing(12);
    // Both image lists come before buildPages, since buildPage reads ilsIcons32, and before the
    // explorer items, which take their icon index from ilsIcons16.
    ilsIcons16 = new ui::ImageList(this);
    ilsIcons16->add(StorePicture, converter::dialogPicture(QStringLiteral("datastore16.png")));
    ilsIcons32 = new ui::ImageList(this);
    ilsIcons32->add(StorePicture, converter::dialogPicture(QStringLiteral("datastore32.png")));
    vbaExplorer = new ui::ExplorerBar(this);
    vbaExplorer->setObjectName(QStringLiteral("vbaExplorer"));
    vbaExplorer->setFixedWidth(170);
    vbaExplorer->setImageList(ilsIcons16);
    ui::ExplorerBarGroup *bar = vbaExplorer->addBar(QStringLiteral("Datenbanken"), QStringLiteral("Datenbanken"));
    for (const int kind : ExplorerKinds) {
        // The item data holds the kind, which clickKind and FindExplorerItem read back; the key
        // only names the item.
        ui::ExplorerBarItem *item = bar->addItem(QStringLiteral("K%1").arg(kind), kindCaption(kind));
        item->setItemData(kind);
        item->setIconIndex(ilsIcons16->indexOf(StorePicture));
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
    }
    middle->addWidget(vbaExplorer);

    auto *right = new QVBoxLayout;
    lblContextDetail = new QLabel(QStringLiteral("Auswahl"), this);
    lblContextDetail->setObjectName(QStringLiteral("lblContextDetail"));
    QFont bold = lblContextDetail->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    lblContextDetail->setFont(bold);
    right->addWidget(lblContextDetail);
    picContent = new QStackedWidget(this);
    picContent->setObjectName(QStringLiteral("picContent"));
    // picContent must exist before the pages, which are its children.
    buildPages();
    right->addWidget(picContent, 1);
    LabelStatusMessage = new QLabel(this);
    LabelStatusMessage->setObjectName(QStringLiteral("LabelStatusMessage"));
    LabelStatusMessage->setWordWrap(true);
    // Stays hidden until SetStatusMessage receives a non-empty text.
    LabelStatusMessage->hide();
    right->addWidget(LabelStatusMessage);
    middle->addLayout(right, 1);
    layout->addLayout(middle, 1);
    layout->addWidget(converter::makeSeparator(this));
    ButtonOK = converter::makeButton(this, QStringLiteral("ButtonOK"), QStringLiteral("Übernehmen"));
    ButtonCancel = converter::makeButton(this, QStringLiteral("ButtonCancel"), QStringLiteral("Abbrechen"));
    layout->addLayout(converter::makeButtonRow(ButtonOK, ButtonCancel));

    connect(vbaExplorer, &ui::ExplorerBar::itemClicked, this, [this](ui::ExplorerBarItem *item) {
        // The kind is read from the clicked item's data; clickKind ignores a kind that has no
        // item.
        guarded(QStringLiteral("Datenspeicher wählen"), [this, item] { clickKind(int(item->itemData())); });
    });
    connect(ButtonOK, &vkButton::Click, this,
            [this] { guarded(QStringLiteral("Datenspeicher öffnen"), [this] { clickOK(); }); });
    // Cancelling is not guarded; it only sets the result and ends the loop.
    connect(ButtonCancel, &vkButton::Click, this, [this] { clickCancel(); });
    const std::pair<vkButton *, int> choosers[] = {{cmdOpenFileAccess, dbtAccess}, {cmdOpenFileExcel, dbtExcel},
                                                   {cmdOpenFileParadox, dbtParadox}, {cmdOpenFileText, dbtText}};
    for (const auto &[button, kind] : choosers) {
        // kind is copied into a capture of its own, since a lambda cannot capture a structured
        // binding before C++20.
        connect(button, &vkButton::Click, this, [this, kind = kind] {
            guarded(QStringLiteral("Datei wählen"), [this, kind] { clickOpenFile(kind); });
        });
    }
    // Runs on every change of the data source, including those made by fillOdbcLists and
    // LoadFields; it only enables or disables controls, so it ignores the loading flag.
    onListClick(cboDSNList, QStringLiteral("Datenquelle wählen"), [this] { updateOdbcControls(); });
    converter::installKeyPreview(this);
    resize(720, 440);
}

bool frmDataSource::fill()
{
    Q_ASSERT(m_converter && m_store);
    // The lists are read from the machine on every fill, so a data source set up since the last
    // run shows up.
    fillOdbcLists();
    SetCaptions();
    int kind = dbtODBC;
    // A new project, or a store whose kind is below dbtAccess, opens on the ODBC page; otherwise
    // the store's own kind is shown, so an existing Excel store opens the Excel page.
    if (m_converter->EditMode != edNew && m_store->DatabaseType() >= dbtAccess)
        kind = m_store->DatabaseType();
    // A kind with no explorer item stops prepare: the message is shown and execute returns false
    // without entering the modal loop.
    if (!FindExplorerItem(kind)) {
        ui::prompts().msgBox(QStringLiteral("Der gewählte Datenspeicher konnte nicht ermittelt werden."), ui::vbOKOnly,
                             m_converter->ProductName(), this);
        return false;
    }
    ShowPage(kind);
    return true;
}

bool frmDataSource::Execute(CDatabase *&database)
{
    // m_store must be set before execute, as fill asserts it; the pointer is handed back
    // afterwards.
    m_store = database;
    const bool confirmed = execute();
    database = m_store;
    return confirmed;
}

bool frmDataSource::isTarget() const
{
    // The store's direction, not m_dsType, decides which chooser opens and whether a missing file
    // may be accepted; a null store counts as a source.
    return m_store && m_store->DatabaseDirection() == dbdTarget;
}

void frmDataSource::SetCaptions()
{
    // 0 selects the source captions; any other value selects the target ones.
    if (m_dsType == 0) {
        LabelHeaderSmall->setText(QStringLiteral("Quelldatenspeicher wählen"));
        LabelHeaderBig->setText(QStringLiteral(
            "Woher sollen die Daten entnommen werden ?. Sie können die Daten aus einer der untenstehenden aufgeführten "
            "Quellen importieren. Wählen Sie eine der folgenden Quellen aus."));
    } else {
        LabelHeaderSmall->setText(QStringLiteral("Zieldatenspeicher wählen"));
        LabelHeaderBig->setText(QStringLiteral(
            "Wohin sollen die Daten gehen ?. Sie können die Daten in eine der untenstehenden aufgeführten Quellen "
            "exportieren. Wählen Sie eine der folgenden Quellen aus."));
    }
}

ui::ExplorerBarItem *frmDataSource::FindExplorerItem(int kind) const
{
    // Bars and their items count from 1; the first item whose data equals kind wins.
    for (int b = 1; b <= vbaExplorer->barCount(); ++b) {
        ui::ExplorerBarGroup *bar = vbaExplorer->bar(b);
        for (int i = 1; i <= bar->itemCount(); ++i) {
            if (bar->item(i)->itemData() == kind)
                return bar->item(i);
        }
    }
    return nullptr;
}

void frmDataSource::ShowPage(int kind)
{
    // Set first, because LoadFields, and later SaveFields and ValidateFields, read it.
    m_currentKind = kind;
    for (int i = 0; i < picContent->count(); ++i) {
        if (picContent->widget(i)->property("kind").toInt() == kind)
            picContent->setCurrentIndex(i);
    }
    if (ui::ExplorerBarItem *item = FindExplorerItem(kind)) {
        lblContextDetail->setText(item->text());
        // The item's index counts from 1 and the list's rows from 0.
        item->bar()->list()->setCurrentRow(item->index() - 1);
    }
    // Cleared before LoadFields, which may post an ODBC warning of its own.
    SetStatusMessage(QString());
    {
        converter::FlagGuard loading(m_loading);
        // Loading under the flag keeps list handlers that check it from reacting to the values
        // being filled in.
        LoadFields();
    }
    passMessageLoop();
}

void frmDataSource::SetStatusMessage(const QString &text)
{
    LabelStatusMessage->setText(text);
    LabelStatusMessage->setVisible(!text.isEmpty());
    // Painted at once, so "Datenspeicher wird geöffnet ..." is visible while clickOK blocks in the
    // open.
    LabelStatusMessage->repaint();
}

void frmDataSource::fillOdbcLists()
{
    // The flag stays up while both combos are cleared and refilled, since each change raises the
    // list's change signal.
    converter::FlagGuard loading(m_loading);
    QStringList sources;
    for (const common::OdbcDataSource &source : common::ListOdbcDataSources())
        sources.append(source.name);
    sources.sort(Qt::CaseInsensitive);
    // removeDuplicates compares exactly, so names that differ only in case both stay, side by side
    // after the case-insensitive sort.
    sources.removeDuplicates();
    cboDSNList->clear();
    cboDSNList->addItem(NoDataSource);
    cboDSNList->addItems(sources);
    // Only drivers registered with the driver manager are offered: a driver is never
    // loaded from a path that a project file or a data source names.
    QStringList drivers = common::ListOdbcDrivers();
    drivers.sort(Qt::CaseInsensitive);
    drivers.removeDuplicates();
    cboDrivers->clear();
    cboDrivers->addItem(NoDataSource);
    cboDrivers->addItems(drivers);
    // Both combos start on "(Keine)"; LoadFields selects the store's entries later.
    cboDSNList->setCurrentIndex(0);
    cboDrivers->setCurrentIndex(0);
    updateOdbcControls();
}

void frmDataSource::updateOdbcControls()
{
    const QString text = cboDSNList->currentText();
    // With no named data source the connection is built from driver and server, so these are
    // enabled: "(Keine)" or an empty text enables them, and any other entry disables them.
    const bool byDriver = text.isEmpty() || text == NoDataSource;
    for (QWidget *control : {static_cast<QWidget *>(txtServer), static_cast<QWidget *>(cboDrivers),
                             static_cast<QWidget *>(lblServer), static_cast<QWidget *>(lblDriver)})
        control->setEnabled(byDriver);
}

void frmDataSource::LoadFields()
{
    // Consent given in the chooser to create a file lasts only until the next page is loaded.
    m_createAccess = false;
    m_createExcel = false;
    const CDatabase &store = *m_store;
    const QString computer = common::GetComputerNameText();
    const QString projectFolder = m_converter ? m_converter->ProjectDirectory() : QString();
    // A password is only offered to the kind of server it was given for.
    const bool sameKind = store.DatabaseType() == m_currentKind || store.DatabaseType() <= dbtUndefined;
    const QString user = sameKind ? store.UserName : QString();
    const QString password = sameKind ? store.Password() : QString();
    switch (m_currentKind) {
    case dbtAccess:
        EditAccessFileName->setText(store.DatabaseFileName);
        EditAccessFileName->setToolTip(store.DatabaseFileName);
        EditAccessUserName->setText(user);
        EditAccessPassword->setText(password);
        break;
    case dbtSQLServer:
        // An unset server falls back to this computer's name.
        EditSQLServerServerName->setText(trimmedOr(store.ServerName, computer));
        EditSQLServerDataBase->setText(store.DatabaseName);
        EditSQLServerUserName->setText(user);
        EditSQLServerPassword->setText(password);
        break;
    case dbtInterbase:
        // Interbase keeps its server name in DataSourceName, and SaveFields writes it back there;
        // Outlook does the same.
        EditInterbaseServerName->setText(trimmedOr(store.DataSourceName, computer));
        EditInterbaseDataBase->setText(store.DatabaseName);
        EditInterbaseUserName->setText(user);
        EditInterbasePassword->setText(password);
        break;
    case dbtParadox:
        EditParadoxUsername->setText(user);
        EditParadoxPassword->setText(password);
        // An unset Paradox folder starts at the project directory; the tooltip shows the full
        // text.
        EditParadoxFileName->setText(trimmedOr(store.DatabaseFileName, projectFolder));
        EditParadoxFileName->setToolTip(EditParadoxFileName->text());
        break;
    case dbtMySQL:
        EditMySQLServername->setText(trimmedOr(store.ServerName, QStringLiteral("localhost")));
        EditMySQLDataBase->setText(store.DatabaseName);
        // An unset server and port show localhost and 3306.
        EditMySQLPortAdress->setText(trimmedOr(store.PortAdress, QStringLiteral("3306")));
        EditMySQLUsername->setText(user);
        EditMySQLPassword->setText(password);
        break;
    case dbtExcel:
        EditExcelFileName->setText(store.DatabaseFileName);
        EditExcelFileName->setToolTip(store.DatabaseFileName);
        EditExcelPassword->setText(password);
        break;
    case dbtODBC: {
        // An empty name selects "(Keine)" at 0; a name missing from the list gives -1, which also
        // selects "(Keine)" and posts a warning.
        const int source = store.DataSourceName.isEmpty() ? 0 : cboDSNList->findText(store.DataSourceName);
        cboDSNList->setCurrentIndex(qMax(0, source));
        if (source < 0)
            SetStatusMessage(QStringLiteral("Die ODBC-Datenquelle „%1“ ist auf diesem Rechner nicht eingerichtet.")
                                 .arg(store.DataSourceName));
        const int driver = cboDrivers->findText(store.DriverName);
        // An empty driver selects "(Keine)"; an unknown one gives -1, which leaves no entry
        // current, so the combo text is empty and SaveFields would store an empty driver.
        cboDrivers->setCurrentIndex(store.DriverName.isEmpty() ? 0 : driver);
        if (!store.DriverName.isEmpty() && driver < 0)
            SetStatusMessage(QStringLiteral("Der ODBC-Treiber „%1“ ist nicht in odbcinst.ini registriert.")
                                 .arg(store.DriverName));
        txtUID->setText(user);
        txtPWD->setText(password);
        txtDatabase->setText(store.DatabaseName);
        txtServer->setText(store.ServerName);
        // Sets the driver and server controls to match the data source just loaded.
        updateOdbcControls();
        break;
    }
    case dbtOutlook:
        EditOutlookServerName->setText(trimmedOr(store.DataSourceName, computer));
        EditOutlookUsername->setText(user);
        EditOutlookPassword->setText(password);
        break;
    case dbtText:
        EditTextFileFileName->setText(trimmedOr(store.DatabaseFileName, projectFolder));
        EditTextFileFileName->setToolTip(EditTextFileFileName->text());
        break;
    default:
        break;
    }
}

void frmDataSource::SaveFields(CDatabase &store) const
{
    // Every name field is cleared before the page writes its own, so nothing from an earlier kind
    // stays; DatabaseFileName is not cleared, so a page without a file field keeps the store's
    // file name.
    store.setDatabaseType(m_currentKind);
    store.DataSourceName.clear();
    store.DatabaseName.clear();
    store.UserName.clear();
    store.setPassword(QString());
    store.DriverName.clear();
    store.ServerName.clear();
    store.PortAdress.clear();
    switch (m_currentKind) {
    case dbtAccess:
        store.DatabaseFileName = EditAccessFileName->text();
        store.UserName = EditAccessUserName->text();
        store.setPassword(EditAccessPassword->text());
        break;
    case dbtSQLServer:
        store.ServerName = EditSQLServerServerName->text();
        store.DatabaseName = EditSQLServerDataBase->text();
        store.UserName = EditSQLServerUserName->text();
        store.setPassword(EditSQLServerPassword->text());
        break;
    case dbtInterbase:
        store.DataSourceName = EditInterbaseServerName->text();
        store.DatabaseName = EditInterbaseDataBase->text();
        store.UserName = EditInterbaseUserName->text();
        store.setPassword(EditInterbasePassword->text());
        break;
    case dbtParadox:
        store.UserName = EditParadoxUsername->text();
        store.setPassword(EditParadoxPassword->text());
        store.DatabaseFileName = EditParadoxFileName->text();
        break;
    case dbtMySQL:
        store.ServerName = EditMySQLServername->text();
        store.DatabaseName = EditMySQLDataBase->text();
        store.PortAdress = EditMySQLPortAdress->text();
        store.UserName = EditMySQLUsername->text();
        store.setPassword(EditMySQLPassword->text());
        break;
    case dbtExcel:
        store.DatabaseFileName = EditExcelFileName->text();
        store.setPassword(EditExcelPassword->text());
        break;
    case dbtODBC: {
        const QString source = cboDSNList->currentText();
        // "(Keine)" is stored as an empty data source name, and the same holds for the driver
        // below.
        store.DataSourceName = source == NoDataSource ? QString() : source;
        store.UserName = txtUID->text();
        store.setPassword(txtPWD->text());
        store.DatabaseName = txtDatabase->text();
        const QString driver = cboDrivers->currentText();
        store.DriverName = driver == NoDataSource ? QString() : driver;
        store.ServerName = txtServer->text();
        break;
    }
    case dbtOutlook:
        store.DataSourceName = EditOutlookServerName->text();
        store.UserName = EditOutlookUsername->text();
        store.setPassword(EditOutlookPassword->text());
        break;
    case dbtText:
        store.DatabaseFileName = EditTextFileFileName->text();
        break;
    default:
        break;
    }
}

bool frmDataSource::ValidateFields()
{
    QString message;
    // A file passes when it exists or the chooser already recorded consent to create it. Otherwise
    // a target with a named file asks, and a yes lets it pass without setting the create flag. A
    // source, an empty name or a no leaves the refusal as the message.
    auto checkFile = [&](const QString &file, bool &create, const QString &question, const QString &refusal) {
        if (common::FileExists(file) || create)
            return;
        // Only a target store can create its file; a source must name one that exists.
        if (isTarget() && !file.isEmpty()
            && ui::prompts().msgBox(question, ui::vbYesNo | ui::vbInformation, m_converter->ProductName(), this)
                == ui::vbYes)
            return;
        message = refusal;
    };
    switch (m_currentKind) {
    case dbtAccess:
        checkFile(EditAccessFileName->text(), m_createAccess,
                  QStringLiteral("Die Access-Datenbankdatei existiert nicht, möchten Sie eine Neue anlegen"),
                  QStringLiteral("Die Access-Datenbankdatei existiert nicht, geben Sie bitte eine gültigen Dateinamen "
                                 "an !"));
        break;
    case dbtSQLServer:
        // Both checks run and the later one overwrites the message: with server and database both
        // empty, only the database message is shown.
        if (EditSQLServerServerName->text().isEmpty())
            message = QStringLiteral("Sie müssen den Computernamen eingeben, auf dem der SQL-Server läuft !");
        if (EditSQLServerDataBase->text().isEmpty())
            message = QStringLiteral("Sie müssen die Datenbank des SQL-Server´s eingeben !");
        break;
    case dbtInterbase:
    case dbtMySQL: {
        // Interbase and MySQL share one check, run on the fields of the current page.
        QLineEdit *server = m_currentKind == dbtMySQL ? EditMySQLServername : EditInterbaseServerName;
        QLineEdit *database = m_currentKind == dbtMySQL ? EditMySQLDataBase : EditInterbaseDataBase;
        if (server->text().isEmpty())
            message = QStringLiteral("Sie müssen den Computernamen eingeben, auf dem der Server läuft !");
        if (database->text().isEmpty())
            message = QStringLiteral("Sie müssen die Datenbank des Server´s eingeben !");
        break;
    }
    case dbtParadox:
        // The folder must exist for sources and targets alike; no folder is created here.
        if (!common::FolderExists(EditParadoxFileName->text()))
            message = folderMessage(QStringLiteral("Der Datenbank-Ordner exitsiert nicht ! "), EditParadoxFileName->text());
        break;
    case dbtExcel:
        checkFile(EditExcelFileName->text(), m_createExcel,
                  QStringLiteral("Die Excel-Datei existiert nicht, möchten Sie eine Neue anlegen"),
                  QStringLiteral("Die Excel-Datei existiert nicht, geben Sie bitte eine gültigen Dateinamen an !"));
        break;
    case dbtText:
        if (!common::FolderExists(EditTextFileFileName->text()))
            message = folderMessage(QStringLiteral("Der Ordner exitsiert nicht ! "), EditTextFileFileName->text());
        break;
    default:
        break;
    }
    // At most one message is shown; true lets clickOK go on to open the store.
    if (message.isEmpty())
        return true;
    ui::prompts().msgBox(message, ui::vbCritical | ui::vbOKOnly, QString(), this);
    return false;
}

QString frmDataSource::BrowseFileFor(int kind, const QString &current)
{
    const FileKind fileKind = fileKindOf(kind);
    // The chooser starts in the project directory, with a trailing backslash added.
    const QString start = common::AddBackslash(m_converter->ProjectDirectory());
    // A target may name a file that does not exist yet; a source chooses an existing one.
    QString name = isTarget() ? ui::prompts().saveFile(QStringLiteral("Datei wählen"), start, fileKind.filter, this)
                              : ui::prompts().openFile(QStringLiteral("Datei öffnen"), start, fileKind.filter, this);
    // A cancelled chooser leaves the field as it was.
    if (name.isEmpty())
        return current;
    // A name whose extension is not in the kind's list gets the kind's new extension: for Excel,
    // "daten.csv" becomes "daten.csv.XLSX".
    if (!fileKind.extensions.contains(common::GetExtension(name)))
        name += fileKind.newExtension;
    // A name with wildcards is refused and the field keeps its text.
    if (!common::NoWildcard(common::GetFileName(name)) || name.contains(u'*')) {
        ui::prompts().msgBox(QStringLiteral("Dies ist keine gültige Datei !"), ui::vbOKOnly, QString(), this);
        return current;
    }
    // For a source, a missing file keeps the old text. A target gets the name back whatever the
    // answer, and only a yes records the consent that lets ValidateFields pass without asking.
    if (!common::FileExists(name)) {
        if (!isTarget())
            return current;
        if (ui::prompts().msgBox(QStringLiteral("Die Datei existiert nicht, möchten Sie eine neue anlegen!"),
                                 ui::vbYesNo | ui::vbCritical, QString(), this)
            == ui::vbYes) {
            (kind == dbtExcel ? m_createExcel : m_createAccess) = true;
        }
    }
    return name;
}

QString frmDataSource::BrowseFolderFor(const QString &startFolder)
{
    return common::BrowseForFolder(startFolder, this, QStringLiteral("Ordner auswählen"));
}

void frmDataSource::clickOpenFile(int kind)
{
    QLineEdit *field = nullptr;
    switch (kind) {
    case dbtAccess: field = EditAccessFileName; break;
    case dbtExcel: field = EditExcelFileName; break;
    case dbtParadox: field = EditParadoxFileName; break;
    case dbtText: field = EditTextFileFileName; break;
    default: return;
    }
    // Access and Excel choose a file; Paradox and text folders choose a folder, starting at the
    // field's text or, when that is blank, at the project directory.
    if (kind == dbtAccess || kind == dbtExcel)
        field->setText(BrowseFileFor(kind, field->text()));
    else
        field->setText(BrowseFolderFor(trimmedOr(field->text(), m_converter->ProjectDirectory())));
    // The tooltip shows the full text, which a narrow field may cut off.
    field->setToolTip(field->text());
}

void frmDataSource::clickKind(int kind)
{
    // A kind without an explorer item leaves the page as it is.
    if (FindExplorerItem(kind))
        ShowPage(kind);
}

void frmDataSource::clickOK()
{
    if (!ValidateFields())
        return;
    // The page is tried on a copy of the store: the store itself changes only once the
    // new parameters have opened.
    CDatabase trial;
    // The trial gets the converter and all of the store's parameters, then the page's fields on
    // top, so it keeps the store's direction and every field the page does not set.
    trial.setConverter(m_converter);
    converter::StoreParameters::of(*m_store).applyTo(trial);
    SaveFields(trial);
    SetStatusMessage(QStringLiteral("Datenspeicher wird geöffnet ..."));
    // Opened from a closed state: a target is opened for writing, which may create the missing
    // file, while a source is only activated.
    trial.setActive(false);
    // OK on a target is the user's confirmation that a missing file may be made.
    if (isTarget())
        trial.OpenForWriting();
    else
        trial.setActive(true);
    SetStatusMessage(QString());
    // A failed trial leaves the store untouched; the trial's error is shown and the dialog stays
    // open.
    if (trial.ErrorNumber() != 0) {
        ui::prompts().msgBox(trial.LastErrorMessage(), ui::vbOKOnly, QString(), this);
        return;
    }
    // The trial is closed before the store opens the same parameters.
    trial.setActive(false);

    // The store's old parameters are kept so they can be put back if it will not open.
    const converter::StoreParameters previous = converter::StoreParameters::of(*m_store);
    converter::StoreParameters::of(trial).applyTo(*m_store);
    // Closing first means the open below always starts from a closed store.
    m_store->setActive(false);
    m_store->setActive(true);
    if (m_store->ErrorNumber() != 0) {
        // The error text is taken before the store is closed and given its former parameters back.
        const QString failure = m_store->LastErrorMessage();
        m_store->setActive(false);
        previous.applyTo(*m_store);
        ui::prompts().msgBox(failure, ui::vbOKOnly, QString(), this);
        return;
    }
    // Only now is the dialog confirmed, with the store already changed and open.
    confirm();
}

void frmDataSource::clickCancel()
{
    cancel();
}

bool frmDataSource::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return ModalDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // F6 ends the loop as Esc does and leaves the result flag open, so the run does not count as
    // confirmed.
    if (key->key() == Qt::Key_F6) {
        reject();
        return true;
    }
    // The Access, Excel and text fields take no typing; the Paradox folder is left out because it
    // is typed.
    const bool chooserOnly = watched == EditAccessFileName || watched == EditExcelFileName
        || watched == EditTextFileFileName;
    // Tab, Backtab and Esc still move the focus or close, and Control combinations such as copying
    // still reach the field; any other key only beeps.
    if (chooserOnly && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab && key->key() != Qt::Key_Escape
        && !(key->modifiers() & Qt::ControlModifier)) {
        // Only the chooser fills these fields.
        ui::beep();
        return true;
    }
    return ModalDialog::eventFilter(watched, event);
}
