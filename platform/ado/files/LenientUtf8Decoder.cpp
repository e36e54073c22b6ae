#include "platform/ado/files/LenientUtf8Decoder.h"

#include "platform/ado/files/TableFormat.h"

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

QString LenientUtf8Decoder::decode(QByteArrayView piece)
{
    QByteArray joined;
    QByteArrayView bytes = piece;
    if (!m_carry.isEmpty()) {
        joined = m_carry;
        joined.append(piece);
        m_carry.clear();
        bytes = joined;
    }
    QString out;
    out.reserve(bytes.size());
    const auto *data = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype runStart = 0, i = 0, lineCounted = 0;
    const auto flushRun = [&](qsizetype end) {
        if (end > runStart)
            out += QString::fromUtf8(bytes.data() + runStart, end - runStart);
    };
    while (i < size) {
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
            break;
        }
        flushRun(i);
        countLines(bytes.sliced(lineCounted, i - lineCounted));
        lineCounted = i;
        stray(char(data[i]), out);
        ++i;
        runStart = i;
    }
    const qsizetype end = m_carry.isEmpty() ? size : size - m_carry.size();
    flushRun(end);
    countLines(bytes.sliced(lineCounted, end - lineCounted));
    return out;
}

QString LenientUtf8Decoder::finish()
{
    QString out;
    const QByteArray rest = std::exchange(m_carry, QByteArray());
    for (char byte : rest)
        stray(byte, out);
    return out;
}

void LenientUtf8Decoder::stray(char byte, QString &out)
{
    ++m_stray;
    if (m_line != m_lastStrayLine) {
        m_lastStrayLine = m_line;
        ++m_strayLineCount;
        if (m_strayLines.size() < KeptStrayLines)
            m_strayLines.append(m_line);
    }
    out += fromWindows1252(QByteArrayView(&byte, 1));
}

void LenientUtf8Decoder::countLines(QByteArrayView bytes)
{
    for (char c : bytes) {
        if (c == '\n') {
            if (!m_afterCr)
                ++m_line;
            m_afterCr = false;
        } else if (c == '\r') {
            ++m_line;
            m_afterCr = true;
        } else {
            m_afterCr = false;
        }
    }
}

} // namespace ado::files
