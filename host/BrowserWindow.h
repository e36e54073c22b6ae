#pragma once

#include "host/SnapInWindow.h"
#include "platform/vb/Variant.h"

class QTextBrowser;
class QUrl;

namespace host {

// The browser window of descriptors of the type wtURL: it shows a local HTML page (no
// script, nothing from the network). Once a page has loaded, its title becomes the
// window's caption; the caption stays as it is on resizing.
class BrowserWindow : public SnapInWindow
{
    Q_OBJECT
    Q_PROPERTY(QObject *Toolbar READ Toolbar)

public:
    explicit BrowserWindow(QWidget *parent = nullptr);

    // Shows the page of a local file path or file URL; an address of another kind shows a
    // German note instead. An empty address does nothing. Returns an empty value.
    Q_INVOKABLE vb::Variant Navigate(const QString &url);
    // The window has no tool bar of its own.
    QObject *Toolbar() const { return nullptr; }

    QTextBrowser *browser() const { return m_browser; }

private:
    void openLink(const QUrl &link);
    void showNote(const QString &text);

    QTextBrowser *m_browser;
};

} // namespace host
