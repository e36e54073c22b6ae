#pragma once

#include <QByteArray>
#include <QList>

#include "platform/outlook/OutlookGlobal.h"
#include "platform/outlook/VCard.h"

namespace outlook {

// Writes cards as vCard 4.0 (RFC 6350): UTF-8, CR LF line ends, lines folded at 75 octets
// without splitting a character, parameter values quoted where they must be and caret-
// escaped (RFC 6868).
class DRC_OUTLOOK_EXPORT VCardWriter
{
public:
    static QByteArray write(const VCard &card);
    static QByteArray write(const QList<VCard> &cards);
};

} // namespace outlook
