/*
 * Serializes cards as vCard 4.0 text. write builds each property's line from its group, name,
 * parameters and raw value. appendFolded then encodes the line as UTF-8 and breaks it into CR LF
 * lines, each continuation starting with a blank. Only parameter values are escaped here.
 */
#include "platform/outlook/VCardWriter.h"

namespace outlook {

namespace {

constexpr int MaxLineOctets = 75;

// '^' becomes '^^', a newline '^n' and a double quote "^'". A CR is dropped, so CR LF ends up as
// '^n'. Example: a"b:c becomes "a^'b:c", quoted because of the colon.
QString parameterValue(const QString &value)
{
    QString encoded;
    encoded.reserve(value.size());
    for (const QChar c : value) {
        if (c == QLatin1Char('^'))
            encoded += QLatin1String("^^");
        else if (c == QLatin1Char('\n'))
            encoded += QLatin1String("^n");
        else if (c == QLatin1Char('"'))
            encoded += QLatin1String("^'");
        else if (c != QLatin1Char('\r'))
            encoded += c;
    }
    const bool needsQuotes = encoded.contains(QLatin1Char(':')) || encoded.contains(QLatin1Char(';'))
                             || encoded.contains(QLatin1Char(','));
    return needsQuotes ? QLatin1Char('"') + encoded + QLatin1Char('"') : encoded;
}

void appendFolded(QByteArray &out, const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    qsizetype start = 0;
    int limit = MaxLineOctets;
    // Example: a 200-byte line is written as 75 bytes, then 74 bytes after a blank, then the last
    // 51 bytes after a blank.
    while (bytes.size() - start > limit) {
        qsizetype end = start + limit;
        // Never between the bytes of one character.
        while (end > start && (quint8(bytes.at(end)) & 0xC0) == 0x80)
            --end;
        out += bytes.mid(start, end - start);
        out += "\r\n ";
        start = end;
        limit = MaxLineOctets - 1;   // the leading blank counts
    }
    out += bytes.mid(start);
    out += "\r\n";
}

} // namespace

QByteArray VCardWriter::write(const VCard &card)
{
    QByteArray out;
    out += "BEGIN:VCARD\r\nVERSION:4.0\r\n";
    for (const VCardProperty &p : card.properties()) {
        QString line;
        if (!p.group().isEmpty())
            line += p.group() + QLatin1Char('.');
        line += p.name();
        for (const VCardParameter &param : p.parameters()) {
            line += QLatin1Char(';') + param.name;
            // A parameter with no values is written bare, as ";NAME" without "=".
            if (param.values.isEmpty())
                continue;
            line += QLatin1Char('=');
            QStringList values;
            for (const QString &v : param.values)
                values.append(parameterValue(v));
            line += values.join(QLatin1Char(','));
        }
        // The raw value is written unchanged.
        line += QLatin1Char(':') + p.rawValue();
        appendFolded(out, line);
    }
    out += "END:VCARD\r\n";
    return out;
}

// Cards are joined one after another, each with its own BEGIN and END lines.
QByteArray VCardWriter::write(const QList<VCard> &cards)
{
    QByteArray out;
    for (const VCard &card : cards)
        out += write(card);
    return out;
}

} // namespace outlook
