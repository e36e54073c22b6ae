/*
 * Decodes file bytes as UTF-8 and, when the decoder reports an error, decodes them again as
 * Windows-1252, one character per byte. A leading UTF-8 byte-order mark is dropped first in both
 * cases.
 */
#include "common/TextCodec.h"

#include "platform/vb/AnsiCodePage.h"

#include <QStringDecoder>

namespace common {

bool IsValidUtf8(const QByteArray &bytes)
{
    // Stateless: no state is kept for a later call, so a sequence cut off at the end of bytes
    // counts as an error.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

QString FromWindows1252(const QByteArray &bytes)
{
    // Each byte gives exactly one character, so the text is as long as bytes.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes)
        *out++ = vb::charFromAnsi(static_cast<quint8>(byte));
    return text;
}

QString DecodeText(const QByteArray &bytes)
{
    QByteArrayView view(bytes);
    // Only the three-byte mark at the very start is dropped; a mark further in stays in the text.
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(view);
    if (!decoder.hasError())
        return text;
    // A byte-order mark before text that is no UTF-8 is still no part of the text.
    return FromWindows1252(view.toByteArray());
}

} // namespace common
