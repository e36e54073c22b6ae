#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace OvelInterface {
class ExtendableForm;
class OvelForm;
}

namespace host {

class SnapInHandler;
class SnapInWindow;

// Turns a navigator click into a snap-in window: looks up the entry's window descriptor,
// opens the window that it asks for (or brings an open one back) and raises the window
// events through which the snap-ins fill or cancel it. The events of one click share one
// cancel flag and one return message and come in a fixed order: weOnHide, then for a new
// user window its own weOnFocus, then weOnInit; for an open window weOnFocus.
class FormHandler : public QObject
{
    Q_OBJECT

public:
    FormHandler(QMdiArea *area, SnapInHandler *snapIns, QObject *parent = nullptr);

    // key: the navigator entry's key, the descriptor's name. True when a sink cancelled.
    // An entry without descriptor shows "Kein Formular hinterlegt"; "Root" opens nothing.
    // Failures are written to the debug log and answer false.
    bool TransferExplorerClick(const QString &key);
    // Announces (weOnUnLoad) and closes every open snap-in window, each once.
    void CloseAllForms();
    // The open window made for the descriptor "<snapInName>.<tag>".
    SnapInWindow *findWindow(const QString &snapInName, const QString &tag) const;

private:
    void openNew(OvelInterface::OvelForm *descriptor, const QString &key, const QString &snapInName,
                 qint32 &returnMessage, bool &cancel);
    void reactivate(SnapInWindow *window, OvelInterface::OvelForm *descriptor, const QString &snapInName,
                    qint32 &returnMessage, bool &cancel);
    void raise(int eventCode, OvelInterface::OvelForm *form, OvelInterface::ExtendableForm *extendForm,
               const QString &snapInName, qint32 &returnMessage, bool &cancel);
    void onSubWindowActivated(QMdiSubWindow *window);

    QPointer<QMdiArea> m_area;
    QPointer<SnapInHandler> m_snapIns;
    // While the host raises a click's events itself, activations raise none of their own.
    int m_explicitEvents = 0;
};

} // namespace host
