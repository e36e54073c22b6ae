/*
 * A proxy style that draws text boxes and combo boxes with the flat two-ring frame, and the colour
 * and ring helpers that FlatFrame shares. FlatColors maps palette roles to the few colours used,
 * and drawFlatRing draws a one-pixel outline. pixelMetric reports a frame width of 2 so the
 * widgets leave room for both rings. For combo boxes, subControlRect and drawComplexControl both
 * place the drop-down button through dropButtonRect, so the painted button and the area that
 * reacts to clicks agree.
 */
#include "converter/dialogs/FlatStyle_p.h"

#include <QPainter>
#include <QStyleOption>
#include <QWidget>

#include "button/ColorMath.h"
#include "converter/dialogs/FlatLook.h"

namespace converter {

// The window colour is the Base role (the background of text fields), not the Window role.
FlatColors::FlatColors(const QPalette &palette)
    : window(palette.color(QPalette::Base)), windowText(palette.color(QPalette::Text)),
      highlight(palette.color(QPalette::Highlight)), buttonFace(palette.color(QPalette::Button)),
      buttonShadow(palette.color(QPalette::Dark))
{
}

namespace {

QColor blend(const QColor &c1, const QColor &c2)
{
    // Alpha 70 gives c1 about 27% weight: a channel of 0 blended over 255 gives 0*70/255 +
    // 255*185/255 = 185.
    return vk::toQColor(vk::Rgb(BlendColor(int(vk::fromQColor(c1)), int(vk::fromQColor(c2)), 70)));
}

} // namespace

QColor FlatColors::hotFill() const
{
    return blend(highlight, window);
}

QColor FlatColors::droppedFill() const
{
    // Blends the highlight in a second time over hotFill, so the tint is stronger: a channel that
    // is 185 in hotFill becomes round(185*185/255) = 134.
    return blend(highlight, hotFill());
}

void drawFlatRing(QPainter *painter, const QRect &rect, const QColor &color)
{
    // An empty or inverted rectangle draws nothing.
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    // QRect::bottom() and right() are the last pixel rows inside the rect, so all four one-pixel
    // edges stay within it; the corners are painted twice.
    painter->fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), color);
    painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), color);
    painter->fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), color);
    painter->fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), color);
}

namespace {

constexpr int FrameWidth = 2;

// A downward triangle of 5, 3 and 1 pixels around the middle of box.
void drawDropArrow(QPainter *painter, const QRect &box, const QColor &color)
{
    // For a box 17 wide starting at x 0, cx is 8, and the rows cover x 6 to 10, 7 to 9, and 8.
    const int cx = box.left() + box.width() / 2;
    const int cy = box.top() + box.height() / 2;
    painter->fillRect(QRect(cx - 2, cy - 1, 5, 1), color);
    painter->fillRect(QRect(cx - 1, cy, 3, 1), color);
    painter->fillRect(QRect(cx, cy + 1, 1, 1), color);
}

bool isHighlighted(const QStyleOption *option)
{
    // State_On also counts, so a combo box with its list open stays highlighted.
    return option->state & (QStyle::State_MouseOver | QStyle::State_HasFocus | QStyle::State_On);
}

// The two pixels around a text box: the outer ring shows the highlight, the inner one
// keeps the box's own background; a disabled box gets a shadow ring.
void drawEditFrame(QPainter *painter, const QStyleOption *option, bool fillInside)
{
    const FlatColors colors(option->palette);
    const bool enabled = option->state & QStyle::State_Enabled;
    const QRect outer = option->rect;
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    const QColor innerColor = enabled ? colors.window : colors.buttonFace;
    // The panel primitive fills the whole interior; the frame-only primitives draw just the inner
    // ring so the widget's content is left untouched.
    if (fillInside)
        painter->fillRect(inner, innerColor);
    else
        drawFlatRing(painter, inner, innerColor);
    if (!enabled)
        drawFlatRing(painter, outer, colors.buttonShadow);
    else
        drawFlatRing(painter, outer, isHighlighted(option) ? colors.highlight : colors.window);
}

// Where the drop-down button of a combo box stands inside its frame ring: on the left
// for a right-to-left box.
QRect dropButtonRect(const QRect &ring, int buttonWidth, bool onLeft)
{
    if (onLeft)
        return QRect(ring.left(), ring.top(), qMin(buttonWidth, ring.width()), ring.height());
    // With the ring spanning x 1 to 98 and a button width of 17, the button starts at 99 - 17 = 82
    // and ends at the ring's right edge.
    return QRect(ring.right() + 1 - buttonWidth, ring.top(), qMin(buttonWidth, ring.width()), ring.height());
}

} // namespace

