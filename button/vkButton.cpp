/*
 * Implements a button widget that draws itself into an offscreen QImage held in the private d
 * through renderButton, and only copies that image to the screen in paintEvent. Setters store into
 * d, re-derive colours or the caption layout where the change affects them, redraw and emit
 * PropertyChanged. Mouse and key events become the MouseDown, KeyDown and similar signals and feed
 * the click logic, which tracks hover, an armed left press and the last key. Drawing is gated by
 * redrawEnabled: show and Refresh switch it on, and hide, DisableRefresh and the destructor switch
 * it off.
 */
#include "button/vkButton.h"
#include "button/vkButton_p.h"

#include "button/AccessKey.h"
#include "button/ButtonEnums.h"
#include "button/ButtonRegion.h"
#include "button/ButtonRenderer.h"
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
        // The exception stops here and the caller carries on, so for example a mouse event is
        // still accepted.
        qWarning("vkButton::%s: %s", where, error.what());
    } catch (...) {
        qWarning("vkButton::%s: unknown error", where);
    }
}

vkMouseEventArgs mouseArgs(int button, const QMouseEvent &event)
{
    vkMouseEventArgs args;
    // Button is passed in because presses and releases report one button while moves report the
    // set held down.
    args.Button = qint16(button);
    args.Shift = qint16(vk::shiftCode(event.modifiers()));
    args.X = float(event.position().x());
    args.Y = float(event.position().y());
    return args;
}

} // namespace

vkButton::vkButton(QWidget *parent)
    : QAbstractButton(parent)
    , d(std::make_unique<vkButtonPrivate>())
{
    // Strong focus lets both Tab and clicks give focus, so Space and the arrow keys reach
    // keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true); // hover starts with a move over the button
    InitProperties();
}

vkButton::~vkButton()
{
    // redraw checks this flag, so any redraw reached while the widget is torn down returns at
    // once.
    d->redrawEnabled = false;
}


// ---- getters ----------------------------------------------------------------

int vkButton::BackColor() const
{
    return int(d->backColor);
}

int vkButton::BackOver() const
{
    return int(d->backOver);
}

int vkButton::ForeColor() const
{
    return int(d->foreColor);
}

int vkButton::ForeOver() const
{
    return int(d->foreOver);
}

int vkButton::MaskColor() const
{
    return int(d->maskColor);
}

int vkButton::ButtonType() const
{
    return d->buttonType;
}

QString vkButton::Caption() const
{
    return d->caption;
}

bool vkButton::Enabled() const
{
    return d->enabled;
}

QFont vkButton::Font() const
{
    // The font properties read and write the widget's own font; there is no separate copy.
    return font();
}

bool vkButton::FontBold() const
{
    return font().bold();
}

bool vkButton::FontItalic() const
{
    return font().italic();
}

bool vkButton::FontUnderline() const
{
    return font().underline();
}

QString vkButton::FontName() const
{
    return font().family();
}

int vkButton::ColorScheme() const
{
    return d->colorScheme;
}

bool vkButton::ShowFocusRect() const
{
    return d->showFocusRect;
}

int vkButton::MousePointer() const
{
    return d->mousePointer;
}

QPixmap vkButton::MouseIcon() const
{
    return d->mouseIcon;
}

bool vkButton::HandPointer() const
{
    return d->handPointer;
}

bool vkButton::SoftBevel() const
{
    return d->softBevel;
}

QPixmap vkButton::PictureNormal() const
{
    return d->pictureNormal;
}

QPixmap vkButton::PictureOver() const
{
    return d->pictureOver;
}

int vkButton::PicturePosition() const
{
    return d->picturePosition;
}

bool vkButton::UseMaskColor() const
{
    return d->useMaskColor;
}

bool vkButton::UseGreyscale() const
{
    return d->useGreyscale;
}

int vkButton::SpecialEffect() const
{
    return d->specialEffect;
}

bool vkButton::CheckBoxBehaviour() const
{
    return d->checkBoxBehaviour;
}

bool vkButton::Value() const
{
    return d->value;
}

bool vkButton::ambientUserMode() const
{
    return d->userMode;
}

