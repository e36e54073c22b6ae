/*
 * Reads and writes the memo files that hold a dBase table's long texts and bytes, in all three
 * kinds. The reader opens the file once, keeps its header block and the block size that header
 * declares, and then seeks to the block that a record points at for each memo it is asked for. The
 * writer builds a whole new file under a temporary name: first the header block, then each memo
 * padded to whole blocks while it counts the next free block. Commit writes that count into the
 * header's first four bytes, and only then does the new file take the old one's place.
 */
#include "platform/ado/files/DbaseMemo.h"

#include <QtEndian>

#include "platform/ado/files/TableFormat.h"

namespace ado::files {

namespace {

// The header takes the first 512 bytes of every kind; memos begin at the first block after it.
constexpr quint32 HeaderSize = 512;

// The number of the first block past the 512-byte header, rounded up to a whole block. For
// example, 64-byte blocks give block 8, 512-byte blocks give block 1, and 100-byte blocks give
// block 6, since blocks 0 to 5 cover 600 bytes.
quint32 firstBlock(quint32 blockSize)
{
    return (HeaderSize + blockSize - 1) / blockSize;
}

} // namespace

quint32 defaultMemoBlockSize(DbaseMemoKind kind)
{
    // FoxPro's memo blocks are 64 bytes unless a program asks for others; dBase's 512.
    return kind == DbaseMemoKind::FoxPro ? 64 : 512;
}

DbaseMemoReader::DbaseMemoReader(const QString &memoFile, DbaseMemoKind kind, const QString &tableFile)
    : m_tableFile(tableFile), m_file(memoFile), m_kind(kind)
{
    // A memo file that is missing or cannot be opened leaves m_file closed and the block size at
    // 512. isOpen tells the caller so, and read raises an error at the first memo.
    if (memoFile.isEmpty() || !m_file.open(QIODevice::ReadOnly))
        return;
    m_head = m_file.read(HeaderSize);
    // A header shorter than 22 bytes cannot hold dBase IV's block size at bytes 20-21, so the
    // default stays.
    if (m_head.size() < 22)
        return;
    const auto *h = reinterpret_cast<const uchar *>(m_head.constData());
    // FoxPro keeps its block size big-endian at bytes 6-7, and dBase IV keeps it little-endian at
    // bytes 20-21. dBase III declares none and always uses 512.
    if (kind == DbaseMemoKind::FoxPro)
        m_blockSize = qFromBigEndian<quint16>(h + 6);
    else if (kind == DbaseMemoKind::DbaseIV)
        m_blockSize = qFromLittleEndian<quint16>(h + 20);
    // A declared 0 would put every block at byte 0, so it is taken as 512.
    if (m_blockSize == 0)
        m_blockSize = 512;
}

void DbaseMemoReader::damaged(const QString &why) const
{
    raiseFileError(QStringLiteral("Die dBase-Tabelle „%1“ kann nicht gelesen werden (%2).").arg(m_tableFile, why));
}

QByteArray DbaseMemoReader::read(quint32 block)
{
    if (!m_file.isOpen()) {
        raiseFileError(QStringLiteral("Die Memodatei der dBase-Tabelle „%1“ fehlt oder ist nicht lesbar.").arg(m_tableFile));
    }
    // The byte offset is computed in 64 bits so that block times size cannot wrap. For example,
    // block 8 of 64-byte blocks starts at byte 512.
    const qint64 at = qint64(block) * m_blockSize;
    if (at >= m_file.size() || !m_file.seek(at))
        damaged(QStringLiteral("ein Memo verweist hinter das Ende der Memodatei"));
    // Both kinds put eight bytes before the data. FoxPro writes a big-endian type and then a
    // big-endian length of the data alone. dBase IV writes the mark FF FF 08 00 and then a
    // little-endian length that counts those eight bytes, which is why 8 is taken off. For
    // example, a stored 108 gives 100 bytes of text.
    if (m_kind == DbaseMemoKind::FoxPro || m_kind == DbaseMemoKind::DbaseIV) {
        const QByteArray head = m_file.read(8);
        if (head.size() != 8)
            damaged(QStringLiteral("ein Memo ist beschädigt"));
        const auto *h = reinterpret_cast<const uchar *>(head.constData());
        if (m_kind == DbaseMemoKind::DbaseIV && (h[0] != 0xFF || h[1] != 0xFF))
            damaged(QStringLiteral("ein Memo ist beschädigt"));
        const quint32 length = m_kind == DbaseMemoKind::FoxPro ? qFromBigEndian<quint32>(h + 4)
                                                               : qFromLittleEndian<quint32>(h + 4) - 8;
        // A dBase IV length under 8 wraps to a huge value, and this check refuses it like any
        // length that runs past the end of the file.
        if (qint64(length) > m_file.size() - at)
            damaged(QStringLiteral("ein Memo ist länger als die Memodatei"));
        return m_file.read(length);
    }
    // dBase III: the text runs up to its end mark.
    QByteArray value;
    // The memo is read one block at a time up to the first 0x1A, although the writer puts two. A
    // file that ends without the mark gives everything up to its end.
    for (;;) {
        const QByteArray chunk = m_file.read(m_blockSize);
        if (chunk.isEmpty())
            return value;
        const qsizetype end = chunk.indexOf('\x1A');
        if (end >= 0)
            return value + chunk.left(end);
        value += chunk;
    }
}

// The replacement file gets the memo kind's extension. dBase III always uses 512-byte blocks, and
// any other kind uses the size given, or 512 when it is 0. Memos start at the first block after
// the header.
DbaseMemoWriter::DbaseMemoWriter(const QString &memoFile, DbaseMemoKind kind, quint32 blockSize,
                                 const QByteArray &head, QFile::Permissions permissions, const QString &tableFile)
    : m_tableFile(tableFile),
      m_file(memoFile, kind == DbaseMemoKind::FoxPro ? QStringLiteral(".fpt") : QStringLiteral(".dbt")),
      m_kind(kind),
      m_blockSize(kind == DbaseMemoKind::DbaseIII || blockSize == 0 ? 512 : blockSize),
      m_nextBlock(firstBlock(m_blockSize))
{
    // This is checked before the temporary file exists, so only a memo file that did not exist
    // before gets the table's permissions.
    const bool isNew = !QFile::exists(memoFile);
    m_out.setFileName(m_file.temporaryFileName());
    if (!m_out.open(QIODevice::WriteOnly)) {
        raiseFileError(
            QStringLiteral("Die Memodatei zu „%1“ kann nicht angelegt werden: %2").arg(tableFile, m_out.errorString()));
    }
    // A memo file made anew goes with its table, and may be read by whoever may read that.
    if (isNew)
        m_out.setPermissions(permissions);
    // The old header is cut to 512 bytes and padded with zeros up to the first memo block. With
    // 64-byte blocks that is 8 blocks of 512 bytes; with 100-byte blocks it is 600 bytes.
    m_head = head.left(HeaderSize);
    m_head.resize(qsizetype(m_nextBlock) * m_blockSize, '\0');
    // Only a new header has the block size written into it; an old header keeps its own bytes,
    // except the first four, which commit overwrites.
    if (head.isEmpty()) {
        if (kind == DbaseMemoKind::FoxPro)
            qToBigEndian<quint16>(quint16(m_blockSize), m_head.data() + 6);
        else if (kind == DbaseMemoKind::DbaseIV)
            qToLittleEndian<quint16>(quint16(m_blockSize), m_head.data() + 20);
    }
    put(m_head);
}

DbaseMemoWriter::~DbaseMemoWriter() = default;

void DbaseMemoWriter::put(const QByteArray &bytes)
{
    if (m_out.write(bytes) != bytes.size()) {
        raiseFileError(
            QStringLiteral("In die Memodatei zu „%1“ kann nicht geschrieben werden: %2").arg(m_tableFile, m_out.errorString()));
    }
}

// Each memo is framed for its kind, padded to whole blocks and appended. The block it starts at is
// the number the table's record stores.
quint32 DbaseMemoWriter::write(const QByteArray &bytes, quint32 type)
{
    QByteArray data;
    switch (m_kind) {
    case DbaseMemoKind::FoxPro:
        data.resize(8);
        qToBigEndian<quint32>(type, data.data());
        qToBigEndian<quint32>(quint32(bytes.size()), data.data() + 4);
        data += bytes;
        break;
    case DbaseMemoKind::DbaseIV:
        // The length counts the eight bytes before the text; dBase IV's own files have 0x1F
        // after the text, where readers that take the length for the text's alone stop.
        data = QByteArray("\xFF\xFF\x08\x00", 4) + QByteArray(4, '\0');
        qToLittleEndian<quint32>(quint32(bytes.size() + 8), data.data() + 4);
        data += bytes + '\x1F';
        break;
    default:
        // dBase III ends a memo with two end marks.
        data = bytes + "\x1A\x1A";
        break;
    }
    // A FoxPro memo of 100 bytes becomes 108 with its head. With 64-byte blocks that takes 2
    // blocks, so it is padded to 128 bytes and the next memo starts 2 blocks later. Even an empty
    // memo takes one block.
    const qsizetype blocks = (data.size() + m_blockSize - 1) / m_blockSize;
    data.resize(blocks * m_blockSize, '\0');
    const quint32 block = m_nextBlock;
    put(data);
    m_nextBlock += quint32(blocks);
    return block;
}

void DbaseMemoWriter::commit()
{
    // The header's first four bytes hold the next free block: big-endian for FoxPro, little-endian
    // for the dBase kinds. It is written last because only now is it known.
    QByteArray next(4, '\0');
    if (m_kind == DbaseMemoKind::FoxPro)
        qToBigEndian<quint32>(m_nextBlock, next.data());
    else
        qToLittleEndian<quint32>(m_nextBlock, next.data());
    if (!m_out.seek(0)) {
        raiseFileError(QStringLiteral("In die Memodatei zu „%1“ kann nicht geschrieben werden: %2").arg(m_tableFile, m_out.errorString()));
    }
    put(next);
    m_out.close();
    // The temporary file must be closed before the replacement swaps it in for the old memo file.
    m_file.commit();
}

} // namespace ado::files
