/*
 * Reads and writes Paradox tables through pxlib. The reader first checks the file's structure,
 * opens the file itself read-only and hands the stream to pxlib, then checks each field's header
 * length against its type before it builds the columns. next() fetches one record into a reused
 * buffer and decodes the fields in their on-disk order, and blob() reads memo and binary values
 * straight from the .mb file. The writer maps columns to Paradox field types, creates the table
 * (and a blob file when needed) under temporary names, fills one zeroed record per row, and at
 * commit closes pxlib and renames the files over their targets. Both sides keep their pxlib
 * handle, first error message and open state in Document.
 */
#include "platform/ado/files/ParadoxTable.h"

#include "platform/ado/files/ParadoxStructure_p.h"
#include "platform/vb/UnicodeText.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
// pxlib declares its functions without C linkage for C++.
extern "C" {
#include <paradox.h>
}


namespace ado::files {

namespace {

// Days between pxlib's day numbers and the serial day numbers of its calendar helpers.
constexpr long SdnOffset = 1721425;

// The function-local static is initialised once per process, and C++ makes that initialisation
// thread-safe, so PX_boot runs once however many Documents are made.
void bootOnce()
{
    static const bool booted = [] {
        PX_boot();
        return true;
    }();
    Q_UNUSED(booted);
}

// Error callback given to PX_new3, with data pointing at the Document's error string. Only the
// first message is kept, so follow-on messages cannot hide the cause. takeError clears it for the
// next failure.
void collectError(pxdoc_t *, int, const char *message, void *data)
{
    auto *target = static_cast<QString *>(data);
    if (target->isEmpty() && message)
        *target = QString::fromLocal8Bit(message).trimmed();
}

// The allocation callbacks go straight to the C heap, so buffers that pxlib hands out can be given
// back through doc->free.
void *allocate(pxdoc_t *, size_t size, const char *)
{
    return std::malloc(size);
}

// Installed only when PX_new3 left the calloc slot empty. The writer allocates its field array
// through doc->calloc.
void *allocateZeroed(pxdoc_t *, size_t size, const char *)
{
    return std::calloc(1, size);
}

void *reallocate(pxdoc_t *, void *memory, size_t size, const char *)
{
    return std::realloc(memory, size);
}

void release(pxdoc_t *, void *memory)
{
    std::free(memory);
}

// Maps a Paradox field to an ADO type and the size reported for the column, which is not always
// the stored length. A date stored in 4 bytes reports 6, and a BCD field reports precision 32,
// scale px_fdc and size 19. Memo and blob fields report 0, and unknown types fall back to wide
// text.
int typeOf(const pxfield_t &field, int &size, int &precision, int &scale)
{
    size = field.px_flen;
    precision = scale = 0;
    switch (field.px_ftype) {
    case pxfAlpha: return adVarWChar;
    case pxfDate: size = 6; return adDBDate;
    case pxfShort: size = 2; return adSmallInt;
    case pxfLong: size = 4; return adInteger;
    case pxfAutoInc: size = 4; return adInteger;
    case pxfCurrency: size = 8; return adCurrency;
    case pxfNumber: size = 8; return adDouble;
    case pxfLogical: size = 2; return adBoolean;
    case pxfMemoBLOb:
    case pxfFmtMemoBLOb: size = 0; return adLongVarWChar;
    case pxfBLOb:
    case pxfOLE:
    case pxfGraphic: size = 0; return adLongVarBinary;
    case pxfTime: size = 6; return adDBTime;
    case pxfTimestamp: size = 16; return adDBTimeStamp;
    case pxfBCD: precision = 32, scale = field.px_fdc, size = 19; return adNumeric;
    case pxfBytes: return adVarBinary;
    default: return adVarWChar;
    }
}

// Whether a field's length in the header is one that its type has. The library copies
// that many bytes into a value of the type's own size, so a damaged length overruns it.
bool lengthFitsType(const pxfield_t &field)
{
    const int length = field.px_flen;
    switch (field.px_ftype) {
    case pxfLogical: return length == 1;
    case pxfShort: return length == 2;
    case pxfDate:
    case pxfLong:
    case pxfAutoInc:
    case pxfTime: return length == 4;
    case pxfCurrency:
    case pxfNumber:
    case pxfTimestamp: return length == 8;
    // A BCD field occupies 17 bytes, and its decimal count must lie between 0 and 32.
    case pxfBCD: return length == 17 && field.px_fdc >= 0 && field.px_fdc <= 32;
    case pxfAlpha:
    case pxfBytes: return length >= 1 && length <= 255;
    case pxfMemoBLOb:
    case pxfFmtMemoBLOb:
    case pxfBLOb:
    case pxfOLE:
    // These fields end in the 10-byte locator that blob() parses, so they need at least 10 bytes.
    case pxfGraphic: return length >= 10 && length <= 255;
    // An unknown field type rejects the whole table.
    default: return false;
    }
}

} // namespace

// Owns the pxlib handle, its collected error and the FILE it reads from. The destructor closes the
// document only when it was opened, deletes it, and closes the FILE last, after pxlib is done with
// the stream. The writer reuses this struct without a FILE.
struct ParadoxTableReader::Document
{
    pxdoc_t *doc = nullptr;
    QString error;
    // Set only after PX_open_fp or PX_create_file succeeds. commit clears it after its own
    // PX_close, so the destructor does not close the document twice.
    bool open = false;
    FILE *file = nullptr;   // a table read: opened here, as pxlib opens its files for writing