bool vkButton::ambientDisplayAsDefault() const
{
    return d->displayAsDefault;
}

QImage vkButton::surface() const
{
    return d->surface;
}

QRegion vkButton::windowRegion() const
{
    return d->windowRegion;
}

const vk::ColorSet &vkButton::colors() const
{
    return d->colors;
}

const vk::CaptionLayout &vkButton::captionLayout() const
{
    return d->layout;
}

bool vkButton::isOver() const
{
    return d->isOver;
}

int vkButton::lastState() const
{
    return d->lastState;
}

// ---- properties -----------------------------------------------------------

void vkButton::changeColor(vk::OleColor &field, int color, vk::OleColor *designTwin, const char *name)
{
    // Order: store the value, copy it to the hover twin at design time, re-derive the colour set,
    // redraw the current state, then notify.
    field = vk::OleColor(color);
    // While a form is designed, the hover colour follows the plain one.
    if (designTwin && !d->userMode)
        *designTwin = field;
    setColors();
    redraw(d->lastState, true);
    notify(name);
}

void vkButton::setBackColor(int color)
{
    changeColor(d->backColor, color, &d->backOver, "BackColor");
}

void vkButton::setBackOver(int color)
{
    changeColor(d->backOver, color, nullptr, "BackOver");
}

void vkButton::setForeColor(int color)
{
    changeColor(d->foreColor, color, &d->foreOver, "ForeColor");
}

void vkButton::setForeOver(int color)
{
    changeColor(d->foreOver, color, nullptr, "ForeOver");
}

void vkButton::setMaskColor(int color)
{
    changeColor(d->maskColor, color, nullptr, "MaskColor");
}

void vkButton::setButtonType(int type)
{
    d->buttonType = type;
    // At design time, choosing the JavaMetal look turns the font bold; setFontBold emits no
    // PropertyChanged of its own.
    if (!d->userMode && type == vk::JavaMetal)
        setFontBold(true);
    // It also rebuilds the focus inset and the window region, both of which depend on the type.
    sizeChanged(); // a shown transparent button captures its background there
    notify("ButtonType");
}

void vkButton::setCaption(const QString &caption)
{
    d->caption = caption;
    updateAccessKey();
    // The layout is redone before the redraw, which reads d->layout.
    layoutCaption();
    redraw(vk::StateUp, true);
    notify("Caption");
}

void vkButton::setEnabled(bool enabled)
{
    // d->enabled changes before QWidget::setEnabled, so the EnabledChange that follows finds the
    // two equal and neither redraws nor notifies a second time.
    d->enabled = enabled;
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
    // setFontBold and its siblings change the font through QWidget::setFont, whose FontChange
    // event redoes the layout and redraws; they emit no PropertyChanged.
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
    // A fractional size is rounded: 8.25 points reads as 8.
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
    d->colorScheme = scheme;
    setColors();
    redraw(vk::StateUp, true);
    notify("ColorScheme");
}

void vkButton::setShowFocusRect(bool show)
{
    d->showFocusRect = show;
    redraw(d->lastState, true);
    notify("ShowFocusRect");
}

void vkButton::setMousePointer(int pointer)
{
    d->mousePointer = pointer;
    applyCursor();
    notify("MousePointer");
}

void vkButton::setMouseIcon(const QPixmap &icon)
{
    d->mouseIcon = icon;
    guarded("MouseIcon", [this] { applyCursor(); });
    notify("MouseIcon");
}

void vkButton::setHandPointer(bool hand)
{
    d->handPointer = hand;
    // Any custom icon is dropped, and the code becomes the custom one, which shows the hand, or
    // the arrow.
    d->mouseIcon = QPixmap();
    d->mousePointer = hand ? vk::PointerCustom : vk::PointerArrow;
    applyCursor();
    notify("HandPointer");
}

qint32 vkButton::hwnd() const
{
    return qint32(effectiveWinId());
}

void vkButton::setSoftBevel(bool soft)
{
    d->softBevel = soft;
    setColors();
    redraw(d->lastState, true);
    notify("SoftBevel");
}

void vkButton::setPictureNormal(const QPixmap &picture)
{
    d->pictureNormal = picture;
    measurePicture();
    layoutCaption();
    redraw(d->lastState, true);
    notify("PictureNormal");
}

