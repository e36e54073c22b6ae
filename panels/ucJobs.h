#pragma once

#include <QHash>

#include "panels/PanelControl.h"

class CJob;
class QTableWidget;
class vkButton;

namespace panels {

// The job list of the window "Aufgaben": the project's jobs in a grid, with a tool strip to
// create, edit, move, delete, enable and disable them. It reads the converter's model at
// every refresh (the window's focus and resize, and after its own operations) and relays
// the buttons that change the job counts to the converter's snap-in, whose status line
// shows them.
class DRC_PANELS_EXPORT ucJobs : public PanelControl
{
    Q_OBJECT
    Q_PROPERTY(QString szImagePath MEMBER szImagePath)
    Q_PROPERTY(qint32 BackColorStart MEMBER BackColorStart)
    Q_PROPERTY(qint32 BackColorEnd MEMBER BackColorEnd)

public:
    // The grid's columns, counted from 1 as the grid's keys count them.
    enum Column { ColKey = 1, ColIndex, ColActive, ColFilter, ColSource, ColCaption, ColDest, ColTrigger, ColCheck };

    Q_INVOKABLE explicit ucJobs(QWidget *parent = nullptr);

    QString szImagePath;
    qint32 BackColorStart = 0;
    qint32 BackColorEnd = 0;

    Q_INVOKABLE void RefreshGrid();
    Q_INVOKABLE void JobNew();
    Q_INVOKABLE void JobEdit();
    Q_INVOKABLE void JobMoveDown();
    Q_INVOKABLE void JobMoveUp();
    Q_INVOKABLE void JobDelete();
    Q_INVOKABLE void SetButtons();

    QTableWidget *grid() const { return m_grid; }
    vkButton *button(const QString &name) const { return m_buttons.value(name); }
    // The row the operations work on, from 1; 0 for none.
    int currentRow() const { return m_currentRow; }

protected:
    void initPanel() override;
    void refreshPanel() override { RefreshGrid(); }
    QString focusWindowName() const override { return QStringLiteral("FRMJOBS"); }
    void resizeEvent(QResizeEvent *event) override;

private:
    vkButton *addButton(const QString &name, int left, const QString &picture, const QString &toolTip);
    void refreshAt(int row);
    void buildColumns();
    void fillRow(int row, CJob &job);
    // The current job's position in the list, read from the grid's key column; 0 for none.
    int currentJobNumber() const;
    void selectRow(int row);
    void relay(const QString &buttonName);
    void toggleActive(int row, int column);
    // Runs a button's work; a failure is shown to the user, the list stays as the model is.
    void guarded(const std::function<void()> &work);

    QWidget *m_toolStrip;
    QTableWidget *m_grid;
    QHash<QString, vkButton *> m_buttons;
    int m_currentRow = 0;
    int m_keyColumn = ColKey;
};

} // namespace panels