    Document()
    {
        bootOnce();
        doc = PX_new3(collectError, allocate, reallocate, release, &error);
        if (doc && !doc->calloc)
            doc->calloc = allocateZeroed;
    }
    ~Document()
    {
        if (doc) {
            if (open)
                PX_close(doc);
            PX_delete(doc);
        }
        if (file)
            std::fclose(file);
    }
    QString takeError()
    {
        // Falls back to a generic text when pxlib reported nothing.
        const QString e = error.isEmpty() ? QStringLiteral("unbekannter Fehler") : error;
        error.clear();
        return e;
    }
    // Why a write failed (errno cleared before it): the system's cause where the disk
    // refused it, which pxlib's text does not tell, else pxlib's text.
    QString takeWriteError()
    {
        // errno is read at once. Callers set it to 0 before the pxlib call, so a leftover value
        // from earlier code cannot count as the cause.
        const int code = errno;
        if (code != ENOSPC && code != EDQUOT && code != EFBIG && code != EIO && code != EROFS)
            return takeError();
        error.clear();
        return systemErrorText(code);
    }
};

QString paradoxMemoFile(const QString &tableFile)
{
    return companionFile(tableFile, QStringLiteral("mb"));
}

// fail goes through raiseFileError, which throws, so each check ends construction on failure. The
// checks run in order: readability, then the byte-level structure check, and only then pxlib,
// because pxlib walks the block chain without checks.
ParadoxTableReader::ParadoxTableReader(const QString &fileName)
    : m_fileName(fileName), m_doc(std::make_unique<Document>())
{
    const auto fail = [&](const QString &why) {
        raiseFileError(QStringLiteral("Die Paradox-Tabelle „%1“ kann nicht gelesen werden (%2).").arg(fileName, why));
    };
    if (const QString why = unreadableReason(fileName); !why.isEmpty())
        fail(why);
    if (!QFileInfo(fileName).isReadable())
        fail(QStringLiteral("die Datei fehlt oder ist nicht lesbar"));
    if (const QString problem = paradoxStructureProblem(fileName); !problem.isEmpty())
        fail(problem);
    // Only read: a table on a medium or in a folder that cannot be written is read all the same.
    m_doc->file = std::fopen(QFile::encodeName(fileName).constData(), "rb");
    if (!m_doc->file)
        fail(systemErrorText(errno));
    // On failure, the reason is the message that collectError stored for this handle.
    if (!m_doc->doc || PX_open_fp(m_doc->doc, m_doc->file) < 0)
        fail(m_doc->takeError());
    // Set only now, so a failed open is not closed again in the destructor.
    m_doc->open = true;
    // When pxlib accepts UTF-8 as the target encoding it recodes alpha texts itself. Otherwise
    // m_recoded stays false and next() decodes the raw bytes as Windows-1252.
    m_recoded = PX_set_targetencoding(m_doc->doc, "UTF-8") >= 0;
    // Only the name is set here. blob() opens the memo file the first time a value lies outside
    // its field.
    m_memo.setFileName(paradoxMemoFile(fileName));
    // Drops any message left by the setup calls, for example a refused target encoding, so a later
    // takeError reports only its own failure.
    m_doc->error.clear();

    const int fields = PX_get_num_fields(m_doc->doc);
    pxfield_t *list = PX_get_fields(m_doc->doc);
    const int recordSize = PX_get_recordsize(m_doc->doc);
    if (fields <= 0 || !list || recordSize <= 0)
        fail(QStringLiteral("der Kopf der Tabelle ist beschädigt"));
    int total = 0;
    // Each length is checked before it is trusted, because next() advances through the record by
    // these lengths.
    for (int i = 0; i < fields; ++i) {
        if (!lengthFitsType(list[i])) {
            fail(QStringLiteral("das Feld %1 hat die Art %2 und die Länge %3, die nicht zusammenpassen")
                     .arg(i + 1)
                     .arg(int(quint8(list[i].px_ftype)))
                     .arg(list[i].px_flen));
        }
        FileColumn fileColumn;
        fileColumn.name = QString::fromLatin1(list[i].px_fname);
        fileColumn.type = typeOf(list[i], fileColumn.definedSize, fileColumn.precision, fileColumn.numericScale);
        m_columns.append(fileColumn);
        m_fieldTypes.append(list[i].px_ftype);
        m_fieldLengths.append(list[i].px_flen);
        total += list[i].px_flen;
    }
    // For example, fields of 4, 8 and 20 bytes (32 in total) in a 30-byte record are rejected,
    // because the last field would reach past m_record.
    if (total > recordSize)
        fail(QStringLiteral("die Feldlängen passen nicht zur Satzlänge"));
    // One buffer, sized to the record, is reused for every record.
    m_record.resize(recordSize);
    // The header's record count, which the structure check has already compared with the records
    // in the block chain.
    m_count = PX_get_num_records(m_doc->doc);
}

ParadoxTableReader::~ParadoxTableReader() = default;

namespace {

// Whether the field is blank (Null): all its bytes zero. Checked before the library reads a
// 4-byte field, as it tells a blank one by the bytes of its own long, which on this platform
// reach past the field into the next one.
bool blankField(const char *data, int len)
{
    return std::all_of(data, data + len, [](char byte) { return byte == 0; });
}

} // namespace

// Records are fetched by index until m_count is reached. Fields are decoded in file order, with
// data advancing by each stored length. A field left as an invalid QVariant is Null.
bool ParadoxTableReader::next(QVariantList &row)
{
    if (m_next >= m_count)
        return false;
    if (!PX_get_record(m_doc->doc, m_next, m_record.data())) {
        raiseFileError(QStringLiteral("Die Paradox-Tabelle „%1“ ist beschädigt: Satz %2 kann nicht gelesen werden (%3).")
                           .arg(m_fileName)
                           .arg(m_next + 1)
                           .arg(m_doc->takeError()));
    }
    // Advanced only after a successful read, so a thrown error leaves m_next on the failing
    // record.
    ++m_next;
    pxdoc_t *doc = m_doc->doc;
    row.resize(m_columns.size());
    char *data = m_record.data();
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        const int len = m_fieldLengths.at(i);
        QVariant value;
        switch (m_fieldTypes.at(i)) {
        case pxfAlpha: {
            char *text = nullptr;
            // A blank field yields no text and stays Null. pxlib allocates the text, and it is
            // returned through doc->free.
            if (PX_get_data_alpha(doc, data, len, &text) > 0 && text) {
                if (m_recoded) {
                    value = vb::textFromUtf8(text);
                } else {
                    value = fromWindows1252(text);
                }
                doc->free(doc, text);
            }
            break;
        }
        case pxfDate: {
            long days = 0;
            // Only fields read with PX_get_data_long get the blankField check described above.
            if (!blankField(data, len) && PX_get_data_long(doc, data, len, &days) > 0) {
                int y, m, d;
                // pxlib's day number plus SdnOffset gives the serial day number that
                // PX_SdnToGregorian expects.
                PX_SdnToGregorian(days + SdnOffset, &y, &m, &d);
                const QDate date(y, m, d);
                // Day numbers of 0 or below, and impossible dates, stay Null.
                if (days > 0 && date.isValid())
                    value = date;
            }
            break;
        }
        case pxfShort: {
            short s = 0;
            if (PX_get_data_short(doc, data, len, &s) > 0)
                value = QVariant::fromValue(qint64(s));
            break;
        }
        case pxfLong:
        case pxfAutoInc: {
            long l = 0;
            if (!blankField(data, len) && PX_get_data_long(doc, data, len, &l) > 0)
                value = QVariant::fromValue(qint64(l));
            break;
        }
        case pxfCurrency:
        case pxfNumber: {
            double d = 0;
            // Currency and Number fields are both stored as doubles.
            if (PX_get_data_double(doc, data, len, &d) > 0)
                value = d;
            break;
        }
        case pxfLogical: {
            char b = 0;
            if (PX_get_data_byte(doc, data, len, &b) > 0)
                value = b != 0;
            break;
        }
        case pxfTime: {
            long ms = 0;
            if (!blankField(data, len) && PX_get_data_long(doc, data, len, &ms) > 0)
                value = QTime(0, 0).addMSecs(int(ms));
            break;
        }
        case pxfTimestamp: {
            double ms = 0;
            if (PX_get_data_double(doc, data, len, &ms) > 0) {
                // The value counts milliseconds from pxlib's day zero. floor splits off whole days
                // and keeps the remainder non-negative. For example, 90000000 ms gives days = 1
                // and a remainder of 3600000 ms, which is 01:00 on that day.
                const double days = std::floor(ms / 86400000.0);
                int y, m, d;
                PX_SdnToGregorian(long(days) + SdnOffset, &y, &m, &d);
                value = QDateTime(QDate(y, m, d), QTime(0, 0)).addMSecs(qint64(ms - days * 86400000.0));
            }
            break;
        }
        case pxfBCD: {
            char *text = nullptr;
            if (PX_get_data_bcd(doc, reinterpret_cast<unsigned char *>(data), len, &text) > 0 && text) {
                // The BCD value arrives as decimal text. Text that does not parse becomes 0.0.
                value = QString::fromLatin1(text).toDouble();
                doc->free(doc, text);
            }
            break;
        }
        case pxfBytes: {
            char *bytes = nullptr;
            if (PX_get_data_bytes(doc, data, len, &bytes) > 0 && bytes) {
                // Bytes fields have a fixed length, so all len bytes are copied.
                value = QByteArray(bytes, len);
                doc->free(doc, bytes);
            }
            break;
        }
        case pxfMemoBLOb:
        case pxfFmtMemoBLOb:
        case pxfBLOb:
        case pxfOLE:
        case pxfGraphic: {
            // A null array from blob() means no value, so the field stays Null.
            const QByteArray bytes = blob(data, len);
            if (bytes.isNull())
                break;
            // typeOf gave memo fields adLongVarWChar and every other blob type adLongVarBinary.
            if (m_columns.at(i).type == adLongVarWChar) {
                // Memo texts are in the table's code page.
                value = fromWindows1252(bytes);
            } else {
                value = bytes;
            }
            break;
        }
        default:
            break;
        }
        row[i] = value;
        // data advances for Null fields too, keeping the later fields aligned.
        data += len;
    }
    return true;
}

