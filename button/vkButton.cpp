#include "button/vkButton.h"

#include "button/AccessKey.h"
#include "button/ButtonEnums.h"
#include "button/ButtonRegion.h"
#include "button/InputCodes.h"
#include "button/MousePointer.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>

#include <cmath>
#include <exception>

namespace {

// No exception may cross the event loop: a failing handler is logged and the
// event counts as handled.
template<typename Handler>
void guarded(const char *where, Handler &&handler)
{
    try {
        handler();
    } catch (const std::exception &error) {
        qWarning("vkButton::%s: %s", where, error.what());
    } catch (...) {
        qWarning("vkButton::%s: unknown error", where);
    }
}

vkMouseEventArgs mouseArgs(int button, const QMouseEvent &event)
{
    vkMouseEventArgs args;
    args.Button = qint16(button);
    args.Shift = qint16(vk::shiftCode(event.modifiers()));
    args.X = float(event.position().x());
    args.Y = float(event.position().y());
    return args;
}

} // namespace

vkButton::vkButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true); // hover starts with a move over the button
    InitProperties();
}

vkButton::~vkButton()
{
    m_redrawEnabled = false;
}

// ---- properties -----------------------------------------------------------

void vkButton::changeColor(vk::OleColor &field, int color, vk::OleColor *designTwin, const char *name)
{
    field = vk::OleColor(color);
    // While a form is designed, the hover colour follows the plain one.
    if (designTwin && !m_userMode)
        *designTwin = field;
    setColors();
    redraw(m_lastState, true);
    notify(name);
}

void vkButton::setBackColor(int color)
{
    changeColor(m_backColor, color, &m_backOver, "BackColor");
}

void vkButton::setBackOver(int color)
{
    changeColor(m_backOver, color, nullptr, "BackOver");
}

void vkButton::setForeColor(int color)
{
    changeColor(m_foreColor, color, &m_foreOver, "ForeColor");
}

void vkButton::setForeOver(int color)
{
    changeColor(m_foreOver, color, nullptr, "ForeOver");
}

void vkButton::setMaskColor(int color)
{
    changeColor(m_maskColor, color, nullptr, "MaskColor");
}

void vkButton::setButtonType(int type)
{
    m_buttonType = type;
    if (!m_userMode && type == vk::JavaMetal)
        setFontBold(true);
    sizeChanged(); // a shown transparent button captures its background there
    notify("ButtonType");
}

void vkButton::setCaption(const QString &caption)
{
    m_caption = caption;
    updateAccessKey();
    layoutCaption();
    redraw(vk::StateUp, true);
    notify("Caption");
}

void vkButton::setEnabled(bool enabled)
{
    m_enabled = enabled;
    redraw(vk::StateUp, true);
    QWidget::setEnabled(enabled);
    notify("Enabled");
}

void vkButton::setFont(const QFont &font)
{
    QWidget::setFont(font); // the font change event lays out and draws
    notify("Font");
}

void vkButton::setFontBold(bool bold)
{
    QFont f = font();
    f.setBold(bold);
    QWidget::setFont(f);
}

void vkButton::setFontItalic(bool italic)
{
    QFont f = font();
    f.setItalic(italic);
    QWidget::setFont(f);
}

void vkButton::setFontUnderline(bool underline)
{
    QFont f = font();
    f.setUnderline(underline);
    QWidget::setFont(f);
}

qint16 vkButton::FontSize() const
{
    return qint16(std::nearbyint(font().pointSizeF()));
}

void vkButton::setFontSize(qint16 points)
{
    if (points <= 0)
        return;
    QFont f = font();
    f.setPointSize(points);
    QWidget::setFont(f);
}

void vkButton::setFontName(const QString &name)
{
    QFont f = font();
    f.setFamily(name);
    QWidget::setFont(f);
}

void vkButton::setColorScheme(int scheme)
{
    m_colorScheme = scheme;
    setColors();
    redraw(vk::StateUp, true);
    notify("ColorScheme");
}

void vkButton::setShowFocusRect(bool show)
{
    m_showFocusRect = show;
    redraw(m_lastState, true);
    notify("ShowFocusRect");
}

