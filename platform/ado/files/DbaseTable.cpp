#include "platform/ado/files/DbaseTable.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <QtEndian>
#include <cmath>
#include <optional>

#include "platform/ado/FieldInfo.h"
#include "platform/vb/Decimal.h"

namespace ado::files {

namespace {
const QString DbaseFormat = QStringLiteral("dBase-Tabellen");
}

namespace {

QByteArray codecOfLanguageDriver(quint8 id)
{
    switch (id) {
    case 0x01: return QByteArrayLiteral("IBM437");
    case 0x02: return QByteArrayLiteral("IBM850");
    case 0x64: return QByteArrayLiteral("IBM852");
    default: return QByteArray();
    }
}

QString withSuffix(const QString &fileName, const QString &suffix)
{
    const QFileInfo info(fileName);
    const bool upper = !info.suffix().isEmpty() && info.suffix() == info.suffix().toUpper();
    return info.absoluteDir().filePath(info.completeBaseName() + u'.' + (upper ? suffix.toUpper() : suffix));
}

// The memo file as it stands in the folder, whatever the letter case of its extension.
QString existingMemoFile(const QString &tableFile, const QString &extension)
{
    const QFileInfo info(tableFile);
    const QDir dir = info.absoluteDir();
    for (const QString &name : dir.entryList(QDir::Files)) {
        if (name.compare(info.completeBaseName() + u'.' + extension, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    return QString();
}

// The widest numeric field that dBase IV, FoxPro and most other programs read (dBase III
// itself stops at 19).
constexpr int MaxNumberWidth = 20;

// The number of a numeric field's text: a whole number of 64 bits where the column holds
// only such numbers, else a Decimal of its digits, or the bytes of the digits where they are
// more than a Decimal holds (which a working copy keeps as they are); nothing where the field
// holds no number.
QVariant fieldNumber(const QByteArray &text, int adoType)
{
    vb::Decimal number;
    switch (vb::Decimal::fromText(QString::fromLatin1(text), number)) {
    case vb::Decimal::Reading::NotANumber:
        return QVariant();
    case vb::Decimal::Reading::TooLarge:
        return text;
    default:
        break;
    }
    qint64 whole = 0;
    if (adoType != adNumeric && number.toInt64(whole))
        return QVariant::fromValue(whole);
    return QVariant::fromValue(number);
}

// How a value stands as a number: exactly (a Decimal), as digits beyond a Decimal, or not.
// A Double too small for a Decimal is 0 in any numeric field: it is given as 0, with its own
// digits in digits, which are empty for every other number.
enum class NumberForm { Exact, Digits, None };

NumberForm numberOf(const QVariant &value, vb::Decimal &number, QString &digits)
{
    digits.clear();
    switch (value.metaType().id()) {
    case QMetaType::Bool: case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
        number = vb::Decimal::fromInt64(value.toLongLong());
        return NumberForm::Exact;
    case QMetaType::ULongLong:
        number = vb::Decimal::fromUInt64(value.toULongLong());
        return NumberForm::Exact;
    case QMetaType::Double: case QMetaType::Float:
        // A Double is the number it shows.
        if (vb::Decimal::fromDoubleShortest(value.toDouble(), number))
            return NumberForm::Exact;
        digits = QString::number(value.toDouble(), 'g', 17);
        if (std::isfinite(value.toDouble()) && std::fabs(value.toDouble()) < 1) {
            number = vb::Decimal();
            return NumberForm::Exact;
        }
        return NumberForm::None;
    case QMetaType::QString: case QMetaType::QByteArray:
        digits = value.toString().trimmed();
        switch (vb::Decimal::fromText(digits, number)) {
        case vb::Decimal::Reading::NotANumber: return NumberForm::None;
        case vb::Decimal::Reading::TooLarge: return NumberForm::Digits;
        default: digits.clear(); return NumberForm::Exact;
        }
    default:
        if (value.metaType() == QMetaType::fromType<vb::Decimal>()) {
            number = value.value<vb::Decimal>();
            return NumberForm::Exact;
        }
        digits = value.toString();
        return NumberForm::None;
    }
}

// The number rounded half away from zero to the places, all of them shown, and without the
// 0 before the point where only that makes it fit the width.
QByteArray fixedPoint(const vb::Decimal &number, int width, int places)
{
    QByteArray text = number.rounded(places, vb::Decimal::Rounding::HalfAwayFromZero).toString(u'.', false).toLatin1();
    if (places > 0) {
        qsizetype point = text.indexOf('.');
        if (point < 0) {
            point = text.size();
            text += '.';
        }
        text += QByteArray(places - (text.size() - point - 1), '0');
    }
    if (text.size() > width && text.startsWith("0."))
        text.remove(0, 1);
    else if (text.size() > width && text.startsWith("-0."))
        text.remove(1, 1);
    return text;
}

} // namespace

QString dbaseMemoFile(const QString &tableFile)
{
    const QString existing = existingMemoFile(tableFile, QStringLiteral("dbt"));
    return existing.isEmpty() ? withSuffix(tableFile, QStringLiteral("dbt")) : existing;
}

bool dbaseNumberText(const QVariant &value, int width, int places, QByteArray &text)
{
    vb::Decimal number;
    QString digits;
    switch (numberOf(value, number, digits)) {
    case NumberForm::Exact:
        text = fixedPoint(number, width, places);
        return text.size() <= width;
    case NumberForm::Digits:
        text = digits.toLatin1();
        return text.size() <= width && !digits.contains(u'e', Qt::CaseInsensitive)
               && (!digits.contains(u'.') || digits.size() - digits.indexOf(u'.') - 1 <= places);
    case NumberForm::None:
        break;
    }
    return false;
}

void DbaseTableReader::damaged(const QString &why) const
{
    raiseFileError(QStringLiteral("Die dBase-Tabelle „%1“ kann nicht gelesen werden (%2).").arg(m_fileName, why));
}

DbaseTableReader::DbaseTableReader(const QString &fileName) : m_fileName(fileName), m_file(fileName)
{
    if (!m_file.open(QIODevice::ReadOnly)) {
        const QString why = unreadableReason(fileName);
        damaged(why.isEmpty() ? QStringLiteral("die Datei fehlt oder ist nicht lesbar") : why);
    }
    const QByteArray head = m_file.read(32);
    if (head.size() < 32)
        damaged(QStringLiteral("die Datei ist zu kurz"));
    const auto *h = reinterpret_cast<const uchar *>(head.constData());
    const quint8 version = h[0];
    m_count = qFromLittleEndian<quint32>(h + 4);
    const int headerSize = qFromLittleEndian<quint16>(h + 8);
    m_recordSize = qFromLittleEndian<quint16>(h + 10);
    m_codec = codecOfLanguageDriver(h[29]);
    if ((version & 0x07) != 3 && version != 0x30 && version != 0x31 && version != 0xF5)
        damaged(QStringLiteral("keine dBase-Datei"));
    if (headerSize < 33 || m_recordSize < 1 || headerSize > m_file.size())
        damaged(QStringLiteral("der Kopf der Tabelle ist beschädigt"));
    if (qint64(headerSize) + qint64(m_count) * m_recordSize > m_file.size() + 1)
        damaged(QStringLiteral("die Datei ist kürzer als ihre Sätze"));

    const QByteArray descriptors = m_file.read(headerSize - 32);
    int offset = 1;
    bool hasMemo = false;
    for (qsizetype at = 0; at + 32 <= descriptors.size() && descriptors.at(at) != '\x0D'; at += 32) {
        const QByteArray d = descriptors.mid(at, 32);
        Field field;
        field.type = d.at(11);
        field.offset = offset;
        field.length = quint8(d.at(16));
        field.decimals = quint8(d.at(17));
        // FoxPro and dBase IV keep long texts' length in both bytes.
        if (field.type == 'C')
            field.length |= field.decimals << 8, field.decimals = 0;
        offset += field.length;
        FileColumn fileColumn;
        fileColumn.name = text(d.left(11).split('\0').first()).trimmed();
        switch (field.type) {
        case 'N':
        case 'F':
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
                fileColumn.precision = qMax(field.length - (field.decimals > 0 ? 1 : 0), qMax(field.decimals, 1));
            }
            break;
        case 'I': fileColumn.type = adInteger, fileColumn.definedSize = 4; break;
        case 'B': case 'Y': fileColumn.type = adDouble, fileColumn.definedSize = 8; break;
        case 'D': fileColumn.type = adDBDate, fileColumn.definedSize = 6; break;
        case 'T': fileColumn.type = adDBTimeStamp, fileColumn.definedSize = 16; break;
        case 'L': fileColumn.type = adBoolean, fileColumn.definedSize = 2; break;
        case 'M': fileColumn.type = adLongVarWChar, fileColumn.definedSize = 0; hasMemo = true; break;
        case 'G': case 'P': fileColumn.type = adLongVarBinary, fileColumn.definedSize = 0; hasMemo = true; break;
        default: fileColumn.type = adVarWChar, fileColumn.definedSize = field.length; break;
        }
        m_columns.append(fileColumn);
        m_fields.append(field);
        m_header.append({fileColumn.name, field.type, field.length, field.decimals});
    }
    if (m_fields.isEmpty() || offset > m_recordSize)
        damaged(QStringLiteral("die Feldbeschreibungen sind beschädigt"));
    m_file.seek(headerSize);

    if (hasMemo) {
        QString memo = existingMemoFile(fileName, QStringLiteral("fpt"));
        m_memoKind = FoxPro;
        if (memo.isEmpty()) {
            memo = existingMemoFile(fileName, QStringLiteral("dbt"));
            m_memoKind = DbaseIII;
        }
        m_memo.setFileName(memo);
        if (!memo.isEmpty() && m_memo.open(QIODevice::ReadOnly)) {
            const QByteArray memoHead = m_memo.read(32);
            if (memoHead.size() >= 22) {
                const auto *m = reinterpret_cast<const uchar *>(memoHead.constData());
                if (m_memoKind == FoxPro) {
                    m_memoBlockSize = qFromBigEndian<quint16>(m + 6);
                } else if (version == 0x8B || version == 0xCB) {
                    m_memoKind = DbaseIV;
                    m_memoBlockSize = qFromLittleEndian<quint16>(m + 20);
                }
                if (m_memoBlockSize == 0)
                    m_memoBlockSize = 512;
            }
        }
    }
}

DbaseTableReader::~DbaseTableReader() = default;

QString DbaseTableReader::text(const QByteArray &raw) const
{
    if (!m_codec.isEmpty()) {
        QStringDecoder decoder(m_codec.constData());
        if (decoder.isValid())
            return decoder.decode(raw);
    }
    return fromWindows1252(raw);
}

QByteArray DbaseTableReader::memo(quint32 block)
{
    if (!m_memo.isOpen()) {
        raiseFileError(QStringLiteral("Die Memodatei der dBase-Tabelle „%1“ fehlt oder ist nicht lesbar.").arg(m_fileName));
    }
    const qint64 at = qint64(block) * m_memoBlockSize;
    if (at >= m_memo.size() || !m_memo.seek(at))
        damaged(QStringLiteral("ein Memo verweist hinter das Ende der Memodatei"));
    if (m_memoKind == FoxPro || m_memoKind == DbaseIV) {
        const QByteArray head = m_memo.read(8);
        if (head.size() != 8)
            damaged(QStringLiteral("ein Memo ist beschädigt"));
        const auto *h = reinterpret_cast<const uchar *>(head.constData());
        quint32 length = m_memoKind == FoxPro ? qFromBigEndian<quint32>(h + 4) : qFromLittleEndian<quint32>(h + 4) - 8;
        if (m_memoKind == DbaseIV && (h[0] != 0xFF || h[1] != 0xFF))
            damaged(QStringLiteral("ein Memo ist beschädigt"));
        if (qint64(length) > m_memo.size() - at)
            damaged(QStringLiteral("ein Memo ist länger als die Memodatei"));
        return m_memo.read(length);
    }
    // dBase III: the text runs up to its end mark.
    QByteArray value;
    for (;;) {
        const QByteArray chunk = m_memo.read(m_memoBlockSize);
        if (chunk.isEmpty())
            return value;
        const qsizetype end = chunk.indexOf('\x1A');
        if (end >= 0)
            return value + chunk.left(end);
        value += chunk;
    }
}

bool DbaseTableReader::next(QVariantList &row)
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
        if (record.at(0) != '*')
            break;
    }
    row.resize(m_columns.size());
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        const Field &f = m_fields.at(i);
        const QByteArray raw = record.mid(f.offset, f.length);
        const QByteArray trimmed = raw.trimmed();
        QVariant value;
        switch (f.type) {
        case 'N':
        case 'F':
            // Asterisks stand for a number that did not fit.
            if (!trimmed.isEmpty() && !trimmed.startsWith('*'))
                value = fieldNumber(trimmed, m_columns.at(i).type);
            break;
        case 'I':
            if (raw.size() == 4)
                value = QVariant::fromValue(qint64(qFromLittleEndian<qint32>(raw.constData())));
            break;
        case 'B':
            if (raw.size() == 8)
                value = qFromLittleEndian<double>(raw.constData());
            break;
        case 'Y':
            if (raw.size() == 8)
                value = double(qFromLittleEndian<qint64>(raw.constData())) / 10000.0;
            break;
        case 'D': {
            const QDate date = QDate::fromString(QString::fromLatin1(trimmed), QStringLiteral("yyyyMMdd"));
            if (date.isValid())
                value = date;
            break;
        }
        case 'T':
            if (raw.size() == 8 && qFromLittleEndian<qint32>(raw.constData()) != 0) {
                const qint32 julian = qFromLittleEndian<qint32>(raw.constData());
                const qint32 ms = qFromLittleEndian<qint32>(raw.constData() + 4);
                value = QDateTime(QDate::fromJulianDay(julian), QTime(0, 0)).addMSecs(ms);
            }
            break;
        case 'L':
            if (trimmed == "T" || trimmed == "t" || trimmed == "Y" || trimmed == "y")
                value = true;
            else if (trimmed == "F" || trimmed == "f" || trimmed == "N" || trimmed == "n")
                value = false;
            break;
        case 'M':
        case 'G':
        case 'P': {
            const quint32 block = raw.size() == 4 ? qFromLittleEndian<quint32>(raw.constData()) : trimmed.toUInt();
            if (block > 0) {
                const QByteArray bytes = memo(block);
                if (f.type == 'M')
                    value = text(bytes);
                else
                    value = bytes;
            }
            break;
        }
        default: {
            QByteArray t = raw;
            while (!t.isEmpty() && (t.back() == ' ' || t.back() == '\0'))
                t.chop(1);
            if (!t.isEmpty())
                value = text(t);
            break;
        }
        }
        row[i] = value;
    }
    return true;
}

