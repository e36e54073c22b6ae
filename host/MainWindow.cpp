/*
 * Builds the host's main window. It loads the image lists before the bars and menu that look
 * pictures up in them, then stacks the tool bar, group bar and information panel above the MDI
 * area, with the navigator docked on the left. Every click from the bars, the menu and the
 * navigator passes through guarded, so exceptions end in the debug log instead of the event loop.
 * Resizing keeps the navigator between its content width and the window width minus a margin.
 * Closing first asks the snap-ins and then unloads them.
 */
#include "host/MainWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDockWidget>
#include <QMdiArea>
#include <QStyle>
#include <QMenuBar>

#include "common/ErrorText.h"
#include "host/DebugLog.h"
#include "host/FormHandler.h"
#include "host/HostImages.h"
#include "host/HostSettings.h"
#include "host/HostToolBar.h"
#include "host/InformationPanel.h"
#include "host/MainMenu.h"
#include "host/SnapInHandler.h"
#include "host/Twips.h"
#include "platform/ui/ExplorerBar.h"
#include "platform/ui/ImageList.h"
#include "platform/vb/Error.h"

namespace host {

namespace {

// All sizes here are in twips and are converted to pixels through the helpers in Twips.h.
constexpr double MinimumNavigatorTwips = 2500;
constexpr double NavigatorMarginTwips = 1500;   // the MDI area keeps at least this much
constexpr double MinimumWidthTwips = 10000;
constexpr double MinimumHeightTwips = 6000;

void logLoadStep(const QString &text)
{
    WriteDebugFile(QStringLiteral("frmMain"), QStringLiteral("MDIForm_Load()"), text, hostSettings().debugLogPath);
}

// A click whose handling fails (a snap-in's sink, a bar, the menu) ends in the debug log;
// the window stays usable and nothing reaches the event loop.
template<typename Handler>
auto guarded(const char *procedure, Handler handler)
{
    // The returned generic lambda forwards whatever arguments the signal delivers to handler, so
    // one wrapper serves every signal signature used here.
    return [procedure, handler](auto... arguments) {
        try {
            handler(arguments...);
        } catch (...) {
            const QString name = QString::fromLatin1(procedure);
            WriteErrorReport(QStringLiteral("frmMain"), name, common::CaughtErrorText(name),
                             hostSettings().debugLogPath);
            // Clearing the pending error keeps a failure in one handler from being seen by the
            // next one.
            vb::PendingError::clear();
        }
    };
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_toolBarImages(new ui::ImageList(this))
    , m_groupBarImages(new ui::ImageList(this))
    , m_menuImages(new ui::ImageList(this))
    , m_explorerImages(new ui::ImageList(this))
    , m_area(new QMdiArea)
    , m_snapIns(new SnapInHandler(this, this))
    , m_forms(new FormHandler(m_area, m_snapIns, this))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowIcon(QIcon(ovelIcon()));
    setWindowTitle(applicationTitle(hostSettings()));
    setMinimumSize(pixelsFromTwipsX(MinimumWidthTwips), pixelsFromTwipsY(MinimumHeightTwips));
    m_area->setObjectName(QStringLiteral("MDIClient"));
    m_area->setBackground(palette().brush(QPalette::Dark));
    // The navigator may leave the MDI area as little as 1500 twips.
    m_area->setMinimumSize(1, 1);
    setCentralWidget(m_area);

    // The image lists are filled before buildBars because the close button and the "&Beenden" item
    // look up the "EXIT" picture.
    loadMenuImages(*m_menuImages);
    loadToolBarImages(*m_toolBarImages);
    loadGroupBarImages(*m_groupBarImages);
    buildBars();
    buildNavigator();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildBars()
{
    logLoadStep(QStringLiteral("Load Toolbar"));
    m_toolBar = new HostToolBar(QStringLiteral("Toolbar"), m_toolBarImages, false, this);
    // indexOf gives the one-based position of "EXIT", while AddButton expects a zero-based image,
    // hence the - 1.
    m_toolBar->AddButton(QStringLiteral("Anwendung beenden"), m_toolBarImages->indexOf(QStringLiteral("EXIT")) - 1,
                         vb::Variant::missing(), 0, QStringLiteral("Beenden"), 0, QStringLiteral("mnuFile_Close"));
    connect(m_toolBar, &HostToolBar::buttonClicked, this,
            guarded("cToolbar_ButtonClick", [this](qint32 index) { toolBarClick(index); }));

    logLoadStep(QStringLiteral("Load Groupbar"));
    m_groupBar = new HostToolBar(QStringLiteral("GroupBar"), m_groupBarImages, true, this);
    m_groupBar->AddButton(QStringLiteral("New"), 0, vb::Variant::missing(), 0, QStringLiteral("New"), 8,
                          QStringLiteral("Dummy"));
    connect(m_groupBar, &HostToolBar::buttonClicked, this,
            guarded("cGroupBar_ButtonClick", [this](qint32 index) { groupBarClick(index); }));

    logLoadStep(QStringLiteral("Load Menu"));
    m_menu = new MainMenu(menuBar(), m_toolBarImages->picture(QStringLiteral("EXIT")), this);
    connect(m_menu, &MainMenu::clicked, this,
            guarded("m_cMenu_Click", [this](const QString &key, qint32 data) { menuClick(key, data); }));

    logLoadStep(QStringLiteral("Load Rebar"));
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    // Each break starts a new row, giving three rows: tool bar, group bar, then the information
    // line.
    addToolBarBreak();
    addToolBar(Qt::TopToolBarArea, m_groupBar);
    addToolBarBreak();

    m_information = new InformationPanel;
    m_information->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_informationBar = new QToolBar(QStringLiteral("Info"), this);
    m_informationBar->setObjectName(QStringLiteral("InfoPanel"));
    m_informationBar->setMovable(false);
    m_informationBar->setFloatable(false);
    m_informationBar->addWidget(m_information);
    addToolBar(Qt::TopToolBarArea, m_informationBar);
}

void MainWindow::buildNavigator()
{
    m_explorer = new ui::ExplorerBar;
    m_explorer->setObjectName(QStringLiteral("vkExplorer"));
    m_explorer->setImageList(m_explorerImages);
    connect(m_explorer, &ui::ExplorerBar::itemClicked, this,
            guarded("vkExplorer_ItemClick", [this](ui::ExplorerBarItem *item) { entryClick(item); }));

    m_explorerDock = new QDockWidget(QStringLiteral("Ordnerliste"), this);
    m_explorerDock->setObjectName(QStringLiteral("PanelExplorer"));
    // Without features the dock cannot be closed, moved or floated, so the navigator always stays
    // on the left.
    m_explorerDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    m_explorerDock->setAllowedAreas(Qt::LeftDockWidgetArea);
    m_explorerDock->setWidget(m_explorer);
    m_explorerDock->setMinimumWidth(pixelsFromTwipsX(MinimumNavigatorTwips));
    addDockWidget(Qt::LeftDockWidgetArea, m_explorerDock);
}

QMenu *MainWindow::createPopupMenu()
{
    // The bars and the navigator stay: no menu to hide them.
    return nullptr;
}

double MainWindow::navigatorWidth() const
{
    return twipsFromPixelsX(m_explorerDock->width());
}

void MainWindow::SizeControls(double &width)
{
    // The navigator shows its entries whole: it is at least as wide as the widest of them.
    const int dockFrame = 2 * m_explorerDock->style()->pixelMetric(QStyle::PM_DockWidgetFrameWidth, nullptr, m_explorerDock);
    // Example: with contentWidth plus frames at 2000 twips, the 2500-twip floor wins; at 3200
    // twips, 3200 becomes the minimum.
    const double minimum = std::max(MinimumNavigatorTwips, twipsFromPixelsX(m_explorer->contentWidth() + dockFrame));
    m_explorerDock->setMinimumWidth(pixelsFromTwipsX(minimum));
    // The width is an in-out parameter: the caller gets back the clamped value.
    if (width < minimum)
        width = minimum;
    const double windowWidth = twipsFromPixelsX(this->width());
    // Applied after the lower bound, so in a narrow window the margin wins. For example, in a
    // 3500-twip window the width becomes 2000, and the dock's minimum width still holds it at the
    // minimum.
    if (windowWidth - NavigatorMarginTwips < width)
        width = windowWidth - NavigatorMarginTwips;
    const int pixels = pixelsFromTwipsX(width);
    // Taking the larger value keeps the maximum from ever falling below the minimum in a narrow
    // window.
    m_explorerDock->setMaximumWidth(std::max(pixelsFromTwipsX(minimum), pixelsFromTwipsX(windowWidth - NavigatorMarginTwips)));
    resizeDocks({m_explorerDock}, {pixels}, Qt::Horizontal);
    // The stored extended information is set again after each resize of the navigator.
    m_information->setExtendedInfo(m_extendedInfo);
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // A minimized window has no meaningful width to fit the navigator into.
    if (isMinimized())
        return;
    double width = navigatorWidth();
    SizeControls(width);
}

void MainWindow::postClose()
{
    QCoreApplication::processEvents();
    // The queued call runs close only once events are processed, not inside the handler that asked
    // for it; the following processEvents may already deliver it.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    QCoreApplication::processEvents();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The snap-ins may keep the window open (unsaved work the user wants to keep); a
    // question that fails keeps nothing open.
    bool mayClose = true;
    // guarded(...) builds the wrapper and the trailing () calls it at once; if QueryUnload throws,
    // mayClose keeps its true value.
    guarded("MDIForm_QueryUnload", [this, &mayClose] { mayClose = m_snapIns->QueryUnload(); })();
    if (!mayClose) {
        event->ignore();
        return;
    }
    guarded("MDIForm_Unload", [this] { m_snapIns->UnloadSnapIns(); })();
    // Lets events posted while the snap-ins unloaded be handled before the window accepts the
    // close.
    QCoreApplication::processEvents();
    event->accept();
}

void MainWindow::applyBarBackground(const QPixmap &picture)
{
    for (QWidget *bar : {static_cast<QWidget *>(menuBar()), static_cast<QWidget *>(m_toolBar),
                         static_cast<QWidget *>(m_groupBar)}) {
        QPalette palette = bar->palette();
        // The picture is set for both Window and Button roles, so the bars' buttons get the
        // picture as well. Auto-fill makes the palette brush actually paint the bar; the
        // information bar is not included.
        palette.setBrush(QPalette::Window, QBrush(picture));
        palette.setBrush(QPalette::Button, QBrush(picture));
        bar->setPalette(palette);
        bar->setAutoFillBackground(true);
    }
}

} // namespace host
