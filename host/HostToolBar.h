#pragma once

#include <QPointer>
#include <QToolBar>

#include "platform/ui/ImageList.h"
#include "platform/vb/Variant.h"

class QAction;

namespace host {

// A bar of the main window whose buttons are keyed actions, addressed by a zero-based
// index, with pictures from the bar's image list. The framework and the snap-ins reach it
// by name (see IHostingApplication::ToolBar and GroupBar):
//   AddButton(toolTip, image, buttonBefore, large, text, style, key)
//   ButtonIndex(key)                       -1 when no button has the key
//   ButtonTextVisible(key) = visible       setButtonTextVisible(key, visible)
//   ButtonVisible(index) = visible         setButtonVisible(index, visible)
//   ButtonEnabled(index) = enabled         setButtonEnabled(index, enabled)
//   Visible = visible                      the whole bar
// An index or key that names no button is ignored by the setters.
class HostToolBar : public QToolBar
{
    Q_OBJECT

public:
    // checkable: the buttons keep a checked state (the group bar).
    HostToolBar(const QString &name, ui::ImageList *images, bool checkable, QWidget *parent = nullptr);

    // image: zero-based position in the bar's image list, -1 for none. buttonBefore: the
    // key or zero-based index of the button to insert before; missing or empty appends.
    // large and style are accepted for the callers' sake; every button looks alike. A key
    // that a button has already (ignoring case) raises error 457.
    Q_INVOKABLE void AddButton(const vb::Variant &toolTip, const vb::Variant &image, const vb::Variant &buttonBefore,
                               const vb::Variant &large, const vb::Variant &text, const vb::Variant &style,
                               const vb::Variant &key);
    Q_INVOKABLE qint32 ButtonIndex(const QString &key) const;
    Q_INVOKABLE qint32 ButtonCount() const;
    Q_INVOKABLE QString ButtonKey(qint32 index) const;
    Q_INVOKABLE QString ButtonCaption(qint32 index) const;
    Q_INVOKABLE bool ButtonChecked(qint32 index) const;
    Q_INVOKABLE void setButtonChecked(qint32 index, bool checked);
    Q_INVOKABLE bool ButtonTextVisible(const QString &key) const;
    Q_INVOKABLE void setButtonTextVisible(const QString &key, bool visible);
    Q_INVOKABLE bool ButtonVisible(qint32 index) const;
    Q_INVOKABLE void setButtonVisible(qint32 index, bool visible);
    Q_INVOKABLE bool ButtonEnabled(qint32 index) const;
    Q_INVOKABLE void setButtonEnabled(qint32 index, bool enabled);
    // Takes the button out; nothing happens for an index without button.
    Q_INVOKABLE void RemoveButton(qint32 index);

    QAction *button(qint32 index) const;
    ui::ImageList *images() const { return m_images; }

Q_SIGNALS:
    // A button was clicked; index is its position at that moment.
    void buttonClicked(qint32 index);

private:
    QList<QAction *> buttons() const;
    void refreshPictures();

    QPointer<ui::ImageList> m_images;
    bool m_checkable;
};

} // namespace host