// The value of a memo or binary field: the field ends in ten bytes that locate the value
// in the memo file (offset with a slot number in its low byte, length, modification
// number); a value that fits the field's leading bytes is stored there instead. Read here
// rather than through pxlib, whose memo reading of this version overruns its stack.
QByteArray ParadoxTableReader::blob(const char *field, int length)
{
    // The locator is little-endian whatever the host byte order.
    const auto le32 = [](const char *p) {
        return quint32(quint8(p[0])) | quint32(quint8(p[1])) << 8 | quint32(quint8(p[2])) << 16
               | quint32(quint8(p[3])) << 24;
    };
    // For example, a memo field of length 20 has 10 leading bytes before its locator.
    // lengthFitsType keeps the length at 10 or more, so leader is never negative there.
    const int leader = length - 10;
    if (leader < 0)
        return QByteArray();
    const quint32 location = le32(field + leader);
    const quint32 size = le32(field + leader + 4);
    // Length 0 means no value, which next() shows as Null.
    if (size == 0)
        return QByteArray();
    // For example, leader 10, size 7 and location 0 give the field's first 7 bytes.
    if (int(size) <= leader && location == 0)
        return QByteArray(field, int(size));
    const auto damaged = [&] {
        raiseFileError(QStringLiteral("Die Memodatei „%1“ der Paradox-Tabelle „%2“ fehlt oder ist beschädigt.")
                           .arg(m_memo.fileName(), m_fileName));
    };
    // The memo file is opened on first need and stays open for later records. A missing file
    // counts as damage.
    if (!m_memo.isOpen() && !m_memo.open(QIODevice::ReadOnly))
        damaged();
    // For example, location 0x1203 gives block 0x1200 and slot 3.
    const quint32 slot = location & 0xff, block = location & 0xffffff00;
    // A length beyond the whole memo file cannot be real. It is rejected before a buffer of that
    // size is read.
    if (size > quint32(m_memo.size()))
        damaged();
    // Slot 0xff marks a value with a block of its own.
    if (slot == 0xff) {
        // A block of its own: type 2, then the block count, the length and the modification number.
        if (!m_memo.seek(block))
            damaged();
        const QByteArray head = m_memo.read(9);
        if (head.size() != 9 || head.at(0) != 2)
            damaged();
        const QByteArray value = m_memo.read(size);
        if (value.size() != int(size))
            damaged();
        return value;
    }
    // A block shared by small values: type 3 and a table of five-byte slots after 12 bytes.
    if (!m_memo.seek(block))
        damaged();
    // Reads the 12-byte header and up to 64 slot entries. Near the end of the file the read may be
    // shorter, so the check below requires only this slot's entry. Slot 3, for example, needs 12 +
    // 4 * 5 = 32 bytes.
    const QByteArray head = m_memo.read(12 + 64 * 5);
    if (head.size() < 12 + int(slot + 1) * 5 || head.at(0) != 3)
        damaged();
    const char *entry = head.constData() + 12 + slot * 5;
    // entry[0] gives the value's start inside the block in 16-byte units. entry[1] counts the
    // 16-byte units used and entry[4] the bytes in the last one. For example, 3 and 5 give (3 - 1)
    // * 16 + 5 = 37 bytes, which must equal the locator's length.
    const quint32 start = quint8(entry[0]) * 16u;
    const quint32 stored = (quint8(entry[1]) - 1u) * 16u + quint8(entry[4]);
    if (stored != size || !m_memo.seek(block + start))
        damaged();
    const QByteArray value = m_memo.read(size);
    if (value.size() != int(size))
        damaged();
    return value;
}

