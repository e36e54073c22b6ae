/*
 * Builds each record as text, quotes the fields that need it, and collects the UTF-8 bytes in a
 * pending buffer. That buffer is written out whenever it reaches the flush size, and once more at
 * commit. The constructor opens the save file and writes the names; writeRow notes losses per row;
 * commit writes what is left and replaces the old file. Every error goes through fail, which reads
 * errno, so errno is cleared before each file call.
 */
#include "platform/ado/files/DelimitedTextWriter.h"

#include <QFileInfo>
#include <cerrno>

#include "platform/ado/files/TextValues.h"

namespace ado::files {

namespace {
constexpr qsizetype FlushSize = 256 * 1024;
}

DelimitedTextWriter::DelimitedTextWriter(const QString &fileName, QChar delimiter, const QStringList &columnNames)
    : m_file(fileName), m_delimiter(delimiter)
{
    // Cleared so that fail reports only an error this open set.
    errno = 0;
    if (!m_file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("geschrieben"));
    writeRecord(columnNames);
    m_names = columnNames;
    beginLossTable(QFileInfo(fileName).fileName());
}

DelimitedTextWriter::~DelimitedTextWriter()
{
    // A writer dropped before commit discards its output and leaves the old file in place.
    if (m_file.isOpen())
        m_file.cancelWriting();
}

QString DelimitedTextWriter::quoted(const QString &field) const
{
    // For example, " a" (with a leading blank) is quoted, and so is a field holding a line break;
    // "ab" stays as it is.
    const bool needs = field.contains(m_delimiter) || field.contains(u'"') || field.contains(u'\r')
                       || field.contains(u'\n') || (!field.isEmpty() && (field.front().isSpace() || field.back().isSpace()));
    if (!needs)
        return field;
    QString inner = field;
    // Doubling the inner quotes turns say "hi" into "say ""hi""".
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

void DelimitedTextWriter::writeRecord(const QStringList &fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += m_delimiter;
        line += quoted(fields.at(i));
    }
    line += QStringLiteral("\r\n");
    m_pending += line.toUtf8();
    if (m_pending.size() >= FlushSize)
        check();
}

void DelimitedTextWriter::check()
{
    // A write that the disk takes only in part is followed up: the next one tells why.
    for (qsizetype done = 0; done < m_pending.size();) {
        errno = 0;
        const qint64 written = m_file.write(m_pending.constData() + done, m_pending.size() - done);
        if (written <= 0)
            fail(QStringLiteral("geschrieben"));
        done += written;
    }
    m_pending.clear();
}

void DelimitedTextWriter::fail(const QString &what)
{
    const int code = errno;
    QString reason = m_file.errorString();
    // A resource error is reported as a full disk, whatever errno says.
    if (m_file.error() == QFileDevice::ResourceError)
        reason = systemErrorText(ENOSPC);
    else if (code != 0)
        reason = systemErrorText(code);
    raiseFileError(fileFaultText(QStringLiteral("Textdatei"), m_file.fileName(), what, reason));
}

void DelimitedTextWriter::writeRow(const QVariantList &row)
{
    beginLossRow();
    QString line;
    for (qsizetype i = 0; i < row.size(); ++i) {
        const QVariant &value = row.at(i);
        if (i > 0)
            line += m_delimiter;
        // The empty text is written as "", told from Null, which is written as nothing.
        const bool emptyText = value.typeId() == QMetaType::QString && !value.isNull() && value.toString().isEmpty();
        // A loss is noted only for a column that has a name.
        if (value.typeId() == QMetaType::QByteArray && i < m_names.size()) {
            noteLoss(m_names.at(i), QStringLiteral("binäre Daten stehen in einer Textdatei als Text ihrer "
                                                   "Hexadezimalziffern."));
        }
        line += emptyText ? QStringLiteral("\"\"") : quoted(valueToText(value));
    }
    line += QStringLiteral("\r\n");
    m_pending += line.toUtf8();
    if (m_pending.size() >= FlushSize)
        check();
}

void DelimitedTextWriter::commit()
{
    // Bytes still pending would be missing from the committed file, so they are written first.
    check();
    errno = 0;
    if (!m_file.commit())
        fail(QStringLiteral("ersetzt"));
}

} // namespace ado::files
