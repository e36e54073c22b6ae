#include "platform/ado/files/DelimitedTextReader.h"

#include <QFile>

#include "platform/ado/files/LenientUtf8Decoder.h"
#include "platform/ado/files/TextValues.h"

namespace ado::files {

namespace {

constexpr qint64 ChunkSize = 256 * 1024;
// Records whose number of fields is not the header's are named one by one up to this many.
constexpr int NamedMiscountedRecords = 10;

// A record keeps the header's number of fields, and all it holds: fields beyond the last
// column join it, with the delimiter they stood apart by (empty ones at the end hold
// nothing and go); fields a short record lacks are empty. True when fields were joined.
bool fitToHeader(QStringList &fields, qsizetype count, QChar delimiter)
{
    while (fields.size() > count && fields.back().isEmpty())
        fields.removeLast();
    if (fields.size() <= count)
        return false;
    const QString rest = fields.mid(count - 1).join(delimiter);
    fields.resize(count - 1);
    fields.append(rest);
    return true;
}

} // namespace

// Splits the file into records of raw field texts, decoding it chunk by chunk, and keeps
// the number of the line it is in.
class DelimitedTextReader::Records
{
public:
    Records(const QString &fileName, QChar delimiter, bool utf8)
        : m_file(fileName), m_delimiter(delimiter), m_utf8(utf8)
    {
        if (!m_file.open(QIODevice::ReadOnly)) {
            const QString why = unreadableReason(fileName);
            raiseFileError(fileFaultText(QStringLiteral("Textdatei"), fileName, QStringLiteral("gelesen"),
                                         why.isEmpty() ? m_file.errorString() : why));
        }
        const QByteArray head = m_file.peek(3);
        if (head == QByteArrayLiteral("\xEF\xBB\xBF"))
            m_file.skip(3);
    }

    // The fields of the next record; false at the end of the file. Lines without any
    // character are passed over.
    bool read(QStringList &fields)
    {
        for (;;) {
            fields.clear();
            bool started = false, blank = true;
            if (!readRecord(fields, started, blank))
                return false;
            if (!blank)
                return true;
        }
    }

    const LenientUtf8Decoder &decoder() const { return m_decoder; }
    // The lines the last record read began and ended on.
    qint64 recordLine() const { return m_recordLine; }
    qint64 recordEndLine() const { return m_recordEndLine; }
    // The line where a quoted field began that the end of the file left open; 0 when none.
    qint64 openQuoteLine() const { return m_openQuoteLine; }

private:
    bool fill()
    {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
        if (m_atEnd)
            return false;
        const QByteArray bytes = m_file.read(ChunkSize);
        if (bytes.isEmpty()) {
            if (m_file.error() != QFileDevice::NoError) {
                raiseFileError(fileFaultText(QStringLiteral("Textdatei"), m_file.fileName(), QStringLiteral("gelesen"),
                                             m_file.errorString()));
            }
            m_atEnd = true;
            if (m_utf8)
                m_decoder.finish(m_buffer);
            return !m_buffer.isEmpty();
        }
        if (m_utf8)
            m_decoder.decode(bytes, m_buffer);
        else
            m_buffer += fromWindows1252(bytes);
        return true;
    }

    bool available()
    {
        while (m_pos >= m_buffer.size()) {
            if (!fill())
                return false;
        }
        return true;
    }

    // The next character, with the line count kept (CR LF, LF and CR each end a line).
    QChar take()
    {
        const QChar c = m_buffer.at(m_pos++);
        if (c == u'\n') {
            if (!m_afterCr)
                ++m_line;
            m_afterCr = false;
        } else {
            if (c == u'\r')
                ++m_line;
            m_afterCr = c == u'\r';
        }
        return c;
    }

    // A quoted field of nothing ("") is the empty text, told from a field of nothing by
    // not being null.
    static QString fieldText(const QString &field, bool wasQuoted)
    {
        return wasQuoted && field.isEmpty() ? QStringLiteral("") : field;
    }

