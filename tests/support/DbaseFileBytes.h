#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QtEndian>

namespace support {

// A field of a dBase table as its descriptor gives it.
struct DbaseFieldBytes
{
    QByteArray name;
    char type;
    int width;
    int places;
    quint8 flags = 0;   // Visual FoxPro: 0x01 of the system, 0x02 holds Null, 0x04 binary
};

// A table of the dBase family with its memo file as the programs of the family write them,
// made byte by byte from the published layouts:
// - dBase III (0x03, 0x83 with memo): a header of 32 bytes, descriptors of 32 bytes, the end
//   mark 0x0D; memos in a .dbt of 512-byte blocks after a header block, each ended by two
//   0x1A, its block number as ten digits in the record.
// - dBase IV (0x8B with memo): the same table; memos in a .dbt whose header gives the block
//   size at byte 20, each behind FF FF 08 00 and its length (with those eight bytes), and
//   followed by 0x1F.
// - FoxPro 2 (0xF5 with memo): descriptors with the field's place in the record at byte 12;
//   memos in an .fpt whose header gives the next free block and (big-endian, at byte 6) the
//   block size, each behind its type (1: text) and length, both big-endian.
// - Visual FoxPro (0x30): as FoxPro 2, with field flags at byte 18 of a descriptor, the 263
//   bytes of the database it belongs to after the end mark, memo fields of four bytes (the
//   block number), and _NullFlags, a field of the system, last.
// Fields are given in the order of the table; a record is the bytes of each field as the
// program stands them there (see the helpers below).
class DbaseFileBytes
{
public:
    enum class Memo { None, DbaseIII, DbaseIV, FoxPro };

    DbaseFileBytes(quint8 version, quint8 languageDriver, Memo memo = Memo::None, quint32 blockSize = 0, quint8 tableFlags = 0)
        : m_version(version), m_languageDriver(languageDriver), m_memoKind(memo), m_tableFlags(tableFlags)
    {
        m_blockSize = blockSize ? blockSize : memo == Memo::FoxPro ? 64 : 512;
        m_memo = QByteArray(memo == Memo::DbaseIII ? 512 : ((512 + m_blockSize - 1) / m_blockSize) * m_blockSize, '\0');
        if (memo == Memo::FoxPro)
            qToBigEndian<quint16>(quint16(m_blockSize), m_memo.data() + 6);
        if (memo == Memo::DbaseIV) {
            m_memo.replace(8, 5, "TABLE");
            m_memo[18] = 0x02, m_memo[19] = 0x01;
            qToLittleEndian<quint16>(quint16(m_blockSize), m_memo.data() + 20);
        }
    }

    bool isVisualFoxPro() const { return m_version == 0x30 || m_version == 0x31 || m_version == 0x32; }

    DbaseFileBytes &field(const QByteArray &name, char type, int width, int places = 0, quint8 flags = 0)
    {
        m_fields.append({name, type, width, places, flags});
        return *this;
    }

    // A record of the fields' bytes; texts shorter than their field are filled with blanks
    // (left-justified), any other value must be as wide as its field.
    DbaseFileBytes &record(const QByteArrayList &values, bool deleted = false)
    {
        QByteArray record(deleted ? "*" : " ");
        for (qsizetype i = 0; i < m_fields.size(); ++i)
            record += values.value(i).leftJustified(m_fields.at(i).width, ' ');
        m_records.append(record);
        return *this;
    }

    // The bytes a memo field holds for a memo of that text, which goes into the memo file.
    QByteArray memo(const QByteArray &text)
    {
        const quint32 block = quint32(m_memo.size() / (m_memoKind == Memo::DbaseIII ? 512 : m_blockSize));
        QByteArray data;
        switch (m_memoKind) {
        case Memo::FoxPro:
            data.resize(8);
            qToBigEndian<quint32>(1, data.data());
            qToBigEndian<quint32>(quint32(text.size()), data.data() + 4);
            data += text;
            break;
        case Memo::DbaseIV:
            data = QByteArray("\xFF\xFF\x08\x00", 4) + QByteArray(4, '\0');
            qToLittleEndian<quint32>(quint32(text.size() + 8), data.data() + 4);
            data += text + '\x1F';
            break;
        default:
            data = text + "\x1A\x1A";
            break;
        }
        const qsizetype size = m_memoKind == Memo::DbaseIII ? 512 : m_blockSize;
        data.resize(((data.size() + size - 1) / size) * size, '\0');
        m_memo += data;
        const quint32 next = quint32(m_memo.size() / size);
        if (m_memoKind == Memo::FoxPro)
            qToBigEndian<quint32>(next, m_memo.data());
        else
            qToLittleEndian<quint32>(next, m_memo.data());
        if (isVisualFoxPro())
            return int32(qint32(block));
        return QByteArray::number(block).rightJustified(10, ' ');
    }

