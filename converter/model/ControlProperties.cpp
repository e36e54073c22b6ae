#include "converter/model/ControlProperties.h"

#include <QObject>
#include <QVariant>

#include "platform/com/Dispatch.h"
#include "platform/vb/Conversions.h"

namespace converter {

namespace {

// A Qt property that takes a control property on a bar, a text box or a label.
struct QtProperty
{
    enum Kind { Number, Text, Flag };
    const char *name = nullptr;
    Kind kind = Number;
};

// The Qt property for the control property of the given name; none for any other. The
// model shows no windows and does not link Qt Widgets, so it knows the controls by their
// class names.
QtProperty qtPropertyOf(const QObject &control, QStringView name)
{
    auto is = [&](const char *wanted) { return name.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0; };
    if (control.inherits("QProgressBar")) {
        if (is("Min"))
            return {"minimum", QtProperty::Number};
        if (is("Max"))
            return {"maximum", QtProperty::Number};
        if (is("Value"))
            return {"value", QtProperty::Number};
    }
    if (control.inherits("QPlainTextEdit") && is("Text"))
        return {"plainText", QtProperty::Text};
    if (control.inherits("QLabel") && is("Caption"))
        return {"text", QtProperty::Text};
    if (control.isWidgetType() && is("Visible"))
        return {"visible", QtProperty::Flag};
    return {};
}

} // namespace

void setControlProperty(QObject *control, QStringView name, const vb::Variant &value)
{
    if (!control)
        return;
    const QtProperty property = qtPropertyOf(*control, name);
    switch (property.name ? property.kind : -1) {
    case QtProperty::Number:
        control->setProperty(property.name, vb::CLng(value));
        return;
    case QtProperty::Text:
        control->setProperty(property.name, vb::CStr(value));
        return;
    case QtProperty::Flag:
        control->setProperty(property.name, vb::CBool(value));
        return;
    default:
        break;
    }
    com::put(control, name, value);
}

} // namespace converter
