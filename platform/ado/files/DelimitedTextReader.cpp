#include "platform/ado/files/DelimitedTextReader.h"

#include <QFile>

#include "platform/ado/files/LenientUtf8Decoder.h"
#include "platform/ado/files/TextValues.h"

namespace ado::files {

namespace {

constexpr qint64 ChunkSize = 256 * 1024;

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
            raiseFileError(QStringLiteral("Die Textdatei „%1“ kann nicht gelesen werden: %2")
                               .arg(fileName, m_file.errorString()));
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
                raiseFileError(QStringLiteral("Die Textdatei „%1“ kann nicht gelesen werden: %2")
                                   .arg(m_file.fileName(), m_file.errorString()));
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
        for (;;) {
            if (!available()) {
                if (!started)
                    return false;
                // A quote left open at the end of the file keeps what it held; the
                // reader says where it began.
                if (inQuotes && m_openQuoteLine == 0)
                    m_openQuoteLine = quoteLine;
                fields.append(fieldText(field, wasQuoted));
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
        while (records.read(fields)) {
            if (fields.size() > guesses.size())
                guesses.resize(fields.size());
            for (qsizetype i = 0; i < fields.size(); ++i)
                guesses[i].add(fields.at(i));
        }
        if (m_utf8 && !records.decoder().isUtf8()) {
            m_utf8 = false;
            continue;
        }
        while (names.size() < guesses.size())
            names.append(QString());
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

bool DelimitedTextReader::next(QVariantList &row)
{
    QStringList fields;
    if (!m_records->read(fields))
        return false;
    row.resize(m_columns.size());
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        row[i] = i < fields.size() ? textToValue(fields.at(i), m_columns.at(i).type) : QVariant();
    return true;
}

} // namespace ado::files
