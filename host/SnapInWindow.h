#pragma once

#include <QMdiSubWindow>

namespace host {

// A window of the main window's MDI area made for a snap-in's window descriptor. It
// carries the two halves of the descriptor's name: the snap-in name (before the first
// ".") and the window name (Tag, behind it), by which the host finds it again. It ends
// when it is closed.
class SnapInWindow : public QMdiSubWindow
{
    Q_OBJECT
    Q_PROPERTY(QString Tag READ tag)
    Q_PROPERTY(QString SnapInName READ snapInName)

public:
    explicit SnapInWindow(QWidget *parent = nullptr);

    QString tag() const { return m_tag; }
    QString snapInName() const { return m_snapInName; }
    // key: the descriptor's name, "<snap-in>.<window>"; a key without "." is the window name.
    void setDescriptorKey(const QString &key);
    bool belongsTo(const QString &snapInName, const QString &tag) const;

    // True once the window was closed (it is deleted at the next pass of the event loop).
    bool isClosed() const { return m_closed; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QString m_tag;
    QString m_snapInName;
    bool m_closed = false;
};

// Splits a descriptor's name at its first "." into snap-in name and window name.
void splitDescriptorKey(const QString &key, QString &snapInName, QString &windowName);

// The data window: an empty MDI child for descriptors of the type wtMDIData.
class DataWindow : public SnapInWindow
{
    Q_OBJECT

public:
    explicit DataWindow(QWidget *parent = nullptr);
};

} // namespace host
