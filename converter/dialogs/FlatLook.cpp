#include "converter/dialogs/FlatLook.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <cmath>

#include "converter/dialogs/FlatStyle_p.h"

namespace converter {
namespace {

constexpr char FlatProperty[] = "drcFlat";

int blendChannel(int v1, int v2, int alpha)
{
    // std::rint rounds halves to the even neighbour in the default rounding mode.
    return int(std::rint(double(v1) * alpha / 255.0 + double(v2) * (255 - alpha) / 255.0));
}

bool isExempt(const QWidget *control)
{
    if (qobject_cast<const QGroupBox *>(control))
        return true;
    return control->property("Tag").toString().contains(QLatin1String("NOFLAT"), Qt::CaseInsensitive);
}

bool isEditOrCombo(const QWidget *control)
{
    if (qobject_cast<const QComboBox *>(control) || qobject_cast<const QTextEdit *>(control)
        || qobject_cast<const QPlainTextEdit *>(control))
        return true;
    // The edit field inside an editable combo box is drawn by its box.
    return qobject_cast<const QLineEdit *>(control) && !qobject_cast<const QComboBox *>(control->parentWidget());
}

} // namespace

int BlendColor(int c1, int c2, int alpha)
{
    const int red = blendChannel(c1 & 0xFF, c2 & 0xFF, alpha);
    const int green = blendChannel((c1 >> 8) & 0xFF, (c2 >> 8) & 0xFF, alpha);
    const int blue = blendChannel((c1 >> 16) & 0xFF, (c2 >> 16) & 0xFF, alpha);
    return (qBound(0, blue, 255) << 16) | (qBound(0, green, 255) << 8) | qBound(0, red, 255);
}

void MakeFlat(QWidget *form)
{
    if (!form)
        return;
    FlatStyle *style = nullptr;
    const QList<QWidget *> controls = form->findChildren<QWidget *>();
    for (QWidget *control : controls) {
        if (!isEditOrCombo(control) || isExempt(control) || IsFlat(control))
            continue;
        if (!style) {
            style = new FlatStyle;
            style->setParent(form);
        }
        control->setStyle(style);
        // The frame follows the mouse: the control repaints when the mouse enters or leaves.
        control->setAttribute(Qt::WA_Hover, true);
        if (auto *area = qobject_cast<QAbstractScrollArea *>(control))
            area->setFrameShape(QFrame::StyledPanel);
        control->setProperty(FlatProperty, true);
    }
}

bool IsFlat(const QWidget *control)
{
    return control && control->property(FlatProperty).toBool();
}

} // namespace converter
