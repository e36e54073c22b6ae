// The job editor's window: the explorer bar, the header, the five pages and the controls
// around them. The logic of the controls is in the other frmJob files.

#include "converter/dialogs/frmJob.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "button/vkButton.h"
#include "converter/dialogs/DialogParts_p.h"
#include "converter/dialogs/JobGrid_p.h"
#include "converter/dialogs/frmJob_p.h"
#include "platform/ui/ExplorerBar.h"
#include "platform/ui/ImageList.h"

using namespace converter;

namespace {

// A label of the rows of the source and target pages, all of one width so that the
// fields line up.
QLabel *rowLabel(QWidget *parent, const QString &text, QWidget *field)
{
    // Every row label gets a minimum width of 110, so the fields after the labels on the source
    // and target pages start at the same x.
    QLabel *label = makeLabel(parent, text, field);
    label->setMinimumWidth(110);
    return label;
}

// Editable lists use NoInsert, so text typed into them is never added as a new entry. The 220
// minimum width is narrowed again for the filter row boxes.
QComboBox *makeList(QWidget *parent, const QString &name, bool editable = false)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(name);
    list->setEditable(editable);
    if (editable)
        list->setInsertPolicy(QComboBox::NoInsert);
    list->setMinimumWidth(220);
    return list;
}

// flat defaults to false, so a check box carries the NoFlat tag unless the caller passes true.
QCheckBox *makeCheck(QWidget *parent, const QString &name, const QString &text, bool flat = false)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name);
    if (!flat)
        box->setProperty("Tag", QStringLiteral("NoFlat"));
    return box;
}

// Plain text boxes never wrap lines. The TypeWriter style hint makes Qt fall back to a fixed-width
// font when no family named "Monospace" exists. EditBig later replaces this font with Tahoma.
QPlainTextEdit *makeText(QWidget *parent, const QString &name, bool flat = false)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setObjectName(name);
    if (!flat)
        edit->setProperty("Tag", QStringLiteral("NoFlat"));
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed(QStringLiteral("Monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    edit->setFont(fixed);
    return edit;
}

// Every panel carries the NoFlat tag.
QWidget *makePanel(QWidget *parent, const QString &name)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setProperty("Tag", QStringLiteral("NoFlat"));
    return panel;
}

// A page of the stack with its layout; the page is the layout's parent widget.
template<typename Layout>
Layout *addPage(QStackedWidget *pages)
{
    // The page is named from the stack's count before it is added. The first page is panelPages0,
    // the fifth panelPages4.
    QWidget *page = makePanel(pages, QStringLiteral("panelPages%1").arg(pages->count()));
    auto *layout = new Layout(page);
    layout->setContentsMargins(4, 8, 4, 4);
    pages->addWidget(page);
    return layout;
}

// The pictures of the grids' check cells, drawn here so that the editor needs no files.
QPixmap checkPicture(bool checked)
{
    // The square runs from 0.5 to 13.5, so the 1-pixel pen falls on whole pixels inside the 14×14
    // transparent picture. The tick is a green 2-pixel polyline through (3,7), (6,10) and (11,3).
    QPixmap picture(14, 14);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(0.5, 0.5, 13, 13));
    if (checked) {
        painter.setPen(QPen(QColor(0, 128, 0), 2));
        painter.drawPolyline(QPolygonF({QPointF(3, 7), QPointF(6, 10), QPointF(11, 3)}));
    }
    return picture;
}

} // namespace

