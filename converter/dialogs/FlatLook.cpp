#include "converter/dialogs/FlatLook.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>
#include <cmath>

#include "converter/dialogs/FlatFrame_p.h"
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

bool isTextBox(const QWidget *control)
{
    return qobject_cast<const QLineEdit *>(control) || qobject_cast<const QTextEdit *>(control)
           || qobject_cast<const QPlainTextEdit *>(control);
}

// Widgets that only hold other controls: plain panels, stacks of pages, tab controls and
// group boxes. Everything else is one control, whose inner widgets (the edit field of a
// combo box, the list of an explorer bar) belong to it and get no look of their own.
bool isContainer(const QWidget *widget)
{
    const QMetaObject *kind = widget->metaObject();
    return kind == &QWidget::staticMetaObject || kind == &QFrame::staticMetaObject
           || qobject_cast<const QStackedWidget *>(widget) || qobject_cast<const QTabWidget *>(widget)
           || qobject_cast<const QGroupBox *>(widget);
}

// The pieces that Qt puts into its own widgets (a tab control's bar and page stack).
bool isQtPart(const QWidget *widget)
{
    return widget->objectName().startsWith(QLatin1String("qt_"));
}

// Whether the widget is a control that the flat look decorates. Labels and pictures are
// drawn on their container and have no frame. A page of a stack fills the stack, whose
// frame is the page's. A panel counts only when the dialog named it: an unnamed one is
// part of the layout.
bool isDecorated(const QWidget *widget)
{
    if (isQtPart(widget) || qobject_cast<const QLabel *>(widget) || qobject_cast<const FlatFrame *>(widget))
        return false;
    if (qobject_cast<const QStackedWidget *>(widget->parentWidget()))
        return false;
    return !isContainer(widget) || !widget->objectName().isEmpty();
}

class FlatLookMaker
{
public:
    explicit FlatLookMaker(QWidget *form) : m_form(form) {}

    void visitChildren(const QWidget *parent)
    {
        // A copy: the frames made on the way become children of the same parent.
        const QObjectList children = parent->children();
        for (QObject *child : children) {
            auto *widget = qobject_cast<QWidget *>(child);
            if (!widget || widget->isWindow())
                continue;
            if (isDecorated(widget))
                decorate(widget);
            if (isContainer(widget))
                visitChildren(widget);
        }
    }

private:
    void decorate(QWidget *control)
    {
        const bool textBox = isTextBox(control);
        if (isExempt(control)) {
            // A text box that keeps its own look loses its sunken border all the same.
            if (textBox)
                removeBorder(control);
            return;
        }
        if (IsFlat(control))
            return;
        if (textBox || qobject_cast<QComboBox *>(control)) {
            control->setStyle(style());
            // The frame follows the mouse: the control repaints when the mouse enters or leaves.
            control->setAttribute(Qt::WA_Hover, true);
            if (auto *area = qobject_cast<QAbstractScrollArea *>(control))
                area->setFrameShape(QFrame::StyledPanel);
        } else if (control->parentWidget()) {
            new FlatFrame(control);
        }
        control->setProperty(FlatProperty, true);
    }

    static void removeBorder(QWidget *textBox)
    {
        if (auto *line = qobject_cast<QLineEdit *>(textBox))
            line->setFrame(false);
        else if (auto *area = qobject_cast<QAbstractScrollArea *>(textBox))
            area->setFrameShape(QFrame::NoFrame);
    }

    FlatStyle *style()
    {
        if (!m_style) {
            m_style = new FlatStyle;
            m_style->setParent(m_form);
        }
        return m_style;
    }

    QWidget *m_form;
    FlatStyle *m_style = nullptr;
};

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
    FlatLookMaker(form).visitChildren(form);
}

bool IsFlat(const QWidget *control)
{
    return control && control->property(FlatProperty).toBool();
}

} // namespace converter
