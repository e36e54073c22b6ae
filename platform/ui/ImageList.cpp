/*
 * Keeps keys and pictures in two parallel lists of equal length. Every public index is 1-based and
 * maps to list position index - 1, a lookup out of range returns an empty value, and both add and
 * clear emit changed.
 */
#include "platform/ui/ImageList.h"

#include <QFileInfo>
#include <QImageReader>

namespace ui {

ImageList::ImageList(QObject *parent)
    : QObject(parent)
{
}

int ImageList::add(const QString &key, const QPixmap &picture)
{
    // After the append, count() is the new 1-based index: the third picture added gets 3.
    if (key.isEmpty() || picture.isNull() || indexOf(key) > 0)
        return -1;
    m_keys.append(key);
    m_pictures.append(picture);
    Q_EMIT changed();
    return count();
}

int ImageList::indexOf(const QString &key) const
{
    // A linear, case-insensitive search, so "Open" and "OPEN" are one key.
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        if (m_keys.at(i).compare(key, Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    }
    return 0;
}

QString ImageList::key(int index) const
{
    return index >= 1 && index <= count() ? m_keys.at(index - 1) : QString();
}

QPixmap ImageList::picture(int index) const
{
    return index >= 1 && index <= count() ? m_pictures.at(index - 1) : QPixmap();
}

QPixmap ImageList::picture(const QString &key) const
{
    return picture(indexOf(key));
}

void ImageList::clear()
{
    m_keys.clear();
    m_pictures.clear();
    // Emits even when the list was already empty.
    Q_EMIT changed();
}

QPixmap loadPicture(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return {};
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return QPixmap::fromImage(reader.read());
}

} // namespace ui
