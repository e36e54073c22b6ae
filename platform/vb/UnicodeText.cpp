#include "platform/vb/UnicodeText.h"

#include <QStringDecoder>

namespace vb {

QString textFromUtf8(QByteArrayView bytes)
{
    // Only a leading mark is dropped; everything else takes Qt's fast way.
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless | KeepEveryCharacter);
    return decoder.decode(bytes);
}

QString textFromUtf16(const char16_t *units, qsizetype size)
{
    // Copied unit by unit: nothing to decode, and no mark to take for one.
    return QString(reinterpret_cast<const QChar *>(units), size);
}

} // namespace vb
