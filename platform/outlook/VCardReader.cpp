/*
 * Turns the bytes of a vCard file into cards in the form of version 4.0. read() decodes the text,
 * unfolds it into logical lines that remember the physical line they begin on, and parses each
 * line as a content line. It collects the properties between BEGIN:VCARD and END:VCARD. Each
 * finished card passes through upgrade(), which decodes quoted-printable and base64 values, turns
 * a "pref" type into PREF and moves LABEL properties onto their address. Any error clears every
 * card and leaves a message, with the line number where there is one.
 */
#include "platform/outlook/VCardReader.h"

#include <QStringDecoder>

#include "platform/vb/AnsiCodePage.h"
#include "platform/vb/UnicodeText.h"

namespace outlook {

namespace {

struct LogicalLine
{
    QString text;
    int number;   // the physical line it begins on, from 1
};

// Each byte maps to one character through vb::charFromAnsi, so every byte sequence decodes and the
// text has as many characters as bytes.
QString decodeWindows1252(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes)
        text += vb::charFromAnsi(quint8(c));
    return text;
}

// UTF-8 with every character it holds, or Windows-1252 where the bytes are no UTF-8.
QString decodeText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | vb::KeepEveryCharacter);
    // One byte that is not UTF-8 anywhere in the input makes hasError() true, and then the whole
    // input is read as Windows-1252.
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? decodeWindows1252(bytes) : text;
}

// A file's text: its byte-order mark is no part of it.
QString decodeFileText(const QByteArray &bytes)
{
    QString text = decodeText(bytes);
    // Only one leading U+FEFF is removed.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// A value encoded apart from its file: a U+FEFF at its start is its own.
QString decodeCharset(const QByteArray &bytes, const QString &charset)
{
    // An unknown charset, or one the bytes do not fit, falls back to decodeText, so a value always
    // decodes to some text.
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.toLatin1().constData(), vb::KeepEveryCharacter);
        if (decoder.isValid()) {
            QString text = decoder.decode(bytes);
            if (!decoder.hasError())
                return text;
        }
    }
    return decodeText(bytes);
}

bool isQuotedPrintableLine(const QString &line)
{
    // Only the part before the first colon is searched, so a value that merely mentions
    // QUOTED-PRINTABLE does not make a line quoted-printable.
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    return colon > 0 && line.left(colon).contains(QLatin1String("QUOTED-PRINTABLE"), Qt::CaseInsensitive);
}

// Folded lines begin with a blank or a tab; a quoted-printable value of version 2.1
// continues on the next line after a closing "=".
QList<LogicalLine> unfold(const QString &text)
{
    QList<LogicalLine> lines;
    // CRLF is replaced before a lone CR, so "\r\n" counts as one break and not two.
    const QStringList physical = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"))
                                     .replace(QLatin1Char('\r'), QLatin1Char('\n'))
                                     .split(QLatin1Char('\n'));
    bool softBreak = false;
    for (int i = 0; i < physical.size(); ++i) {
        const QString &line = physical.at(i);
        // After a soft break the closing "=" is chopped and the next physical line is joined
        // whole, even when it begins with a blank.
        if (softBreak && !lines.isEmpty()) {
            lines.last().text.chop(1);
            lines.last().text += line;
        } else if (!lines.isEmpty() && !line.isEmpty() && (line.at(0) == QLatin1Char(' ') || line.at(0) == QLatin1Char('\t'))) {
            // A folded line loses only its first blank or tab.
            lines.last().text += line.mid(1);
        } else {
            // A blank or tab at the very start of the text cannot fold and becomes a line of its
            // own. i + 1 is the 1-based line number used in error messages.
            lines.append({line, i + 1});
        }
        const QString &current = lines.last().text;
        // Checked on the joined text, so a quoted-printable value goes on for as long as each
        // piece ends with "=".
        softBreak = current.endsWith(QLatin1Char('=')) && isQuotedPrintableLine(current);
    }
    return lines;
}