void vkButton::setMousePointer(int pointer)
{
    m_mousePointer = pointer;
    applyCursor();
    notify("MousePointer");
}

void vkButton::setMouseIcon(const QPixmap &icon)
{
    m_mouseIcon = icon;
    guarded("MouseIcon", [this] { applyCursor(); });
    notify("MouseIcon");
}

void vkButton::setHandPointer(bool hand)
{
    m_handPointer = hand;
    m_mouseIcon = QPixmap();
    m_mousePointer = hand ? vk::PointerCustom : vk::PointerArrow;
    applyCursor();
    notify("HandPointer");
}

qint32 vkButton::hwnd() const
{
    return qint32(effectiveWinId());
}

void vkButton::setSoftBevel(bool soft)
{
    m_softBevel = soft;
    setColors();
    redraw(m_lastState, true);
    notify("SoftBevel");
}

void vkButton::setPictureNormal(const QPixmap &picture)
{
    m_pictureNormal = picture;
    measurePicture();
    layoutCaption();
    redraw(m_lastState, true);
    notify("PictureNormal");
}

void vkButton::setPictureOver(const QPixmap &picture)
{
    m_pictureOver = picture;
    if (m_isOver)
        redraw(m_lastState, true);
    notify("PictureOver");
}

void vkButton::setPicturePosition(int position)
{
    m_picturePosition = position;
    notify("PicturePosition");
    layoutCaption();
    redraw(m_lastState, true);
}

void vkButton::setUseMaskColor(bool use)
{
    m_useMaskColor = use;
    if (!m_pictureNormal.isNull())
        redraw(m_lastState, true);
    notify("UseMaskColor");
}

void vkButton::setUseGreyscale(bool use)
{
    m_useGreyscale = use;
    if (!m_pictureNormal.isNull())
        redraw(m_lastState, true);
    notify("UseGreyscale");
}

void vkButton::setSpecialEffect(int effect)
{
    m_specialEffect = effect;
    redraw(m_lastState, true);
    notify("SpecialEffect");
}

void vkButton::setCheckBoxBehaviour(bool on)
{
    m_checkBoxBehaviour = on;
    redraw(m_lastState, true);
    notify("CheckBoxBehaviour");
}

void vkButton::setValue(bool value)
{
    m_value = value;
    if (m_checkBoxBehaviour)
        redraw(vk::StateUp, true);
    notify("Value");
}

QString vkButton::Version() const
{
    return QStringLiteral("2.0.6 B");
}

void vkButton::DisableRefresh()
{
    m_redrawEnabled = false;
}

void vkButton::Refresh()
{
    if (m_buttonType == vk::Transparent)
        captureBackground();
    setColors();
    layoutCaption();
    m_redrawEnabled = true;
    redraw(m_lastState, true);
}

void vkButton::setAmbientUserMode(bool userMode)
{
    m_userMode = userMode;
}

void vkButton::setAmbientDisplayAsDefault(bool isDefault)
{
    if (m_displayAsDefault == isDefault)
        return;
    m_displayAsDefault = isDefault;
    redraw(m_lastState, true);
}

QSize vkButton::sizeHint() const
{
    return QSize(75, 23);
}

// ---- drawing --------------------------------------------------------------

vk::ColorInputs vkButton::colorInputs() const
{
    vk::ColorInputs in;
    in.scheme = m_colorScheme;
    in.buttonType = m_buttonType;
    in.backColor = m_backColor;
    in.foreColor = m_foreColor;
    in.foreOver = m_foreOver;
    in.maskColor = m_maskColor;
    in.softBevel = m_softBevel;
    const QWidget *container = parentWidget();
    const QWidget *source = container ? container : this;
    in.containerBack = vk::fromQColor(source->palette().color(source->backgroundRole()));
    in.containerText = vk::fromQColor(source->palette().color(source->foregroundRole()));
    return in;
}

void vkButton::setColors()
{
    m_colors = vk::ColorSet::derive(colorInputs());
}

