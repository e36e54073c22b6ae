#pragma once

#include <QPointer>

#include "host/SnapInWindow.h"

namespace OvelInterface {
class ExtendableForm;
struct AddControlEventArgs;
struct ToolbarClickedEventArgs;
}

namespace host {

class SnapInHandler;

// The user window of descriptors of the type wtUserForm: an MDI child with an extension
// point, through which a snap-in places one of its controls in it (AddControl) and
// relays the clicks of that control's buttons (ToolbarClicked). The control hears the
// window's own events through ExtendForm()->EventSource(): weOnFocus when the window
// becomes the active one, wceOnResize when it changes its size.
class UserWindow : public SnapInWindow
{
    Q_OBJECT
    Q_PROPERTY(OvelInterface::ExtendableForm *ExtendForm READ ExtendForm)
    Q_MOC_INCLUDE("framework/ExtendableForm.h")

public:
    explicit UserWindow(SnapInHandler *snapIns, QWidget *parent = nullptr);

    OvelInterface::ExtendableForm *ExtendForm() const { return m_extendForm; }
    QWidget *container() const { return m_container; }

    // weOnFocus on the window's own event source, for the descriptor that the host holds
    // as the active one (whichever was clicked last) and its snap-in name. A sink's
    // failure is written to the debug log.
    void raiseFocusEvent();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void addControl(OvelInterface::AddControlEventArgs &args);
    void toolbarClicked(OvelInterface::ToolbarClickedEventArgs &args);
    void raiseResize();

    QPointer<SnapInHandler> m_snapIns;
    QWidget *m_container;
    OvelInterface::ExtendableForm *m_extendForm;
};

} // namespace host
