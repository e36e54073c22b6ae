#include "common/TokenCoding.h"

#include "common/StringHelpers.h"

namespace common {

namespace {

struct Token
{
    QStringView text;
    QStringView plain;
};

const QChar CR(u'\r');
const QChar LF(u'\n');

// Bracket tokens in the order in which a token is looked for at a "[" ("[CRLF]" before
// "[CR]"). "[LT]" is only ever read: older versions wrote it for "%20".
constexpr Token BracketTokens[] = {
    {u"[GF]", u"\""}, {u"[HK]", u"'"}, {u"[BS]", u"\\"}, {u"[CRLF]", u"\r\n"}, {u"[CR]", u"\r"},
    {u"[LF]", u"\n"}, {u"[LT]", u" "}, {u"[PR]", u"%"},  {u"[EQ]", u"="},
};

// A "[" that would otherwise begin one of the tokens above. Coded output of older versions
// never holds a raw "%", so this token cannot occur in their files.
constexpr QStringView BracketEscape = u"[%]";

const Token *bracketTokenAt(QStringView text, qsizetype i)
{
    for (const Token &token : BracketTokens) {
        if (text.sliced(i).startsWith(token.text))
            return &token;
    }
    return nullptr;
}

QString escapeEncode(QStringView text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case u'"': out += u"[GF]"; break;
        case u'\'': out += u"[HK]"; break;
        case u'\\': out += u"[BS]"; break;
        case u'\r':
            if (i + 1 < text.size() && text[i + 1] == LF) {
                out += u"[CRLF]";
                ++i;
            } else {
                out += u"[CR]";
            }
            break;
        case u'\n': out += u"[LF]"; break;
        case u'%': out += u"[PR]"; break; // also for "%20", so that it comes back as written
        case u'=': out += u"[EQ]"; break;
        case u'[':
            out += bracketTokenAt(text, i) ? BracketEscape : QStringView(u"[");
            break;
        default: out += c;
        }
    }
    return out;
}

// One pass from left to right. For every text that older versions wrote this gives what
// their step-by-step replacement gave: the characters a token stands for never form a new
// token, and a raw backslash before an apostrophe (raw or "[HK]") drops as it always did.
QString escapeDecode(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c == u'[') {
            if (text.sliced(i).startsWith(BracketEscape)) {
                out += u'[';
                i += BracketEscape.size();
                continue;
            }
            if (const Token *token = bracketTokenAt(text, i)) {
                out += token->plain;
                i += token->text.size();
                continue;
            }
        } else if (c == u'\\') {
            const QStringView rest = text.sliced(i + 1);
            if (rest.startsWith(u'\'')) {
                out += u'\'';
                i += 2;
                continue;
            }
            if (rest.startsWith(u"[HK]")) {
                out += u'\'';
                i += 5;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

constexpr Token UmlautTokens[] = {
    {u"@ae@", u"\u00e4"}, {u"@Ae@", u"\u00c4"}, {u"@oe@", u"\u00f6"},
    {u"@Oe@", u"\u00d6"}, {u"@ue@", u"\u00fc"}, {u"@Ue@", u"\u00dc"},
};

// Stands for a "@" in texts whose "@" would otherwise be misread. It holds a raw umlaut,
// which coded texts of older versions never do, so it also marks the exact coding.
constexpr QStringView AtEscape = u"@\u00e4@";

bool holdsRawUmlaut(QStringView text)
{
    for (const Token &token : UmlautTokens) {
        if (text.contains(token.plain))
            return true;
    }
    return false;
}

QString umlautEncodeClassic(QString text)
{
    for (const Token &token : UmlautTokens)
        text.replace(token.plain.toString(), token.text.toString());
    return text;
}

// Step by step, in the order of the table: how every older file was read.
QString umlautDecodeClassic(QString text)
{
    for (const Token &token : UmlautTokens)
        text.replace(token.text.toString(), token.plain.toString());
    return text;
}

QString umlautEncodeExact(QStringView text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c == u'@') {
            out += AtEscape;
            continue;
        }
        const Token *hit = nullptr;
        for (const Token &token : UmlautTokens) {
            if (token.plain.front() == c)
                hit = &token;
        }
        if (hit)
            out += hit->text;
        else
            out += c;
    }
    return out;
}

QString umlautDecodeExact(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] == u'@') {
            const QStringView rest = text.sliced(i);
            if (rest.startsWith(AtEscape)) {
                out += u'@';
                i += AtEscape.size();
                continue;
            }
            const Token *hit = nullptr;
            for (const Token &token : UmlautTokens) {
                if (rest.startsWith(token.text))
                    hit = &token;
            }
            if (hit) {
                out += hit->plain;
                i += hit->text.size();
                continue;
            }
        }
        out += text[i];
        ++i;
    }
    return out;
}

QString umlautEncode(const QString &text)
{
    // The classic coding is kept wherever it reads back exactly, so that files stay as
    // they always were; only texts whose "@" would be misread get the exact coding.
    QString classic = umlautEncodeClassic(text);
    if (!text.contains(u'@') || umlautDecodeClassic(classic) == text)
        return classic;
    return umlautEncodeExact(text);
}

QString umlautDecode(const QString &text)
{
    return holdsRawUmlaut(text) ? umlautDecodeExact(text) : umlautDecodeClassic(text);
}

} // namespace

QString EscapeText(QString &text, bool encode)
{
    text = encode ? escapeEncode(text) : escapeDecode(text);
    return text;
}

QString EscapeText(const QString &text, bool encode)
{
    return encode ? escapeEncode(text) : escapeDecode(text);
}

QString UmlautPlaceholders(QString &text, bool encode)
{
    text = encode ? umlautEncode(text) : umlautDecode(text);
    return text;
}

QString UmlautPlaceholders(const QString &text, bool encode)
{
    return encode ? umlautEncode(text) : umlautDecode(text);
}

QString UmlautsToAscii(QString &text)
{
    text.replace(u'\u00e4', QStringLiteral("ae"))
        .replace(u'\u00c4', QStringLiteral("AE"))
        .replace(u'\u00f6', QStringLiteral("oe"))
        .replace(u'\u00d6', QStringLiteral("OE"))
        .replace(u'\u00fc', QStringLiteral("ue"))
        .replace(u'\u00dc', QStringLiteral("UE"))
        .replace(u'\u00df', QStringLiteral("ss"))
        .replace(u' ', u'_')
        .remove(QStringLiteral("%20"));
    return text;
}

QString UmlautsToAscii(const QString &text)
{
    QString copy = text;
    return UmlautsToAscii(copy);
}

QString SafeName(const QString &text)
{
    QString name = UmlautsToAscii(text);
    for (QChar &c : name) {
        const char16_t u = c.unicode();
        const bool keep = u == u'_' || (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z')
            || (u >= u'a' && u <= u'z');
        if (!keep)
            c = u'_';
    }
    // A name of one sign that is no letter ("°") keeps its "_": no store can name a column or
    // a table by the empty text.
    if (name == u"_")
        return name;
    return RemoveSuffix(name, QStringLiteral("_"));
}

} // namespace common