// Undoes the caret escapes of parameter values: "^n" becomes a line break, "^^" a caret and "^'" a
// double quote. Any other "^", and a "^" at the end, stays as it is.
QString decodeCaret(const QString &value)
{
    if (!value.contains(QLatin1Char('^')))
        return value;
    QString result;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('^') && i + 1 < value.size()) {
            const QChar n = value.at(i + 1);
            if (n == QLatin1Char('n')) { result += QLatin1Char('\n'); ++i; continue; }
            if (n == QLatin1Char('^')) { result += QLatin1Char('^'); ++i; continue; }
            if (n == QLatin1Char('\'')) { result += QLatin1Char('"'); ++i; continue; }
        }
        result += c;
    }
    return result;
}

// Only ASCII letters, digits, '-' and '_'; the caller allows dots in property names but not in
// parameter names.
bool isNameCharacter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('_');
}

// Parses "group.NAME;param=value,value;BARE:value". False for a line that is no content line.
bool parseContentLine(const QString &line, VCardProperty &property)
{
    qsizetype i = 0;
    QString name;
    // Everything before the last dot is the group, e.g. "item1.EMAIL" gives group "item1" and name
    // "EMAIL".
    while (i < line.size() && (isNameCharacter(line.at(i)) || line.at(i) == QLatin1Char('.')))
        name += line.at(i++);
    // A line that is only a name, with no ';' or ':', is no content line.
    if (name.isEmpty() || i == line.size())
        return false;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        property.setGroup(name.left(dot));
        name = name.mid(dot + 1);
        if (name.isEmpty())
            return false;
    }
    property.setName(name);

    // Each ';' opens a parameter; an empty one, as in "TEL;;:", adds nothing.
    while (i < line.size() && line.at(i) == QLatin1Char(';')) {
        ++i;
        QString paramName;
        while (i < line.size() && isNameCharacter(line.at(i)))
            paramName += line.at(i++);
        // After a parameter name only '=', ';' or ':' may follow.
        if (i < line.size() && line.at(i) != QLatin1Char('=') && line.at(i) != QLatin1Char(';') && line.at(i) != QLatin1Char(':'))
            return false;
        if (i < line.size() && line.at(i) == QLatin1Char('=')) {
            ++i;
            QStringList values;
            QString value;
            bool quoted = false;
            // Inside double quotes, commas, semicolons and colons belong to the value; the quotes
            // themselves are dropped.
            for (; i < line.size(); ++i) {
                const QChar c = line.at(i);
                if (c == QLatin1Char('"')) {
                    quoted = !quoted;
                } else if (!quoted && c == QLatin1Char(',')) {
                    values.append(decodeCaret(value));
                    value.clear();
                } else if (!quoted && (c == QLatin1Char(';') || c == QLatin1Char(':'))) {
                    break;
                } else {
                    value += c;
                }
            }
            // An unclosed quote runs to the end of the line and makes the line invalid.
            if (quoted)
                return false;
            values.append(decodeCaret(value));
            // A parameter given twice, as in "TYPE=home;TYPE=work", keeps the values of both.
            property.setParameter(paramName, property.parameter(paramName) + values);
        } else if (!paramName.isEmpty()) {
            // A bare parameter of version 2.1: an encoding, or else a type.
            static const QStringList encodings{QStringLiteral("QUOTED-PRINTABLE"), QStringLiteral("BASE64"),
                                               QStringLiteral("8BIT"), QStringLiteral("7BIT")};
            if (encodings.contains(paramName, Qt::CaseInsensitive))
                property.setParameter(QStringLiteral("ENCODING"), {paramName});
            else
                property.addParameterValue(QStringLiteral("TYPE"), paramName);
        }
    }
    // The value is everything after the first colon outside quotes, kept raw with its escapes.
    if (i >= line.size() || line.at(i) != QLatin1Char(':'))
        return false;
    property.setRawValue(line.mid(i + 1));
    return true;
}

