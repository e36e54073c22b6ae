/*
 * Implements a tool bar whose buttons are QActions tagged with a key and a picture position
 * through dynamic properties. Only actions carrying the key property count as buttons, and a
 * button's index is its position among those. So every index-based call goes through buttons() and
 * button(). Pictures come from the bar's image list and are refreshed after each AddButton and
 * whenever the list emits changed. Clicks are reported as buttonClicked with the index the button
 * has at that moment.
 */
#include "host/HostToolBar.h"

#include <QAction>
#include <QToolButton>

#include "platform/ui/ImageList.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace host {

namespace {

// The presence of this property, even holding an empty key, is what marks an action as a button.
const char KeyProperty[] = "buttonKey";
// Holds the zero-based picture position given to AddButton.
const char ImageProperty[] = "buttonImage";

QString keyOf(const QAction *action)
{
    return action->property(KeyProperty).toString();
}

} // namespace

HostToolBar::HostToolBar(const QString &name, ui::ImageList *images, bool checkable, QWidget *parent)
    : QToolBar(name, parent)
    , m_images(images)
    , m_checkable(checkable)
{
    setObjectName(name);
    setFloatable(false);
    setIconSize(QSize(16, 16));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // With no image list, nothing triggers a refresh later, and refreshPictures leaves every icon
    // empty.
    if (images)
        connect(images, &ui::ImageList::changed, this, &HostToolBar::refreshPictures);
}

QList<QAction *> HostToolBar::buttons() const
{
    QList<QAction *> result;
    for (QAction *action : actions()) {
        if (action->property(KeyProperty).isValid())
            result.append(action);
    }
    return result;
}

QAction *HostToolBar::button(qint32 index) const
{
    const QList<QAction *> all = buttons();
    // Out-of-range indexes, negative ones included, yield nullptr, which the getters and setters
    // treat as "no button".
    return index >= 0 && index < all.size() ? all.at(index) : nullptr;
}

void HostToolBar::AddButton(const vb::Variant &toolTip, const vb::Variant &image, const vb::Variant &buttonBefore,
                            const vb::Variant &, const vb::Variant &text, const vb::Variant &, const vb::Variant &key)
{
    const QString buttonKey = vb::CStr(key);
    // An empty key skips the uniqueness check, so several buttons may have no key.
    if (!buttonKey.isEmpty() && ButtonIndex(buttonKey) >= 0)
        throw vb::Error(vb::KeyAlreadyInUse);

    QAction *before = nullptr;
    if (!buttonBefore.isMissing() && !buttonBefore.isEmpty() && !buttonBefore.isNull()) {
        // A numeric buttonBefore is taken as an index and anything else as a key; for example
        // "Save" resolves through ButtonIndex, and -1 for an unknown key makes button() return
        // nullptr and raises the error.
        before = buttonBefore.isNumber() ? button(vb::CLng(buttonBefore)) : button(ButtonIndex(vb::CStr(buttonBefore)));
        if (!before)
            throw vb::Error(vb::InvalidProcedureCall);
    }

    auto *action = new QAction(vb::CStr(text), this);
    action->setProperty(KeyProperty, buttonKey);
    // An image of -1 is stored as is and makes refreshPictures give the button no icon.
    action->setProperty(ImageProperty, vb::CLng(image));
    action->setToolTip(vb::CStr(toolTip));
    action->setCheckable(m_checkable);
    // A null before appends the action at the end of the bar.
    insertAction(before, action);
    connect(action, &QAction::triggered, this, [this, action] {
        // The bar handles the checked state of its buttons itself.
        if (m_checkable)
            action->setChecked(!action->isChecked());
        // The index is looked up at click time, so it stays right after other buttons are inserted
        // or removed.
        Q_EMIT buttonClicked(qint32(buttons().indexOf(action)));
    });
    refreshPictures();
}

void HostToolBar::refreshPictures()
{
    for (QAction *action : buttons()) {
        const int image = action->property(ImageProperty).toInt();
        // Stored positions are zero-based, while the list's picture() takes the one-based
        // position, hence the + 1.
        const QPixmap picture = m_images && image >= 0 ? m_images->picture(image + 1) : QPixmap();
        action->setIcon(picture.isNull() ? QIcon() : QIcon(picture));
    }
}

qint32 HostToolBar::ButtonIndex(const QString &key) const
{
    const QList<QAction *> all = buttons();
    for (qsizetype i = 0; i < all.size(); ++i) {
        // The match ignores case, and an empty key matches the first button added without a key.
        if (keyOf(all.at(i)).compare(key, Qt::CaseInsensitive) == 0)
            return qint32(i);
    }
    return -1;
}

qint32 HostToolBar::ButtonCount() const
{
    return qint32(buttons().size());
}

QString HostToolBar::ButtonKey(qint32 index) const
{
    const QAction *action = button(index);
    return action ? keyOf(action) : QString();
}

QString HostToolBar::ButtonCaption(qint32 index) const
{
    const QAction *action = button(index);
    return action ? action->text() : QString();
}

bool HostToolBar::ButtonChecked(qint32 index) const
{
    const QAction *action = button(index);
    return action && action->isChecked();
}

void HostToolBar::setButtonChecked(qint32 index, bool checked)
{
    if (QAction *action = button(index))
        action->setChecked(checked);
}

bool HostToolBar::ButtonTextVisible(const QString &key) const
{
    const QAction *action = button(ButtonIndex(key));
    auto *toolButton = action ? qobject_cast<QToolButton *>(widgetForAction(const_cast<QAction *>(action))) : nullptr;
    return toolButton && toolButton->toolButtonStyle() != Qt::ToolButtonIconOnly;
}

void HostToolBar::setButtonTextVisible(const QString &key, bool visible)
{
    QAction *action = button(ButtonIndex(key));
    if (auto *toolButton = action ? qobject_cast<QToolButton *>(widgetForAction(action)) : nullptr)
        toolButton->setToolButtonStyle(visible ? toolButtonStyle() : Qt::ToolButtonIconOnly);
}

bool HostToolBar::ButtonVisible(qint32 index) const
{
    const QAction *action = button(index);
    return action && action->isVisible();
}

void HostToolBar::setButtonVisible(qint32 index, bool visible)
{
    if (QAction *action = button(index))
        action->setVisible(visible);
}

bool HostToolBar::ButtonEnabled(qint32 index) const
{
    const QAction *action = button(index);
    return action && action->isEnabled();
}

void HostToolBar::setButtonEnabled(qint32 index, bool enabled)
{
    if (QAction *action = button(index))
        action->setEnabled(enabled);
}

void HostToolBar::RemoveButton(qint32 index)
{
    if (QAction *action = button(index)) {
        removeAction(action);
        // deleteLater frees the action once control returns to the event loop; the buttons after
        // it move down one index at once.
        action->deleteLater();
    }
}

} // namespace host
