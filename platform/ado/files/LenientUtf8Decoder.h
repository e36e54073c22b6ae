#pragma once

#include "platform/ado/AdoGlobal.h"
#include "platform/vb/UnicodeText.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringDecoder>

namespace ado::files {

// Decodes UTF-8 that may hold stray bytes of an older encoding, piece by piece: a byte
// that is no part of a valid UTF-8 sequence is taken as Windows-1252, where such bytes
// mostly come from, instead of spoiling the whole text. It counts what it met, so that
// the caller can tell a UTF-8 text with a few stray bytes (many valid sequences) from a
// Windows-1252 text (stray bytes only), and it keeps the lines where stray bytes stood.
class DRC_ADO_EXPORT LenientUtf8Decoder
{
public:
    // Appends the text of the next piece to text; a sequence cut at its end waits for the
    // next piece. Appending to the caller's buffer costs no text of its own per piece.
    void decode(QByteArrayView bytes, QString &text);
    // Appends the text of a sequence left open at the end of the input.
    void finish(QString &text);

    qint64 multiByteSequences() const { return m_multiByte; }
    qint64 strayBytes() const { return m_stray; }
    // Whether the input reads as UTF-8: it has no stray byte, or at least as many valid
    // sequences of several bytes as stray bytes.
    bool isUtf8() const { return m_stray == 0 || m_multiByte >= m_stray; }
    // The lines (counted from 1, a line ending in CR LF, LF or CR) that held stray bytes:
    // the first few of them, and how many there were.
    const QList<qint64> &strayLines() const { return m_strayLines; }
    qint64 strayLineCount() const { return m_strayLineCount; }

    static constexpr int KeptStrayLines = 10;

private:
    void decodeWhole(QByteArrayView bytes, QString &text);
    void appendValid(QByteArrayView bytes, QString &text);
    void stray(char byte, QString &text);
    void countLines(QByteArrayView bytes);

    // A file's own mark is its reader's to take off: a U+FEFF that this decoder meets is text.
    QStringDecoder m_valid{QStringDecoder::Utf8, vb::KeepEveryCharacter};
    QByteArray m_carry;
    qint64 m_multiByte = 0;
    qint64 m_stray = 0;
    qint64 m_line = 1;
    bool m_afterCr = false;
    QList<qint64> m_strayLines;
    qint64 m_strayLineCount = 0;
    qint64 m_lastStrayLine = 0;
};

} // namespace ado::files
