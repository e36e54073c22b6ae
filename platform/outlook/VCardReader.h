#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "platform/outlook/OutlookGlobal.h"
#include "platform/outlook/VCard.h"

namespace outlook {

// Reads the vCards of a file: versions 4.0 and 3.0 (RFC 6350, RFC 2426) and 2.1 with its
// quoted-printable values and bare parameters. Text is taken as UTF-8, or as
// Windows-1252 when it is not valid UTF-8. Each card is brought into the form of version
// 4.0 as it is read (encoded values decoded, binary values as data URIs, PREF types as
// PREF parameters, address labels on their addresses), so that writing it back gives a
// valid version 4.0 card with every property kept.
class DRC_OUTLOOK_EXPORT VCardReader
{
public:
    explicit VCardReader(const QByteArray &bytes) : m_bytes(bytes) {}

    // False when the bytes are not a vCard or a card is broken; errorString says why.
    bool read();
    const QList<VCard> &cards() const { return m_cards; }
    QString errorString() const { return m_error; }

private:
    bool fail(int line, const QString &message);

    QByteArray m_bytes;
    QList<VCard> m_cards;
    QString m_error;
};

} // namespace outlook