void vkButton::setPictureOver(const QPixmap &picture)
{
    // Only the normal picture is measured, so a different size here leaves the layout as it is;
    // transBlt clips to both sizes.
    d->pictureOver = picture;
    if (d->isOver)
        redraw(d->lastState, true);
    notify("PictureOver");
}

void vkButton::setPicturePosition(int position)
{
    // Unlike most setters, this one notifies before laying out and redrawing.
    d->picturePosition = position;
    notify("PicturePosition");
    layoutCaption();
    redraw(d->lastState, true);
}

void vkButton::setUseMaskColor(bool use)
{
    d->useMaskColor = use;
    if (!d->pictureNormal.isNull())
        redraw(d->lastState, true);
    notify("UseMaskColor");
}

void vkButton::setUseGreyscale(bool use)
{
    d->useGreyscale = use;
    if (!d->pictureNormal.isNull())
        redraw(d->lastState, true);
    notify("UseGreyscale");
}

void vkButton::setSpecialEffect(int effect)
{
    d->specialEffect = effect;
    redraw(d->lastState, true);
    notify("SpecialEffect");
}

void vkButton::setCheckBoxBehaviour(bool on)
{
    d->checkBoxBehaviour = on;
    redraw(d->lastState, true);
    notify("CheckBoxBehaviour");
}

void vkButton::setValue(bool value)
{
    d->value = value;
    // Only a toggle button looks different when the value changes, because redraw then forces the
    // pressed state.
    if (d->checkBoxBehaviour)
        redraw(vk::StateUp, true);
    notify("Value");
}

QString vkButton::Version() const
{
    return QStringLiteral("2.0.6 B");
}

void vkButton::DisableRefresh()
{
    // Redraws stay skipped until Refresh or the next show turns them on again.
    d->redrawEnabled = false;
}

void vkButton::Refresh()
{
    // A transparent look captures its background again first; then colours and layout are rebuilt,
    // and only after that is drawing turned back on and forced.
    if (d->buttonType == vk::Transparent)
        captureBackground();
    setColors();
    layoutCaption();
    d->redrawEnabled = true;
    redraw(d->lastState, true);
}

void vkButton::setAmbientUserMode(bool userMode)
{
    d->userMode = userMode;
}

void vkButton::setAmbientDisplayAsDefault(bool isDefault)
{
    // An unchanged value costs no redraw.
    if (d->displayAsDefault == isDefault)
        return;
    d->displayAsDefault = isDefault;
    redraw(d->lastState, true);
}

QSize vkButton::sizeHint() const
{
    // A fixed default size that does not depend on caption or font.
    return QSize(75, 23);
}

// ---- drawing --------------------------------------------------------------

vk::ColorInputs vkButton::colorInputs() const
{
    vk::ColorInputs in;
    in.scheme = d->colorScheme;
    in.buttonType = d->buttonType;
    in.backColor = d->backColor;
    in.foreColor = d->foreColor;
    in.foreOver = d->foreOver;
    in.maskColor = d->maskColor;
    in.softBevel = d->softBevel;
    // The container colours come from the parent's palette and roles, or from the button's own
    // when it has no parent.
    const QWidget *container = parentWidget();
    const QWidget *source = container ? container : this;
    in.containerBack = vk::fromQColor(source->palette().color(source->backgroundRole()));
    in.containerText = vk::fromQColor(source->palette().color(source->foregroundRole()));
    return in;
}

void vkButton::setColors()
{
    d->colors = vk::ColorSet::derive(colorInputs());
}

void vkButton::measurePicture()
{
    if (d->pictureNormal.isNull()) {
        d->pictureSize = QSize();
        return;
    }
    // Measured in device-independent pixels: a 64x64 pixmap with device pixel ratio 2 counts as
    // 32x32.
    const QSizeF size = d->pictureNormal.deviceIndependentSize();
    d->pictureSize = QSize(int(std::nearbyint(size.width())), int(std::nearbyint(size.height())));
}