DbaseTableWriter::DbaseTableWriter(const QString &fileName, const QList<FileColumn> &columns, const QList<DbaseField> &kept)
    : m_fileName(fileName), m_file(fileName, QStringLiteral(".dbf"))
{
    if (columns.isEmpty() || columns.size() > 255)
        raiseFileError(QStringLiteral("Eine dBase-Tabelle hat 1 bis 255 Spalten."));
    // The table's own fields of the kinds written here, by column.
    const auto writable = [](const DbaseField &f) {
        switch (f.type) {
        case 'C': return f.length >= 1 && f.length <= 254;
        case 'N': case 'F': return f.length >= 1;
        case 'L': return f.length == 1;
        case 'D': return f.length == 8;
        case 'M': return f.length == 10;
        default: return false;
        }
    };
    QList<std::optional<DbaseField>> own(columns.size());
    QSet<QByteArray> taken;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        for (const DbaseField &f : kept) {
            if (f.name.compare(columns.at(i).name, Qt::CaseInsensitive) != 0 || !writable(f))
                continue;
            own[i] = f;
            taken.insert(toWindows1252(f.name).left(10).toUpper());
            break;
        }
    }
    QByteArray descriptors;
    bool memo = false;
    int recordSize = 1;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const FileColumn &c = columns.at(i);
        m_names.append(c.name);
        QByteArray name;
        char type = 'C';
        int length = 0, decimals = 0;
        if (own.at(i)) {
            name = toWindows1252(own.at(i)->name).left(10);
            type = own.at(i)->type;
            length = own.at(i)->length;
            decimals = type == 'N' || type == 'F' ? own.at(i)->decimals : 0;
            memo = memo || type == 'M';
        } else {
            name = toWindows1252(c.name).toUpper().replace(' ', '_').left(10);
            if (name.isEmpty())
                name = "F" + QByteArray::number(i + 1);
            for (int n = 2; taken.contains(name); ++n) {
                const QByteArray number = QByteArray::number(n);
                name = name.left(10 - number.size() - 1) + '_' + number;
            }
            taken.insert(name);
            switch (c.type) {
            case adSmallInt: case adTinyInt: case adUnsignedTinyInt: case adInteger: case adUnsignedSmallInt:
                type = 'N', length = 11;
                break;
            case adBigInt: case adUnsignedInt: case adUnsignedBigInt:
                // The smallest 64-bit integer has 19 digits and its sign.
                type = 'N', length = 20;
                break;
            case adDecimal: case adNumeric: case adVarNumeric: {
                // Every digit, the point and the sign; a number wider than a numeric field
                // stands as the text of its digits.
                decimals = qMax(c.numericScale, 0);
                length = qMax(c.precision > 0 ? c.precision : 18, decimals) + (decimals > 0 ? 1 : 0) + 1;
                type = length <= MaxNumberWidth && decimals <= 15 ? 'N' : 'C';
                if (type == 'C')
                    decimals = 0;
                // Without declared digits: the longest number a run carries, 29 digits, its
                // point and its sign.
                if (c.precision >= UndeclaredDigits)
                    length = 31;
                break;
            }
            case adSingle: case adDouble: case adCurrency:
                decimals = c.type == adCurrency ? 4 : 8;
                type = 'N', length = 19;
                break;
            case adBoolean:
                type = 'L', length = 1;
                break;
            case adDBDate:
                type = 'D', length = 8;
                break;
            case adDate: case adDBTimeStamp:
                type = 'C', length = 19;
                break;
            case adDBTime:
                type = 'C', length = 8;
                break;
            default:
                if (c.definedSize > 0 && c.definedSize <= 254 && c.type != adLongVarWChar && c.type != adLongVarChar
                    && !isBinaryType(c.type)) {
                    type = 'C', length = c.definedSize;
                } else {
                    type = 'M', length = 10;
                    memo = true;
                }
                break;
            }
        }
        QByteArray d(32, '\0');
        d.replace(0, name.size(), name);
        d[11] = type;
        d[16] = char(length);
        d[17] = char(decimals);
        descriptors += d;
        m_fieldTypes.append(type);
        m_lengths.append(length);
        m_decimals.append(decimals);
        recordSize += length;
    }
    descriptors += '\x0D';

    beginLossTable(QFileInfo(fileName).completeBaseName());
    m_out.setFileName(m_file.temporaryFileName());
    if (!m_out.open(QIODevice::WriteOnly))
        raiseFileError(QStringLiteral("Die dBase-Tabelle „%1“ kann nicht angelegt werden: %2").arg(fileName, m_out.errorString()));
    QByteArray head(32, '\0');
    const QDate today = QDate::currentDate();
    head[0] = memo ? char(0x83) : char(0x03);
    head[1] = char(today.year() - 1900);
    head[2] = char(today.month());
    head[3] = char(today.day());
    qToLittleEndian<quint16>(quint16(32 + descriptors.size()), head.data() + 8);
    qToLittleEndian<quint16>(quint16(recordSize), head.data() + 10);
    head[29] = char(0x57);   // Windows ANSI
    write(m_out, head + descriptors);

    if (memo) {
        m_memoFile = std::make_unique<ReplacementFile>(dbaseMemoFile(fileName), QStringLiteral(".dbt"));
        m_memoOut.setFileName(m_memoFile->temporaryFileName());
        if (!m_memoOut.open(QIODevice::WriteOnly))
            raiseFileError(QStringLiteral("Die Memodatei zu „%1“ kann nicht angelegt werden: %2").arg(fileName, m_memoOut.errorString()));
        write(m_memoOut, QByteArray(512, '\0'));
    }
}