    bool readRecord(QStringList &fields, bool &started, bool &blank)
    {
        QString field;
        bool inQuotes = false, wasQuoted = false;
        qint64 quoteLine = 0;
        m_recordLine = m_line;
        for (;;) {
            if (!available()) {
                if (!started)
                    return false;
                // A quote left open at the end of the file keeps what it held; the
                // reader says where it began.
                if (inQuotes && m_openQuoteLine == 0)
                    m_openQuoteLine = quoteLine;
                fields.append(fieldText(field, wasQuoted));
                m_recordEndLine = m_line;
                return true;
            }
            const QChar c = take();
            started = true;
            if (inQuotes) {
                if (c == u'"') {
                    if (available() && m_buffer.at(m_pos) == u'"') {
                        field += u'"';
                        take();
                    } else {
                        inQuotes = false;
                    }
                } else {
                    field += c;
                }
                continue;
            }
            if (c == u'"' && field.isEmpty() && !wasQuoted) {
                inQuotes = wasQuoted = true;
                quoteLine = m_line;
                blank = false;
                continue;
            }
            if (c == m_delimiter) {
                fields.append(fieldText(field, wasQuoted));
                field.clear();
                wasQuoted = false;
                blank = false;
                continue;
            }
            if (c == u'\r' || c == u'\n') {
                if (c == u'\r' && available() && m_buffer.at(m_pos) == u'\n')
                    take();
                fields.append(fieldText(field, wasQuoted));
                m_recordEndLine = m_line - 1;
                return true;
            }
            field += c;
            blank = false;
        }
    }

