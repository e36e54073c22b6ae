/*
 * Compares two texts by German collation without regard to case; each thread builds its collator
 * once, on its first call.
 */
#include "platform/outlook/TextOrder_p.h"

#include <QCollator>

namespace outlook {

int compareTexts(const QString &a, const QString &b)
{
    thread_local const QCollator collator = [] {
        QCollator c{QLocale(QLocale::German, QLocale::Germany)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(a, b);
}

} // namespace outlook
