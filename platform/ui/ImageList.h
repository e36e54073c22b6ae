#pragma once

#include <QObject>
#include <QPixmap>
#include <QStringList>

#include "platform/ui/UiGlobal.h"

namespace ui {

// Pictures kept under unique keys, addressed by key or by 1-based index, as tool bars,
// navigators and buttons refer to them.
class DRC_UI_EXPORT ImageList : public QObject
{
    Q_OBJECT
public:
    explicit ImageList(QObject *parent = nullptr);

    // Adds under key (compared case-insensitively). Returns the new 1-based index, or -1
    // when the key is empty, already taken or the picture is null.
    int add(const QString &key, const QPixmap &picture);

    int count() const { return int(m_keys.size()); }
    int indexOf(const QString &key) const; // 1-based, 0 when absent
    QString key(int index) const;
    QPixmap picture(int index) const;
    QPixmap picture(const QString &key) const;
    void clear();

Q_SIGNALS:
    void changed();

private:
    QStringList m_keys;
    QList<QPixmap> m_pictures;
};

// Reads a picture file; a null pixmap when the file is missing or holds no picture.
DRC_UI_EXPORT QPixmap loadPicture(const QString &path);

} // namespace ui
