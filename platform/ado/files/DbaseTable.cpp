/*
 * Reads and writes the table files of the dBase family. The reader checks the 32-byte header and
 * turns each field descriptor into a column, a place in the record and, for Visual FoxPro, bits of
 * _NullFlags. It opens the memo file the fields need and then gives out records one at a time,
 * either the live ones or the deleted ones. The writer lays out fields from the columns, reusing
 * the kept descriptors that still fit, and writes header, descriptors and one record per row to a
 * temporary file. Deleted records of the old file are copied back between the live ones at their
 * old places. Commit then sets the end mark, the auto-increment counters and the record count
 * before the memo file and the table replace the old ones.
 */
#include "platform/ado/files/DbaseTable.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>
#include <cmath>
#include <limits>

#include "platform/ado/FieldInfo.h"
#include "platform/ado/files/DbaseMemo.h"
#include "platform/vb/Decimal.h"

namespace ado::files {

namespace {

const QString DbaseFormatName = QStringLiteral("dBase-Tabellen");

// The widest numeric field that dBase IV, FoxPro and most other programs read (dBase III
// itself stops at 19).
constexpr int MaxNumberWidth = 20;

// Visual FoxPro counts the days of its time stamps from the Julian day 0, as QDate does.
constexpr qint64 MsecsPerDay = 86400000;

bool isMemoType(char type, bool visualFoxPro)
{
    switch (type) {
    case 'M': case 'G': case 'P': case 'W': return true;
    // dBase's binary memo; Visual FoxPro's Double.
    case 'B': return !visualFoxPro;
    default: return false;
    }
}

// The field types that a table keeps as they are when it is written anew.
bool isWritable(const DbaseField &f, bool visualFoxPro)
{
    switch (f.type) {
    case 'C': return f.length >= 1;
    case 'N': case 'F': return f.length >= 1;
    case 'L': return f.length == 1;
    case 'D': return f.length == 8;
    case 'I': return visualFoxPro && f.length == 4;
    case 'Y': case 'T': return visualFoxPro && f.length == 8;
    case 'B': return visualFoxPro ? f.length == 8 : f.length == 10;
    case 'M': case 'G': case 'P': case 'W': return f.length == 4 || f.length == 10;
    default: return false;
    }
}

// Names a field type for the refusal message, using the word for Visual FoxPro's varying fields
// and the quoted letter for any other type.
QString fieldsOfKind(char type)
{
    switch (type) {
    case 'V': return QStringLiteral("Varchar");
    case 'Q': return QStringLiteral("Varbinary");
    default: return QStringLiteral("„%1“").arg(QChar::fromLatin1(type));
    }
}

// A field of its own for a column that the table has none for, named so: a field of the
// column's type that dBase III has.
DbaseField newField(const FileColumn &c, const QByteArray &name, const CodePage &codePage, bool visualFoxPro)
{
    DbaseField d;
    d.name = codePage.decode(name);
    d.column = c.name;
    switch (c.type) {
    case adSmallInt: case adTinyInt: case adUnsignedTinyInt: case adInteger: case adUnsignedSmallInt:
        // Eleven characters hold any 32-bit integer with its sign, for example -2147483648, so
        // they also hold the smaller integer types.
        d.type = 'N', d.length = 11;
        break;
    case adBigInt: case adUnsignedInt: case adUnsignedBigInt:
        // The smallest 64-bit integer has 19 digits and its sign.
        d.type = 'N', d.length = 20;
        break;
    case adDecimal: case adNumeric: case adVarNumeric: {
        // Every digit, the point and the sign; a number wider than a numeric field stands as
        // the text of its digits.
        d.decimals = qMax(c.numericScale, 0);
        // For example, precision 10 with scale 2 gives a width of 10 + 1 + 1 = 12, an 'N' field
        // with 2 places. Precision 25 with scale 2 gives 28, which is wider than 20, so the field
        // becomes 'C' with width 28. A column without a precision counts 18 digits, which gives 19
        // at scale 0.
        d.length = qMax(c.precision > 0 ? c.precision : 18, d.decimals) + (d.decimals > 0 ? 1 : 0) + 1;
        d.type = d.length <= MaxNumberWidth && d.decimals <= 15 ? 'N' : 'C';
        if (d.type == 'C')
            d.decimals = 0;
        // Without declared digits: the longest number a run carries, 29 digits, its point and
        // its sign.
        if (c.precision >= UndeclaredDigits)
            d.length = 31;
        break;
    }
    case adSingle: case adDouble: case adCurrency:
        // Single and Double get 8 places and currency gets 4, in a width of 19.
        d.decimals = c.type == adCurrency ? 4 : 8;
        d.type = 'N', d.length = 19;
        break;
    case adBoolean:
        d.type = 'L', d.length = 1;
        break;
    case adDBDate:
        d.type = 'D', d.length = 8;
        break;
    case adDate: case adDBTimeStamp:
        // Date-times are kept as text, in the 19 characters of "yyyy-MM-dd HH:mm:ss" that
        // fieldBytes writes for them; times take the 8 characters of "HH:mm:ss".
        d.type = 'C', d.length = 19;
        break;
    case adDBTime:
        d.type = 'C', d.length = 8;
        break;
    default:
        // Texts up to 254 bytes get a 'C' field of their declared size. Long texts, binary columns
        // and columns without a size go to the memo file.
        if (c.definedSize > 0 && c.definedSize <= 254 && c.type != adLongVarWChar && c.type != adLongVarChar
            && !isBinaryType(c.type)) {
            d.type = 'C', d.length = c.definedSize;
        } else {
            // Visual FoxPro points into its memo file with four bytes, the others with the ten
            // digits of a block number.
            d.type = 'M', d.length = visualFoxPro ? 4 : 10;
        }
        break;
    }
    // The descriptor holds the name at byte 0, zero-padded to byte 10, the type letter at 11, the
    // width at 16 and the places at 17. Every other byte stays zero, so the field has no flags and
    // no displacement.
    d.descriptor = QByteArray(32, '\0');
    d.descriptor.replace(0, name.size(), name);
    d.descriptor[11] = d.type;
    d.descriptor[16] = char(d.length);
    d.descriptor[17] = char(d.decimals);
    return d;
}

// A time stamp as Visual FoxPro keeps it: its Julian day and the milliseconds of that day.
QByteArray timeStampBytes(const QDateTime &at)
{
    QByteArray bytes(8, '\0');
    // For example, 2000-01-01 is Julian day 2451545; the second half holds the milliseconds since
    // midnight.
    qToLittleEndian<qint32>(qint32(at.date().toJulianDay()), bytes.data());
    qToLittleEndian<qint32>(qint32(at.time().msecsSinceStartOfDay()), bytes.data() + 4);
    return bytes;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Reading

void DbaseTableReader::damaged(const QString &why) const
{
    raiseFileError(QStringLiteral("Die dBase-Tabelle „%1“ kann nicht gelesen werden (%2).").arg(m_fileName, why));
}

DbaseTableReader::DbaseTableReader(const QString &fileName) : m_fileName(fileName), m_file(fileName)
{
    // Every failure in the constructor raises an error at once, so a constructed reader always has
    // a valid header and at least one visible field.
    if (!m_file.open(QIODevice::ReadOnly)) {
        const QString why = unreadableReason(fileName);
        damaged(why.isEmpty() ? QStringLiteral("die Datei fehlt oder ist nicht lesbar") : why);
    }
    m_format.head = m_file.read(32);
    if (m_format.head.size() < 32)
        damaged(QStringLiteral("die Datei ist zu kurz"));
    const auto *h = reinterpret_cast<const uchar *>(m_format.head.constData());
    const quint8 version = h[0];
    // The record count, header size and record size stand at bytes 4, 8 and 10, all little-endian.
    m_count = qFromLittleEndian<quint32>(h + 4);
    const int headerSize = qFromLittleEndian<quint16>(h + 8);
    m_recordSize = qFromLittleEndian<quint16>(h + 10);
    if (isDbaseLevel7(version))
        damaged(QStringLiteral("sie ist eine Tabelle von dBase 7 (Stufe 7), deren Format nicht gelesen wird"));
    if (!isReadableDbaseVersion(version))
        damaged(QStringLiteral("keine dBase-Datei"));
    // A header size under 33 cannot hold the 32 header bytes and the end mark of the descriptors.
    if (headerSize < 33 || m_recordSize < 1 || headerSize > m_file.size())
        damaged(QStringLiteral("der Kopf der Tabelle ist beschädigt"));
    if (qint64(headerSize) + qint64(m_count) * m_recordSize > m_file.size() + 1)
        damaged(QStringLiteral("die Datei ist kürzer als ihre Sätze"));

    // Byte 29 is the language driver, and one that declares nothing means 1252. A code page the
    // system cannot convert is read with the default CodePage, which the message names as
    // Windows-1252, and m_refusal then bars writing the table.
    const int declared = codePageOfLanguageDriver(h[29]);
    m_format.codePageNumber = declared == 0 ? 1252 : declared;
    m_format.codePage = CodePage::byNumber(m_format.codePageNumber);
    if (!m_format.codePage.isValid()) {
        m_problems << QStringLiteral("Die dBase-Tabelle „%1“ gibt die Codepage %2 an, die das System nicht kennt; ihre "
                                     "Texte werden als Windows-1252 gelesen.")
                          .arg(fileName)
                          .arg(m_format.codePageNumber);
        m_refusal = QStringLiteral("Die dBase-Tabelle „%1“ kann nicht geschrieben werden: ihre Codepage %2 kennt das "
                                   "System nicht.")
                        .arg(fileName)
                        .arg(m_format.codePageNumber);
        m_format.codePage = CodePage();
    }

    const bool visualFoxPro = m_format.isVisualFoxPro();
    const QByteArray descriptors = m_file.read(headerSize - 32);
    // Byte 0 of every record is the deletion mark, so fields start at offset 1. bit counts the
    // _NullFlags bits in field order.
    int offset = 1;
    int bit = 0;
    bool hasMemo = false;
    qsizetype at = 0;
    QStringList names;
    // The loop stops at the 0x0D end mark, or where less than a whole descriptor remains.
    for (; at + 32 <= descriptors.size() && descriptors.at(at) != '\x0D'; at += 32) {
        DbaseField described;
        described.descriptor = descriptors.mid(at, 32);
        const QByteArray &d = described.descriptor;
        Field field;
        field.type = d.at(11);
        field.offset = offset;
        field.length = quint8(d.at(16));
        field.decimals = quint8(d.at(17));
        // FoxPro and dBase IV keep long texts' length in both bytes.
        if (field.type == 'C')
            field.length |= field.decimals << 8, field.decimals = 0;
        offset += field.length;
        // The name is the bytes up to the first zero among the first 11, decoded in the table's
        // code page.
        described.name = text(d.left(11).split('\0').first()).trimmed();
        described.type = field.type;
        described.length = field.length;
        described.decimals = field.decimals;
        described.flags = visualFoxPro ? quint8(d.at(18)) : 0;
        field.binary = described.flags & BinaryField;
        // Hidden fields stay in the format so that writing can keep them, but they get no column.
        // The one of type '0' is _NullFlags, where the Null bits are read.
        if (described.isHidden()) {
            if (field.type == '0')
                m_nullFlags = field;
            m_format.fields.append(described);
            continue;
        }
        // A Visual FoxPro varchar or varbinary takes a bit for "shorter than full" before its Null
        // bit. For example, a nullable 'V' as the first such field gets length bit 0 and Null bit
        // 1.
        if (visualFoxPro && (field.type == 'V' || field.type == 'Q'))
            field.lengthBit = bit++;
        if (described.takesNull())
            field.nullBit = bit++;
        FileColumn fileColumn;
        switch (field.type) {
        case 'N':
        case 'F':
            // Nine digits fit a 32-bit integer and eighteen fit a 64-bit one, even with a sign.
            // Wider fields, or fields with places, are exact numerics.
            if (field.decimals == 0 && field.length <= 9) {
                fileColumn.type = adInteger, fileColumn.definedSize = 4;
            } else if (field.decimals == 0 && field.length <= 18) {
                fileColumn.type = adBigInt, fileColumn.definedSize = 8;
            } else {
                // Exact, with the digits of the largest number the field holds: every place
                // but the point's.
                fileColumn.type = adNumeric;
                fileColumn.definedSize = field.length;
                fileColumn.numericScale = field.decimals;
                // For example, width 12 with 2 places gives precision 11, and width 3 with 3
                // places gives 3.
                fileColumn.precision = qMax(field.length - (field.decimals > 0 ? 1 : 0), qMax(field.decimals, 1));
            }
            break;
        case 'I': fileColumn.type = adInteger, fileColumn.definedSize = 4; break;
        // A currency: a whole number of ten-thousandths of 64 bits, every digit of it.
        case 'Y': fileColumn.type = adNumeric, fileColumn.definedSize = 8, fileColumn.precision = 19, fileColumn.numericScale = 4; break;
        case 'D': fileColumn.type = adDBDate, fileColumn.definedSize = 6; break;
        case 'T': fileColumn.type = adDBTimeStamp, fileColumn.definedSize = 16; break;
        case 'L': fileColumn.type = adBoolean, fileColumn.definedSize = 2; break;
        case 'M':
            // A memo that Visual FoxPro keeps as its bytes, whatever the code page, is bytes.
            fileColumn.type = field.binary ? adLongVarBinary : adLongVarWChar, fileColumn.definedSize = 0;
            hasMemo = true;
            break;
        case 'B':
            if (visualFoxPro) {
                fileColumn.type = adDouble, fileColumn.definedSize = 8;
                break;
            }
            Q_FALLTHROUGH();
        case 'G': case 'P': case 'W': fileColumn.type = adLongVarBinary, fileColumn.definedSize = 0; hasMemo = true; break;
        case 'Q': fileColumn.type = adVarBinary, fileColumn.definedSize = field.length; break;
        default: fileColumn.type = adVarWChar, fileColumn.definedSize = field.length; break;
        }
        // Only the first reason is kept, and an unknown code page has already taken that place.
        if (m_refusal.isEmpty() && !isWritable(described, visualFoxPro)) {
            m_refusal = QStringLiteral("Die dBase-Tabelle „%1“ kann nicht geschrieben werden: ihr Feld „%2“ ist vom Typ "
                                       "%3, den das System nur liest.")
                            .arg(fileName, described.name, fieldsOfKind(field.type));
        }
        names.append(described.name);
        m_columns.append(fileColumn);
        m_fields.append(field);
        m_format.fields.append(described);
    }
    // Every field must lie within the record, and a table with only hidden fields counts as
    // damaged.
    if (m_columns.isEmpty() || offset > m_recordSize)
        damaged(QStringLiteral("die Feldbeschreibungen sind beschädigt"));
    // tail is whatever follows the 0x0D mark in the header, for example Visual FoxPro's 263 bytes.
    if (at < descriptors.size())
        m_format.tail = descriptors.mid(at + 1);
    // Each Null or length bit needs room in _NullFlags: 9 bits need 2 bytes. Bits without a
    // _NullFlags field count as damaged too.
    if ((m_nullFlags.length > 0 || bit > 0) && m_nullFlags.length * 8 < bit)
        damaged(QStringLiteral("das Feld _NullFlags ist zu kurz"));

    // A name that stands twice is a column under a name of its own.
    const QStringList unique = uniqueColumnNames(names);
    qsizetype column = 0;
    // Hidden fields are skipped, so the count of visible fields runs in step with m_columns and
    // m_fields.
    for (DbaseField &f : m_format.fields) {
        if (f.isHidden())
            continue;
        f.column = unique.at(column);
        m_columns[column].name = f.column;
        if (f.column != f.name) {
            m_problems << QStringLiteral("Die dBase-Tabelle „%1“ hat das Feld „%2“ mehr als einmal; das weitere heißt hier "
                                         "„%3“.")
                              .arg(fileName, f.name, f.column);
        }
        ++column;
    }
    // Records are read in order from here on; nextRecord never seeks.
    m_file.seek(headerSize);

    if (hasMemo) {
        // The memo file that the version names; a table whose version names none has one of
        // dBase III beside it (or FoxPro's).
        DbaseMemoKind kind = memoKindOfVersion(version);
        QString memoFile;
        if (kind == DbaseMemoKind::None) {
            kind = DbaseMemoKind::DbaseIII;
            memoFile = existingDbaseMemoFile(fileName, kind);
            if (memoFile.isEmpty()) {
                if (QString fpt = existingDbaseMemoFile(fileName, DbaseMemoKind::FoxPro); !fpt.isEmpty()) {
                    kind = DbaseMemoKind::FoxPro;
                    memoFile = std::move(fpt);
                }
            }
        } else {
            memoFile = existingDbaseMemoFile(fileName, kind);
        }
        // The reader is built even when no memo file was found, so the table opens and only
        // reading a memo from it fails. The block size and header it found are kept for writing
        // the table anew.
        m_memo = std::make_unique<DbaseMemoReader>(memoFile, kind, fileName);
        m_format.memoKind = kind;
        m_format.memoBlockSize = m_memo->isOpen() ? m_memo->blockSize() : defaultMemoBlockSize(kind);
        m_format.memoHead = m_memo->head();
    }
}

DbaseTableReader::~DbaseTableReader() = default;

QString DbaseTableReader::text(QByteArrayView raw) const
{
    return m_format.codePage.decode(raw);
}

bool DbaseTableReader::next(QVariantList &row)
{
    return nextRecord(false, row);
}

bool DbaseTableReader::nextDeleted(QVariantList &row, quint32 &liveBefore)
{
    if (!nextRecord(true, row))
        return false;
    // liveBefore is the number of live records read before this deleted one; the writer uses it to
    // put the record back in the same place.
    liveBefore = m_live;
    return true;
}

bool DbaseTableReader::nextRecord(bool deleted, QVariantList &row)
{
    QByteArray record;
    for (;;) {
        if (m_next >= m_count)
            return false;
        record = m_file.read(m_recordSize);
        ++m_next;
        if (record.size() != m_recordSize) {
            raiseFileError(QStringLiteral("Die dBase-Tabelle „%1“ ist beschädigt: Satz %2 fehlt.").arg(m_fileName).arg(m_next));
        }
        // A '*' marks a deleted record. deletedRecords and m_live grow only as records are passed,
        // so they are complete only once the whole table has been read.
        const bool marked = record.at(0) == '*';
        if (marked)
            ++m_format.deletedRecords;
        else
            ++m_live;
        if (marked == deleted)
            break;
    }
    // m_fields and m_columns were filled together, so every column gets the value of the field at
    // the same index.
    row.resize(m_columns.size());
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        row[i] = value(record, i);
    return true;
}

QVariant DbaseTableReader::value(const QByteArray &record, qsizetype i)
{
    const Field &f = m_fields.at(i);
    // Bit b stands in byte b/8 of _NullFlags at bit b%8, counted from the low bit. For example,
    // bit 10 is bit 2 of the second byte. -1 means the field has no such bit.
    const auto flagged = [&](int bit) {
        return bit >= 0 && (quint8(record.at(m_nullFlags.offset + bit / 8)) >> (bit % 8)) & 1;
    };
    if (flagged(f.nullBit))
        return QVariant();
    const QByteArray raw = record.mid(f.offset, f.length);
    const QByteArray trimmed = raw.trimmed();
    switch (f.type) {
    case 'N':
    case 'F':
        // Asterisks stand for a number that did not fit.
        if (!trimmed.isEmpty() && !trimmed.startsWith('*'))
            return dbaseFieldNumber(trimmed, m_columns.at(i).type != adNumeric);
        return QVariant();
    case 'I':
        return QVariant::fromValue(qint64(qFromLittleEndian<qint32>(raw.constData())));
    case 'Y':
        if (m_format.isVisualFoxPro())
            return QVariant::fromValue(vb::Decimal::fromCurrencyScaled(qFromLittleEndian<qint64>(raw.constData())));
        // A 'Y' outside Visual FoxPro falls through to the text case at the end.
        break;
    case 'D': {
        const QDate date = QDate::fromString(QString::fromLatin1(trimmed), QStringLiteral("yyyyMMdd"));
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case 'T': {
        // An empty time stamp is a day 0, or blanks.
        const qint32 julian = qFromLittleEndian<qint32>(raw.constData());
        if (julian <= 0 || trimmed.isEmpty())
            return QVariant();
        // The milliseconds are clamped to one day. For example, Julian day 2451545 with 43200000
        // ms gives 2000-01-01 12:00.
        const QDateTime at = QDateTime(QDate::fromJulianDay(julian), QTime(0, 0))
                                 .addMSecs(qBound(qint64(0), qint64(qFromLittleEndian<qint32>(raw.constData() + 4)), MsecsPerDay));
        return at.isValid() ? QVariant(at) : QVariant();
    }
    case 'L':
        if (trimmed == "T" || trimmed == "t" || trimmed == "Y" || trimmed == "y")
            return true;
        if (trimmed == "F" || trimmed == "f" || trimmed == "N" || trimmed == "n")
            return false;
        return QVariant();
    case 'B':
        if (m_format.isVisualFoxPro())
            return qFromLittleEndian<double>(raw.constData());
        Q_FALLTHROUGH();
    case 'M':
    case 'G':
    case 'P':
    case 'W': {
        // Visual FoxPro's pointer is 4 binary bytes, and any other width holds the block number's
        // digits, for example "        12" for block 12. Block 0, or blanks, means no memo and
        // reads as Null.
        const quint32 block = raw.size() == 4 ? qFromLittleEndian<quint32>(raw.constData()) : trimmed.toUInt();
        if (block == 0)
            return QVariant();
        const QByteArray bytes = m_memo->read(block);
        if (f.type == 'M' && !f.binary)
            return text(bytes);
        return bytes;
    }
    case 'V':
    case 'Q': {
        // When the length bit is set, the last byte of the field tells how many bytes it holds.
        // For example, "abc" in a width of 10 has 3 in its last byte.
        const QByteArray held = flagged(f.lengthBit) && !raw.isEmpty() ? raw.left(quint8(raw.back())) : raw;
        if (f.type == 'Q')
            return held;
        return held.isEmpty() ? QVariant() : QVariant(text(held));
    }
    default:
        break;
    }
    // Trailing spaces and zero bytes are cut, so a text that ended in spaces does not read them
    // back, and a field of blanks is Null.
    QByteArray t = raw;
    while (!t.isEmpty() && (t.back() == ' ' || t.back() == '\0'))
        t.chop(1);
    return t.isEmpty() ? QVariant() : QVariant(text(t));
}

// ---------------------------------------------------------------------------------------
// Writing

DbaseTableWriter::DbaseTableWriter(const QString &fileName, const QList<FileColumn> &columns,
                                   const std::optional<DbaseFormat> &kept)
    : m_fileName(fileName), m_file(fileName, QStringLiteral(".dbf"))
{
    // dBase descriptors cannot describe more than 255 fields.
    if (columns.isEmpty() || columns.size() > 255)
        raiseFileError(QStringLiteral("Eine dBase-Tabelle hat 1 bis 255 Spalten."));
    beginLossTable(QFileInfo(fileName).completeBaseName());
    layOut(columns, kept);

    m_out.setFileName(m_file.temporaryFileName());
    if (!m_out.open(QIODevice::WriteOnly))
        raiseFileError(QStringLiteral("Die dBase-Tabelle „%1“ kann nicht angelegt werden: %2").arg(fileName, m_out.errorString()));

    QByteArray descriptors;
    for (const Field &f : std::as_const(m_fields))
        descriptors += f.field.descriptor;
    // The descriptors run in field order, followed by the end mark and the kept tail.
    descriptors += '\x0D';
    descriptors += m_format.tail;
    QByteArray &head = m_format.head;
    const QDate today = QDate::currentDate();
    // FoxPro counts the year of the last change within its century, dBase from 1900.
    head[1] = char(m_format.isFoxPro() ? today.year() % 100 : today.year() - 1900);
    head[2] = char(today.month());
    head[3] = char(today.day());
    // For example, three fields and no tail give a header of 32 + 96 + 1 = 129 bytes. The record
    // count at byte 4 is filled in at commit.
    qToLittleEndian<quint16>(quint16(32 + descriptors.size()), head.data() + 8);
    qToLittleEndian<quint16>(quint16(m_recordSize), head.data() + 10);
    write(head + descriptors);

    if (m_format.memoKind != DbaseMemoKind::None) {
        m_memo = std::make_unique<DbaseMemoWriter>(
            dbaseMemoFile(fileName, m_format.memoKind), m_format.memoKind, m_format.memoBlockSize, m_format.memoHead,
            QFile::permissions(QFile::exists(fileName) ? fileName : m_file.temporaryFileName()), fileName);
    }
    // The old file is opened a second time to copy its deleted records. Each new column takes the
    // old column of the same name, ignoring letter case, or Null where there is none. This happens
    // only when the kept format counted deleted records.
    if (kept && kept->deletedRecords > 0 && QFile::exists(fileName)) {
        m_deleted = std::make_unique<DbaseTableReader>(fileName);
        const QList<FileColumn> &old = m_deleted->columns();
        for (const FileColumn &c : columns) {
            int match = -1;
            for (qsizetype j = 0; j < old.size() && match < 0; ++j) {
                if (old.at(j).name.compare(c.name, Qt::CaseInsensitive) == 0)
                    match = int(j);
            }
            m_deletedColumns.append(match);
        }
    }
}

DbaseTableWriter::~DbaseTableWriter() = default;

void DbaseTableWriter::layOut(const QList<FileColumn> &columns, const std::optional<DbaseFormat> &kept)
{
    if (kept) {
        m_format = *kept;
    } else {
        m_format.head = QByteArray(32, '\0');
        m_format.head[0] = 0x03;
        // A new table gets version 0x03, dBase III without memo.
        m_format.head[29] = char(0x57);   // Windows ANSI
    }
    if (!m_format.codePage.isValid())
        m_format.codePage = CodePage();
    const bool visualFoxPro = m_format.isVisualFoxPro();
    // Displacements are kept where the table keeps them (Visual FoxPro, FoxPro 2), that is
    // where each field's bytes 12-15 give its place in the record.
    bool displacements = kept.has_value() && !m_format.fields.isEmpty();
    {
        int offset = 1;
        for (const DbaseField &f : std::as_const(m_format.fields)) {
            if (f.descriptor.size() != 32 || qFromLittleEndian<quint32>(f.descriptor.constData() + 12) != quint32(offset))
                displacements = false;
            offset += f.length;
        }
    }

    QSet<QByteArray> taken;
    QList<const DbaseField *> own(columns.size(), nullptr);
    // Each column takes the first visible, writable kept field whose column name matches it,
    // ignoring letter case. Those fields' names are reserved before any new name is made.
    for (qsizetype i = 0; i < columns.size(); ++i) {
        for (const DbaseField &f : std::as_const(m_format.fields)) {
            if (f.isHidden() || f.column.compare(columns.at(i).name, Qt::CaseInsensitive) != 0 || !isWritable(f, visualFoxPro))
                continue;
            own[i] = &f;
            taken.insert(f.descriptor.left(11).split('\0').first().toUpper());
            break;
        }
    }
    bool memo = false;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const FileColumn &c = columns.at(i);
        Field f;
        f.column = int(i);
        if (own.at(i)) {
            f.field = *own.at(i);
            f.field.column = c.name;
        } else {
            // A new name is encoded, upper-cased, with spaces turned into underscores and cut to
            // 10 bytes; an empty one becomes F plus the column's position. On a clash a number is
            // appended: "AMOUNT" becomes "AMOUNT_2", and "LONGNAME12" becomes "LONGNAME_2".
            QByteArray name = m_format.codePage.encode(c.name).toUpper().replace(' ', '_').left(10);
            if (name.isEmpty())
                name = "F" + QByteArray::number(i + 1);
            for (int n = 2; taken.contains(name); ++n) {
                const QByteArray number = QByteArray::number(n);
                name = name.left(10 - number.size() - 1) + '_' + number;
            }
            taken.insert(name);
            f.field = newField(c, name, m_format.codePage, visualFoxPro);
        }
        memo = memo || isMemoType(f.field.type, visualFoxPro);
        m_fields.append(f);
    }
    // The fields of the system (_NullFlags) stay at the end, with a bit for every field that
    // holds Null.
    int bits = 0;
    // Null bits go to the visible fields in their order and start at 0.
    for (Field &f : m_fields) {
        if (f.field.takesNull())
            f.nullBit = bits++;
    }
    for (const DbaseField &hidden : std::as_const(m_format.fields)) {
        if (!hidden.isHidden())
            continue;
        Field f;
        f.field = hidden;
        if (f.field.type == '0') {
            // _NullFlags grows to hold every bit, for example 2 bytes for 9 fields, and never
            // shrinks below its kept width.
            f.field.length = qMax(f.field.length, (bits + 7) / 8);
            f.field.descriptor[16] = char(f.field.length);
            m_nullFlagsField = int(m_fields.size());
        }
        m_fields.append(f);
    }
    // Only a kept format can bring a _NullFlags field, so a field that takes Null without one
    // cannot be written.
    if (bits > 0 && m_nullFlagsField < 0)
        raiseFileError(QStringLiteral("Der dBase-Tabelle „%1“ fehlt das Feld _NullFlags.").arg(m_fileName));
    // Offsets follow one another in field order, with the hidden fields last. Bytes 12-15 are
    // rewritten only when the table kept displacements.
    for (Field &f : m_fields) {
        f.offset = m_recordSize;
        if (displacements)
            qToLittleEndian<quint32>(quint32(f.offset), f.field.descriptor.data() + 12);
        m_recordSize += f.field.length;
    }

    // The format's fields are rebuilt in writing order, so advanceAutoIncrements can find
    // descriptor i at 32 + 32·i.
    m_format.fields.clear();
    for (const Field &f : std::as_const(m_fields))
        m_format.fields.append(f.field);
    // A table without memo fields loses its memo kind, so no memo file is written for it.
    if (memo && m_format.memoKind == DbaseMemoKind::None) {
        // A table that gets its first memo field: Visual FoxPro's has an .fpt and says so
        // in its flags, the others become dBase III tables with memo.
        if (visualFoxPro) {
            m_format.memoKind = DbaseMemoKind::FoxPro;
            m_format.head[28] = char(quint8(m_format.head.at(28)) | 0x02);
        } else {
            m_format.memoKind = DbaseMemoKind::DbaseIII;
            m_format.head[0] = char(0x83);
        }
        m_format.memoBlockSize = defaultMemoBlockSize(m_format.memoKind);
        m_format.memoHead.clear();
    } else if (!memo) {
        m_format.memoKind = DbaseMemoKind::None;
    }
    if (kept)
        letGoOfStaleIndex();
}

// Bit 0x01 of byte 28 says the table has a structural index. When that index file stands beside
// the table (.cdx for FoxPro, .mdx otherwise), the bit is cleared and the loss is noted, because
// the rewritten records no longer match the index. If no index file is found, the bit stays.
void DbaseTableWriter::letGoOfStaleIndex()
{
    if (!(quint8(m_format.head.at(28)) & 0x01))
        return;
    const QString index =
        existingCompanionFile(m_fileName, m_format.isFoxPro() ? QStringLiteral("cdx") : QStringLiteral("mdx"));
    if (index.isEmpty())
        return;
    m_format.head[28] = char(quint8(m_format.head.at(28)) & ~0x01);
    noteTableLoss(QStringLiteral("ihr Index „%1“ passt nicht mehr zu ihren Sätzen; die Tabelle wurde ohne ihn "
                                 "geschrieben.")
                      .arg(QFileInfo(index).fileName()));
}

void DbaseTableWriter::write(const QByteArray &bytes)
{
    if (m_out.write(bytes) != bytes.size())
        raiseFileError(QStringLiteral("In die dBase-Tabelle „%1“ kann nicht geschrieben werden: %2").arg(m_fileName, m_out.errorString()));
}

QByteArray DbaseTableWriter::textBytes(const QString &column, const QString &text)
{
    // Characters the code page lacks come back as "?", and the loss is noted unless copying is
    // quiet.
    bool lost = false;
    const QByteArray bytes = m_format.codePage.encode(text, &lost);
    if (lost && !m_quiet) {
        noteLoss(column, QStringLiteral("Zeichen, die %1 nicht kennen (außerhalb von %2), wurden als „?“ geschrieben.")
                             .arg(DbaseFormatName, m_format.codePage.name()));
    }
    return bytes;
}

QByteArray DbaseTableWriter::numberText(const QString &column, const QVariant &value, int width, int places)
{
    QByteArray text;
    vb::Decimal number;
    QString digits;
    const NumberForm form = numberOf(value, number, digits);
    if (dbaseNumberText(form, number, digits, width, places, text)) {
        // Rounding is noted when it changed the value, for example 1.2345 written as "1.23" in 2
        // places. It is also noted when digits is non-empty, that is, a Double too small for a
        // Decimal that was written as 0.
        if (form == NumberForm::Exact && !m_quiet
            && (!digits.isEmpty()
                || vb::Decimal::compare(number.rounded(places, vb::Decimal::Rounding::HalfAwayFromZero), number) != 0)) {
            noteLoss(column, QStringLiteral("die Zahl %1 wurde auf %2 Nachkommastellen gerundet, so viele, wie das "
                                            "Zahlenfeld hat.")
                                 .arg(digits.isEmpty() ? number.toString(u'.', false) : digits)
                                 .arg(places));
        }
        return text;
    }
    // Only a value that no check of a working copy met comes here: one that the file held
    // itself, or one of a column that had no field of the table.
    if (!m_quiet) {
        noteLoss(column, QStringLiteral("die Zahl %1 passt nicht in das Zahlenfeld von %2 Stellen und wurde als „*“ geschrieben.")
                             .arg(digits.isEmpty() ? number.toString(u'.', false) : digits)
                             .arg(width));
    }
    // A number that does not fit fills the width with asterisks, which the reader takes as Null.
    return QByteArray(width, '*');
}

// A value that is not an exact number, or that the bytes cannot hold, is written as zero bytes.
QByteArray DbaseTableWriter::scaledNumber(const QString &column, const QVariant &value, int places, int bytes)
{
    QByteArray field(bytes, '\0');
    qint64 scaled = 0;
    vb::Decimal number;
    QString digits;
    if (numberOf(value, number, digits) == NumberForm::Exact && dbaseScaledNumber(number, places, bytes, scaled)) {
        if (bytes == 4)
            qToLittleEndian<qint32>(qint32(scaled), field.data());
        else
            qToLittleEndian<qint64>(scaled, field.data());
        if (!m_quiet && vb::Decimal::compare(number.rounded(places, vb::Decimal::Rounding::HalfAwayFromZero), number) != 0) {
            noteLoss(column, QStringLiteral("die Zahl %1 wurde auf %2 Nachkommastellen gerundet, so viele, wie das "
                                            "Feld hat.")
                                 .arg(number.toString(u'.', false))
                                 .arg(places));
        }
    } else if (!m_quiet) {
        // As for a numeric field: only a value that no check met.
        noteLoss(column, QStringLiteral("der Wert %1 passt nicht in das Feld und wurde als 0 geschrieben.").arg(value.toString()));
    }
    return field;
}

QByteArray DbaseTableWriter::memoBytes(const Field &f, const QVariant &v)
{
    const QString &name = f.field.column;
    const bool null = !v.isValid() || v.isNull();
    QByteArray memo;
    quint32 type = 1;
    // Binary fields keep their bytes, and a text given for them is encoded in the code page.
    // FoxPro's memo type is 1 for a binary 'M' and 0 for pictures and objects.
    if (f.field.type != 'M' || (f.field.flags & BinaryField)) {
        // Pictures, objects and binary memos keep their bytes; FoxPro marks all but texts as
        // pictures.
        type = f.field.type == 'M' ? 1 : 0;
        if (!null)
            memo = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : textBytes(name, v.toString());
    } else if (!null && v.typeId() == QMetaType::QByteArray) {
        if (!m_quiet)
            noteLoss(name, QStringLiteral("binäre Daten stehen in einer dBase-Tabelle als Text ihrer Hexadezimalziffern."));
        memo = v.toByteArray().toHex();
    } else if (!null) {
        memo = textBytes(name, v.toString());
        // A dBase III memo ends at the first 0x1A, so any 0x1A inside a text is written as a
        // space.
        if (m_format.memoKind == DbaseMemoKind::DbaseIII && memo.contains('\x1A')) {
            memo.replace('\x1A', ' ');
            if (!m_quiet) {
                noteLoss(name, QStringLiteral("das Zeichen 26 (Strg+Z) beendet einen dBase-Memotext und wurde als "
                                              "Leerzeichen geschrieben."));
            }
        }
    }
    if (!null && memo.isEmpty() && !m_quiet)
        noteLoss(name, QStringLiteral("der leere Text wird aus einer dBase-Tabelle als leerer Wert (Null) gelesen."));
    // A Null or empty memo writes nothing and points at block 0, so it reads back as Null.
    const quint32 block = memo.isEmpty() ? 0 : m_memo->write(memo, type);
    if (f.field.length == 4) {
        QByteArray field(4, '\0');
        qToLittleEndian<quint32>(block, field.data());
        return field;
    }
    // Digit pointers are right-justified: block 12 in a width of 10 is eight spaces and "12".
    return block == 0 ? QByteArray(f.field.length, ' ') : QByteArray::number(block).rightJustified(f.field.length, ' ');
}

QByteArray DbaseTableWriter::fieldBytes(const Field &f, const QVariant &v, QByteArray &nullFlags)
{
    const bool null = !v.isValid() || v.isNull();
    const QString &name = f.field.column;
    const int length = f.field.length;
    const bool visualFoxPro = m_format.isVisualFoxPro();
    // nullFlags belongs to the whole record; each field that is Null sets its own bit there.
    if (null && f.nullBit >= 0)
        nullFlags[f.nullBit / 8] = char(quint8(nullFlags.at(f.nullBit / 8)) | (1 << (f.nullBit % 8)));
    switch (f.field.type) {
    case 'N':
    case 'F':
        // A Null number is written as all blanks.
        return (null ? QByteArray() : numberText(name, v, length, f.field.decimals)).rightJustified(length, ' ');
    case 'L':
        // dBase marks a logical value not given with "?", FoxPro leaves it blank.
        return null ? (m_format.isFoxPro() ? " " : "?") : (v.toBool() ? "T" : "F");
    case 'D':
        // The date is padded or cut to 8 characters; a Null date is 8 blanks.
        return null ? QByteArray(8, ' ') : v.toDate().toString(QStringLiteral("yyyyMMdd")).toLatin1().leftJustified(8, ' ', true);
    case 'I':
    case 'Y':
    case 'B': {
        // Visual FoxPro's numbers of bytes; dBase's B is a binary memo.
        if (f.field.type == 'B' && !visualFoxPro)
            break;
        if (null) {
            if (f.nullBit < 0 && !m_quiet)
                noteLoss(name, QStringLiteral("das Feld nimmt keinen leeren Wert (Null) an; er wurde als 0 geschrieben."));
            return QByteArray(length, '\0');
        }
        if (f.field.type != 'B')
            return f.field.type == 'I' ? scaledNumber(name, v, 0, 4) : scaledNumber(name, v, 4, 8);
        vb::Decimal number;
        QString digits;
        const NumberForm form = numberOf(v, number, digits);
        // A Double is stored as it is; any other value goes through its Decimal, or through its
        // digits when it is too large for one.
        const double d = v.typeId() == QMetaType::Double ? v.toDouble()
                         : form == NumberForm::Exact     ? number.toDouble()
                                                         : digits.toDouble();
        QByteArray field(8, '\0');
        qToLittleEndian<double>(d, field.data());
        return field;
    }
    case 'T': {
        if (null)
            return QByteArray(8, '\0');
        // A date becomes midnight of that day, and a text is read as an ISO date-time.
        QDateTime at = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
        if (!at.isValid() && v.typeId() == QMetaType::QString)
            at = QDateTime::fromString(v.toString(), Qt::ISODate);
        if (!at.isValid()) {
            if (!m_quiet)
                noteLoss(name, QStringLiteral("der Wert %1 ist kein Zeitpunkt und wurde leer geschrieben.").arg(v.toString()));
            return QByteArray(8, '\0');
        }
        return timeStampBytes(at);
    }
    case '0':
        return QByteArray(length, '\0');
    default:
        break;
    }
    if (isMemoType(f.field.type, visualFoxPro))
        return memoBytes(f, v);

    // A text field.
    QByteArray field;
    if (!null) {
        vb::Decimal number;
        QString shown;
        // Bools, texts and byte arrays are kept out, so they are written as text even when they
        // read as numbers.
        const bool isNumber = v.typeId() != QMetaType::Bool && v.typeId() != QMetaType::QString
                              && v.typeId() != QMetaType::QByteArray && numberOf(v, number, shown) == NumberForm::Exact;
        if (v.typeId() == QMetaType::QDateTime) {
            field = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
        } else if (v.typeId() == QMetaType::QTime) {
            field = v.toTime().toString(QStringLiteral("HH:mm:ss")).toLatin1();
        } else if (isNumber) {
            // A number in a text field (one too wide for a numeric field): every digit.
            field = number.toString(u'.', false).toLatin1();
            if (field.size() > length && !m_quiet)
                noteLoss(name, QStringLiteral("die Zahl hat %1 Zeichen, das Textfeld nur %2; der Rest fehlt.")
                                   .arg(field.size())
                                   .arg(length));
        } else {
            const QString text = v.toString();
            field = textBytes(name, text);
            if (field.isEmpty() && !m_quiet) {
                noteLoss(name, QStringLiteral("der leere Text wird aus einer dBase-Tabelle als leerer Wert (Null) gelesen."));
            } else if (field.size() > length) {
                if (!m_quiet)
                    noteLoss(name, QStringLiteral("der Text hat %1 Zeichen, das Textfeld nur %2; der Rest fehlt.")
                                       .arg(field.size())
                                       .arg(length));
                // Cut where a character ends, in a code page of more bytes to some of them.
                for (qsizetype keep = qMin(text.size(), qsizetype(length)); field.size() > length; --keep)
                    field = m_format.codePage.encode(QStringView(text).left(keep));
            } else if (field.endsWith(' ') && !m_quiet) {
                noteLoss(name, QStringLiteral("Leerzeichen am Ende eines Textes füllen ein dBase-Textfeld auf und "
                                              "werden nicht zurückgelesen."));
            }
        }
    }
    // The text is padded with blanks, or cut, to exactly the field's width.
    return field.leftJustified(length, ' ', true);
}

void DbaseTableWriter::writeRecord(const QVariantList &row, bool deleted)
{
    QByteArray record(deleted ? "*" : " ");
    // The buffer is as wide as _NullFlags. fieldBytes fills it, and it is written in that hidden
    // field's place.
    QByteArray nullFlags(m_nullFlagsField >= 0 ? m_fields.at(m_nullFlagsField).field.length : 0, '\0');
    for (Field &f : m_fields) {
        if (f.column < 0)
            continue;
        const QVariant &value = f.column < row.size() ? row.at(f.column) : QVariant();
        const QByteArray bytes = fieldBytes(f, value, nullFlags);
        // The highest auto-increment value written is tracked so that commit can move the field's
        // counter past it.
        if (f.field.type == 'I' && (f.field.flags & AutoIncrementField) && value.isValid() && !value.isNull())
            f.highest = qMax(f.highest.value_or(std::numeric_limits<qint32>::min()), qFromLittleEndian<qint32>(bytes.constData()));
        record += bytes;
    }
    // The hidden fields stand at the end.
    for (const Field &f : std::as_const(m_fields)) {
        if (f.column >= 0)
            continue;
        // Hidden fields come at the end of the record: _NullFlags gets its bits and any other
        // hidden field gets zero bytes.
        record += f.field.type == '0' ? nullFlags : QByteArray(f.field.length, '\0');
    }
    write(record);
    ++m_count;
}

// Holds one pending deleted record together with the count of live records that came before it.
// The record is written once that many new rows are out, or at commit when all is true. For
// example, one that followed 3 live records is written just before the 4th new row. Copies are
// quiet, so they note no losses.
void DbaseTableWriter::copyDeleted(bool all)
{
    if (!m_deleted)
        return;
    for (;;) {
        if (!m_nextDeleted) {
            QVariantList old;
            quint32 liveBefore = 0;
            if (!m_deleted->nextDeleted(old, liveBefore)) {
                m_deleted.reset();
                return;
            }
            QVariantList row;
            for (const int column : std::as_const(m_deletedColumns))
                row.append(column >= 0 ? old.at(column) : QVariant());
            m_nextDeleted.emplace(liveBefore, row);
        }
        if (!all && m_nextDeleted->first > m_live)
            return;
        m_quiet = true;
        writeRecord(m_nextDeleted->second, true);
        m_quiet = false;
        m_nextDeleted.reset();
    }
}

void DbaseTableWriter::writeRow(const QVariantList &row)
{
    copyDeleted(false);
    beginLossRow();
    writeRecord(row, false);
    ++m_live;
}

// A counter that is not above the highest value written moves to that value plus the step, capped
// at the qint32 maximum, and is written into the descriptor in the file. For example, next 10,
// step 1 and highest 14 give 15.
void DbaseTableWriter::advanceAutoIncrements()
{
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        const Field &f = m_fields.at(i);
        if (!f.highest)
            continue;
        const qint64 next = qFromLittleEndian<qint32>(f.field.descriptor.constData() + 19);
        const int step = qMax(1, int(quint8(f.field.descriptor.at(23))));
        if (*f.highest < next)
            continue;
        QByteArray bytes(4, '\0');
        qToLittleEndian<qint32>(qint32(qMin<qint64>(qint64(*f.highest) + step, std::numeric_limits<qint32>::max())), bytes.data());
        if (!m_out.seek(32 + 32 * i + 19))
            raiseFileError(QStringLiteral("Die dBase-Tabelle „%1“ kann nicht geschrieben werden.").arg(m_fileName));
        write(bytes);
    }
}

void DbaseTableWriter::commit()
{
    // The rest of the deleted records come first, then the end mark. m_count includes the deleted
    // copies, and it goes into bytes 4-7 once all records are out.
    copyDeleted(true);
    write(QByteArray("\x1A"));
    advanceAutoIncrements();
    QByteArray count(4, '\0');
    qToLittleEndian<quint32>(m_count, count.data());
    if (!m_out.seek(4))
        raiseFileError(QStringLiteral("Die dBase-Tabelle „%1“ kann nicht geschrieben werden.").arg(m_fileName));
    write(count);
    m_out.close();
    // The memo file goes first: the table that points into it follows at once.
    if (m_memo)
        m_memo->commit();
    m_file.commit();
}

} // namespace ado::files