DbaseTableWriter::~DbaseTableWriter() = default;

void DbaseTableWriter::write(QFile &file, const QByteArray &bytes)
{
    if (file.write(bytes) != bytes.size())
        raiseFileError(QStringLiteral("In die dBase-Tabelle „%1“ kann nicht geschrieben werden: %2").arg(m_fileName, file.errorString()));
}

quint32 DbaseTableWriter::writeMemo(const QByteArray &bytes)
{
    // dBase III ends a memo with two end marks and fills its last block.
    QByteArray data = bytes;
    data.replace('\x1A', ' ');
    data += "\x1A\x1A";
    const qsizetype blocks = (data.size() + 511) / 512;
    data.resize(blocks * 512, '\0');
    const quint32 block = m_nextBlock;
    write(m_memoOut, data);
    m_nextBlock += quint32(blocks);
    return block;
}

QByteArray DbaseTableWriter::numberText(const QString &column, const QVariant &value, int width, int places)
{
    QByteArray text;
    vb::Decimal number;
    QString digits;
    const bool exact = numberOf(value, number, digits) == NumberForm::Exact;
    if (dbaseNumberText(value, width, places, text)) {
        if (exact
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
    noteLoss(column, QStringLiteral("die Zahl %1 passt nicht in das Zahlenfeld von %2 Stellen und wurde als „*“ geschrieben.")
                         .arg(digits.isEmpty() ? number.toString(u'.', false) : digits)
                         .arg(width));
    return QByteArray(width, '*');
}

void DbaseTableWriter::writeRow(const QVariantList &row)
{
    beginLossRow();
    QByteArray record(" ");
    for (qsizetype i = 0; i < m_fieldTypes.size(); ++i) {
        const QVariant v = i < row.size() ? row.at(i) : QVariant();
        const int length = m_lengths.at(i);
        const bool null = !v.isValid() || v.isNull();
        const QString &name = m_names.at(i);
        QByteArray field;
        switch (m_fieldTypes.at(i)) {
        case 'N':
        case 'F':
            if (!null)
                field = numberText(name, v, length, m_decimals.at(i));
            field = field.rightJustified(length, ' ');
            break;
        case 'L':
            field = null ? "?" : (v.toBool() ? "T" : "F");
            break;
        case 'D':
            field = null ? QByteArray(8, ' ') : v.toDate().toString(QStringLiteral("yyyyMMdd")).toLatin1().leftJustified(8, ' ', true);
            break;
        case 'M': {
            QByteArray memo;
            if (!null && v.typeId() == QMetaType::QByteArray) {
                noteLoss(name, QStringLiteral("binäre Daten stehen in einer dBase-Tabelle als Text ihrer Hexadezimalziffern."));
                memo = v.toByteArray().toHex();
            } else if (!null) {
                memo = ansiText(name, v.toString(), DbaseFormat);
                if (memo.contains('\x1A'))
                    noteLoss(name, QStringLiteral("das Zeichen 26 (Strg+Z) beendet einen dBase-Memotext und wurde als "
                                                  "Leerzeichen geschrieben."));
            }
            if (!null && memo.isEmpty())
                noteLoss(name, QStringLiteral("der leere Text wird aus einer dBase-Tabelle als leerer Wert (Null) gelesen."));
            field = memo.isEmpty() ? QByteArray(10, ' ') : QByteArray::number(writeMemo(memo)).rightJustified(10, ' ');
            break;
        }
        default: {
            vb::Decimal number;
            QString shown;
            const bool isNumber = !null && v.typeId() != QMetaType::Bool && v.typeId() != QMetaType::QString
                                  && v.typeId() != QMetaType::QByteArray
                                  && numberOf(v, number, shown) == NumberForm::Exact;
            if (!null) {
                if (v.typeId() == QMetaType::QDateTime) {
                    field = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
                } else if (v.typeId() == QMetaType::QTime) {
                    field = v.toTime().toString(QStringLiteral("HH:mm:ss")).toLatin1();
                } else if (isNumber) {
                    // A number in a text field (one too wide for a numeric field): every digit.
                    field = number.toString(u'.', false).toLatin1();
                    if (field.size() > length)
                        noteLoss(name, QStringLiteral("die Zahl hat %1 Zeichen, das Textfeld nur %2; der Rest fehlt.")
                                           .arg(field.size())
                                           .arg(length));
                } else {
                    field = ansiText(name, v.toString(), DbaseFormat);
                    if (field.isEmpty())
                        noteLoss(name, QStringLiteral("der leere Text wird aus einer dBase-Tabelle als leerer Wert (Null) "
                                                      "gelesen."));
                    else if (field.size() > length)
                        noteLoss(name, QStringLiteral("der Text hat %1 Zeichen, das Textfeld nur %2; der Rest fehlt.")
                                           .arg(field.size())
                                           .arg(length));
                    else if (field.endsWith(' '))
                        noteLoss(name, QStringLiteral("Leerzeichen am Ende eines Textes füllen ein dBase-Textfeld auf und "
                                                      "werden nicht zurückgelesen."));
                }
            }
            field = field.leftJustified(length, ' ', true);
            break;
        }
        }
        record += field;
    }
    write(m_out, record);
    ++m_count;
}

void DbaseTableWriter::commit()
{
    write(m_out, QByteArray("\x1A"));
    QByteArray count(4, '\0');
    qToLittleEndian<quint32>(m_count, count.data());
    if (!m_out.seek(4))
        raiseFileError(QStringLiteral("Die dBase-Tabelle „%1“ kann nicht geschrieben werden.").arg(m_fileName));
    write(m_out, count);
    m_out.close();
    if (m_memoFile) {
        QByteArray next(4, '\0');
        qToLittleEndian<quint32>(m_nextBlock, next.data());
        m_memoOut.seek(0);
        write(m_memoOut, next);
        m_memoOut.close();
        // The memo file goes first: the table that points into it follows at once.
        m_memoFile->commit();
    }
    m_file.commit();
}

} // namespace ado::files