// Works on the UTF-8 bytes of the value: "=3D" becomes the single byte 0x3D, and the bytes are
// left for decodeCharset to turn into text. An "=" without two hex digits after it stays, except a
// final "=", which is dropped.
QByteArray decodeQuotedPrintable(const QString &value)
{
    QByteArray result;
    const QByteArray in = value.toUtf8();
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in.at(i);
        if (c == '=' && i + 2 < in.size()) {
            bool ok = false;
            const int byte = in.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                result += char(byte);
                i += 2;
                continue;
            }
        }
        if (c == '=' && i == in.size() - 1)
            continue;   // a soft break at the very end
        result += c;
    }
    return result;
}

QString mediaType(const QString &propertyName, const QString &type)
{
    // A TYPE that already is a media type, e.g. "image/jpeg", is only lowercased; a bare "JPEG"
    // becomes "image/jpeg", or "audio/" and "application/" for SOUND and KEY.
    const QString lower = type.toLower();
    if (lower.contains(QLatin1Char('/')))
        return lower;
    if (propertyName == QLatin1String("SOUND"))
        return QStringLiteral("audio/") + lower;
    if (propertyName == QLatin1String("KEY"))
        return QStringLiteral("application/") + lower;
    return QStringLiteral("image/") + lower;
}

// Brings a card of version 2.1 or 3.0 into the form of version 4.0.
void upgrade(VCard &card)
{
    // Any version not starting with "4" counts as older, including a version that is missing and
    // was set to 2.1 by read().
    const bool older = !card.version().startsWith(QLatin1String("4"));
    QList<VCardProperty> &properties = card.properties();
    for (VCardProperty &p : properties) {
        const QString encoding = p.parameter(QStringLiteral("ENCODING")).value(0).toUpper();
        if (encoding == QLatin1String("QUOTED-PRINTABLE")) {
            // Without a CHARSET the decoded bytes are read like a file: UTF-8, or else
            // Windows-1252.
            const QString text = decodeCharset(decodeQuotedPrintable(p.rawValue()), p.parameter(QStringLiteral("CHARSET")).value(0));
            QString raw = text;
            // Line breaks become the escaped "\n" of a raw value, so the decoded text stays within
            // one content line.
            raw.replace(QLatin1String("\r\n"), QLatin1String("\\n")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
            p.setRawValue(raw);
            p.removeParameter(QStringLiteral("ENCODING"));
        } else if (encoding == QLatin1String("B") || encoding == QLatin1String("BASE64")) {
            QString data = p.rawValue();
            // Blanks and tabs left over from folding are removed, and the data becomes a data:
            // URI, e.g. "TYPE=JPEG" on PHOTO gives "data:image/jpeg;base64,...".
            data.remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
            const QString type = p.parameter(QStringLiteral("TYPE")).value(0);
            p.setRawValue(QStringLiteral("data:") + mediaType(p.name(), type.isEmpty() ? QStringLiteral("octet-stream") : type)
                          + QStringLiteral(";base64,") + data);
            p.removeParameter(QStringLiteral("ENCODING"));
            p.removeParameter(QStringLiteral("TYPE"));
            p.removeParameter(QStringLiteral("VALUE"));
        }
        p.removeParameter(QStringLiteral("CHARSET"));
        if (older) {
            QStringList types = p.parameter(QStringLiteral("TYPE"));
            const qsizetype before = types.size();
            // In older versions "pref" was a TYPE value. It becomes PREF=1 unless a PREF is
            // already there, and TYPE is removed when nothing else is left in it.
            types.removeIf([](const QString &t) { return t.compare(QLatin1String("pref"), Qt::CaseInsensitive) == 0; });
            if (types.size() != before) {
                if (types.isEmpty())
                    p.removeParameter(QStringLiteral("TYPE"));
                else
                    p.setParameter(QStringLiteral("TYPE"), types);
                if (!p.hasParameter(QStringLiteral("PREF")))
                    p.setParameter(QStringLiteral("PREF"), {QStringLiteral("1")});
            }
        }
    }
    if (!older)
        return;
    // Address labels were properties of their own; version 4.0 keeps them on the address.
    for (int i = 0; i < properties.size();) {
        if (properties.at(i).name() != QLatin1String("LABEL")) {
            ++i;
            continue;
        }
        // Each LABEL goes onto the first ADR with the same location() that has no LABEL yet; a
        // label with no such address stays a property of its own.
        const QString where = properties.at(i).location();
        bool moved = false;
        for (VCardProperty &adr : properties) {
            if (adr.name() == QLatin1String("ADR") && !adr.hasParameter(QStringLiteral("LABEL")) && adr.location() == where) {
                adr.setParameter(QStringLiteral("LABEL"), {properties.at(i).text()});
                moved = true;
                break;
            }
        }
        // i stays put after a removal, since the next property has moved into place i.
        if (moved)
            properties.removeAt(i);
        else
            ++i;
    }
}

} // namespace