namespace {

// Paradox field names: at most 25 characters.
QByteArray fieldName(const QString &name)
{
    // The name is cut to 25 characters before encoding. The writer also uses this for the table
    // name.
    return toWindows1252(name.left(25));
}

// Maps an ADO column to a Paradox type and stored length. All integer types wider than 32 bits and
// all decimals become 8-byte Numbers, binary types become 10-byte BLObs, and long texts become
// Memos. Other types are Alpha when definedSize is 1 to 255 and Memo otherwise: 50 gives Alpha 50,
// while 0 or 300 gives a 10-byte Memo. decimals is always 0.
char paradoxType(const FileColumn &c, int &length, int &decimals)
{
    decimals = 0;
    switch (c.type) {
    case adSmallInt: case adTinyInt: case adUnsignedTinyInt:
        length = 2; return pxfShort;
    case adInteger: case adUnsignedSmallInt:
        length = 4; return pxfLong;
    case adBoolean:
        length = 1; return pxfLogical;
    case adDBDate:
        length = 4; return pxfDate;
    case adDBTime:
        length = 4; return pxfTime;
    case adDate: case adDBTimeStamp: case adFileTime:
        length = 8; return pxfTimestamp;
    case adCurrency:
        length = 8; return pxfCurrency;
    case adSingle: case adDouble: case adDecimal: case adNumeric: case adVarNumeric:
    case adBigInt: case adUnsignedInt: case adUnsignedBigInt:
        length = 8; return pxfNumber;
    case adBinary: case adVarBinary: case adLongVarBinary:
        length = 10; return pxfBLOb;
    case adLongVarChar: case adLongVarWChar:
        length = 10; return pxfMemoBLOb;
    default:
        if (c.definedSize > 255 || c.definedSize <= 0) {
            length = 10;
            return pxfMemoBLOb;
        }
        length = c.definedSize;
        return pxfAlpha;
    }
}

} // namespace

