/*
 * Turns a date text into an SQL date literal of the dialect chosen by kind. Each branch first
 * reads the cleaned text with readDate: vb::parseDate turns it into an OLE date, and splitOleDate
 * splits that into a QDate and a time of day. The branch then formats those parts. For kind 1, a
 * text already shaped as a CONVERT of a date is checked by isConvertOfDate and passed through
 * unchanged. dateText is an in/out parameter: it is rewritten before the switch, and kind 4
 * rewrites it again.
 */
#include "framework/SqlDateText.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

#include "common/StringHelpers.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace OvelInterface {

namespace {

struct DateParts
{
    QDate date;
    QTime time;
};

// Throws error 13 when the text is not a date. The seconds since midnight become a QTime through
// milliseconds, so 45296 seconds gives 12:34:56.
DateParts readDate(const QString &text)
{
    double oleDate = 0;
    if (!vb::parseDate(text, oleDate))
        throw vb::Error(vb::TypeMismatch);
    DateParts parts;
    int second = 0;
    vb::splitOleDate(oleDate, parts.date, second);
    parts.time = QTime::fromMSecsSinceStartOfDay(second * 1000);
    return parts;
}

// Uses a 24-hour clock and is shared by kinds 1 and 6.
QString isoDateTime(const DateParts &parts)
{
    return parts.date.toString(u"yyyy-MM-dd") + u' ' + parts.time.toString(u"hh:mm:ss");
}

// What kind 1 gives, as it stands once its apostrophes were cleaned away or not; only such
// a text is passed through, so nothing else can ride along into a statement.
bool isConvertOfDate(const QString &text)
{
    // The whole text must be CONVERT, DATETIME, an inner value with no apostrophe, comma or
    // parenthesis, and 102, with blanks allowed between the parts. The captured value must also
    // parse as a date.
    static const QRegularExpression convert(
        QStringLiteral(R"(^CONVERT\s*\(\s*DATETIME\s*,\s*'?([^',()]*)'?\s*,\s*102\s*\)$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = convert.match(text);
    double oleDate = 0;
    return match.hasMatch() && vb::parseDate(match.captured(1).trimmed(), oleDate);
}

} // namespace

QString SQLDateText(QString &dateText, qint32 kind)
{
    // An empty text becomes today's short date. Otherwise every apostrophe is removed before any
    // branch reads it.
    if (dateText.isEmpty())
        dateText = vb::shortDateText(QDate::currentDate());
    else
        dateText = common::RemoveText(dateText, QStringLiteral("'"));

    const QChar apostrophe(u'\'');
    switch (kind) {
    case 0:
        return apostrophe + readDate(dateText).date.toString(u"yyyy-MM-dd") + apostrophe;
    case 1:
        // A text starting with "CONVERT" in any case is never parsed as a plain date: it either
        // passes the check whole or raises error 13.
        if (dateText.left(7).compare(u"CONVERT", Qt::CaseInsensitive) == 0) {
            if (!isConvertOfDate(dateText))
                throw vb::Error(vb::TypeMismatch);
            return dateText;
        }
        return QStringLiteral("CONVERT(DATETIME, '") + isoDateTime(readDate(dateText)) + QStringLiteral("', 102)");
    case 2:
        return u'#' + readDate(dateText).date.toString(u"MM/dd/yyyy") + u'#';
    case 4:
        // The formatted text is written back into dateText before the apostrophes are added, so
        // the caller sees "dd,MM,yyyy".
        dateText = readDate(dateText).date.toString(u"dd,MM,yyyy");
        return apostrophe + dateText + apostrophe;
    case 6:
        return u'`' + isoDateTime(readDate(dateText)) + u'`';
    default:
        // The text is parsed only so that a non-date still raises error 13; the cleaned text
        // itself is returned.
        readDate(dateText);
        return dateText;
    }
}

} // namespace OvelInterface