void vkButton::measurePicture()
{
    if (m_pictureNormal.isNull()) {
        m_pictureSize = QSize();
        return;
    }
    const QSizeF size = m_pictureNormal.deviceIndependentSize();
    m_pictureSize = QSize(int(std::nearbyint(size.width())), int(std::nearbyint(size.height())));
}

void vkButton::layoutCaption()
{
    vk::CaptionLayoutInputs in;
    in.width = width();
    in.height = height();
    in.caption = m_caption;
    in.font = font();
    in.picturePosition = m_picturePosition;
    in.pictureSize = m_pictureSize;
    in.hasPicture = !m_pictureNormal.isNull() || !m_pictureOver.isNull();
    in.device = m_surface.isNull() ? nullptr : &m_surface;
    m_layout = vk::layoutCaption(in, m_layout);
}

void vkButton::updateAccessKey()
{
    QAbstractButton::setText(m_caption); // accessibility; sets Qt's own mnemonic
    const QChar key = vk::accessKeyOf(m_caption);
    setShortcut(key.isNull() ? QKeySequence() : QKeySequence::mnemonic(QStringLiteral("&") + key));
}

void vkButton::redraw(int state, bool force)
{
    if (m_checkBoxBehaviour && m_value)
        state = vk::StatePressed; // a toggle button that is on always looks pressed
    if (!force && m_caption == m_lastCaption && state == m_lastState)
        return;
    if (height() == 0 || width() == 0 || !m_redrawEnabled || m_surface.isNull())
        return;
    m_lastState = state;
    m_lastCaption = m_caption;

    vk::ButtonDrawInput in;
    in.buttonType = m_buttonType;
    in.state = state;
    in.enabled = m_enabled;
    in.isOver = m_isOver;
    in.hasFocus = m_hasFocus;
    in.showFocusRect = m_showFocusRect;
    in.displayAsDefault = m_displayAsDefault;
    in.colorInputs = colorInputs();
    in.backOver = m_backOver;
    in.colors = m_colors;
    in.caption = m_caption;
    in.font = font();
    in.layout = m_layout;
    in.focusRect = m_focusRect;
    in.captionState = m_captionState;
    in.pictureNormal = m_pictureNormal;
    in.pictureOver = m_pictureOver;
    in.picturePosition = m_picturePosition;
    in.pictureSize = m_pictureSize;
    in.useMaskColor = m_useMaskColor;
    in.useGreyscale = m_useGreyscale;
    in.specialEffect = m_specialEffect;
    in.background = m_background;
    m_captionState = vk::renderButton(m_surface, in);
    update();
}

void vkButton::sizeChanged()
{
    if (m_capturingBackground)
        return;
    const int w = width();
    const int h = height();
    if (w > 0 && h > 0) {
        m_surface = QImage(w, h, QImage::Format_RGB32);
        m_surface.setDotsPerMeterX(int(std::lround(logicalDpiX() / 0.0254)));
        m_surface.setDotsPerMeterY(int(std::lround(logicalDpiY() / 0.0254)));
        m_surface.fill(Qt::black);
    } else {
        m_surface = QImage();
    }

    int inset = 4;
    m_focusRect = rect();
    if (m_buttonType >= vk::SimpleFlat && m_buttonType <= vk::OvalFlat)
        inset = 3;
    else if (m_buttonType == vk::KDE2)
        inset = 5;
    m_focusRect.adjust(inset, inset, -inset, -inset);
    if (m_buttonType == vk::KDE2)
        m_focusRect.translate(1, 1);

    layoutCaption();
    m_windowRegion = vk::buttonRegion(m_buttonType, w, h);
    if (m_windowRegion == QRegion(rect()))
        clearMask();
    else
        setMask(m_windowRegion);

    // What lies under a transparent button depends on its size and place.
    if (m_buttonType == vk::Transparent && isVisible())
        captureBackground();
    if (h != 0)
        redraw(vk::StateUp, true);
}