void vkButton::layoutCaption()
{
    vk::CaptionLayoutInputs in;
    in.width = width();
    in.height = height();
    in.caption = d->caption;
    in.font = font();
    in.picturePosition = d->picturePosition;
    in.pictureSize = d->pictureSize;
    // A picture counts when either image is set, while pictureSize comes from the normal picture
    // only.
    in.hasPicture = !d->pictureNormal.isNull() || !d->pictureOver.isNull();
    in.device = d->surface.isNull() ? nullptr : &d->surface;
    d->layout = vk::layoutCaption(in, d->layout);
}

void vkButton::updateAccessKey()
{
    QAbstractButton::setText(d->caption); // accessibility; sets Qt's own mnemonic
    const QChar key = vk::accessKeyOf(d->caption);
    // A caption without an access key clears the shortcut. With one, its Shortcut event reaches
    // event() and clicks the button.
    setShortcut(key.isNull() ? QKeySequence() : QKeySequence::mnemonic(QStringLiteral("&") + key));
}

void vkButton::redraw(int state, bool force)
{
    // This comes before the unchanged test, so a toggle that is on compares as pressed: after a
    // pressed drawing, redraw(StateUp, false) does nothing.
    if (d->checkBoxBehaviour && d->value)
        state = vk::StatePressed; // a toggle button that is on always looks pressed
    if (!force && d->caption == d->lastCaption && state == d->lastState)
        return;
    // Returning here leaves lastState and lastCaption as they were, so the next non-forced call
    // still compares against what was last drawn.
    if (height() == 0 || width() == 0 || !d->redrawEnabled || d->surface.isNull())
        return;
    d->lastState = state;
    d->lastCaption = d->caption;

    vk::ButtonDrawInput in;
    in.buttonType = d->buttonType;
    in.state = state;
    in.enabled = d->enabled;
    in.isOver = d->isOver;
    in.hasFocus = d->hasFocus;
    in.showFocusRect = d->showFocusRect;
    in.displayAsDefault = d->displayAsDefault;
    in.colorInputs = colorInputs();
    in.backOver = d->backOver;
    in.colors = d->colors;
    in.caption = d->caption;
    in.font = font();
    in.layout = d->layout;
    in.focusRect = d->focusRect;
    in.captionState = d->captionState;
    in.pictureNormal = d->pictureNormal;
    in.pictureOver = d->pictureOver;
    in.picturePosition = d->picturePosition;
    in.pictureSize = d->pictureSize;
    in.useMaskColor = d->useMaskColor;
    in.useGreyscale = d->useGreyscale;
    in.specialEffect = d->specialEffect;
    in.background = d->background;
    // renderButton returns the caption state, which is stored and handed back in the next input.
    d->captionState = vk::renderButton(d->surface, in);
    // update only schedules paintEvent, which copies the finished surface to the screen.
    update();
}

void vkButton::sizeChanged()
{
    // While a capture renders the container, the geometry work here is skipped.
    if (d->capturingBackground)
        return;
    const int w = width();
    const int h = height();
    if (w > 0 && h > 0) {
        d->surface = QImage(w, h, QImage::Format_RGB32);
        // Dots per metre come from the logical DPI, so the surface reports the widget's DPI as a
        // paint device: 96 dpi gives round(3779.5) = 3780.
        d->surface.setDotsPerMeterX(int(std::lround(logicalDpiX() / 0.0254)));
        d->surface.setDotsPerMeterY(int(std::lround(logicalDpiY() / 0.0254)));
        d->surface.fill(Qt::black);
    } else {
        d->surface = QImage();
    }

    // The focus rect is the widget rect inset by 4, by 3 for the flat looks and by 5 for KDE2,
    // which is then shifted one pixel right and down. A 75x23 button with inset 4 gets a 67x15
    // rect at (4, 4).
    int inset = 4;
    d->focusRect = rect();
    if (d->buttonType >= vk::SimpleFlat && d->buttonType <= vk::OvalFlat)
        inset = 3;
    else if (d->buttonType == vk::KDE2)
        inset = 5;
    d->focusRect.adjust(inset, inset, -inset, -inset);
    if (d->buttonType == vk::KDE2)
        d->focusRect.translate(1, 1);

    // The layout is redone after the new surface exists, so it is given that surface as its
    // device.
    layoutCaption();
    d->windowRegion = vk::buttonRegion(d->buttonType, w, h);
    // A region that covers the whole rect needs no mask, so the mask is cleared instead.
    if (d->windowRegion == QRegion(rect()))
        clearMask();
    else
        setMask(d->windowRegion);

    // What lies under a transparent button depends on its size and place.
    if (d->buttonType == vk::Transparent && isVisible())
        captureBackground();
    if (h != 0)
        redraw(vk::StateUp, true);
}