    QFile m_file;
    QChar m_delimiter;
    bool m_utf8;
    bool m_atEnd = false;
    LenientUtf8Decoder m_decoder;
    QString m_buffer;
    qsizetype m_pos = 0;
    qint64 m_line = 1;
    bool m_afterCr = false;
    qint64 m_openQuoteLine = 0;
    qint64 m_recordLine = 0;
    qint64 m_recordEndLine = 0;
};

DelimitedTextReader::DelimitedTextReader(const QString &fileName, QChar delimiter)
    : m_fileName(fileName), m_delimiter(delimiter)
{
    // First pass: the encoding, the names, the number of columns and their types. A file
    // whose stray bytes outnumber its UTF-8 sequences is Windows-1252 and read again so.
    for (;;) {
        Records records(fileName, delimiter, m_utf8);
        QStringList fields;
        QStringList names;
        if (records.read(fields))
            names = fields;
        QList<TextColumnGuess> guesses(names.size());
        m_problems.clear();
        m_writeBackRefusal.clear();
        qint64 miscounted = 0;
        while (records.read(fields)) {
            if (fields.size() != names.size()) {
                const qsizetype count = fields.size();
                const bool joined = fitToHeader(fields, names.size(), delimiter);
                noteMiscounted(records, count, names.size(), joined, ++miscounted);
            }
            for (qsizetype i = 0; i < fields.size(); ++i)
                guesses[i].add(fields.at(i));
        }
        if (m_utf8 && !records.decoder().isUtf8()) {
            m_utf8 = false;
            continue;
        }
        if (miscounted > NamedMiscountedRecords) {
            m_problems.append(QStringLiteral("Die Textdatei „%1“: %2 weitere Datensätze haben nicht so viele Felder wie "
                                             "die Kopfzeile.")
                                  .arg(m_fileName)
                                  .arg(miscounted - NamedMiscountedRecords));
        }
        // A file without a single line still is a table, of one empty column.
        if (names.isEmpty())
            names.append(QString()), guesses.resize(1);
        const QStringList unique = uniqueColumnNames(names);
        m_columns.clear();
        for (qsizetype i = 0; i < unique.size(); ++i)
            m_columns.append(guesses.at(i).fileColumn(unique.at(i)));
        noteProblems(records);
        break;
    }
    m_records = std::make_unique<Records>(fileName, delimiter, m_utf8);
    QStringList header;
    m_records->read(header);
}

DelimitedTextReader::~DelimitedTextReader() = default;

void DelimitedTextReader::noteProblems(const Records &records)
{
    const LenientUtf8Decoder &decoder = records.decoder();
    if (m_utf8 && decoder.strayBytes() > 0) {
        QStringList lines;
        for (qint64 line : decoder.strayLines())
            lines.append(QString::number(line));
        if (decoder.strayLineCount() > decoder.strayLines().size())
            lines.append(QStringLiteral("… (%1 Zeilen insgesamt)").arg(decoder.strayLineCount()));
        m_problems.append(QStringLiteral("Die Textdatei „%1“ ist in UTF-8 geschrieben, enthält aber in Zeile %2 Bytes, "
                                         "die kein UTF-8 sind; sie wurden als Windows-1252 gelesen.")
                              .arg(m_fileName, lines.join(QStringLiteral(", "))));
    }
    if (const qint64 line = records.openQuoteLine()) {
        m_problems.append(QStringLiteral("Die Textdatei „%1“: das Anführungszeichen in Zeile %2 wird bis zum Dateiende "
                                         "nicht geschlossen; der Rest der Datei wurde als ein einziges Feld gelesen.")
                              .arg(m_fileName)
                              .arg(line));
        m_writeBackRefusal = QStringLiteral("Die Textdatei „%1“ wird nicht geschrieben: das Anführungszeichen in Zeile %2 "
                                            "wird bis zum Dateiende nicht geschlossen, und das Zurückschreiben machte "
                                            "den Rest der Datei dauerhaft zu einem einzigen Feld. Bitte die Datei "
                                            "berichtigen.")
                                 .arg(m_fileName)
                                 .arg(line);
    }
}

void DelimitedTextReader::noteMiscounted(const Records &records, qsizetype fieldCount, qsizetype headerCount,
                                         bool joined, qint64 number)
{
    const qint64 first = records.recordLine(), last = records.recordEndLine();
    if (number == 1) {
        // Written back, the record would keep for good the shape it was read in.
        m_writeBackRefusal = QStringLiteral("Die Textdatei „%1“ wird nicht geschrieben: der Datensatz in Zeile %2 hat %3 "
                                            "Felder, die Kopfzeile %4, und das Zurückschreiben machte die Aufteilung, in "
                                            "der er gelesen wurde, dauerhaft. Bitte die Datei berichtigen.")
                                 .arg(m_fileName)
                                 .arg(first)
                                 .arg(fieldCount)
                                 .arg(headerCount);
    }
    if (number > NamedMiscountedRecords)
        return;
    const QString where = first == last ? QStringLiteral("in Zeile %1").arg(first)
                                        : QStringLiteral("in den Zeilen %1 bis %2 (ein Feld in Anführungszeichen reicht "
                                                         "über das Zeilenende hinaus)")
                                              .arg(first)
                                              .arg(last);
    const QString kept = joined ? QStringLiteral("die Felder ab dem %1. stehen, durch „%2“ getrennt, im letzten Feld")
                                      .arg(headerCount)
                                      .arg(m_delimiter)
                         : fieldCount > headerCount ? QStringLiteral("die leeren Felder am Ende wurden übergangen")
                                                    : QStringLiteral("die fehlenden Felder bleiben leer");
    m_problems.append(QStringLiteral("Die Textdatei „%1“: der Datensatz %2 hat %3 Felder, die Kopfzeile %4; %5.")
                          .arg(m_fileName, where)
                          .arg(fieldCount)
                          .arg(headerCount)
                          .arg(kept));
}

bool DelimitedTextReader::next(QVariantList &row)
{
    QStringList fields;
    if (!m_records->read(fields))
        return false;
    if (fields.size() != m_columns.size())
        fitToHeader(fields, m_columns.size(), m_delimiter);
    row.resize(m_columns.size());
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        row[i] = i < fields.size() ? textToValue(fields.at(i), m_columns.at(i).type) : QVariant();
    return true;
}

} // namespace ado::files
