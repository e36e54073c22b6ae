#include "platform/ado/files/LenientUtf8Decoder.h"

#include "platform/ado/files/TableFormat.h"

#include <algorithm>
#include <cstring>

namespace ado::files {

namespace {

bool isContinuation(uchar c)
{
    return (c & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at p (1 for ASCII); 0 when the bytes available
// end inside a sequence that is valid so far; -1 when the first byte starts no valid
// sequence (overlong forms and surrogates included, as in strict decoders).
int sequenceLength(const uchar *p, qsizetype available)
{
    const uchar lead = p[0];
    if (lead < 0x80)
        return 1;
    int length;
    uchar low = 0x80, high = 0xBF;   // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return -1;
    }
    for (int i = 1; i < length; ++i) {
        if (i >= available)
            return 0;
        if (i == 1 ? (p[1] < low || p[1] > high) : !isContinuation(p[i]))
            return -1;
    }
    return length;
}

} // namespace

void LenientUtf8Decoder::decode(QByteArrayView piece, QString &text)
{
    qsizetype from = 0;
    if (!m_carry.isEmpty()) {
        // The cut sequence with the bytes that complete it, or that show it to be invalid.
        QByteArray head = std::exchange(m_carry, QByteArray());
        while (from < piece.size() && head.size() < 4
               && sequenceLength(reinterpret_cast<const uchar *>(head.constData()), head.size()) == 0)
            head += piece.at(from++);
        decodeWhole(head, text);
    }
    decodeWhole(piece.sliced(from), text);
}

void LenientUtf8Decoder::decodeWhole(QByteArrayView bytes, QString &text)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype runStart = 0, i = 0, end = size;
    while (i < size) {
        // Runs of ASCII pass eight bytes at a time.
        if (i + 8 <= size) {
            quint64 word;
            std::memcpy(&word, data + i, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        if (data[i] < 0x80) {
            ++i;
            continue;
        }
        const int length = sequenceLength(data + i, size - i);
        if (length > 0) {
            ++m_multiByte;
            i += length;
            continue;
        }
        if (length == 0) {
            // Cut at the end of the piece: the next piece completes it or not.
            m_carry = QByteArray(bytes.data() + i, size - i);
            end = i;
            break;
        }
        appendValid(bytes.sliced(runStart, i - runStart), text);
        stray(char(data[i]), text);
        ++i;
        runStart = i;
    }
    appendValid(bytes.sliced(runStart, end - runStart), text);
}

void LenientUtf8Decoder::appendValid(QByteArrayView bytes, QString &text)
{
    countLines(bytes);
    if (bytes.isEmpty())
        return;
    const qsizetype had = text.size();
    text.resize(had + m_valid.requiredSpace(bytes.size()));
    const QChar *end = m_valid.appendToBuffer(text.data() + had, bytes);
    text.resize(end - text.constData());
}

void LenientUtf8Decoder::finish(QString &text)
{
    const QByteArray rest = std::exchange(m_carry, QByteArray());
    for (char byte : rest)
        stray(byte, text);
}

void LenientUtf8Decoder::stray(char byte, QString &text)
{
    ++m_stray;
    if (m_line != m_lastStrayLine) {
        m_lastStrayLine = m_line;
        ++m_strayLineCount;
        if (m_strayLines.size() < KeptStrayLines)
            m_strayLines.append(m_line);
    }
    text += fromWindows1252(QByteArrayView(&byte, 1));
}

void LenientUtf8Decoder::countLines(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    // CR LF, LF and CR each end a line: every LF counts unless a CR just before it did,
    // and every CR counts.
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    m_line += std::count(data, data + size, '\n');
    if (m_afterCr && data[0] == '\n')
        --m_line;
    for (const char *cr = static_cast<const char *>(std::memchr(data, '\r', size)); cr;
         cr = static_cast<const char *>(std::memchr(cr + 1, '\r', data + size - cr - 1))) {
        ++m_line;
        if (cr + 1 < data + size && cr[1] == '\n')
            --m_line;
    }
    m_afterCr = data[size - 1] == '\r';
}

} // namespace ado::files
