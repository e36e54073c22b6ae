#include "platform/ado/files/ParadoxStructure_p.h"

#include <QFile>
#include <QSet>

namespace ado::files {

namespace {

quint16 le16(const QByteArray &bytes, int at)
{
    return quint16(quint8(bytes.at(at))) | quint16(quint8(bytes.at(at + 1))) << 8;
}

quint32 le32(const QByteArray &bytes, int at)
{
    return quint32(le16(bytes, at)) | quint32(le16(bytes, at + 2)) << 16;
}

// Offsets in the header of a table file.
constexpr int RecordSize = 0x00, HeaderSize = 0x02, FileType = 0x04, MaxTableSize = 0x05, NumRecords = 0x06,
              FirstBlock = 0x0E, NumFields = 0x21, Encryption = 0x25, FileVersion = 0x39, Encryption2 = 0x5C;
// The fixed part of the header before the field descriptions, in files of version 4 and
// later and in older ones.
constexpr int FixedHeader = 0x78, OldFixedHeader = 0x58;
// Each data block starts with the next and previous block numbers and the offset of its
// last record.
constexpr int BlockHead = 6;

} // namespace

QString paradoxStructureProblem(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("die Datei ist nicht lesbar: %1").arg(file.errorString());
    const qint64 size = file.size();
    const QByteArray head = file.read(FixedHeader);
    if (head.size() < OldFixedHeader)
        return QStringLiteral("die Datei ist kürzer als der Kopf einer Tabelle");
    const int recordSize = le16(head, RecordSize);
    const int headerSize = le16(head, HeaderSize);
    const int fileType = quint8(head.at(FileType));
    const int blockSize = quint8(head.at(MaxTableSize)) * 1024;
    const qint64 records = le32(head, NumRecords);
    const int fields = le16(head, NumFields);
    const bool newHeader = head.size() >= FixedHeader && quint8(head.at(FileVersion)) >= 5;
    // Only tables with data (with or without a key) are read here, not index files.
    if (fileType != 0 && fileType != 2)
        return QStringLiteral("die Datei ist keine Paradox-Tabelle (Dateiart %1)").arg(fileType);
    // The versions from 3.0 to 7: the library refuses others, in its own words.
    const int version = quint8(head.at(FileVersion));
    if (version < 3 || version > 12)
        return QStringLiteral("die Dateiversion %1 im Kopf ist unbekannt").arg(version);
    static const QSet<int> blockSizes{1024, 2048, 3072, 4096, 8192, 16384, 32768};
    if (!blockSizes.contains(blockSize))
        return QStringLiteral("die Blockgröße %1 im Kopf ist ungültig").arg(blockSize);
    if (recordSize <= 0 || recordSize > blockSize - BlockHead)
        return QStringLiteral("die Satzlänge %1 im Kopf ist ungültig").arg(recordSize);
    if (fields <= 0 || fields > 255
        || (newHeader ? FixedHeader : OldFixedHeader) + 2 * fields > headerSize || headerSize > size)
        return QStringLiteral("die Zahl der Felder (%1) passt nicht in den Kopf der Tabelle").arg(fields);
    // Files of version 4 and later mark the first key field as unused and keep the key in
    // the second one.
    const quint32 key = le32(head, Encryption);
    if ((key != 0 && !(newHeader && key == 0xFF00FF00u)) || (newHeader && le32(head, Encryption2) != 0))
        return QStringLiteral("die Tabelle ist verschlüsselt (mit einem Kennwort geschützt)");

    // The chain of data blocks, from the first: every block once, inside the file, with
    // the records it holds inside the file too.
    qint64 counted = 0;
    QSet<quint16> seen;
    for (quint16 block = le16(head, FirstBlock); block != 0;) {
        if (seen.contains(block))
            return QStringLiteral("die Kette der Datenblöcke kehrt zu Block %1 zurück").arg(block);
        seen.insert(block);
        const qint64 at = headerSize + qint64(block - 1) * blockSize;
        if (!file.seek(at))
            return QStringLiteral("der Datenblock %1 liegt außerhalb der Datei").arg(block);
        const QByteArray blockHead = file.read(BlockHead);
        if (blockHead.size() < BlockHead)
            return QStringLiteral("die Datei endet vor dem Datenblock %1 (sie ist abgeschnitten)").arg(block);
        const int lastRecord = qint16(le16(blockHead, 4));
        if (lastRecord < -recordSize || lastRecord % recordSize != 0 || lastRecord > blockSize - BlockHead - recordSize)
            return QStringLiteral("der Datenblock %1 ist beschädigt").arg(block);
        const qint64 used = BlockHead + lastRecord + recordSize;
        if (at + used > size)
            return QStringLiteral("die Datei endet im Datenblock %1 (sie ist abgeschnitten)").arg(block);
        counted += lastRecord / recordSize + 1;
        block = le16(blockHead, 0);
    }
    if (counted != records) {
        return QStringLiteral("die Datenblöcke enthalten %1 Sätze, der Kopf der Tabelle nennt %2")
            .arg(counted)
            .arg(records);
    }
    return QString();
}

} // namespace ado::files