// The order of steps matters. The image list exists before any grid gets it, lblContextDetail is
// bold before buildPages copies its font, and the connect functions run last because they need
// every widget pointer in m_ui to be set.
void frmJob::build()
{
    JobEditorUi &u = *m_ui;
    setWindowTitle(QStringLiteral("Konvertierung"));
    setObjectName(QStringLiteral("frmJob"));

    // These two names are the pictures that onSourceFieldsPressed puts into the choice cells of
    // the source fields grid.
    u.ilsIcons = new ui::ImageList(this);
    u.ilsIcons->add(QStringLiteral("OKChecked"), checkPicture(true));
    u.ilsIcons->add(QStringLiteral("OKUnChecked"), checkPicture(false));

    u.vbaExplorer = new ui::ExplorerBar(this);
    u.vbaExplorer->setObjectName(QStringLiteral("vbaExplorer"));
    u.vbaExplorer->setProperty("Tag", QStringLiteral("NoFlat"));
    u.vbaExplorer->setFixedWidth(170);
    // The five items have their texts as keys, in the same order as the five pages that buildPages
    // adds.
    ui::ExplorerBarGroup *bar = u.vbaExplorer->addBar(QStringLiteral("Einstellungen"), QStringLiteral("Einstellungen"));
    for (const char *page : {"Allgemein", "Quelle", "Ziel", "Feldzuweisungen", "Konvertieren"})
        bar->addItem(QString::fromUtf8(page), QString::fromUtf8(page));

    u.picHeader = makeHeader(this, QStringLiteral("Konvertierungseinstellung"), QStringLiteral("Datenquelle wählen"),
                             &u.LabelHeaderSmall, &u.LabelHeaderBig);
    // The pages' explanations take one line or two: the header keeps the room of two, so
    // that the explorer bar and the pages below it stand still when the page changes.
    u.LabelHeaderBig->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // With a line spacing of 16 pixels, for example, the big header label keeps at least 32
    // pixels.
    u.LabelHeaderBig->setMinimumHeight(2 * u.LabelHeaderBig->fontMetrics().lineSpacing());
    u.lblContextDetail = new QLabel(QStringLiteral("Auswahl"), this);
    u.lblContextDetail->setObjectName(QStringLiteral("lblContextDetail"));
    // This bold font is also given to the mapping page's header in buildPages, which is why it is
    // set before buildPages runs.
    QFont bold = u.lblContextDetail->font();
    bold.setBold(true);
    u.lblContextDetail->setFont(bold);

    u.panelPages = new QStackedWidget(this);
    u.panelPages->setObjectName(QStringLiteral("panelPages"));
    u.panelPages->setProperty("Tag", QStringLiteral("NoFlat"));
    buildPages();

    // The preview's panel is framed like the other controls.
    u.panelDemoData = new QWidget(this);
    u.panelDemoData->setObjectName(QStringLiteral("panelDemoData"));
    auto *demoLayout = new QVBoxLayout(u.panelDemoData);
    demoLayout->setContentsMargins(3, 3, 3, 3);
    // The preview grid shares the check pictures with the other grids. Its panel has a fixed
    // height of 120 and starts hidden, so the pages get all the room until the preview is shown.
    u.GridDemoData = new JobGrid(QStringLiteral("GridDemoData"), u.panelDemoData);
    u.GridDemoData->setImageList(u.ilsIcons);
    demoLayout->addWidget(u.GridDemoData);
    u.panelDemoData->setFixedHeight(120);
    u.panelDemoData->hide();

    u.ImageError = new QToolButton(this);
    u.ImageError->setObjectName(QStringLiteral("ImageError"));
    u.ImageError->setAutoRaise(true);
    // A picture to click, not a control with a frame.
    u.ImageError->setProperty("Tag", QStringLiteral("NoFlat"));
    // The icon comes from the current style's critical message box picture, so no image file is
    // needed.
    u.ImageError->setIcon(style()->standardIcon(QStyle::SP_MessageBoxCritical));
    u.ImageError->setToolTip(
        QStringLiteral("Ein Fehler ist aufgetreten. Klicken Sie hier um Informationen zu sehen."));
    u.ImageError->hide();
    u.LabelInfo = new QLabel(this);
    u.LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
    u.LabelInfo->hide();
    u.ProgressBar = new QProgressBar(this);
    u.ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    u.ProgressBar->setMaximumWidth(160);
    u.ProgressBar->hide();
    u.CheckDemoData = makeCheck(this, QStringLiteral("CheckDemoData"), QStringLiteral("Demodaten anzeigen"));
    u.ButtonOK = makeButton(this, QStringLiteral("ButtonOK"), QStringLiteral("Übernehmen"));
    u.ButtonCancel = makeButton(this, QStringLiteral("ButtonCancel"), QStringLiteral("Abbrechen"));

    // The right column holds the context label and the page stack, and only the stack takes extra
    // height (stretch 1).
    auto *right = new QVBoxLayout;
    right->setContentsMargins(10, 6, 10, 0);
    right->addWidget(u.lblContextDetail);
    right->addWidget(u.panelPages, 1);

    // The explorer bar keeps its fixed 170 pixels, and the right column takes all the remaining
    // width.
    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->addWidget(u.vbaExplorer);
    middle->addLayout(right, 1);

    // The stretch placed before the OK button keeps the two buttons at the right edge, whatever
    // the info label and progress bar show.
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(10, 4, 10, 10);
    bottom->addWidget(u.CheckDemoData);
    bottom->addSpacing(12);
    bottom->addWidget(u.ImageError);
    bottom->addWidget(u.LabelInfo, 1);
    bottom->addWidget(u.ProgressBar);
    bottom->addStretch();
    bottom->addWidget(u.ButtonOK);
    bottom->addWidget(u.ButtonCancel);

    // Header, middle, preview and bottom are stacked top to bottom, and only the middle row grows
    // with the window.
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(4);
    main->addWidget(u.picHeader);
    main->addLayout(middle, 1);
    main->addWidget(u.panelDemoData);
    main->addLayout(bottom);

    // The large editor lies over everything and is placed by hand.
    u.panelEditorBig = new QFrame(this);
    u.panelEditorBig->setObjectName(QStringLiteral("panelEditorBig"));
    u.panelEditorBig->setProperty("Tag", QStringLiteral("NoFlat"));
    u.panelEditorBig->setAutoFillBackground(true);
    u.panelEditorBig->setFrameShape(QFrame::Box);
    u.LabelUserdefinedScriptEditor =
        new QLabel(QStringLiteral("Suchmuster als SQL-Anweisung definieren"), u.panelEditorBig);
    u.LabelUserdefinedScriptEditor->setObjectName(QStringLiteral("LabelUserdefinedScriptEditor"));
    u.LabelUserdefinedScriptEditor->move(10, 14);
    u.LabelUserdefinedScriptEditor->adjustSize();
    u.EditorBig = makeText(u.panelEditorBig, QStringLiteral("EditorBig"));
    // EditBig keeps makeText's no-wrap mode, but its font is replaced with Tahoma.
    u.EditorBig->setLineWrapMode(QPlainTextEdit::NoWrap);
    u.EditorBig->setFont(QFont(QStringLiteral("Tahoma")));
    u.cmdCloseEditor = makeButton(u.panelEditorBig, QStringLiteral("cmdCloseEditor"), QStringLiteral("Übernehmen"));
    u.cmdCloseEditor->setToolTip(QStringLiteral("Editor verkleinern"));
    u.cmdCancelEditor = makeButton(u.panelEditorBig, QStringLiteral("cmdCancelEditor"), QStringLiteral("Abbrechen"));
    u.cmdCancelEditor->setToolTip(QStringLiteral("Editor verkleinern"));
    // Both editor buttons get y = 8 here; their x stays at 0.
    u.cmdCloseEditor->move(0, 8);
    u.cmdCancelEditor->move(0, 8);
    u.panelEditorBig->hide();

    // The window opens at 860×600 and cannot be made smaller than 760×540.
    resize(860, 600);
    setMinimumSize(760, 540);

    // Each connect function wires one area of the dialog; the filter rows, for example, are wired
    // by connectFilter.
    connectFrame();
    connectObjects();
    connectSettings();
    connectMapping();
    connectFilter();
    connectEditors();
    connectPreview();
    installKeyPreview(this);
}

