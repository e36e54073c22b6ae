#include "platform/script/vbscript/builtins/StringFunctions.h"

#include "platform/script/MemoryCeiling.h"
#include "platform/script/vbscript/builtins/Arguments.h"
#include "platform/vb/AnsiCodePage.h"

#include <algorithm>

namespace script::vbs::builtins {

namespace {

using vb::Variant;

// The text of an argument that may be Null: false (and the caller answers Null) for Null.
bool textOrNull(Args &args, qsizetype i, QString &text)
{
    const Variant &arg = plain(args, i);
    if (arg.isNull())
        return false;
    text = arg.isString() ? arg.stringValue() : vb::CStr(arg);
    return true;
}

// A text of count characters counts towards the scripts' memory ceiling.
void requireRoom(const BuiltinContext &context, qint64 count)
{
    if (context.memory)
        context.memory->take(count * qint64(sizeof(QChar)));
}

// Each character mapped to one character, as VBScript's case functions map them: the
// length of a text never changes ("Straße" stays six characters in capitals), unlike
// QString's full case mapping. A character outside the Basic Multilingual Plane is
// mapped as the one character its surrogate pair stands for.
QString mappedPerCharacter(const QString &text, char32_t (*map)(char32_t) noexcept)
{
    QString result(text);
    QChar *out = result.data();
    for (qsizetype i = 0; i < result.size(); ++i) {
        if (QChar::isHighSurrogate(out[i].unicode()) && i + 1 < result.size()
            && QChar::isLowSurrogate(out[i + 1].unicode())) {
            const char32_t code = QChar::surrogateToUcs4(out[i], out[i + 1]);
            const char32_t mapped = map(code);
            if (QChar::requiresSurrogates(mapped)) {
                out[i] = QChar(QChar::highSurrogate(mapped));
                out[i + 1] = QChar(QChar::lowSurrogate(mapped));
            }
            ++i;
            continue;
        }
        const char32_t mapped = map(out[i].unicode());
        if (!QChar::requiresSurrogates(mapped))
            out[i] = QChar(char16_t(mapped));
    }
    return result;
}

// QChar leaves a character alone whose full case mapping has more than one character,
// even where a mapping to one character exists. For capitals, that one is the title case
// ("ᾳ" gives "ᾼ", while "ß" stays); for small letters, only "İ" (U+0130) has one: "i".
char32_t upperOne(char32_t code) noexcept
{
    const char32_t upper = QChar::toUpper(code);
    return upper != code || !QChar::isLower(code) ? upper : QChar::toTitleCase(code);
}

char32_t lowerOne(char32_t code) noexcept
{
    return code == 0x130 ? U'i' : QChar::toLower(code);
}

// Replaces up to count matches (all for -1), left to right, without rescanning replaced text.
QString replaceAll(QStringView text, const QString &find, const QString &replacement, qint32 count,
                   Qt::CaseSensitivity cs)
{
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    for (qint32 done = 0; count < 0 || done < count; ++done) {
        const qsizetype at = text.indexOf(find, from, cs);
        if (at < 0)
            break;
        result.append(text.mid(from, at - from));
        result.append(replacement);
        from = at + find.size();
    }
    result.append(text.mid(from));
    return result;
}

Variant trimmed(Args &args, bool left, bool right)
{
    QString text;
    if (!textOrNull(args, 0, text))
        return Variant::null();
    // Only blanks: tabs and line breaks stay, as in VBScript.
    qsizetype begin = 0;
    qsizetype end = text.size();
    if (left)
        while (begin < end && text.at(begin) == QLatin1Char(' '))
            ++begin;
    if (right)
        while (end > begin && text.at(end - 1) == QLatin1Char(' '))
            --end;
    return Variant(begin == 0 && end == text.size() ? text : text.mid(begin, end - begin));
}

} // namespace

Variant Len(BuiltinContext &, Args &args)
{
    QString text;
    if (!textOrNull(args, 0, text))
        return Variant::null();
    // A string of bytes counts its whole characters only.
    return Variant(qint32(text.size() - (args[0].hasOddByteCount() ? 1 : 0)));
}

Variant Left(BuiltinContext &, Args &args)
{
    const qint32 count = countArg(args, 1);
    QString text;
    if (!textOrNull(args, 0, text))
        return Variant::null();
    return Variant(count >= text.size() ? std::move(text) : text.left(count));
}

Variant Right(BuiltinContext &, Args &args)
{
    const qint32 count = countArg(args, 1);
    QString text;
    if (!textOrNull(args, 0, text))
        return Variant::null();
    return Variant(count >= text.size() ? std::move(text) : text.right(count));
}

Variant Mid(BuiltinContext &, Args &args)
{
    const qint32 start = longArg(args, 1);
    if (start < 1)
        raise(vb::InvalidProcedureCall);
    const qint32 count = has(args, 2) ? countArg(args, 2) : -1;
    QString text;
    if (!textOrNull(args, 0, text))
        return Variant::null();
    if (start > text.size())
        return Variant(QString());
    return Variant(text.mid(start - 1, count));
}

Variant InStr(BuiltinContext &, Args &args)
{
    // InStr(text, part) or InStr(start, text, part[, compare])
    const bool withStart = args.size() >= 3;
    const qsizetype first = withStart ? 1 : 0;
    const qint32 start = withStart ? longArg(args, 0) : 1;
    if (start < 1)
        raise(vb::InvalidProcedureCall);
    const Qt::CaseSensitivity cs = compareArg(args, 3);
    QString text;
    QString part;
    // Both arguments are read, so that the second one's type error is raised beside a Null.
    const bool haveText = textOrNull(args, first, text);
    const bool havePart = textOrNull(args, first + 1, part);
    if (!haveText || !havePart)
        return Variant::null();
    if (start > text.size())
        return Variant(qint32(0));
    return Variant(qint32(text.indexOf(part, start - 1, cs) + 1));
}

Variant InStrRev(BuiltinContext &, Args &args)
{
    qint32 start = longArg(args, 2, -1);
    if (start == 0 || start < -1)
        raise(vb::InvalidProcedureCall);
    const Qt::CaseSensitivity cs = compareArg(args, 3);
    QString text;
    QString part;
    const bool haveText = textOrNull(args, 0, text);
    const bool havePart = textOrNull(args, 1, part);
    if (!haveText || !havePart)
        return Variant::null();
    if (start == -1)
        start = qint32(text.size());
    if (start > text.size())
        return Variant(qint32(0));
    if (part.isEmpty())
        return Variant(start);
    // The match must end at or before start.
    const qsizetype from = start - part.size();
    if (from < 0)
        return Variant(qint32(0));
    return Variant(qint32(text.lastIndexOf(part, from, cs) + 1));
}

Variant LCase(BuiltinContext &, Args &args)
{
    QString text;
    if (!textOrNull(args, 0, text))
        return Variant::null();
    return Variant(mappedPerCharacter(text, lowerOne));
}

Variant UCase(BuiltinContext &, Args &args)
{
    QString text;
    if (!textOrNull(args, 0, text))
        return Variant::null();
    return Variant(mappedPerCharacter(text, upperOne));
}

Variant Trim(BuiltinContext &, Args &args) { return trimmed(args, true, true); }
Variant LTrim(BuiltinContext &, Args &args) { return trimmed(args, true, false); }
Variant RTrim(BuiltinContext &, Args &args) { return trimmed(args, false, true); }

Variant Replace(BuiltinContext &, Args &args)
{
    // Null anywhere in the three texts is error 94, unlike the other text functions.
    const QString text = textArg(args, 0);
    const QString find = textArg(args, 1);
    const QString replacement = textArg(args, 2);
    const qint32 start = longArg(args, 3, 1);
    if (start < 1)
        raise(vb::InvalidProcedureCall);
    const qint32 count = longArg(args, 4, -1);
    if (count < -1)
        raise(vb::InvalidProcedureCall);
    const Qt::CaseSensitivity cs = compareArg(args, 5);

    // The result begins at start: the text before it is dropped, as in VBScript.
    if (start > text.size())
        return Variant(QString());
    const QStringView rest = QStringView(text).mid(start - 1);
    if (find.isEmpty() || count == 0)
        return Variant(rest.toString());
    return Variant(replaceAll(rest, find, replacement, count, cs));
}

Variant Space(BuiltinContext &context, Args &args)
{
    const qint32 count = countArg(args, 0);
    requireRoom(context, count);
    return Variant(QString(count, QLatin1Char(' ')));
}

Variant String(BuiltinContext &context, Args &args)
{
    const qint32 count = countArg(args, 0);
    requireRoom(context, count);
    const Variant &character = plain(args, 1);
    if (character.isNull())
        return Variant::null();
    QChar c;
    if (character.isString()) {
        if (character.stringValue().isEmpty())
            raise(vb::InvalidProcedureCall);
        c = character.stringValue().at(0);
    } else {
        const qint32 code = vb::CLng(character) % 256;
        if (code < 0)
            raise(vb::InvalidProcedureCall);
        c = vb::charFromAnsi(quint8(code));
    }
    return Variant(QString(count, c));
}

Variant StrReverse(BuiltinContext &, Args &args)
{
    const QString text = textArg(args, 0);
    QString reversed;
    reversed.reserve(text.size());
    // Surrogate pairs stay in order, so that characters outside the BMP survive.
    for (qsizetype i = text.size(); i > 0;) {
        --i;
        if (i > 0 && text.at(i).isLowSurrogate() && text.at(i - 1).isHighSurrogate()) {
            reversed.append(text.at(i - 1));
            reversed.append(text.at(i));
            --i;
        } else {
            reversed.append(text.at(i));
        }
    }
    return Variant(std::move(reversed));
}

Variant StrComp(BuiltinContext &, Args &args)
{
    const Qt::CaseSensitivity cs = compareArg(args, 2);
    QString a;
    QString b;
    const bool haveA = textOrNull(args, 0, a);
    const bool haveB = textOrNull(args, 1, b);
    if (!haveA || !haveB)
        return Variant::null();
    const int order = QString::compare(a, b, cs);
    return Variant(qint16(order < 0 ? -1 : order > 0 ? 1 : 0));
}

Variant Asc(BuiltinContext &, Args &args)
{
    const QString text = textArg(args, 0);
    if (text.isEmpty())
        raise(vb::InvalidProcedureCall);
    return Variant(qint16(vb::ansiFromChar(text.at(0))));
}

Variant AscW(BuiltinContext &, Args &args)
{
    const QString text = textArg(args, 0);
    if (text.isEmpty())
        raise(vb::InvalidProcedureCall);
    return Variant(qint16(text.at(0).unicode()));
}

Variant Chr(BuiltinContext &, Args &args)
{
    return Variant(QString(vb::charFromAnsi(quint8(rangedArg(args, 0, 0, 255)))));
}

Variant ChrW(BuiltinContext &, Args &args)
{
    const qint32 code = rangedArg(args, 0, -32768, 65535);
    return Variant(QString(QChar(char16_t(code < 0 ? code + 65536 : code))));
}

} // namespace script::vbs::builtins
