#include "converter/model/ControlProperties.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>

#include "platform/com/Dispatch.h"
#include "platform/vb/Conversions.h"

namespace converter {

void setControlProperty(QObject *control, QStringView name, const vb::Variant &value)
{
    if (!control)
        return;
    auto is = [&](const char *wanted) { return name.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0; };
    if (auto *bar = qobject_cast<QProgressBar *>(control)) {
        if (is("Min"))
            return bar->setMinimum(vb::CLng(value));
        if (is("Max"))
            return bar->setMaximum(vb::CLng(value));
        if (is("Value"))
            return bar->setValue(vb::CLng(value));
    }
    if (auto *box = qobject_cast<QPlainTextEdit *>(control); box && is("Text"))
        return box->setPlainText(vb::CStr(value));
    if (auto *label = qobject_cast<QLabel *>(control); label && is("Caption"))
        return label->setText(vb::CStr(value));
    if (auto *widget = qobject_cast<QWidget *>(control); widget && is("Visible"))
        return widget->setVisible(vb::CBool(value));
    com::put(control, name, value);
}

} // namespace converter
