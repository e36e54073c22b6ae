#pragma once

#include <QString>

namespace script {

// The key a name is looked up by, for names that the engines compare without regard to
// case. Names of plain letters, digits and "_" are lowered without Qt's Unicode tables,
// which cost more than the look-up itself when the host calls a procedure for every record.
inline QString nameKey(const QString &name)
{
    QString key(name.size(), Qt::Uninitialized);
    QChar *out = key.data();
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (c >= 0x80)
            return name.toLower();
        out[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c);
    }
    return key;
}

} // namespace script