void vkButton::captureBackground()
{
    QWidget *container = parentWidget();
    if (!container || width() <= 0 || height() <= 0)
        return;
    // The flag makes paintEvent draw nothing and sizeChanged return while render runs. It is reset
    // after guarded, which catches every exception.
    d->capturingBackground = true;
    guarded("captureBackground", [&] {
        // The container's own rendering of the area, this button left out
        // (it paints nothing while the capture runs).
        QImage image(size(), QImage::Format_RGB32);
        // The fill shows wherever render draws nothing.
        image.fill(container->palette().color(container->backgroundRole()));
        container->render(&image, QPoint(), QRegion(geometry()),
                          QWidget::DrawWindowBackground | QWidget::DrawChildren);
        d->background = image;
    });
    d->capturingBackground = false;
}

void vkButton::applyCursor()
{
    QCursor cursor;
    // When cursorFor returns false, the widget falls back to the inherited cursor.
    if (vk::cursorFor(d->mousePointer, d->mouseIcon, d->handPointer, cursor))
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
            // Setting the last button to 1 lets handleClick's check pass; the event is not passed
            // on to QAbstractButton.
            d->lastMouseButton = 1;
            handleClick();
        });
        return true;
    }
    return QAbstractButton::event(event);
}

void vkButton::paintEvent(QPaintEvent *)
{
    // Nothing is drawn during a capture or before a surface exists.
    if (d->capturingBackground || d->surface.isNull())
        return;
    guarded("Paint", [this] {
        QPainter painter(this);
        painter.drawImage(0, 0, d->surface);
    });
}

void vkButton::resizeEvent(QResizeEvent *)
{
    guarded("Resize", [this] { sizeChanged(); });
}

void vkButton::showEvent(QShowEvent *)
{
    guarded("Show", [this] {
        if (d->buttonType == vk::Transparent)
            captureBackground();
        // Showing turns drawing on only after a transparent look has captured what now lies
        // beneath it.
        d->redrawEnabled = true;
        setColors();
        redraw(vk::StateUp, true);
    });
}

void vkButton::hideEvent(QHideEvent *)
{
    d->redrawEnabled = false;
}

