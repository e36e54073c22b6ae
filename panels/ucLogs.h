#pragma once

#include "panels/PanelControl.h"

class QTableWidget;

namespace panels {

// The event log of the window "Ereignisprotokoll": one row per entry of the converter's
// event log, with its number and its message, on alternating row colours. It rebuilds
// itself when it is shown, resized or focused; new entries do not announce themselves.
class DRC_PANELS_EXPORT ucLogs : public PanelControl
{
    Q_OBJECT
    Q_PROPERTY(qint32 BackColorStart MEMBER BackColorStart)
    Q_PROPERTY(qint32 BackColorEnd MEMBER BackColorEnd)

public:
    Q_INVOKABLE explicit ucLogs(QWidget *parent = nullptr);

    qint32 BackColorStart = 0;
    qint32 BackColorEnd = 0;

    Q_INVOKABLE void RefreshGrid();

    QTableWidget *grid() const { return m_grid; }

protected:
    void initPanel() override;
    void refreshPanel() override { RefreshGrid(); }
    QString focusWindowName() const override { return QStringLiteral("FRMLOGS"); }
    void resizeEvent(QResizeEvent *event) override;

private:
    QTableWidget *m_grid;
};

} // namespace panels
