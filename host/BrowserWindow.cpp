/*
 * Shows local HTML pages in a snap-in window through a QTextBrowser whose own link following is
 * switched off. Navigate and clicked links both resolve to a local file and call setSource only
 * when that file exists. When Navigate cannot show a page, it replaces the content with an escaped
 * German note. On sourceChanged, a non-blank document title becomes the caption.
 */
#include "host/BrowserWindow.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>

#include "common/FileHelpers.h"

namespace host {

namespace {

// A local file as URL; an invalid URL for addresses that would leave the machine.
QUrl localPage(const QString &address)
{
    const QUrl url(address);
    if (url.isLocalFile())
        return url;
    // "C:\…" or "/…": a path. Anything with a scheme of its own is not ours to fetch.
    if (url.scheme().isEmpty() || url.scheme().size() == 1)
        return QUrl::fromLocalFile(QFileInfo(common::LocalPath(address)).absoluteFilePath());
    return {};
}

} // namespace

BrowserWindow::BrowserWindow(QWidget *parent)
    : SnapInWindow(parent)
    , m_browser(new QTextBrowser)
{
    setObjectName(QStringLiteral("frmBrowser"));
    m_browser->setObjectName(QStringLiteral("WebBrowser"));
    // With both switched off, every click reaches openLink instead of being followed by the
    // browser.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    setWidget(m_browser);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &BrowserWindow::openLink);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = m_browser->documentTitle().trimmed();
        if (!title.isEmpty())
            setWindowTitle(title);
    });
}

vb::Variant BrowserWindow::Navigate(const QString &url)
{
    if (url.isEmpty())
        return {};
    const QUrl page = localPage(url);
    if (!page.isValid()) {
        showNote(QStringLiteral("Die Adresse „%1“ liegt nicht auf diesem Rechner und wird nicht geöffnet.").arg(url));
        return {};
    }
    if (!QFileInfo(page.toLocalFile()).isFile()) {
        showNote(QStringLiteral("Die Seite „%1“ wurde nicht gefunden.").arg(page.toLocalFile()));
        return {};
    }
    m_browser->setSource(page);
    return {};
}

void BrowserWindow::openLink(const QUrl &link)
{
    // Only relative links and file URLs are followed; any other scheme is ignored. Links resolve
    // against the current page, so "b.htm" on folder/a.htm opens folder/b.htm. A pure "#name" link
    // that names no file scrolls within the page.
    if (link.scheme().isEmpty() || link.isLocalFile()) {
        const QUrl target = m_browser->source().resolved(link);
        if (target.isLocalFile() && QFileInfo(target.toLocalFile()).isFile())
            m_browser->setSource(target);
        else if (!link.fragment().isEmpty() && link.path().isEmpty())
            m_browser->scrollToAnchor(link.fragment());
    }
}

void BrowserWindow::showNote(const QString &text)
{
    // Escaping makes an address containing markup characters appear literally.
    m_browser->setHtml(QStringLiteral("<p>%1</p>").arg(text.toHtmlEscaped()));
}

} // namespace host