void vkButton::changeEvent(QEvent *event)
{
    guarded("Change", [&] {
        switch (event->type()) {
        case QEvent::EnabledChange: {
            // Someone called QWidget::setEnabled directly: keep Enabled in step.
            const bool enabled = !testAttribute(Qt::WA_Disabled);
            if (enabled != d->enabled) {
                d->enabled = enabled;
                redraw(vk::StateUp, true);
                notify("Enabled");
            }
            break;
        }
        case QEvent::FontChange:
            layoutCaption();
            redraw(vk::StateUp, true);
            break;
        // The container colours come from the parent's palette, so a new palette or a new parent
        // re-derives the colour set.
        case QEvent::PaletteChange:
        case QEvent::ParentChange:
            setColors();
            redraw(d->lastState, true);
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
    // A point must lie in both the rect and the look's window region, so cut-away corners do not
    // count as over.
    return rect().contains(p) && d->windowRegion.contains(p);
}

void vkButton::handleMouseDown(vkMouseEventArgs &args)
{
    emit MouseDown(args);
    // handleClick acts only when this code is 1, and code 2 keeps the current look.
    d->lastMouseButton = args.Button;
    if (args.Button != 2)
        redraw(vk::StatePressed, false);
}

void vkButton::mousePressEvent(QMouseEvent *event)
{
    guarded("MouseDown", [&] {
        vkMouseEventArgs args = mouseArgs(vk::mouseButtonCode(event->button()), *event);
        // pressSeen stays set until every button is released; only a left press arms a click.
        d->pressSeen = true;
        if (event->button() == Qt::LeftButton)
            d->leftClickArmed = true;
        handleMouseDown(args);
    });
    event->accept();
}

void vkButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt delivers a double click's second press here instead of to mousePressEvent, so with the
    // arm cleared a double click gives one Click, from the first release.
    guarded("DblClick", [&] {
        // The second press of a double click never completes a click.
        d->leftClickArmed = false;
        // MouseDown is sent for the second press only when no press is still tracked and the last
        // button was 1.
        if (d->pressSeen || d->lastMouseButton != 1)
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
        // Only moves with no button held, or with code 1 held, change the look.
        if (args.Button != 0 && args.Button != 1)
            return;
        // Outside the shape the look returns to up; a non-forced redraw does nothing if the button
        // is already drawn up.
        if (!isMouseOver(event->position())) {
            redraw(vk::StateUp, false);
        } else if (args.Button == 0 && !d->isOver) {
            // Hover starts only when the pointer enters with no button held; hoverTracking lets
            // leaveEvent undo it.
            d->hoverTracking = true;
            d->isOver = true;
            redraw(vk::StateUp, true);
            emit MouseOver();
        } else if (args.Button == 1) {
            // isOver is raised only for this drawing, so dragging with the button held never
            // leaves hover set.
            d->isOver = true;
            redraw(vk::StatePressed, false);
            d->isOver = false;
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
        // Computed before disarming: a click needs a left release, an armed left press and a
        // release point inside the shape, and it comes after MouseUp and the up redraw.
        const bool completed = event->button() == Qt::LeftButton && d->leftClickArmed
                               && isMouseOver(event->position());
        if (event->button() == Qt::LeftButton)
            d->leftClickArmed = false;
        if (event->buttons() == Qt::NoButton)
            d->pressSeen = false;
        if (completed)
            handleClick();
    });
    event->accept();
}

void vkButton::handleClick()
{
    if (d->lastMouseButton != 1 || !d->enabled)
        return;
    if (d->checkBoxBehaviour)
        d->value = !d->value; // the user's toggle is not a change of the stored form
    redraw(vk::StateUp, true);
    // repaint paints at once, so the up look is on screen before the Click handlers run.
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
        // The key is remembered so that keyReleaseEvent can pair a Space release with a Space
        // press.
        d->lastKeyCode = args.KeyCode;
        switch (args.KeyCode) {
        case vk::VkSpace:
            redraw(vk::StatePressed, false);
            handled = true;
            break;
        case vk::VkLeft:
        case vk::VkUp:
            // Left and Up move focus to the previous widget, Right and Down to the next, as
            // Shift+Tab and Tab do.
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
            // Only the first UTF-16 unit of the text is sent.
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
        // Click needs Space on both press and release: pressing Space, then A, then releasing
        // Space leaves lastKeyCode at A, so no Click follows.
        if (d->lastKeyCode != vk::VkSpace || args.KeyCode != vk::VkSpace)
            return;
        handled = true;
        if (d->checkBoxBehaviour)
            d->value = !d->value;
        redraw(vk::StateUp, false);
        repaint();
        emit Click();
    });
    event->setAccepted(handled);
}

void vkButton::focusInEvent(QFocusEvent *event)
{
    guarded("GotFocus", [this] {
        d->hasFocus = true;
        // A forced redraw at the same state makes the drawing pick up the new hasFocus.
        redraw(d->lastState, true);
    });
    QWidget::focusInEvent(event);
}

void vkButton::focusOutEvent(QFocusEvent *event)
{
    guarded("LostFocus", [this] {
        d->hasFocus = false;
        redraw(d->lastState, true);
    });
    QWidget::focusOutEvent(event);
}

void vkButton::leaveEvent(QEvent *)
{
    guarded("MouseOut", [this] {
        // Only hover begun in mouseMoveEvent is undone, so each MouseOut pairs with a MouseOver.
        if (!d->hoverTracking)
            return;
        d->hoverTracking = false;
        d->isOver = false;
        redraw(vk::StateUp, true);
        emit MouseOut();
    });
}
