/*
 * Paints item-view cells whose text is cut at a word boundary and ended with "...". The style
 * draws the cell without its text, then the delegate draws its own lines. In wrap mode, the lines
 * that fit are laid out whole and the rest goes on one last elided line. Otherwise the text is one
 * elided line.
 */
#include "panels/WordEllipsisDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

namespace panels {

WordEllipsisDelegate::WordEllipsisDelegate(bool wrap, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_wrap(wrap)
{
}

QString WordEllipsisDelegate::elidedAtWord(const QString &text, const QFontMetrics &metrics, int width)
{
    // simplified() collapses runs of whitespace and line breaks to single blanks, so the only word
    // breaks searched are single spaces.
    QString line = text.simplified();
    if (metrics.horizontalAdvance(line) <= width)
        return line;
    const QString ellipsis = QStringLiteral("...");
    // Each pass drops the last word and retries. For "alpha beta gamma", "alpha beta..." is tried
    // first, then "alpha...". If even one character plus "..." is too wide, the loop ends with an
    // empty line.
    while (!line.isEmpty()) {
        const qsizetype blank = line.lastIndexOf(u' ');
        // A single word longer than the cell is cut inside it, as nothing else fits.
        line = blank > 0 ? line.left(blank) : line.left(line.size() - 1);
        if (metrics.horizontalAdvance(line + ellipsis) <= width)
            return line + ellipsis;
    }
    // Returned even when "..." itself is wider than width.
    return ellipsis;
}

void WordEllipsisDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString text = item.text;
    // Cleared so that drawControl paints background, selection and icon but no text; the text is
    // drawn below instead.
    item.text.clear();
    QStyle *style = item.widget ? item.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);

    // The text rect is inset by 2 pixels on each side.
    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget).adjusted(2, 0, -2, 0);
    const QFontMetrics metrics(item.font);
    QStringList lines;
    if (m_wrap) {
        // Word-wrapped into the lines that fit; the last one ends in "..." when text is left.
        QTextLayout layout(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QChar::LineSeparator), item.font);
        layout.beginLayout();
        // For example, a 40-pixel area with a 13-pixel line spacing gives 3 lines; at least 1 line
        // is always allowed.
        const int maxLines = qMax(1, area.height() / metrics.lineSpacing());
        QString rest;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(area.width());
            const QString part = layout.text().mid(line.textStart(), line.textLength());
            // On the last allowed line, everything from its start is kept for elision and not laid
            // out further, so the final line can end in "...".
            if (lines.size() + 1 == maxLines) {
                rest = layout.text().mid(line.textStart());
                break;
            }
            lines.append(part.trimmed());
        }
        layout.endLayout();
        if (!rest.isEmpty())
            lines.append(elidedAtWord(QString(rest).replace(QChar::LineSeparator, u' '), metrics, area.width()));
    } else {
        lines.append(elidedAtWord(text, metrics, area.width()));
    }

    painter->save();
    painter->setFont(item.font);
    painter->setPen(item.palette.color(item.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    const int height = int(lines.size()) * metrics.lineSpacing();
    // The block of lines is centred vertically; text taller than the area starts at its top.
    int top = area.top() + qMax(0, (area.height() - height) / 2);
    for (const QString &line : lines) {
        painter->drawText(QRect(area.left(), top, area.width(), metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        top += metrics.lineSpacing();
    }
    painter->restore();
}

} // namespace panels
