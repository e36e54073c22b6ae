#pragma once

#include <QHash>

#include "framework/IPlugin.h"
#include "panels/PanelControl.h"
#include "platform/vb/Variant.h"

class CJob;
class QTableWidget;
class QTableWidgetItem;
class vkButton;

namespace panels {

// The job list of the window "Aufgaben": the project's jobs in a grid, with a tool strip to
// create, edit, move, delete, enable and disable them. It reads the converter's model at
// every refresh (the window's focus and resize, and after its own operations) and relays
// the buttons that change the job counts to the converter's snap-in, whose status line
// shows them. Started as a snap-in of its own (IPlugin), it takes the application's
// converter and listens to the application's events instead of a window's.
class DRC_PANELS_EXPORT ucJobs : public PanelControl, public OvelInterface::IPlugin
{
    Q_OBJECT
    Q_INTERFACES(OvelInterface::IPlugin)
    Q_PROPERTY(QString szImagePath MEMBER szImagePath)
    Q_PROPERTY(qint32 BackColorStart MEMBER BackColorStart)
    Q_PROPERTY(qint32 BackColorEnd MEMBER BackColorEnd)

public:
    // The grid's columns, counted from 1 as the grid's keys count them.
    enum Column { ColKey = 1, ColIndex, ColActive, ColFilter, ColSource, ColCaption, ColDest, ColTrigger, ColCheck };

    // Data of a cell: its item value (0 or 1) and the key of the picture it shows
    // ("OKChecked", "OKUnchecked", "Error"; none for a cell without picture).
    static constexpr int ItemValueRole = Qt::UserRole;
    static constexpr int PictureKeyRole = Qt::UserRole + 1;
    // The key of a group header row, in place of a job key.
    static inline const QString GroupKey = QStringLiteral("GROUP");
    // The grid's sort orders for DoGroup.
    enum SortOrder { OrderNone = 0, OrderAscending = 1, OrderDescending = 2 };

    Q_INVOKABLE explicit ucJobs(QWidget *parent = nullptr);

    Q_INVOKABLE void ApplicationStart(OvelInterface::Application *thisApp) override;
    Q_INVOKABLE void ApplicationEnd(OvelInterface::Application *thisApp) override;
    Q_INVOKABLE OvelInterface::Application *Application() override { return application(); }
    Q_INVOKABLE QString PlugInName() override;
    Q_INVOKABLE QString PlugInVersion() override;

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
    // Sorts the rows by up to three columns (keys "1" .. "9") in the given orders and puts a
    // header row before each group; iItems of 0 or less takes the header rows away again.
    Q_INVOKABLE void DoGroup(int iItems, const QStringList &sGroupColumns, const QList<vb::Variant> &eOrder);

    QTableWidget *grid() const { return m_grid; }
    vkButton *button(const QString &name) const { return m_buttons.value(name); }
    // The row the operations work on, from 1; 0 for none.
    int currentRow() const { return m_currentRow; }

protected:
    void initPanel() override;
    void refreshPanel() override { RefreshGrid(); }
    QString focusWindowName() const override { return QStringLiteral("FRMJOBS"); }
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    vkButton *addButton(const QString &name, int left, const QString &picture, const QString &toolTip);
    void refreshAt(int row);
    void buildColumns();
    void fillRow(int row, CJob &job);
    // The colours alternate by the rows' numbers as shown (from 1), group rows not counted.
    void colourRow(int gridRow, int number);
    // The current job's position in the list, read from the grid's key column; 0 for none.
    int currentJobNumber() const;
    void selectRow(int row);
    void relay(const QString &buttonName);
    void toggleCheck(int column);
    void ungroup();
    void addGroupRow(int depth, int column, const QTableWidgetItem *sample);
    // Every row's cells, taken out of the grid, which is left without rows.
    QList<QList<QTableWidgetItem *>> takeRows();
    void appendRow(const QList<QTableWidgetItem *> &items);
    // The rows' widths follow what they show: texts that fit are not cut, an empty column
    // takes no more room than its header.
    void fitColumns();
    // Runs a button's work; a failure is shown to the user, the list stays as the model is.
    void guarded(const std::function<void()> &work);

    QWidget *m_toolStrip;
    QTableWidget *m_grid;
    QHash<QString, vkButton *> m_buttons;
    int m_currentRow = 0;
    int m_keyColumn = ColKey;
};

} // namespace panels
