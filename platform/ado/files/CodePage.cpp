/*
 * Builds, once for each known page number, a table of how the page's bytes and characters map, and
 * decodes and encodes texts with it. Single-byte pages use a 256-entry array from byte to
 * character and a hash back again. Multi-byte pages use the system's QStringDecoder and
 * QStringEncoder of the listed converter, with the ASCII range remapped after decoding and before
 * encoding. byNumber caches the tables behind a mutex, so every CodePage of one number shares one
 * Data. An unlisted number gives a CodePage without Data, which decode and encode must not be
 * given.
 */
#include "platform/ado/files/CodePage.h"

#include <QHash>
#include <QMutex>
#include <QStringDecoder>
#include <QStringEncoder>
#include <array>

#include "platform/vb/AnsiCodePage.h"

namespace ado::files {

namespace {

enum class Family { Windows, Dos, Mac };

struct Known
{
    int number;
    const char *converter;
    Family family;
    bool multiByte;
};

// Only 1252 has no converter name and is built from vb::charFromAnsi instead; multiByte chooses
// the converter path.
constexpr Known KnownPages[] = {
    {874, "windows-874", Family::Windows, false},    {1250, "windows-1250", Family::Windows, false},
    {1251, "windows-1251", Family::Windows, false},  {1252, nullptr, Family::Windows, false},
    {1253, "windows-1253", Family::Windows, false},  {1254, "windows-1254", Family::Windows, false},
    {1255, "windows-1255", Family::Windows, false},  {1256, "windows-1256", Family::Windows, false},
    {1257, "windows-1257", Family::Windows, false},  {932, "windows-932", Family::Windows, true},
    {936, "windows-936", Family::Windows, true},     {949, "windows-949", Family::Windows, true},
    {950, "windows-950", Family::Windows, true},     {437, "IBM437", Family::Dos, false},
    {737, "IBM737", Family::Dos, false},             {850, "IBM850", Family::Dos, false},
    {852, "IBM852", Family::Dos, false},             {857, "IBM857", Family::Dos, false},
    {860, "IBM860", Family::Dos, false},             {861, "IBM861", Family::Dos, false},
    {863, "IBM863", Family::Dos, false},             {865, "IBM865", Family::Dos, false},
    {866, "IBM866", Family::Dos, false},             {10000, "macintosh", Family::Mac, false},
    {10006, "x-mac-greek", Family::Mac, false},      {10007, "x-mac-cyrillic", Family::Mac, false},
    {10029, "x-mac-centraleurroman", Family::Mac, false},
};

const Known *known(int number)
{
    for (const Known &k : KnownPages) {
        if (k.number == number)
            return &k;
    }
    return nullptr;
}

// Resetting first keeps a lead byte left from an earlier call from joining this one, so the result
// depends on this byte alone.
QString decodedByte(QStringDecoder &decoder, quint8 byte)
{
    const char c = char(byte);
    decoder.resetState();
    return decoder.decode(QByteArrayView(&c, 1));
}

} // namespace

struct CodePage::Data
{
    Family family = Family::Windows;
    // A single-byte page: the character of every byte, and the byte of every character.
    std::array<char16_t, 256> fromByte{};
    QHash<char16_t, char> toByte;
    // A multi-byte page: its converter, and what the converter makes of the bytes of
    // ASCII (the system's converters of the IBM lineage swap 0x1A, 0x1C and 0x7F, which
    // dBase and FoxPro programs store as themselves).
    QByteArray converter;
    std::array<char16_t, 128> asciiDecoded{};
    std::array<char16_t, 128> asciiByDecoded{};

