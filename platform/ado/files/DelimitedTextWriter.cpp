#include "platform/ado/files/DelimitedTextWriter.h"

#include <QFileInfo>

#include "platform/ado/files/TextValues.h"

namespace ado::files {

namespace {
constexpr qsizetype FlushSize = 256 * 1024;
}

DelimitedTextWriter::DelimitedTextWriter(const QString &fileName, QChar delimiter, const QStringList &columnNames)
    : m_file(fileName), m_delimiter(delimiter)
{
    if (!m_file.open(QIODevice::WriteOnly)) {
        raiseFileError(QStringLiteral("Die Textdatei „%1“ kann nicht geschrieben werden: %2")
                           .arg(fileName, m_file.errorString()));
    }
    writeRecord(columnNames);
    m_names = columnNames;
    beginLossTable(QFileInfo(fileName).fileName());
}

DelimitedTextWriter::~DelimitedTextWriter()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
}

QString DelimitedTextWriter::quoted(const QString &field) const
{
    const bool needs = field.contains(m_delimiter) || field.contains(u'"') || field.contains(u'\r')
                       || field.contains(u'\n') || (!field.isEmpty() && (field.front().isSpace() || field.back().isSpace()));
    if (!needs)
        return field;
    QString inner = field;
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
    if (m_file.write(m_pending) != m_pending.size()) {
        raiseFileError(QStringLiteral("Die Textdatei „%1“ kann nicht geschrieben werden: %2")
                           .arg(m_file.fileName(), m_file.errorString()));
    }
    m_pending.clear();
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
    check();
    if (!m_file.commit()) {
        raiseFileError(QStringLiteral("Die Textdatei „%1“ kann nicht ersetzt werden: %2")
                           .arg(m_file.fileName(), m_file.errorString()));
    }
}

} // namespace ado::files
