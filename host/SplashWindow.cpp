/*
 * Builds a frameless picture window with text labels placed at fixed pixel positions on a built-in
 * design picture, and serves two uses with one class. The start-up window is a single instance
 * kept in a function-local guarded pointer, which instance, loadedInstance and unloadInstance
 * create, return and delete. showAbout instead makes a new modal window each time, and that window
 * deletes itself when closed. showProduct can swap in a product picture from the working folder,
 * scaled and cropped to the fixed size so the labels keep their places. An event filter on the
 * picture label closes the window on a mouse release.
 */
#include "host/SplashWindow.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>

#include "common/FileHelpers.h"
#include "host/HostImages.h"
#include "host/HostSettings.h"
#include "platform/ui/ImageList.h"

namespace host {

namespace {

QPointer<SplashWindow> &startupInstance()
{
    // QPointer turns null when the window is deleted, whether by unloadInstance or otherwise, so
    // instance() notices and builds a new one instead of returning a dangling pointer.
    static QPointer<SplashWindow> splash;
    return splash;
}

QLabel *textLabel(const QString &name, QWidget *parent, int pixelSize, bool bold, const QColor &color)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    // Mouse events pass through the label to the picture beneath it, so a click on the text still
    // reaches the picture's event filter and closes the window.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Images/<product>_Splash.jpg of the working folder. The product name comes upper-cased
// from the command line, the file keeps the letters its maker gave it: the name is
// compared without regard to case. "" when there is no such file.
QString productPicturePath(const HostSettings &settings)
{
    // The working folder is joined to "Images" with no separator added here.
    const QDir images(common::LocalPath(settings.workingFolder + QStringLiteral("Images")));
    const QString wanted = settings.productName + QStringLiteral("_Splash.jpg");
    // The exact spelling is tried first. On a case-sensitive file system the loop below finds, for
    // example, "Product_splash.JPG" when the wanted name is "PRODUCT_Splash.jpg".
    if (QFileInfo(images.filePath(wanted)).isFile())
        return images.filePath(wanted);
    // The list is sorted by name, so when several files differ only in case, the first one in that
    // order is taken.
    const QStringList files = images.entryList(QDir::Files, QDir::Name);
    for (const QString &file : files) {
        if (file.compare(wanted, Qt::CaseInsensitive) == 0)
            return images.filePath(file);
    }
    return {};
}

} // namespace

// m_picture is constructed before the labels, so as the first child it lies beneath them in the
// stacking order.
SplashWindow::SplashWindow(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , m_picture(new QLabel(this))
    , m_product(textLabel(QStringLiteral("lblProductName"), this, 30, true, Qt::white))
    , m_company(textLabel(QStringLiteral("lblCompany"), this, 14, false, QColor(220, 230, 245)))
    , m_maker(textLabel(QStringLiteral("lblMaker"), this, 11, false, QColor(190, 205, 225)))
    , m_version(textLabel(QStringLiteral("lblVersion"), this, 12, false, QColor(220, 230, 245)))
    , m_info(textLabel(QStringLiteral("lblInfo"), this, 11, false, Qt::white))
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Ovel"));
    m_picture->setObjectName(QStringLiteral("ImageSplash"));
    // The filter sits on the picture label, not on the window, so eventFilter sees the label's
    // mouse releases.
    m_picture->installEventFilter(this);

    // The window takes the size of the built-in picture; the labels stand on it.
    const QPixmap design = splashPicture();
    m_picture->setGeometry(QRect(QPoint(0, 0), design.size()));
    m_picture->setPixmap(design);
    setFixedSize(design.size());

    const int margin = 24;
    // Example: a design picture 500 pixels wide gives width 452, so company and version are each
    // 226 wide, and version starts at x = 250.
    const int width = design.width() - 2 * margin;
    m_product->setGeometry(margin, 140, width, 40);
    m_company->setGeometry(margin, 178, width / 2, 20);
    m_version->setGeometry(margin + width / 2, 178, width / 2, 20);
    m_version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_maker->setGeometry(margin, 24, 220, 18);
    m_maker->setText(QStringLiteral("Daten verbinden – Daten wandeln"));
    m_info->setGeometry(margin, 210, width, 40);
    m_info->setWordWrap(true);
    m_info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetInfo(QString());
}

vb::Variant SplashWindow::SetInfo(const QString &message)
{
    m_info->setText(message);
    // repaint() paints at once rather than queuing a paint as update() would, so the text appears
    // even when no event loop turns.
    m_info->repaint();
    return {};
}

QString SplashWindow::info() const
{
    return m_info->text();
}

void SplashWindow::setPicture(const QPixmap &picture)
{
    // Scaled to cover the designed size and cut to it, so the labels keep their places.
    const QSize size = this->size();
    // Example: a 500×300 window and a 1000×400 picture. The scale factor is max(0.5, 0.75), which
    // gives 750×300. The copy then starts at (125, 0) and keeps the middle 500×300.
    const QPixmap scaled = picture.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    m_picture->setPixmap(scaled.copy(QRect(QPoint((scaled.width() - size.width()) / 2,
                                                   (scaled.height() - size.height()) / 2),
                                            size)));
}

void SplashWindow::showProduct(const HostSettings &settings)
{
    const QString productPicture = productPicturePath(settings);
    if (!productPicture.isEmpty()) {
        const QPixmap picture = ui::loadPicture(productPicture);
        // When there is no product file or it cannot be loaded, the built-in design picture from
        // the constructor stays.
        if (!picture.isNull())
            setPicture(picture);
    }
    m_product->setText(settings.productName);
    m_company->setText(QStringLiteral("Dralen-Solutions"));
    m_version->setText(settings.buildText);
}

SplashWindow *SplashWindow::showAbout(const HostSettings &settings, QWidget *owner)
{
    auto *about = new SplashWindow(owner);
    // Replaces the splash-screen flags the constructor set, and is done before show().
    about->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // With this flag the click handler's close() deletes the window, so the returned pointer must
    // not be kept past that click.
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->setWindowModality(Qt::ApplicationModal);
    about->showProduct(settings);
    about->SetInfo(QStringLiteral("Zum Schließen auf das Bild klicken."));
    if (owner)
        about->move(owner->geometry().center() - about->rect().center());
    about->show();
    return about;
}

SplashWindow *SplashWindow::instance()
{
    QPointer<SplashWindow> &splash = startupInstance();
    // Builds a new, hidden window when none was made yet or the previous one has been deleted.
    if (!splash)
        splash = new SplashWindow;
    return splash;
}

SplashWindow *SplashWindow::loadedInstance()
{
    // Unlike instance(), this never creates a window.
    return startupInstance();
}

void SplashWindow::unloadInstance()
{
    // Deleting a null pointer does nothing, so unloading twice or before any load is harmless. The
    // QPointer then reads null.
    delete startupInstance().data();
}

bool SplashWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only a button release on the picture is consumed. Every other event goes on to the default
    // handling.
    if (watched == m_picture && event->type() == QEvent::MouseButtonRelease) {
        // The About window deletes itself here. The start-up window is only hidden and stays the
        // instance until unloadInstance.
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace host