bool VCardReader::fail(int line, const QString &message)
{
    // A line of 0 means no line is named. The cards are cleared as well, so a failed read never
    // leaves partial results.
    m_error = line > 0 ? QStringLiteral("Zeile %1: %2").arg(line).arg(message) : message;
    m_cards.clear();
    return false;
}

bool VCardReader::read()
{
    m_cards.clear();
    m_error.clear();
    // A NUL byte marks the file as no text file before any decoding.
    if (m_bytes.contains('\0'))
        return fail(0, QStringLiteral("Die Datei ist keine Textdatei."));

    VCard card;
    bool inCard = false;
    int depth = 0;   // cards nested in a card (an AGENT of version 2.1) stay as they are
    int lastLine = 0;
    for (const LogicalLine &line : unfold(decodeFileText(m_bytes))) {
        lastLine = line.number;
        if (line.text.trimmed().isEmpty())
            continue;
        VCardProperty property;
        if (!parseContentLine(line.text, property))
            return fail(line.number, QStringLiteral("„%1“ ist keine vCard-Zeile.").arg(line.text.left(60)));
        const QString name = property.name();
        // The value is compared trimmed and ignoring case, while the name must be "BEGIN" or "END"
        // in capitals.
        const bool isCardMark = property.rawValue().trimmed().compare(QLatin1String("VCARD"), Qt::CaseInsensitive) == 0;
        if (!inCard) {
            // Only BEGIN:VCARD may stand outside a card. Each card starts empty, so properties of
            // the card before it never carry over.
            if (name != QLatin1String("BEGIN") || !isCardMark)
                return fail(line.number, QStringLiteral("Außerhalb einer vCard steht „%1“.").arg(line.text.left(60)));
            inCard = true;
            card = VCard();
            continue;
        }
        // A nested BEGIN:VCARD, its properties and its END are kept as properties of the outer
        // card; only an END at depth 0 closes the card.
        if (isCardMark && name == QLatin1String("BEGIN")) {
            ++depth;
        } else if (isCardMark && name == QLatin1String("END")) {
            if (depth == 0) {
                // A card without VERSION counts as 2.1, so upgrade() treats it as older.
                if (card.version().isEmpty())
                    card.setVersion(QStringLiteral("2.1"));
                upgrade(card);
                m_cards.append(card);
                inCard = false;
                continue;
            }
            --depth;
        } else if (depth == 0 && name == QLatin1String("VERSION")) {
            card.setVersion(property.rawValue().trimmed());
            continue;
        }
        card.properties().append(property);
    }
    // A file that ends inside a card fails with the number of the last logical line, and the cards
    // already finished are dropped too.
    if (inCard)
        return fail(lastLine, QStringLiteral("Die vCard endet nicht mit „END:VCARD“."));
    // A file with only blank lines holds no card and fails.
    if (m_cards.isEmpty())
        return fail(0, QStringLiteral("Die Datei enthält keine vCard."));
    return true;
}

} // namespace outlook
