/*
 * Drives the host's browser window and splash window on a fixture that provides a main window with
 * an MDI area, a working folder and host settings. Browser tests open a window in the area,
 * navigate to files under the working folder, and check its caption, its source and its page text.
 * Addresses on this machine are opened; others show a notice instead. A page without a title keeps
 * the caption from before. Splash tests check the labels taken from the host settings, the scaling
 * of a product picture of another size to the designed size, and the modal about view closing
 * after a click on its picture.
 */
#include "HostFixture.h"

#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QTextBrowser>

#include "host/BrowserWindow.h"
#include "host/HostImages.h"
#include "host/SplashWindow.h"

using namespace host;

namespace {

class BrowserWindowTest : public HostFixture
{
protected:
    // Opens the window with a fixed caption, so tests can see whether a page title replaces it.
    BrowserWindow *openBrowser()
    {
        auto *window = new BrowserWindow;
        window->setWindowTitle(QStringLiteral("Erste Schritte"));
        main->mdiArea()->addSubWindow(window);
        window->show();
        return window;
    }
};

} // namespace

TEST_F(BrowserWindowTest, TitleOfTheLoadedPageStaysThroughResizing)
{
    writeFile(QStringLiteral("HTMRoot/hilfe.HTM"), "<html><head><title>Hilfe</title></head><body>Hilfe</body></html>");
    writeFile(QStringLiteral("HTMRoot/ohne.HTM"), "<html><body>ohne Titel <a href=\"hilfe.HTM\">weiter</a> "
                                                  "<a href=\"http://example.invalid/\">fort</a></body></html>");
    BrowserWindow *window = openBrowser();

    // An empty address opens nothing and leaves the caption as it was set.
    window->Navigate(QString());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Erste Schritte"));
    EXPECT_TRUE(window->browser()->source().isEmpty());

    window->Navigate(work.path() + QStringLiteral("/HTMRoot/index.HTM"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Willkommen"));
    // Minimising, restoring and resizing must not reset the caption to the window's first title.
    window->showMinimized();
    window->showNormal();
    window->resize(300, 200);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Willkommen"));
    EXPECT_TRUE(support::saveScreenshot(window, QStringLiteral("browser-window")));

    // A page without title keeps the caption; its local link opens, one to the network not.
    window->Navigate(work.path() + QStringLiteral("/HTMRoot/ohne.HTM"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Willkommen"));
    // Emitting anchorClicked acts as a user click. The network link leaves the current source
    // unchanged.
    Q_EMIT window->browser()->anchorClicked(QUrl(QStringLiteral("http://example.invalid/")));
    EXPECT_TRUE(window->browser()->source().fileName() == QStringLiteral("ohne.HTM"));
    // The relative link resolves against the folder of ohne.HTM, and the target's title replaces
    // the caption.
    Q_EMIT window->browser()->anchorClicked(QUrl(QStringLiteral("hilfe.HTM")));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Hilfe"));
}

TEST_F(BrowserWindowTest, AddressesOffThisMachineAreNotOpened)
{
    BrowserWindow *window = openBrowser();
    for (const QString &address : {QStringLiteral("http://example.invalid/index.html"),
                                   QStringLiteral("ftp://example.invalid/a.htm")}) {
        // Both http and ftp addresses elsewhere leave the source empty and show a notice text.
        window->Navigate(address);
        EXPECT_TRUE(window->browser()->source().isEmpty());
        EXPECT_TRUE(window->browser()->toPlainText().contains(QStringLiteral("nicht auf diesem Rechner")));
    }
    // A missing local file shows a not-found notice instead of an empty page.
    window->Navigate(work.path() + QStringLiteral("/HTMRoot/fehlt.HTM"));
    EXPECT_TRUE(window->browser()->toPlainText().contains(QStringLiteral("wurde nicht gefunden")));
}

using SplashWindowTest = HostFixture;

TEST_F(SplashWindowTest, ShowsTheProductAndItsInformationLine)
{
    SplashWindow splash;
    const QSize designed = splashPicture().size();
    // Even before showProduct, the window has the size of splashPicture().
    EXPECT_EQ(splash.size(), designed);
    splash.showProduct(host::hostSettings());
    splash.SetInfo(QStringLiteral("Anwendung wird initialisiert ..."));
    splash.show();
    // Both labels come from the fixture's host settings, with the product name upper-cased.
    EXPECT_EQ(splash.productLabel()->text(), QStringLiteral("TEST"));
    EXPECT_EQ(splash.versionLabel()->text(), QStringLiteral("Version 2.5"));
    EXPECT_EQ(splash.info(), QStringLiteral("Anwendung wird initialisiert ..."));
    EXPECT_TRUE(support::saveScreenshot(&splash, QStringLiteral("splash")));
    // An empty info text clears the line.
    splash.SetInfo(QString());
    EXPECT_TRUE(splash.info().isEmpty());
}

TEST_F(SplashWindowTest, ProductPictureOfAnotherSizeFillsTheDesignedWindow)
{
    QDir(work.path()).mkpath(QStringLiteral("Images"));
    // A 900 by 300 picture differs from the designed size, so the window must scale it to fit.
    QImage large(900, 300, QImage::Format_RGB32);
    large.fill(Qt::darkGreen);
    // Named in the product's own letters; the product name arrives upper-cased.
    ASSERT_TRUE(large.save(QDir(work.path()).filePath(QStringLiteral("Images/Test_Splash.jpg")), "JPG"));

    SplashWindow splash;
    splash.showProduct(host::hostSettings());
    EXPECT_EQ(splash.size(), splashPicture().size());
    const QPixmap shown = splash.pictureLabel()->pixmap();
    EXPECT_EQ(shown.size(), splashPicture().size());
    // The green channel at pixel (10, 10) shows that the product's own picture is displayed.
    EXPECT_EQ(shown.toImage().pixelColor(10, 10).green(), QColor(Qt::darkGreen).green());
}

TEST_F(SplashWindowTest, AboutViewIsModalAndClosesOnAClickOnItsPicture)
{
    // A QPointer follows the about view, since the view deletes itself once closed.
    QPointer<SplashWindow> about = SplashWindow::showAbout(host::hostSettings(), main.get());
    ASSERT_TRUE(about);
    EXPECT_TRUE(about->isVisible());
    EXPECT_TRUE(about->isModal());
    EXPECT_EQ(about->productLabel()->text(), QStringLiteral("TEST"));
    EXPECT_TRUE(support::saveScreenshot(about, QStringLiteral("about")));
    QTest::mouseClick(about->pictureLabel(), Qt::LeftButton, {}, QPoint(20, 20));
    // The click closes the view. Its deletion is deferred, so posted deletions are delivered
    // before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(about);
}