void vkButton::captureBackground()
{
    QWidget *container = parentWidget();
    if (!container || width() <= 0 || height() <= 0)
        return;
    m_capturingBackground = true;
    guarded("captureBackground", [&] {
        // The container's own rendering of the area, this button left out
        // (it paints nothing while the capture runs).
        QImage image(size(), QImage::Format_RGB32);
        image.fill(container->palette().color(container->backgroundRole()));
        container->render(&image, QPoint(), QRegion(geometry()),
                          QWidget::DrawWindowBackground | QWidget::DrawChildren);
        m_background = image;
    });
    m_capturingBackground = false;
}

void vkButton::applyCursor()
{
    QCursor cursor;
    if (vk::cursorFor(m_mousePointer, m_mouseIcon, m_handPointer, cursor))
        setCursor(cursor);
    else
        unsetCursor();
}

void vkButton::notify(const char *propertyName)
{
    emit PropertyChanged(QString::fromLatin1(propertyName));
}

// ---- events ---------------------------------------------------------------

bool vkButton::event(QEvent *event)
{
    if (event->type() == QEvent::Shortcut) {
        guarded("AccessKeyPress", [this] {
            m_lastMouseButton = 1;
            handleClick();
        });
        return true;
    }
    return QAbstractButton::event(event);
}

void vkButton::paintEvent(QPaintEvent *)
{
    if (m_capturingBackground || m_surface.isNull())
        return;
    guarded("Paint", [this] {
        QPainter painter(this);
        painter.drawImage(0, 0, m_surface);
    });
}

void vkButton::resizeEvent(QResizeEvent *)
{
    guarded("Resize", [this] { sizeChanged(); });
}

void vkButton::showEvent(QShowEvent *)
{
    guarded("Show", [this] {
        if (m_buttonType == vk::Transparent)
            captureBackground();
        m_redrawEnabled = true;
        setColors();
        redraw(vk::StateUp, true);
    });
}

void vkButton::hideEvent(QHideEvent *)
{
    m_redrawEnabled = false;
}

void vkButton::changeEvent(QEvent *event)
{
    guarded("Change", [&] {
        switch (event->type()) {
        case QEvent::EnabledChange: {
            // Someone called QWidget::setEnabled directly: keep Enabled in step.
            const bool enabled = !testAttribute(Qt::WA_Disabled);
            if (enabled != m_enabled) {
                m_enabled = enabled;
                redraw(vk::StateUp, true);
                notify("Enabled");
            }
            break;
        }
        case QEvent::FontChange:
            layoutCaption();
            redraw(vk::StateUp, true);
            break;
        case QEvent::PaletteChange:
        case QEvent::ParentChange:
            setColors();
            redraw(m_lastState, true);
            break;
        default:
            break;
        }
    });
    QAbstractButton::changeEvent(event);
}

bool vkButton::isMouseOver(const QPointF &position) const
{
    const QPoint p = position.toPoint();
    return rect().contains(p) && m_windowRegion.contains(p);
}

void vkButton::handleMouseDown(vkMouseEventArgs &args)
{
    emit MouseDown(args);
    m_lastMouseButton = args.Button;
    if (args.Button != 2)
        redraw(vk::StatePressed, false);
}

void vkButton::mousePressEvent(QMouseEvent *event)
{
    guarded("MouseDown", [&] {
        vkMouseEventArgs args = mouseArgs(vk::mouseButtonCode(event->button()), *event);
        m_pressSeen = true;
        if (event->button() == Qt::LeftButton)
            m_leftClickArmed = true;
        handleMouseDown(args);
    });
    event->accept();
}

void vkButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    guarded("DblClick", [&] {
        // The second press of a double click never completes a click.
        m_leftClickArmed = false;
        if (m_pressSeen || m_lastMouseButton != 1)
            return; // its press has been handled already
        vkMouseEventArgs args;
        args.Button = 1;
        handleMouseDown(args);
    });
    event->accept();
}

