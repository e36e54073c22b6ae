#pragma once

#include <QColor>
#include <QPalette>
#include <QProxyStyle>

class QPainter;

namespace converter {

// The system colours of the flat look, taken from a control's palette.
struct FlatColors
{
    explicit FlatColors(const QPalette &palette);

    QColor hotFill() const;
    QColor droppedFill() const;

    QColor window, windowText, highlight, buttonFace, buttonShadow;
};

// A one-pixel outline along the inside of rect.
void drawFlatRing(QPainter *painter, const QRect &rect, const QColor &color);

// The style of the flattened controls of one form: every primitive it draws belongs to
// such a control, so it needs no list of them.
class FlatStyle : public QProxyStyle
{
    Q_OBJECT

public:
    FlatStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                         const QWidget *widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override;
};

} // namespace converter
