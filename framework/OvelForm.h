#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "framework/FrameworkGlobal.h"
#include "platform/vb/Variant.h"

namespace OvelInterface {

// A window that a snap-in offers in the host's navigator. The host finds the descriptor by
// its Name (snap-in name, ".", window name), creates the window kind that WindowType asks
// for and hands it over with SetContentWindow; from then on the descriptor owns the window
// until it gets another one. The properties marked "stored" are kept for the snap-ins and
// read by nothing in the framework.
class DRC_FRAMEWORK_EXPORT OvelForm : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString FileName MEMBER FileName)                 // stored
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(QString SnapInName MEMBER SnapInName)
    Q_PROPERTY(QWidget *ContentWindow READ ContentWindow)
    Q_PROPERTY(QObject *ExtendedWindow READ ExtendedWindow WRITE setExtendedWindow)
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(QString Directory MEMBER Directory)               // stored
    Q_PROPERTY(QString SaveName MEMBER SaveName)                 // stored
    Q_PROPERTY(QString DirExport MEMBER DirExport)               // stored
    Q_PROPERTY(QString ConnectionString MEMBER ConnectionString) // stored
    Q_PROPERTY(QString RecordSource MEMBER RecordSource)         // the address a browser window shows
    Q_PROPERTY(QString ParentForm MEMBER ParentForm)             // stored
    Q_PROPERTY(int WindowType MEMBER WindowType)                 // an OvelWindowType; 0 at first
    Q_PROPERTY(QString IconKey MEMBER IconKey)                   // stored
    Q_PROPERTY(bool CreateToolbarButton MEMBER CreateToolbarButton) // stored
    Q_PROPERTY(QObject *RecordSet READ RecordSet WRITE setRecordSet) // stored

public:
    Q_INVOKABLE explicit OvelForm(QObject *parent = nullptr);

    QString FileName;
    QString Name;
    QString SnapInName;
    QString Caption;
    QString Directory;
    QString SaveName;
    QString DirExport;
    QString ConnectionString;
    QString RecordSource;
    QString ParentForm;
    int WindowType = 0;
    QString IconKey;
    bool CreateToolbarButton = false;

    // The live window; nullptr before the first one, after SetContentWindow(nullptr) and
    // once the window was destroyed.
    QWidget *ContentWindow() const { return m_contentWindow; }

    // The window's extension: an IFormExtension; a do-nothing one at first. Another
    // object raises error 13.
    QObject *ExtendedWindow() const { return m_extendedWindow; }
    void setExtendedWindow(QObject *extension);

    // An ado::Recordset or nullptr; another object raises error 13. Kept as a reference.
    QObject *RecordSet() const { return m_recordSet; }
    void setRecordSet(QObject *recordSet);

    // Closes the window held so far (inside its MDI sub-window, if any), keeps the new one
    // and shows it. Returns an empty value.
    Q_INVOKABLE vb::Variant SetContentWindow(QWidget *window);

private:
    QPointer<QWidget> m_contentWindow;
    QPointer<QObject> m_extendedWindow;
    QPointer<QObject> m_recordSet;
};

} // namespace OvelInterface
