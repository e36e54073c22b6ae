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
};

// A dBase III table as another program writes it, byte by byte: the header, a descriptor of
// 32 bytes per field, the records (each behind its deletion mark, every field right-justified
// to its width) and the end mark.
inline QByteArray dbaseTableBytes(const QList<DbaseFieldBytes> &fields, const QList<QByteArrayList> &records)
{
    QByteArray descriptors;
    int recordSize = 1;
    for (const DbaseFieldBytes &f : fields) {
        QByteArray d(32, '\0');
        d.replace(0, f.name.size(), f.name);
        d[11] = f.type;
        d[16] = char(f.width);
        d[17] = char(f.places);
        descriptors += d;
        recordSize += f.width;
    }
    descriptors += '\x0D';
    QByteArray head(32, '\0');
    head[0] = 0x03;
    head[1] = char(124), head[2] = 3, head[3] = 1;
    qToLittleEndian<quint32>(quint32(records.size()), head.data() + 4);
    qToLittleEndian<quint16>(quint16(32 + descriptors.size()), head.data() + 8);
    qToLittleEndian<quint16>(quint16(recordSize), head.data() + 10);
    QByteArray bytes = head + descriptors;
    for (const QByteArrayList &record : records) {
        bytes += ' ';
        for (qsizetype i = 0; i < record.size(); ++i)
            bytes += record.at(i).rightJustified(fields.at(i).width, ' ');
    }
    return bytes + '\x1A';
}

} // namespace support