// Order: build the field list, create the table under the temporary name (which ends in .db), set
// code page and table name, add the blob file when needed, then size the record buffer.
ParadoxTableWriter::ParadoxTableWriter(const QString &fileName, const QList<FileColumn> &columns)
    : m_fileName(fileName), m_file(fileName, QStringLiteral(".db")), m_doc(std::make_unique<ParadoxTableReader::Document>())
{
    pxdoc_t *doc = m_doc->doc;
    if (!doc)
        raiseFileError(QStringLiteral("Die Paradox-Tabelle „%1“ kann nicht angelegt werden.").arg(fileName));
    if (columns.size() > 255)
        raiseFileError(QStringLiteral("Eine Paradox-Tabelle fasst höchstens 255 Spalten."));
    // Allocated zeroed through the document's own allocator, so members not set below are 0.
    auto *fields = static_cast<pxfield_t *>(doc->calloc(doc, sizeof(pxfield_t) * columns.size(), "fields"));
    bool memo = false;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        int length = 0, decimals = 0;
        const char type = paradoxType(columns.at(i), length, decimals);
        fields[i].px_fname = PX_strdup(doc, fieldName(columns.at(i).name).constData());
        fields[i].px_ftype = type;
        fields[i].px_flen = length;
        fields[i].px_fdc = decimals;
        m_fieldTypes.append(type);
        m_fieldLengths.append(length);
        m_names.append(columns.at(i).name);
        // Only Memo and BLOb fields need the blob file, and paradoxType produces no other blob
        // types.
        memo = memo || type == pxfMemoBLOb || type == pxfBLOb;
    }
    beginLossTable(QFileInfo(fileName).completeBaseName());
    // The table is created under the temporary name, so the target stays untouched until commit.
    if (PX_create_file(doc, fields, int(columns.size()), QFile::encodeName(m_file.temporaryFileName()).constData(),
                       pxfFileTypNonIndexDB)
        < 0) {
        raiseFileError(QStringLiteral("Die Paradox-Tabelle „%1“ kann nicht angelegt werden (%2).")
                           .arg(fileName, m_doc->takeError()));
    }
    // From here, a writer dropped without commit still has its document closed by the Document
    // destructor.
    m_doc->open = true;
    // Code page 1252 matches the Windows-1252 bytes that paradoxText produces.
    PX_set_parameter(doc, "codepage", "1252");
    PX_set_parameter(doc, "tablename", fieldName(QFileInfo(fileName).completeBaseName()).constData());
    if (memo) {
        // The memo file is replaced through its own ReplacementFile, at the same commit as the
        // table.
        m_memoFile = std::make_unique<ReplacementFile>(paradoxMemoFile(fileName), QStringLiteral(".mb"));
        pxblob_t *blob = PX_new_blob(doc);
        if (!blob || PX_create_blob_file(blob, QFile::encodeName(m_memoFile->temporaryFileName()).constData()) < 0) {
            raiseFileError(QStringLiteral("Die Memodatei zu „%1“ kann nicht angelegt werden (%2).")
                               .arg(fileName, m_doc->takeError()));
        }
        // Attached to the document so that PX_put_data_blob can write values into it.
        doc->px_blob = blob;
    }
    m_record.resize(PX_get_recordsize(doc));
}

