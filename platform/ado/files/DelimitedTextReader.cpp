#include "platform/ado/files/DelimitedTextReader.h"

#include <QFile>
#include <QStringDecoder>

#include "platform/ado/files/TextValues.h"

namespace ado::files {

namespace {

constexpr qint64 ChunkSize = 256 * 1024;

struct NotUtf8
{
};

} // namespace

// Splits the file into records of raw field texts, decoding it chunk by chunk.
class DelimitedTextReader::Records
{
public:
    Records(const QString &fileName, QChar delimiter, bool utf8)
        : m_file(fileName), m_delimiter(delimiter), m_utf8(utf8),
          m_decoder(QStringDecoder::Utf8)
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
    // character are passed over. Throws NotUtf8 when a UTF-8 reading meets bytes that
    // are no UTF-8.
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

private:
    bool fill()
    {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
        if (m_file.atEnd())
            return false;
        const QByteArray bytes = m_file.read(ChunkSize);
        if (bytes.isEmpty()) {
            if (m_file.error() != QFileDevice::NoError) {
                raiseFileError(QStringLiteral("Die Textdatei „%1“ kann nicht gelesen werden: %2")
                                   .arg(m_file.fileName(), m_file.errorString()));
            }
            return false;
        }
        if (m_utf8) {
            m_buffer += m_decoder.decode(bytes);
            if (m_decoder.hasError())
                throw NotUtf8();
        } else {
            m_buffer += fromWindows1252(bytes);
        }
        return true;
    }

    bool available()
    {
        return m_pos < m_buffer.size() || fill();
    }

    bool readRecord(QStringList &fields, bool &started, bool &blank)
    {
        QString field;
        bool inQuotes = false, wasQuoted = false;
        for (;;) {
            if (!available()) {
                if (!started)
                    return false;
                // A quote left open at the end of the file keeps what it held.
                fields.append(field);
                return true;
            }
            const QChar c = m_buffer.at(m_pos++);
            started = true;
            if (inQuotes) {
                if (c == u'"') {
                    if (available() && m_buffer.at(m_pos) == u'"') {
                        field += u'"';
                        ++m_pos;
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
                blank = false;
                continue;
            }
            if (c == m_delimiter) {
                fields.append(field);
                field.clear();
                wasQuoted = false;
                blank = false;
                continue;
            }
            if (c == u'\r' || c == u'\n') {
                if (c == u'\r' && available() && m_buffer.at(m_pos) == u'\n')
                    ++m_pos;
                fields.append(field);
                return true;
            }
            field += c;
            blank = false;
        }
    }

    QFile m_file;
    QChar m_delimiter;
    bool m_utf8;
    QStringDecoder m_decoder;
    QString m_buffer;
    qsizetype m_pos = 0;
};

DelimitedTextReader::DelimitedTextReader(const QString &fileName, QChar delimiter)
    : m_fileName(fileName), m_delimiter(delimiter)
{
    // First pass: the names, the number of columns and their types; a file that turns
    // out not to be UTF-8 is read again as Windows-1252.
    for (;;) {
        try {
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
            while (names.size() < guesses.size())
                names.append(QString());
            // A file without a single line still is a table, of one empty column.
            if (names.isEmpty())
                names.append(QString()), guesses.resize(1);
            const QStringList unique = uniqueColumnNames(names);
            m_columns.clear();
            for (qsizetype i = 0; i < unique.size(); ++i)
                m_columns.append(guesses.at(i).fileColumn(unique.at(i)));
            break;
        } catch (const NotUtf8 &) {
            m_utf8 = false;
        }
    }
    m_records = std::make_unique<Records>(fileName, delimiter, m_utf8);
    QStringList header;
    m_records->read(header);
}

DelimitedTextReader::~DelimitedTextReader() = default;

bool DelimitedTextReader::next(QVariantList &row)
{
    QStringList fields;
    try {
        if (!m_records->read(fields))
            return false;
    } catch (const NotUtf8 &) {
        // The file changed between the two passes.
        raiseFileError(QStringLiteral("Die Textdatei „%1“ wurde während des Lesens verändert.").arg(m_fileName));
    }
    row.resize(m_columns.size());
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        row[i] = i < fields.size() ? textToValue(fields.at(i), m_columns.at(i).type) : QVariant();
    return true;
}

} // namespace ado::files
