#pragma once

#include <QString>
#include <QTableWidget>

namespace ui { class ImageList; }

namespace converter {

// A grid of the job editor. The editor's logic counts rows and columns from 1, with 0
// for "nothing selected"; this is the one place where they meet Qt's 0-based cells.
// Every cell can hold a text, a centred alignment, a picture of the image list and a
// whole-number item value. Cells are not edited in place; the editor places its own
// text box over a cell.
class JobGrid : public QTableWidget
{
    Q_OBJECT

public:
    explicit JobGrid(const QString &name, QWidget *parent = nullptr);

    void setImageList(ui::ImageList *images) { m_images = images; }

    // A column at the end; a hidden one takes no room.
    void addColumn(const QString &header, int width, bool hidden = false);
    void setColumnHeader(int column, const QString &header, bool centred = false);
    QString columnHeader(int column) const;
    void clearColumns();

    int rows() const { return rowCount(); }
    void setRows(int count) { setRowCount(count); }
    void clearRows() { setRowCount(0); }

    QString cellText(int row, int column) const;
    void setCellText(int row, int column, const QString &text, bool centred = false);
    int cellValue(int row, int column) const;
    void setCellValue(int row, int column, int value);
    void setCellPicture(int row, int column, const QString &key);
    QString cellPicture(int row, int column) const;

    int selectedRow() const;
    int selectedColumn() const;
    void selectCell(int row, int column);

    // The cell's rectangle in the coordinates of parent.
    QRect cellBounds(int row, int column, QWidget *parent) const;

private:
    QTableWidgetItem *cell(int row, int column);
    const QTableWidgetItem *cell(int row, int column) const;

    ui::ImageList *m_images = nullptr;
};

} // namespace converter
