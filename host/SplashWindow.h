#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/vb/Variant.h"

class QLabel;

namespace host {

struct HostSettings;

// The start window: the product picture with the product name, the company, a line of
// the maker's, the build text and an information line that the snap-ins write their
// progress into (SetInfo, by name). Frameless and exactly as large as the built-in
// picture; a product picture of another size is scaled into it. A click on the picture
// closes the window (the About view closes so).
class SplashWindow : public QWidget
{
    Q_OBJECT

public:
    explicit SplashWindow(QWidget *parent = nullptr);

    // Shows the text at once, also while the caller keeps the UI thread busy. Returns an
    // empty value.
    Q_INVOKABLE vb::Variant SetInfo(const QString &message);
    QString info() const;

    // Product picture (Images/<product>_Splash.jpg of the working folder, when there is
    // one) and labels, as the start-up and the About view show them.
    void showProduct(const HostSettings &settings);

    // The About view: a new window over owner, modal; it deletes itself when closed.
    static SplashWindow *showAbout(const HostSettings &settings, QWidget *owner);

    // The program's start window; after it was unloaded a new, hidden one.
    static SplashWindow *instance();
    // The start window while it is loaded; nullptr otherwise (nothing is loaded for it).
    static SplashWindow *loadedInstance();
    static void unloadInstance();

    QLabel *pictureLabel() const { return m_picture; }
    QLabel *productLabel() const { return m_product; }
    QLabel *versionLabel() const { return m_version; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setPicture(const QPixmap &picture);

    QLabel *m_picture;
    QLabel *m_product;
    QLabel *m_company;
    QLabel *m_maker;
    QLabel *m_version;
    QLabel *m_info;
};

} // namespace host