ParadoxTableWriter::~ParadoxTableWriter() = default;

QByteArray ParadoxTableWriter::paradoxText(qsizetype column, const QString &text)
{
    const QByteArray bytes = ansiText(m_names.at(column), text, QStringLiteral("Paradox-Tabellen"));
    if (bytes.isEmpty())
        noteLoss(m_names.at(column), QStringLiteral("der leere Text wird aus einer Paradox-Tabelle als leerer Wert (Null) "
                                                    "gelesen."));
    return bytes;
}

void ParadoxTableWriter::noteSmallestInteger(qsizetype column, int value, int smallest)
{
    // The format stores an integer with its sign bit flipped, so the smallest one has the
    // bytes of a blank field.
    if (value == smallest)
        noteLoss(m_names.at(column), QStringLiteral("die Zahl %1 hat in einem Paradox-Feld für ganze Zahlen die Form des "
                                                    "leeren Wertes und wird als leerer Wert (Null) gelesen.")
                                         .arg(value));
}

void ParadoxTableWriter::writeRow(const QVariantList &row)
{
    beginLossRow();
    pxdoc_t *doc = m_doc->doc;
    // Zero-filling each record leaves every field that is not written blank, which reads back as
    // Null. That covers Null values, values missing from a short row and invalid dates. Values
    // past the column count are ignored.
    m_record.fill('\0');
    char *data = m_record.data();
    for (qsizetype i = 0; i < m_fieldTypes.size(); ++i) {
        const int len = m_fieldLengths.at(i);
        const QVariant v = i < row.size() ? row.at(i) : QVariant();
        if (v.isValid() && !v.isNull()) {
            switch (m_fieldTypes.at(i)) {
            case pxfAlpha: {
                QByteArray text = paradoxText(i, v.toString());
                // Truncation counts encoded bytes. For example, 30 bytes into a 20-byte field
                // keeps 20, and the loss is noted.
                if (text.size() > len) {
                    noteLoss(m_names.at(i), QStringLiteral("der Text hat %1 Zeichen, das Textfeld nur %2; der Rest fehlt.")
                                                .arg(text.size())
                                                .arg(len));
                    text.truncate(len);
                }
                PX_put_data_alpha(doc, data, len, text.data());
                break;
            }
            case pxfShort:
                noteSmallestInteger(i, v.toInt(), -32768);
                PX_put_data_short(doc, data, len, short(v.toInt()));
                break;
            case pxfLong:
                noteSmallestInteger(i, v.toInt(), std::numeric_limits<qint32>::min());
                PX_put_data_long(doc, data, len, v.toInt());
                break;
            case pxfLogical:
                PX_put_data_byte(doc, data, len, v.toBool() ? 1 : 0);
                break;
            case pxfDate: {
                const QDate d = v.toDate();
                if (d.isValid())
                    PX_put_data_long(doc, data, len, int(PX_GregorianToSdn(d.year(), d.month(), d.day()) - SdnOffset));
                break;
            }
            case pxfTime:
                PX_put_data_long(doc, data, len, v.toTime().msecsSinceStartOfDay());
                break;
            case pxfTimestamp: {
                // A plain date becomes midnight of that day.
                const QDateTime dt = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
                if (dt.isValid()) {
                    const double days = double(PX_GregorianToSdn(dt.date().year(), dt.date().month(), dt.date().day())
                                               - SdnOffset);
                    // For example, day number 1 at 01:00 gives 86400000 + 3600000 = 90000000,
                    // which the reader splits back the same way.
                    PX_put_data_double(doc, data, len, days * 86400000.0 + dt.time().msecsSinceStartOfDay());
                }
                break;
            }
            case pxfCurrency:
            case pxfNumber:
                if (v.typeId() == QMetaType::LongLong && !heldByDouble(v.toLongLong())) {
                    noteLoss(m_names.at(i), QStringLiteral("die ganze Zahl %1 hat mehr Stellen, als ein Paradox-Zahlenfeld "
                                                           "genau hält (15), und wurde gerundet.")
                                                .arg(v.toLongLong()));
                }
                PX_put_data_double(doc, data, len, v.toDouble());
                break;
            case pxfMemoBLOb: {
                QByteArray text = paradoxText(i, v.toString());
                // Empty text is not stored, so the field stays blank. paradoxText has already
                // noted that it reads back as Null.
                if (!text.isEmpty())
                    PX_put_data_blob(doc, data, len, text.data(), int(text.size()));
                break;
            }
            case pxfBLOb: {
                QByteArray bytes = v.toByteArray();
                if (!bytes.isEmpty())
                    PX_put_data_blob(doc, data, len, bytes.data(), int(bytes.size()));
                break;
            }
            default:
                break;
            }
        }
        data += len;
    }
    // Cleared so that takeWriteError sees only an errno set during PX_put_record.
    errno = 0;
    if (PX_put_record(doc, m_record.data()) < 0) {
        raiseFileError(QStringLiteral("In die Paradox-Tabelle „%1“ kann nicht geschrieben werden (%2).")
                           .arg(m_fileName, m_doc->takeWriteError()));
    }
}

void ParadoxTableWriter::commit()
{
    errno = 0;
    // PX_close writes out what is still pending. Its failures arrive through collectError, which
    // is why the error string is checked instead of a return value.
    PX_close(m_doc->doc);
    // Cleared before any throw, so the Document destructor does not close the document again.
    m_doc->open = false;
    if (!m_doc->error.isEmpty()) {
        raiseFileError(QStringLiteral("Die Paradox-Tabelle „%1“ kann nicht geschrieben werden (%2).")
                           .arg(m_fileName, m_doc->takeWriteError()));
    }
    // The memo file is renamed before the table, and only after the table's close succeeded.
    if (m_memoFile)
        m_memoFile->commit();
    m_file.commit();
}

} // namespace ado::files