void vkButton::mouseMoveEvent(QMouseEvent *event)
{
    guarded("MouseMove", [&] {
        vkMouseEventArgs args = mouseArgs(vk::mouseButtonsCode(event->buttons()), *event);
        emit MouseMove(args);
        if (args.Button != 0 && args.Button != 1)
            return;
        if (!isMouseOver(event->position())) {
            redraw(vk::StateUp, false);
        } else if (args.Button == 0 && !m_isOver) {
            m_hoverTracking = true;
            m_isOver = true;
            redraw(vk::StateUp, true);
            emit MouseOver();
        } else if (args.Button == 1) {
            m_isOver = true;
            redraw(vk::StatePressed, false);
            m_isOver = false;
        }
    });
    event->accept();
}

void vkButton::mouseReleaseEvent(QMouseEvent *event)
{
    guarded("MouseUp", [&] {
        vkMouseEventArgs args = mouseArgs(vk::mouseButtonCode(event->button()), *event);
        emit MouseUp(args);
        if (args.Button != 2)
            redraw(vk::StateUp, false);
        const bool completed = event->button() == Qt::LeftButton && m_leftClickArmed
                               && isMouseOver(event->position());
        if (event->button() == Qt::LeftButton)
            m_leftClickArmed = false;
        if (event->buttons() == Qt::NoButton)
            m_pressSeen = false;
        if (completed)
            handleClick();
    });
    event->accept();
}

void vkButton::handleClick()
{
    if (m_lastMouseButton != 1 || !m_enabled)
        return;
    if (m_checkBoxBehaviour)
        m_value = !m_value; // the user's toggle is not a change of the stored form
    redraw(vk::StateUp, true);
    repaint();
    emit Click();
}

void vkButton::keyPressEvent(QKeyEvent *event)
{
    bool handled = false;
    guarded("KeyDown", [&] {
        vkKeyEventArgs args;
        args.KeyCode = qint16(vk::virtualKeyCode(*event));
        args.Shift = qint16(vk::shiftCode(event->modifiers()));
        emit KeyDown(args);
        m_lastKeyCode = args.KeyCode;
        switch (args.KeyCode) {
        case vk::VkSpace:
            redraw(vk::StatePressed, false);
            handled = true;
            break;
        case vk::VkLeft:
        case vk::VkUp:
            focusNextPrevChild(false);
            handled = true;
            break;
        case vk::VkRight:
        case vk::VkDown:
            focusNextPrevChild(true);
            handled = true;
            break;
        default:
            break;
        }
        const QString text = event->text();
        if (!text.isEmpty()) {
            vkKeyPressEventArgs press;
            press.KeyAscii = qint16(text.at(0).unicode());
            emit KeyPress(press);
        }
    });
    // Keys the button does not use go on to the dialog (Return, Escape ...).
    event->setAccepted(handled);
}

void vkButton::keyReleaseEvent(QKeyEvent *event)
{
    if (event->isAutoRepeat()) {
        event->accept(); // a held key repeats its press only
        return;
    }
    bool handled = false;
    guarded("KeyUp", [&] {
        vkKeyEventArgs args;
        args.KeyCode = qint16(vk::virtualKeyCode(*event));
        args.Shift = qint16(vk::shiftCode(event->modifiers()));
        emit KeyUp(args);
        if (m_lastKeyCode != vk::VkSpace || args.KeyCode != vk::VkSpace)
            return;
        handled = true;
        if (m_checkBoxBehaviour)
            m_value = !m_value;
        redraw(vk::StateUp, false);
        repaint();
        emit Click();
    });
    event->setAccepted(handled);
}

void vkButton::focusInEvent(QFocusEvent *event)
{
    guarded("GotFocus", [this] {
        m_hasFocus = true;
        redraw(m_lastState, true);
    });
    QWidget::focusInEvent(event);
}

void vkButton::focusOutEvent(QFocusEvent *event)
{
    guarded("LostFocus", [this] {
        m_hasFocus = false;
        redraw(m_lastState, true);
    });
    QWidget::focusOutEvent(event);
}

void vkButton::leaveEvent(QEvent *)
{
    guarded("MouseOut", [this] {
        if (!m_hoverTracking)
            return;
        m_hoverTracking = false;
        m_isOver = false;
        redraw(vk::StateUp, true);
        emit MouseOut();
    });
}
