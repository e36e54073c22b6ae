#pragma once

#include <QStyledItemDelegate>

#include "panels/PanelsGlobal.h"

namespace panels {

// Draws a cell's text cut at the end of the last whole word that fits, followed by "...";
// with wrapping, on as many lines as the cell holds. The panels' grids show their long
// texts (descriptions, check results, log messages) this way.
class DRC_PANELS_EXPORT WordEllipsisDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit WordEllipsisDelegate(bool wrap, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The text as it is drawn on one line of width pixels.
    static QString elidedAtWord(const QString &text, const QFontMetrics &metrics, int width);

private:
    bool m_wrap;
};

} // namespace panels