    QByteArray table() const
    {
        QByteArray descriptors;
        int recordSize = 1;
        for (const DbaseFieldBytes &f : m_fields) {
            QByteArray d(32, '\0');
            d.replace(0, f.name.size(), f.name);
            d[11] = f.type;
            if (isVisualFoxPro() || m_version == 0xF5)
                qToLittleEndian<quint32>(quint32(recordSize), d.data() + 12);
            d[16] = char(f.width);
            d[17] = char(f.places);
            if (isVisualFoxPro())
                d[18] = char(f.flags);
            if (m_version == 0x8B)
                d[20] = 0x01;   // dBase IV's work area
            descriptors += d;
            recordSize += f.width;
        }
        descriptors += '\x0D';
        if (isVisualFoxPro())
            descriptors += QByteArray(263, '\0');
        QByteArray head(32, '\0');
        head[0] = char(m_version);
        // FoxPro counts the year within its century, dBase from 1900.
        head[1] = char(m_version == 0xF5 || isVisualFoxPro() ? 24 : 124), head[2] = 3, head[3] = 1;
        qToLittleEndian<quint32>(quint32(m_records.size()), head.data() + 4);
        qToLittleEndian<quint16>(quint16(32 + descriptors.size()), head.data() + 8);
        qToLittleEndian<quint16>(quint16(recordSize), head.data() + 10);
        head[28] = char(m_tableFlags);
        head[29] = char(m_languageDriver);
        return head + descriptors + m_records.join() + '\x1A';
    }

    // The memo file, "" for a table without one.
    QByteArray memoFile() const { return m_memoKind == Memo::None ? QByteArray() : m_memo; }

    // Fields of bytes as Visual FoxPro writes them, little-endian.
    static QByteArray int32(qint32 value)
    {
        QByteArray b(4, '\0');
        qToLittleEndian<qint32>(value, b.data());
        return b;
    }
    // A currency: its value in ten-thousandths.
    static QByteArray currency(qint64 tenThousandths)
    {
        QByteArray b(8, '\0');
        qToLittleEndian<qint64>(tenThousandths, b.data());
        return b;
    }
    static QByteArray real(double value)
    {
        QByteArray b(8, '\0');
        qToLittleEndian<double>(value, b.data());
        return b;
    }
    // A time stamp: its Julian day and the milliseconds since its midnight; 0 and 0 for none.
    static QByteArray timeStamp(qint32 julianDay, qint32 msecs)
    {
        QByteArray b(8, '\0');
        qToLittleEndian<qint32>(julianDay, b.data());
        qToLittleEndian<qint32>(msecs, b.data() + 4);
        return b;
    }

private:
    quint8 m_version;
    quint8 m_languageDriver;
    Memo m_memoKind;
    quint8 m_tableFlags;
    quint32 m_blockSize;
    QList<DbaseFieldBytes> m_fields;
    QByteArrayList m_records;
    QByteArray m_memo;
};

// A dBase III table as another program writes it, byte by byte, each field right-justified
// to its width.
inline QByteArray dbaseTableBytes(const QList<DbaseFieldBytes> &fields, const QList<QByteArrayList> &records)
{
    DbaseFileBytes table(0x03, 0);
    for (const DbaseFieldBytes &f : fields)
        table.field(f.name, f.type, f.width, f.places);
    for (const QByteArrayList &record : records) {
        QByteArrayList values;
        for (qsizetype i = 0; i < record.size(); ++i)
            values << record.at(i).rightJustified(fields.at(i).width, ' ');
        table.record(values);
    }
    return table.table();
}

// The records of a table (without the end mark), one text each, behind its deletion mark.
inline QByteArrayList dbaseRecords(const QByteArray &table)
{
    const int start = qFromLittleEndian<quint16>(table.constData() + 8);
    const int size = qFromLittleEndian<quint16>(table.constData() + 10);
    QByteArrayList records;
    for (quint32 i = 0; i < qFromLittleEndian<quint32>(table.constData() + 4); ++i)
        records << table.mid(start + qsizetype(i) * size, size);
    return records;
}

// The table with only its records marked as deleted: as a program leaves it when every other
// record is deleted and the table packed but for those (the count says how many there are).
inline QByteArray dbaseWithoutLiveRecords(const QByteArray &table)
{
    QByteArray kept;
    quint32 deleted = 0;
    for (const QByteArray &record : dbaseRecords(table)) {
        if (record.startsWith('*'))
            kept += record, ++deleted;
    }
    QByteArray result = table.left(qFromLittleEndian<quint16>(table.constData() + 8)) + kept + '\x1A';
    qToLittleEndian<quint32>(deleted, result.data() + 4);
    return result;
}

} // namespace support