// Adds the five pages to panelPages in a fixed order: general, source, target, mapping, convert.
// It then fills the fixed lists and the filter rows' joiners.
void frmJob::buildPages()
{
    JobEditorUi &u = *m_ui;

    // Page 0: general settings.
    auto *form = addPage<QFormLayout>(u.panelPages);
    // addPage makes the page the layout's parent, so parentWidget returns the page the fields
    // belong to.
    QWidget *general = form->parentWidget();
    form->setVerticalSpacing(8);
    u.EditJobCaption = makeEdit(general, QStringLiteral("EditJobCaption"));
    u.cboJobType = makeList(general, QStringLiteral("cboJobType"));
    u.cboTriggerType = makeList(general, QStringLiteral("cboTriggerType"));
    u.EditRecordCount = makeEdit(general, QStringLiteral("EditRecordCount"));
    u.EditRecordCount->setMaximumWidth(120);
    u.EditLogFileName = makeEdit(general, QStringLiteral("EditLogFileName"));
    u.cmdOpenFile = makeButton(general, QStringLiteral("cmdOpenFile"), QStringLiteral("..."), 32);
    u.cboScriptLanguage = makeList(general, QStringLiteral("cboScriptLanguage"));
    u.CheckActive = makeCheck(general, QStringLiteral("CheckActive"), QStringLiteral("Aktiv"));
    // The log file row pairs the stretching edit with the browse button, and goes into the form as
    // one field.
    auto *logRow = new QHBoxLayout;
    logRow->addWidget(u.EditLogFileName, 1);
    logRow->addWidget(u.cmdOpenFile);
    form->addRow(makeLabel(general, QStringLiteral("&Beschreibung"), u.EditJobCaption), u.EditJobCaption);
    form->addRow(makeLabel(general, QStringLiteral("&Aufgabentyp"), u.cboJobType), u.cboJobType);
    form->addRow(makeLabel(general, QStringLiteral("Ausführen &bei"), u.cboTriggerType), u.cboTriggerType);
    form->addRow(makeLabel(general, QStringLiteral("Anzahl &Datensätze"), u.EditRecordCount), u.EditRecordCount);
    form->addRow(makeLabel(general, QStringLiteral("&Logdatei"), u.EditLogFileName), logRow);
    form->addRow(makeLabel(general, QStringLiteral("&Scriptsprache"), u.cboScriptLanguage), u.cboScriptLanguage);
    // An empty label puts the check box in the field column, lined up with the fields above it.
    form->addRow(QString(), u.CheckActive);

    // Page 1: source.
    auto *sourceLayout = addPage<QVBoxLayout>(u.panelPages);
    QWidget *sourcePage = sourceLayout->parentWidget();
    auto *sourceTop = new QHBoxLayout;
    u.cboJobItemTypeSource = makeList(sourcePage, QStringLiteral("cboJobItemTypeSource"));
    u.cmdChangeSourceDB =
        makeButton(sourcePage, QStringLiteral("cmdChangeSourceDB"), QStringLiteral("Datenherkunft ändern"));
    sourceTop->addWidget(rowLabel(sourcePage, QStringLiteral("&Importtyp"), u.cboJobItemTypeSource));
    sourceTop->addWidget(u.cboJobItemTypeSource, 1);
    sourceTop->addWidget(u.cmdChangeSourceDB);
    sourceLayout->addLayout(sourceTop);
    // panelDBSource holds the table/view list and the tab widget with its three tabs: SQL, fields
    // and filter.
    u.panelDBSource = makePanel(sourcePage, QStringLiteral("panelDBSource"));
    auto *dbSource = new QVBoxLayout(u.panelDBSource);
    dbSource->setContentsMargins(0, 0, 0, 0);
    auto *objectRow = new QHBoxLayout;
    u.cboImportDBObjects = makeList(u.panelDBSource, QStringLiteral("cboImportDBObjects"));
    objectRow->addWidget(rowLabel(u.panelDBSource, QStringLiteral("&Tabelle / View"), u.cboImportDBObjects));
    objectRow->addWidget(u.cboImportDBObjects, 1);
    dbSource->addLayout(objectRow);
    u.vkTab = new QTabWidget(u.panelDBSource);
    u.vkTab->setObjectName(QStringLiteral("vkTab"));
    u.vkTab->setProperty("Tag", QStringLiteral("NoFlat"));
    u.EditSQL = makeText(u.vkTab, QStringLiteral("EditSQL"));
    u.vkTab->addTab(u.EditSQL, QStringLiteral("Datengrundlage"));
    QWidget *fieldsTab = makePanel(u.vkTab, QStringLiteral("tabFelder"));
    auto *fieldsLayout = new QVBoxLayout(fieldsTab);
    fieldsLayout->setContentsMargins(2, 2, 2, 2);
    u.GridSourceFields = new JobGrid(QStringLiteral("GridSourceFields"), fieldsTab);
    u.GridSourceFields->setImageList(u.ilsIcons);
    // Grid columns are numbered from 1. Column 1 is empty with width 0, then Name is 2, Auswahl is
    // 3 and Bezeichnung is 4. These match NameColumn, ChoiceColumn and DisplayNameColumn in the
    // mapping code.
    u.GridSourceFields->addColumn(QString(), 0, true);
    u.GridSourceFields->addColumn(QStringLiteral("Name"), 150);
    u.GridSourceFields->addColumn(QStringLiteral("Auswahl"), 80);
    u.GridSourceFields->addColumn(QStringLiteral("Bezeichnung"), 150);
    fieldsLayout->addWidget(u.GridSourceFields);
    // The name editor is a frameless child of the grid's viewport. A cell's visualRect, which is
    // given in viewport coordinates, can then be used directly as its geometry.
    u.EditGridSourceColumns = new QLineEdit(u.GridSourceFields->viewport());
    u.EditGridSourceColumns->setObjectName(QStringLiteral("EditGridSourceColumns"));
    u.EditGridSourceColumns->setProperty("Tag", QStringLiteral("NoFlat"));
    u.EditGridSourceColumns->setFrame(false);
    u.EditGridSourceColumns->hide();
    u.vkTab->addTab(fieldsTab, QStringLiteral("Felder"));
    QWidget *filterTab = makePanel(u.vkTab, QStringLiteral("tabFilter"));
    auto *filterLayout = new QVBoxLayout(filterTab);
    u.OptionFilterOn = new QRadioButton(QStringLiteral("Nur Zeilen die den Kriterien entsprechen"), filterTab);
    u.OptionFilterOn->setObjectName(QStringLiteral("OptionFilterOn"));
    u.OptionFilterOff = new QRadioButton(QStringLiteral("Alle Zeilen"), filterTab);
    u.OptionFilterOff->setObjectName(QStringLiteral("OptionFilterOff"));
    // The editor sets both options itself, one against the other.
    u.OptionFilterOn->setAutoExclusive(false);
    u.OptionFilterOff->setAutoExclusive(false);
    auto *options = new QHBoxLayout;
    options->addWidget(u.OptionFilterOn);
    options->addWidget(u.OptionFilterOff);
    options->addStretch();
    filterLayout->addLayout(options);
    // The filter rows sit in panelFilter, which setFilterOn enables and disables. The two options
    // and the clear button lie outside it, so they stay usable while filtering is off.
    u.panelFilter = makePanel(filterTab, QStringLiteral("panelFilter"));
    // Row 0 of the grid holds the headers for columns 1 to 3. The joiner column 0 has no header,
    // and filter row i goes into grid row i + 1.
    auto *rows = new QGridLayout(u.panelFilter);
    rows->setContentsMargins(0, 4, 0, 4);
    rows->addWidget(new QLabel(QStringLiteral("Spalte"), u.panelFilter), 0, 1);
    rows->addWidget(new QLabel(QStringLiteral("Operator"), u.panelFilter), 0, 2);
    rows->addWidget(new QLabel(QStringLiteral("Wert"), u.panelFilter), 0, 3);
    for (int i = 0; i < 3; ++i) {
        FilterRowControls &row = u.filterRows[i];
        // The three rows' boxes get the suffixes 0, 1 and 2, for example cboFilterColumns0 to
        // cboFilterColumns2.
        row.andOr = makeList(u.panelFilter, QStringLiteral("cboFilterAndOr%1").arg(i));
        row.andOr->setMinimumWidth(70);
        row.column = makeList(u.panelFilter, QStringLiteral("cboFilterColumns%1").arg(i));
        row.column->setMinimumWidth(150);
        row.op = makeList(u.panelFilter, QStringLiteral("cboFilterOperator%1").arg(i));
        row.op->setMinimumWidth(170);
        row.value = makeEdit(u.panelFilter, QStringLiteral("EditFilterValue%1").arg(i));
        rows->addWidget(row.andOr, i + 1, 0);
        rows->addWidget(row.column, i + 1, 1);
        rows->addWidget(row.op, i + 1, 2);
        rows->addWidget(row.value, i + 1, 3);
    }
    // Only the value column takes extra width.
    rows->setColumnStretch(3, 1);
    filterLayout->addWidget(u.panelFilter);
    u.cmdClearFilter = makeButton(filterTab, QStringLiteral("cmdClearFilter"), QStringLiteral("Filter leeren"));
    auto *clearRow = new QHBoxLayout;
    clearRow->addStretch();
    clearRow->addWidget(u.cmdClearFilter);
    filterLayout->addLayout(clearRow);
    filterLayout->addStretch();
    u.vkTab->addTab(filterTab, QStringLiteral("Filter"));
    dbSource->addWidget(u.vkTab, 1);
    sourceLayout->addWidget(u.panelDBSource, 1);
    sourceLayout->addStretch();

    // Page 2: target.
    auto *targetLayout = addPage<QVBoxLayout>(u.panelPages);
    QWidget *targetPage = targetLayout->parentWidget();
    auto *typeRow = new QHBoxLayout;
    u.cboJobItemTypeDest = makeList(targetPage, QStringLiteral("cboJobItemTypeDest"));
    typeRow->addWidget(rowLabel(targetPage, QStringLiteral("&Exporttyp"), u.cboJobItemTypeDest));
    typeRow->addWidget(u.cboJobItemTypeDest, 1);
    targetLayout->addLayout(typeRow);
    u.panelDBExport = makePanel(targetPage, QStringLiteral("panelDBExport"));
    auto *export_ = new QVBoxLayout(u.panelDBExport);
    export_->setContentsMargins(0, 0, 0, 0);
    auto *tableRow = new QHBoxLayout;
    // The target table list is editable, so a table name that is not in the list can be typed.
    u.cboExportDBTables = makeList(u.panelDBExport, QStringLiteral("cboExportDBTables"), true);
    tableRow->addWidget(rowLabel(u.panelDBExport, QStringLiteral("&Zieltabelle"), u.cboExportDBTables));
    tableRow->addWidget(u.cboExportDBTables, 1);
    export_->addLayout(tableRow);
    u.CheckExportCreateTable = makeCheck(u.panelDBExport, QStringLiteral("CheckExportCreateTable"),
                                         QStringLiteral("Tabelle erzeugen falls nicht vorhanden"));
    u.CheckExportDeletBeforeInsert = makeCheck(u.panelDBExport, QStringLiteral("CheckExportDeletBeforeInsert"),
                                               QStringLiteral("Leeren vor dem Einfügen"));
    u.CheckTargetDBUpdates = makeCheck(u.panelDBExport, QStringLiteral("CheckTargetDBUpdates"),
                                       QStringLiteral("Daten auf dem Zielsysten ändern / überschreiben"));
    u.CheckCancelOnError = makeCheck(u.panelDBExport, QStringLiteral("CheckCancelOnError"),
                                     QStringLiteral("Fehler bei dieser Aufgabe bricht das ganze Projekt ab"));
    export_->addWidget(u.CheckExportCreateTable);
    export_->addWidget(u.CheckExportDeletBeforeInsert);
    export_->addWidget(u.CheckTargetDBUpdates);
    export_->addWidget(u.CheckCancelOnError);
    targetLayout->addWidget(u.panelDBExport);

    // The update options are a panel of their own, separate from panelDBExport.
    u.panelTargetDBUpdates = makePanel(targetPage, QStringLiteral("panelTargetDBUpdates"));
    auto *updates = new QVBoxLayout(u.panelTargetDBUpdates);
    updates->setContentsMargins(0, 6, 0, 0);
    updates->addWidget(new QLabel(QStringLiteral("Verbindung der Quell und Zielspalten"), u.panelTargetDBUpdates));
    u.CheckTargetFilterUserDefined = makeCheck(u.panelTargetDBUpdates, QStringLiteral("CheckTargetFilterUserDefined"),
                                               QStringLiteral("Benutzerdefiniertes Suchmuster"));
    updates->addWidget(u.CheckTargetFilterUserDefined);
    // The matching of source and target rows is set either through a pair of key columns or
    // through a user-defined filter text, each on its own tab.
    u.TabTargetFilter = new QTabWidget(u.panelTargetDBUpdates);
    u.TabTargetFilter->setObjectName(QStringLiteral("TabTargetFilter"));
    QWidget *keyTab = makePanel(u.TabTargetFilter, QStringLiteral("tabVerbindung"));
    auto *keyForm = new QFormLayout(keyTab);
    u.cboDBUpdateSourceTableField = makeList(keyTab, QStringLiteral("cboDBUpdateSourceTableField"));
    u.cboDBUpdateTargetTableField = makeList(keyTab, QStringLiteral("cboDBUpdateTargetTableField"));
    keyForm->addRow(makeLabel(keyTab, QStringLiteral("Spalte in &Quelltabelle"), u.cboDBUpdateSourceTableField),
                    u.cboDBUpdateSourceTableField);
    keyForm->addRow(makeLabel(keyTab, QStringLiteral("Spalte in Ziel&tabelle"), u.cboDBUpdateTargetTableField),
                    u.cboDBUpdateTargetTableField);
    u.TabTargetFilter->addTab(keyTab, QStringLiteral("Verbindung"));
    QWidget *userTab = makePanel(u.TabTargetFilter, QStringLiteral("tabBenutzerdefiniert"));
    auto *userLayout = new QHBoxLayout(userTab);
    u.EditDestinationUserdefinedFilter = makeText(userTab, QStringLiteral("EditDestinationUserdefinedFilter"));
    u.cmdShowEditorBig = makeButton(userTab, QStringLiteral("cmdShowEditorBig"), QStringLiteral("..."), 32);
    u.cmdShowEditorBig->setToolTip(QStringLiteral("Editor vergrößern"));
    userLayout->addWidget(u.EditDestinationUserdefinedFilter, 1);
    userLayout->addWidget(u.cmdShowEditorBig, 0, Qt::AlignTop);
    u.TabTargetFilter->addTab(userTab, QStringLiteral("Benutzerdefiniert"));
    updates->addWidget(u.TabTargetFilter, 1);
    targetLayout->addWidget(u.panelTargetDBUpdates, 1);
    targetLayout->addStretch();

    // Page 3: column mapping.
    auto *mappingLayout = addPage<QVBoxLayout>(u.panelPages);
    QWidget *mapping = mappingLayout->parentWidget();
    u.LabelFieldMergeHeader = new QLabel(QStringLiteral("Feldzuweisungen"), mapping);
    u.LabelFieldMergeHeader->setObjectName(QStringLiteral("LabelFieldMergeHeader"));
    // The header uses the bold font copied from lblContextDetail.
    u.LabelFieldMergeHeader->setFont(u.lblContextDetail->font());
    u.LabelFieldMergeInfo = new QLabel(mapping);
    u.LabelFieldMergeInfo->setObjectName(QStringLiteral("LabelFieldMergeInfo"));
    mappingLayout->addWidget(u.LabelFieldMergeHeader);
    mappingLayout->addWidget(u.LabelFieldMergeInfo);
    auto *grids = new QHBoxLayout;
    // The source grid has a single column, and assignAllByPosition reads its column 1.
    u.GridFieldMergeSource = new JobGrid(QStringLiteral("GridFieldMergeSource"), mapping);
    u.GridFieldMergeSource->setImageList(u.ilsIcons);
    u.GridFieldMergeSource->addColumn(QStringLiteral("Quellspalten"), 160);
    u.GridFieldMergeTarget = new JobGrid(QStringLiteral("GridFieldMergeTarget"), mapping);
    u.GridFieldMergeTarget->setImageList(u.ilsIcons);
    // Target grid column 1 is the assignment (AssignmentColumn) and column 2 the target name
    // (TargetNameColumn).
    u.GridFieldMergeTarget->addColumn(QStringLiteral("Zuweisungen"), 150);
    u.GridFieldMergeTarget->addColumn(QStringLiteral("Ziel"), 170);
    // Whole rows are selected, so selectedRow names the target row that a source column is
    // assigned to.
    u.GridFieldMergeTarget->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto *commands = new QVBoxLayout;
    u.cmdCopySourceColumn2TargetColumn =
        makeButton(mapping, QStringLiteral("cmdCopySourceColumn2TargetColumn"), QStringLiteral(">"), 40);
    u.cmdCopyAllSourceColumn2AllTargetColumn =
        makeButton(mapping, QStringLiteral("cmdCopyAllSourceColumn2AllTargetColumn"), QStringLiteral(">>"), 40);
    u.cmdClearTargetColumn = makeButton(mapping, QStringLiteral("cmdClearTargetColumn"), QStringLiteral("<"), 40);
    u.cmdClearAllTargetColumn = makeButton(mapping, QStringLiteral("cmdClearAllTargetColumn"), QStringLiteral("<<"), 40);
    commands->addStretch();
    commands->addWidget(u.cmdCopySourceColumn2TargetColumn);
    commands->addWidget(u.cmdCopyAllSourceColumn2AllTargetColumn);
    commands->addSpacing(12);
    commands->addWidget(u.cmdClearTargetColumn);
    commands->addWidget(u.cmdClearAllTargetColumn);
    commands->addStretch();
    // The two grids share the width 2 : 3, with the four command buttons between them.
    grids->addWidget(u.GridFieldMergeSource, 2);
    grids->addLayout(commands);
    grids->addWidget(u.GridFieldMergeTarget, 3);
    mappingLayout->addLayout(grids, 1);

    // Page 4: convert.
    auto *convertLayout = addPage<QVBoxLayout>(u.panelPages);
    QWidget *convert = convertLayout->parentWidget();
    auto *scriptRow = new QHBoxLayout;
    u.CheckScriptUserDefined = makeCheck(convert, QStringLiteral("CheckScriptUserDefined"),
                                         QStringLiteral("Benutzerdefiniertes Konvertierungsscript"));
    u.cmdCreateScript = makeButton(convert, QStringLiteral("cmdCreateScript"), QStringLiteral("Script Neu erzeugen"));
    u.cmdShowEditorUserScript = makeButton(convert, QStringLiteral("cmdShowEditorUserScript"), QStringLiteral("..."), 32);
    u.cmdShowEditorUserScript->setToolTip(QStringLiteral("Editor vergrößern"));
    scriptRow->addWidget(u.CheckScriptUserDefined, 1);
    scriptRow->addWidget(u.cmdCreateScript);
    scriptRow->addWidget(u.cmdShowEditorUserScript);
    convertLayout->addLayout(scriptRow);
    // The script box is the only text box here created with flat = true, so it gets no NoFlat tag.
    u.EditScript = makeText(convert, QStringLiteral("EditScript"), true);
    convertLayout->addWidget(u.EditScript, 1);

    // The fixed lists.
    const std::pair<const char *, int> triggers[] = {{"OnStartProject", 1}, {"OnEndProject", 2}, {"OnStartConvert", 3},
                                                     {"OnConvert", 4},      {"OnEndConvert", 5}, {"OnStartJob", 6},
                                                     {"OnEndJob", 7}};
    for (const auto &[text, value] : triggers)
        u.cboTriggerType->addItem(QString::fromLatin1(text), value);
    const std::pair<const char *, int> jobTypes[] = {{"DBOperation", 1}, {"FileCopy", 2}, {"Registry", 3}, {"EMail", 4}};
    for (const auto &[text, value] : jobTypes)
        u.cboJobType->addItem(QString::fromLatin1(text), value);
    // The stored values have gaps (1, 4, 5, 6, 7), so the item data, not the list index, is the
    // type.
    const std::pair<const char *, int> targetTypes[] = {
        {"Datenbanktabelle", 1}, {"Textdatei", 4}, {"MS-Excel", 5}, {"MS-Outlook", 6}, {"XML", 7}};
    for (const auto &[text, value] : targetTypes)
        u.cboJobItemTypeDest->addItem(QString::fromUtf8(text), value);
    u.cboScriptLanguage->addItem(QStringLiteral("VB-Script"), 1);
    u.cboScriptLanguage->addItem(QStringLiteral("Java-Script"), 2);
    // Each joiner box holds AND, OR and a blank third entry. The blank entry is the choice that
    // makes onFilterAndOrChanged clear the rest of the row. All rows start with no selection, and
    // row 0 then starts on AND.
    for (FilterRowControls &row : u.filterRows) {
        row.andOr->addItems({QStringLiteral("AND"), QStringLiteral("OR"), QString()});
        row.andOr->setCurrentIndex(-1);
    }
    u.filterRows[0].andOr->setCurrentIndex(0);
}