FlatStyle::FlatStyle() = default;

int FlatStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_DefaultFrameWidth:
    case PM_ComboBoxFrameWidth:
        // Two pixels: the inner ring plus the outer highlight ring.
        return FrameWidth;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

void FlatStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                              const QWidget *widget) const
{
    switch (element) {
    case PE_PanelLineEdit:
        drawEditFrame(painter, option, true);
        return;
    case PE_FrameLineEdit:
    case PE_Frame:
        drawEditFrame(painter, option, false);
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

QRect FlatStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                                const QWidget *widget) const
{
    if (control != CC_ComboBox)
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    const QRect ring = option->rect.adjusted(1, 1, -1, -1);
    // The button is as wide as a scroll bar of the base style.
    const int buttonWidth = QProxyStyle::pixelMetric(PM_ScrollBarExtent, option, widget);
    const bool onLeft = option->direction == Qt::RightToLeft;
    const QRect button = dropButtonRect(ring, buttonWidth, onLeft);
    switch (subControl) {
    case SC_ComboBoxArrow:
        return button;
    case SC_ComboBoxEditField: {
        // The edit field sits 2 pixels in from the ring's sides and 1 from its top and bottom, and
        // stops 2 pixels short of the button.
        QRect field = ring.adjusted(2, 1, -2, -1);
        if (onLeft)
            field.setLeft(button.right() + 2);
        else
            field.setRight(button.left() - 2);
        return field;
    }
    case SC_ComboBoxFrame:
        return option->rect;
    default:
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    }
}

void FlatStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                   const QWidget *widget) const
{
    if (control != CC_ComboBox) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const FlatColors colors(option->palette);
    const bool enabled = option->state & State_Enabled;
    const bool dropped = option->state & State_On;
    const bool highlighted = isHighlighted(option);
    const QRect outer = option->rect;
    const QRect ring = outer.adjusted(1, 1, -1, -1);
    const int buttonWidth = QProxyStyle::pixelMetric(PM_ScrollBarExtent, option, widget);
    const bool onLeft = option->direction == Qt::RightToLeft;

    // The painter state is restored on both return paths.
    painter->save();
    if (!enabled) {
        painter->fillRect(ring, colors.buttonFace);
        drawFlatRing(painter, outer, colors.buttonShadow);
        // A disabled box gets no button fill or separator, only a shadow-coloured arrow in a box
        // inset one more pixel.
        const QRect button = dropButtonRect(ring.adjusted(1, 1, -1, -1), buttonWidth, onLeft);
        drawDropArrow(painter, button, colors.buttonShadow);
        painter->restore();
        return;
    }
    painter->fillRect(ring, colors.window);
    drawFlatRing(painter, outer, highlighted ? colors.highlight : colors.window);
    const QRect button = dropButtonRect(ring, buttonWidth, onLeft);
    // An open list wins over the hover or focus tint, which wins over the plain button face.
    const QColor fill = dropped ? colors.droppedFill() : highlighted ? colors.hotFill() : colors.buttonFace;
    painter->fillRect(button, fill);
    // The separator is the button's edge column facing the text: its left edge when the button is
    // on the right, and the column just past its right edge when it is on the left.
    const int separator = onLeft ? button.right() + 1 : button.left();
    const int towardsText = onLeft ? separator + 1 : separator - 1;
    const int lineHeight = qMax(0, button.height() - 1);
    painter->fillRect(QRect(separator, button.top(), 1, lineHeight), highlighted ? colors.highlight : colors.window);
    // A window-coloured column one pixel further toward the text sets the button off from the
    // field.
    painter->fillRect(QRect(towardsText, button.top(), 1, lineHeight), colors.window);
    drawDropArrow(painter, button, colors.windowText);
    painter->restore();
}

} // namespace converter
