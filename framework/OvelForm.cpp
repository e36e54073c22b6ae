#include "framework/OvelForm.h"

#include <QMdiSubWindow>
#include <QWidget>

#include "framework/IFormExtension.h"
#include "framework/NullContracts_p.h"
#include "platform/vb/Error.h"

namespace OvelInterface {

namespace {

// An MDI child lives inside a sub-window: closing only the child would leave an empty frame.
QWidget *frameOf(QWidget *window)
{
    if (auto *subWindow = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        return subWindow;
    return window;
}

} // namespace

OvelForm::OvelForm(QObject *parent)
    : QObject(parent)
    , m_extendedWindow(new NullFormExtension(this))
{
}

void OvelForm::setExtendedWindow(QObject *extension)
{
    if (extension && !qobject_cast<IFormExtension *>(extension))
        throw vb::Error(vb::TypeMismatch);
    m_extendedWindow = extension;
}

void OvelForm::setRecordSet(QObject *recordSet)
{
    // The framework does not link the data layer; the recordset class is known by name.
    if (recordSet && !recordSet->inherits("ado::Recordset"))
        throw vb::Error(vb::TypeMismatch);
    m_recordSet = recordSet;
}

vb::Variant OvelForm::SetContentWindow(QWidget *window)
{
    if (QWidget *previous = m_contentWindow; previous && previous != window)
        frameOf(previous)->close();
    m_contentWindow = window;
    if (window) {
        // Showing the frame of an MDI child makes it the active one; its activation
        // handler runs inside this call.
        window->show();
        frameOf(window)->show();
    }
    return {};
}

} // namespace OvelInterface
