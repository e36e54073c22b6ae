/*
 * Text helpers in the manner of VB string functions, working on QString and counting positions
 * from 1. TrimBlanks and StrEqual are the base the others build on: GetToken, RemoveText and
 * TrimControlChars trim their result, RemoveSuffix compares through StrEqual, and
 * TextBeforeOrAfter finds its cut through InStrNoCase. PadLeft and PadRight fill through
 * StringRepeat. The functions keep no state, and of them only EnsureTrailing raises an error.
 */
#include "common/StringHelpers.h"

#include "platform/vb/Error.h"

#include <QStringList>

namespace common {

QString TrimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Only U+0020 counts as a blank, so "\t a  " becomes "\t a". An all-blank text ends with begin
    // == end and gives "".
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.sliced(begin, end - begin);
}

bool StrEqual(const QString &a, const QString &b)
{
    return TrimBlanks(a).compare(TrimBlanks(b), Qt::CaseInsensitive) == 0;
}

int InStrNoCase(const QString &find, const QString &text)
{
    if (text.isEmpty())
        return 0;
    // indexOf gives -1 when find is absent, which becomes 0; InStrNoCase("b", "ABC") finds index 1
    // and returns 2.
    return int(text.indexOf(find, 0, Qt::CaseInsensitive)) + 1;
}

QString TextBeforeOrAfter(const QString &text, const QString &find, bool before)
{
    const int position = InStrNoCase(find, text);
    if (position == 0)
        return text;
    // For "key=val" and "=", position is 4: before gives left(3) = "key", after gives mid(4) =
    // "val".
    return before ? text.left(position - 1) : text.mid(position);
}

QString GetToken(const QString &text, const QString &delimiter, int n)
{
    if (n <= 0 || text.isEmpty())
        return {};
    // With an empty delimiter the whole text is field 1. GetToken("a; b;c", ";", 2) gives " b",
    // trimmed to "b"; n = 4 gives "".
    const QStringList fields = delimiter.isEmpty() ? QStringList{text} : text.split(delimiter);
    return n <= fields.size() ? TrimBlanks(fields.at(n - 1)) : QString();
}

QString MidStr(const QString &text, int start, int length)
{
    // A start below 1 counts as 1, and a negative length takes the rest of the text.
    start = qMax(start, 1);
    if (length < 0)
        return text.mid(start - 1);
    return text.mid(start - 1, length);
}

QString RemoveText(const QString &text, const QString &find)
{
    QString result = text;
    if (!find.isEmpty())
        result.remove(find);
    return TrimBlanks(result);
}

QString StringRepeat(const QString &text, int n)
{
    return n > 0 ? text.repeated(n) : QString();
}

QString PadLeft(const QString &text, int width, const QString &fill)
{
    if (text.size() >= width)
        return text.left(width);
    // fill is repeated once per missing character, so PadLeft("7", 3, "0") gives "007".
    return StringRepeat(fill, width - int(text.size())) + text;
}

QString PadRight(const QString &text, int width, const QString &fill)
{
    if (text.size() >= width)
        return text.left(width);
    return text + StringRepeat(fill, width - int(text.size()));
}

QString AddBackslash(const QString &path)
{
    if (path.isEmpty() || path.endsWith(u'\\') || path.endsWith(u'/'))
        return path;
    // "C:\data" gets "\", while "a\b/c" and "data" get "/".
    const bool backslashes = path.contains(u'\\') && !path.contains(u'/');
    return path + (backslashes ? u'\\' : u'/');
}

QString EnsureTrailing(const QString &text, const QString &ch)
{
    // An empty ch makes the test false, and text + "" is text again.
    if (text.isEmpty())
        throw vb::Error(vb::InvalidProcedureCall);
    return text.endsWith(ch) && !ch.isEmpty() ? text : text + ch;
}

QString EnsureLeading(const QString &text, const QString &ch)
{
    if (!text.isEmpty() && !ch.isEmpty() && text.startsWith(ch))
        return text;
    return ch + text;
}

QString RemoveSuffix(const QString &text, const QString &suffix)
{
    if (suffix.isEmpty() || suffix.size() > text.size())
        return text;
    // The tail is compared trimmed and ignoring case, so "Report.CSV" with ".csv" gives "Report".
    if (!StrEqual(text.right(suffix.size()), suffix))
        return text;
    return text.left(text.size() - suffix.size());
}

QString TrimControlChars(const QString &text)
{
    QString result = text;
    // Tabs and line breaks go first, so that TrimBlanks can then reach blanks that stood behind
    // them.
    result.remove(u'\t').remove(u'\r').remove(u'\n');
    return TrimBlanks(result);
}

QString DoubleBackslashes(const QString &text)
{
    QString doubled = text;
    return doubled.replace(u'\\', QStringLiteral("\\\\"));
}

QString QuoteValue(const QString &value)
{
    QString quoted = value;
    // a"b becomes "a""b", with outer quotes added after the inner ones are doubled.
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace common