    static std::shared_ptr<const Data> make(const Known &page);
};

std::shared_ptr<const CodePage::Data> CodePage::Data::make(const Known &page)
{
    auto data = std::make_shared<Data>();
    data->family = page.family;
    if (!page.converter) {
        // The system's own Windows-1252, as every other file of it is read and written.
        for (int b = 0; b < 256; ++b)
            data->fromByte[b] = vb::charFromAnsi(quint8(b)).unicode();
    } else {
        QStringDecoder decoder(page.converter);
        // Where the system lacks the converter, the Data is null and byNumber caches that null, so
        // the page stays invalid and is not tried again.
        if (!decoder.isValid())
            return nullptr;
        if (page.multiByte) {
            data->converter = page.converter;
            for (int b = 0; b < 128; ++b) {
                const QString c = decodedByte(decoder, quint8(b));
                // A byte that does not decode to exactly one character is kept as itself.
                data->asciiDecoded[b] = c.size() == 1 ? c.at(0).unicode() : char16_t(b);
            }
            for (int b = 0; b < 128; ++b)
                data->asciiByDecoded[b] = char16_t(b);
            // asciiByDecoded inverts asciiDecoded. For example, if byte 0x1A decoded to 0x1C, then
            // asciiByDecoded[0x1C] becomes 0x1A. decode applies it after converting and encode
            // applies asciiDecoded before converting, so the ASCII bytes come back as they were
            // stored.
            for (int b = 0; b < 128; ++b) {
                if (data->asciiDecoded[b] < 128)
                    data->asciiByDecoded[data->asciiDecoded[b]] = char16_t(b);
            }
            return data;
        }
        for (int b = 0; b < 256; ++b) {
            const QString c = decodedByte(decoder, quint8(b));
            // Bytes of ASCII stand for themselves; a byte that the page leaves unassigned
            // stands for a control character or a private one, so that it is written back
            // as it was.
            if (b < 0x80)
                data->fromByte[b] = char16_t(b);
            else if (c.size() == 1 && c.at(0) != QChar::ReplacementCharacter)
                data->fromByte[b] = c.at(0).unicode();
            else
                data->fromByte[b] = b < 0xA0 ? char16_t(b) : char16_t(0xF700 + b);
        }
    }
    // The loop runs from the highest byte down, so where several bytes give one character, the
    // lowest of them is the one written for it.
    for (int b = 255; b >= 0; --b)
        data->toByte.insert(data->fromByte[b], char(b));
    return data;
}

CodePage::CodePage() : CodePage(byNumber(1252)) {}

CodePage CodePage::byNumber(int number)
{
    // The lock makes parallel callers build each page's Data once; an unlisted number is answered
    // without locking or caching.
    static QMutex mutex;
    static QHash<int, std::shared_ptr<const Data>> made;
    const Known *page = known(number);
    if (!page)
        return CodePage(number, nullptr);
    const QMutexLocker lock(&mutex);
    auto it = made.constFind(number);
    if (it == made.constEnd())
        it = made.insert(number, Data::make(*page));
    return CodePage(number, *it);
}

QString CodePage::name() const
{
    // A page without Data is named as a Windows page with its number.
    switch (d ? d->family : Family::Windows) {
    case Family::Dos: return QStringLiteral("DOS-Codepage %1").arg(m_number);
    case Family::Mac: return QStringLiteral("Mac-Codepage %1").arg(m_number);
    case Family::Windows: break;
    }
    return QStringLiteral("Windows-%1").arg(m_number);
}

QString CodePage::decode(QByteArrayView bytes) const
{
    Q_ASSERT(d);
    if (d->converter.isEmpty()) {
        QString text(bytes.size(), Qt::Uninitialized);
        QChar *out = text.data();
        for (const char b : bytes)
            *out++ = QChar(d->fromByte[quint8(b)]);
        return text;
    }
    QStringDecoder decoder(d->converter.constData());
    QString text = decoder.decode(bytes);
    for (QChar &c : text) {
        // Characters below 128 are turned back into the bytes that produced them, which undoes the
        // converter's swaps within ASCII.
        if (c.unicode() < 128)
            c = QChar(d->asciiByDecoded[c.unicode()]);
    }
    return text;
}

QByteArray CodePage::encode(QStringView text, bool *lost) const
{
    Q_ASSERT(d);
    if (lost)
        *lost = false;
    if (d->converter.isEmpty()) {
        QByteArray bytes(text.size(), Qt::Uninitialized);
        char *out = bytes.data();
        for (const QChar c : text) {
            // Every single-byte page here has ASCII as itself.
            if (c.unicode() < 0x80) {
                *out++ = char(c.unicode());
                continue;
            }
            const auto at = d->toByte.constFind(c.unicode());
            if (at != d->toByte.constEnd()) {
                *out++ = *at;
            } else {
                *out++ = '?';
                if (lost)
                    *lost = true;
            }
        }
        return bytes;
    }
    QString given = text.toString();
    for (QChar &c : given) {
        if (c.unicode() < 128)
            c = QChar(d->asciiDecoded[c.unicode()]);
    }
    QStringEncoder whole(d->converter.constData());
    QByteArray bytes = whole.encode(given);
    // The whole text is encoded at once first; only when that fails is it encoded piece by piece.
    if (!whole.hasError())
        return bytes;
    // Character by character, to find those that the page has no place for.
    bytes.clear();
    for (qsizetype i = 0; i < given.size();) {
        // A surrogate pair goes to the encoder as one piece; a high surrogate at the very end goes
        // alone.
        const qsizetype length = given.at(i).isHighSurrogate() && i + 1 < given.size() ? 2 : 1;
        // A fresh encoder for each piece keeps the error of one piece from carrying into the next.
        QStringEncoder one(d->converter.constData());
        const QByteArray piece = one.encode(QStringView(given).mid(i, length));
        if (one.hasError() || piece.isEmpty()) {
            bytes += '?';
            if (lost)
                *lost = true;
        } else {
            bytes += piece;
        }
        i += length;
    }
    return bytes;
}

} // namespace ado::files
