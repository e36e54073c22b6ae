// Dates to text and back, and the OLE automation date behind VB's Date.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <algorithm>
#include <cmath>

#include "platform/vb/Conversions.h"
#include "platform/vb/OleDateFractions.h"
#include "platform/vb/RegionalSettings.h"

namespace vb {

namespace {

constexpr qint64 JulianDayOfDayZero = 2415019;   // 30 Dec 1899
constexpr double MinOleDate = -657434.0;         // 1 Jan 100
constexpr double MaxOleDate = 2958465.99999999;  // 31 Dec 9999, last instant
constexpr qint64 MaxOleDay = 2958465;            // 31 Dec 9999
constexpr qint64 UsecsPerDay = 86400000000;
constexpr qint64 UsecsPerMsec = 1000;
constexpr qint64 UsecsPerSecond = 1000000;
// Within this many days of day 0 a Double of days has steps finer than a microsecond (2^-37
// days, 0.63 microseconds), so that the nearest microsecond is the one a time was joined with.
constexpr double MicrosecondDays = 65536.0;

struct DateParts
{
    qint64 day = 0;      // days since 30 Dec 1899
    qint64 usecs = 0;    // time of day
};

// How a time of day becomes whole units: rounded to the nearest (VB's whole seconds), or
// taken as the unit the Double stands for, which it holds only to its own precision, and
// otherwise cut to the unit before (a script's 23:59:59.9996 beyond 2079, where a Date holds
// milliseconds), so that no time moves into the next second or day.
enum class Units { Nearest, Held };

// The date and time of day, the time in whole units of that many microseconds. A time is
// never carried past the last day a Date holds: the last instant of 9999 stays in 9999.
DateParts partsOf(double oleDate, qint64 unit, Units units = Units::Held)
{
    // The whole days count toward zero; the fraction is the time of day forward from
    // midnight of that day whatever the sign.
    DateParts parts;
    parts.day = qint64(std::trunc(oleDate));
    const double fraction = std::fabs(oleDate - double(parts.day));
    const qint64 perDay = UsecsPerDay / unit;
    const double exact = fraction * double(perDay);
    qint64 count = qint64(std::llround(exact));
    if (units == Units::Held) {
        // A time joined from whole units reads back within a few of the Double's steps at
        // this date (the join and this product round once each).
        const double magnitude = std::fabs(oleDate);
        const double step = (std::nextafter(magnitude, HUGE_VAL) - magnitude) * double(perDay);
        if (std::fabs(exact - double(count)) > 4 * step)
            count = qint64(std::floor(exact));
    }
    if (count >= perDay) {
        if (parts.day >= MaxOleDay) {
            count = perDay - 1;
        } else {
            count -= perDay;
            parts.day += 1;
        }
    }
    parts.usecs = count * unit;
    return parts;
}

double oleDateOf(qint64 day, qint64 usecs)
{
    const double fraction = double(usecs) / double(UsecsPerDay);
    return day >= 0 ? double(day) + fraction : double(day) - fraction;
}

QString pad(int value, bool leadingZero, int width = 2)
{
    return leadingZero ? QString::number(value).rightJustified(width, QLatin1Char('0')) : QString::number(value);
}

QString shortDateText(const QDate &date, const RegionalSettings &s)
{
    const QString day = pad(date.day(), s.dayLeadingZero);
    const QString month = pad(date.month(), s.monthLeadingZero);
    const QString year = pad(date.year(), true, 4);
    const QChar sep = s.dateSeparator;
    switch (s.dateOrder) {
    case RegionalSettings::DMY: return day + sep + month + sep + year;
    case RegionalSettings::YMD: return year + sep + month + sep + day;
    case RegionalSettings::MDY: break;
    }
    return month + sep + day + sep + year;
}

QString longTimeText(int seconds, const RegionalSettings &s)
{
    const int hour = seconds / 3600;
    const int minute = seconds / 60 % 60;
    const int second = seconds % 60;
    const QChar sep = s.timeSeparator;
    if (s.hour24)
        return pad(hour, s.hourLeadingZero) + sep + pad(minute, true) + sep + pad(second, true);
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    return pad(hour12, s.hourLeadingZero) + sep + pad(minute, true) + sep + pad(second, true)
         + QLatin1Char(' ') + (hour < 12 ? s.amDesignator : s.pmDesignator);
}

// --- reading ---------------------------------------------------------------------------

enum class TokenKind { Number, Word, Separator };

struct Token
{
    TokenKind kind;
    QString text;
    int value = 0;
    int digits = 0;
};

QList<Token> tokenize(QStringView text, bool &ok)
{
    QList<Token> tokens;
    ok = true;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c.isDigit()) {
            qsizetype j = i;
            while (j < text.size() && text.at(j).isDigit())
                ++j;
            if (j - i > 9) {
                ok = false;
                return tokens;
            }
            const QString digits = text.mid(i, j - i).toString();
            tokens.append(Token{TokenKind::Number, digits, digits.toInt(), int(j - i)});
            i = j;
        } else if (c.isLetter()) {
            qsizetype j = i;
            while (j < text.size() && (text.at(j).isLetter() || text.at(j) == QLatin1Char('.')))
                ++j;
            QString word = text.mid(i, j - i).toString();
            while (word.endsWith(QLatin1Char('.')))
                word.chop(1);
            tokens.append(Token{TokenKind::Word, word.toLower()});
            i = j;
        } else {
            tokens.append(Token{TokenKind::Separator, QString(c)});
            ++i;
        }
    }
    return tokens;
}

int monthFromName(const QString &word)
{
    static const char *const english[] = {"january", "february", "march", "april", "may", "june", "july",
                                           "august", "september", "october", "november", "december"};
    static const char *const german[] = {"januar", "februar", "märz", "april", "mai", "juni", "juli",
                                          "august", "september", "oktober", "november", "dezember"};
    if (word.size() < 3)
        return 0;
    for (int m = 0; m < 12; ++m) {
        const QString en = QString::fromLatin1(english[m]);
        const QString de = QString::fromUtf8(german[m]);
        if (en.startsWith(word) || de.startsWith(word))
            return m + 1;
    }
    if (word == QLatin1String("maer") || word == QLatin1String("mrz"))
        return 3;
    return 0;
}

int expandYear(const Token &token)
{
    if (token.digits <= 2)
        return token.value < 30 ? 2000 + token.value : 1900 + token.value;
    return token.value;
}

bool validDate(int year, int month, int day, QDate &date)
{
    date = QDate(year, month, day);
    return date.isValid() && year >= 100 && year <= 9999;
}

// Three numbers in the order of the regional settings, or, when that gives no date,
// in another order that does (VB reads 12/31/2002 under D.M.Y settings too).
bool dateFromThree(const Token &a, const Token &b, const Token &c, RegionalSettings::DateOrder order, QDate &date)
{
    if (a.digits > 2 && a.digits <= 4)
        return validDate(expandYear(a), b.value, c.value, date);
    const RegionalSettings::DateOrder orders[] = {order, RegionalSettings::MDY, RegionalSettings::DMY,
                                                   RegionalSettings::YMD};
    for (const auto o : orders) {
        bool ok = false;
        switch (o) {
        case RegionalSettings::DMY: ok = validDate(expandYear(c), b.value, a.value, date); break;
        case RegionalSettings::MDY: ok = validDate(expandYear(c), a.value, b.value, date); break;
        case RegionalSettings::YMD: ok = validDate(expandYear(a), b.value, c.value, date); break;
        }
        if (ok)
            return true;
    }
    return false;
}

bool dateFromTwo(const Token &a, const Token &b, RegionalSettings::DateOrder order, QDate &date)
{
    const int thisYear = QDate::currentDate().year();
    // A part that cannot be a day makes the pair month and year ("12/2002").
    if (b.digits > 2 || b.value > 31)
        return validDate(expandYear(b), a.value, 1, date);
    if (a.digits > 2 || a.value > 31)
        return validDate(expandYear(a), b.value, 1, date);
    if (order == RegionalSettings::DMY)
        return validDate(thisYear, b.value, a.value, date) || validDate(thisYear, a.value, b.value, date);
    return validDate(thisYear, a.value, b.value, date) || validDate(thisYear, b.value, a.value, date);
}

bool isDateSeparator(const Token &t, const RegionalSettings &s)
{
    return t.kind == TokenKind::Separator
        && (t.text == QLatin1String("/") || t.text == QLatin1String(".") || t.text == QLatin1String("-")
            || t.text.at(0) == s.dateSeparator);
}

} // namespace

bool isValidOleDate(double oleDate)
{
    // The days count toward zero, the time of day away from it: a time on the first day
    // lies below that day's number (1 Jan 100 12:00 is -657434.5).
    return oleDate > MinOleDate - 1.0 && oleDate <= MaxOleDate;
}

QDateTime dateTimeFromOleDate(double oleDate)
{
    if (!isValidOleDate(oleDate))
        return QDateTime();
    const DateParts parts = partsOf(oleDate, UsecsPerMsec);
    return QDateTime(QDate::fromJulianDay(parts.day + JulianDayOfDayZero),
                     QTime::fromMSecsSinceStartOfDay(int(parts.usecs / 1000)));
}

bool oleDateFromDateTime(const QDateTime &dateTime, double &oleDate)
{
    if (!dateTime.isValid())
        return false;
    const qint64 day = dateTime.date().toJulianDay() - JulianDayOfDayZero;
    const double value = oleDateOf(day, qint64(dateTime.time().msecsSinceStartOfDay()) * 1000);
    if (!isValidOleDate(value))
        return false;
    oleDate = value;
    return true;
}

QString formatDate(double oleDate)
{
    if (!isValidOleDate(oleDate))
        return formatDouble(oleDate);
    const RegionalSettings &settings = RegionalSettings::current();
    // VB shows whole seconds.
    const DateParts parts = partsOf(oleDate, UsecsPerSecond, Units::Nearest);
    const int seconds = int(parts.usecs / UsecsPerSecond);
    const bool hasDate = parts.day != 0;
    const bool hasTime = seconds != 0;
    if (!hasDate)
        return longTimeText(seconds, settings);
    const QString date = shortDateText(QDate::fromJulianDay(parts.day + JulianDayOfDayZero), settings);
    if (!hasTime)
        return date;
    return date + QLatin1Char(' ') + longTimeText(seconds, settings);
}

QString shortDateText(const QDate &date)
{
    return shortDateText(date, RegionalSettings::current());
}

void splitOleDate(double oleDate, QDate &date, int &secondOfDay)
{
    const DateParts parts = partsOf(oleDate, UsecsPerSecond, Units::Nearest);
    date = QDate::fromJulianDay(parts.day + JulianDayOfDayZero);
    secondOfDay = int(parts.usecs / UsecsPerSecond);
}

double joinOleDate(const QDate &date, int secondOfDay)
{
    return oleDateOf(date.toJulianDay() - JulianDayOfDayZero, qint64(secondOfDay) * UsecsPerSecond);
}

void splitOleDateUsecs(double oleDate, QDate &date, qint64 &usecOfDay)
{
    const DateParts parts = partsOf(oleDate, std::fabs(oleDate) < MicrosecondDays ? 1 : UsecsPerMsec);
    date = QDate::fromJulianDay(parts.day + JulianDayOfDayZero);
    usecOfDay = parts.usecs;
}

bool joinOleDateUsecs(const QDate &date, qint64 usecOfDay, double &oleDate)
{
    if (!date.isValid())
        return false;
    const qint64 day = date.toJulianDay() - JulianDayOfDayZero;
    double value = oleDateOf(day, usecOfDay);
    // Further off a Double holds no finer than the millisecond: the time is cut to it before
    // it is joined, or the join would round it into the next millisecond, second or day.
    if (std::fabs(value) >= MicrosecondDays)
        value = oleDateOf(day, usecOfDay - usecOfDay % UsecsPerMsec);
    if (!isValidOleDate(value))
        return false;
    oleDate = value;
    return true;
}

bool parseDate(QStringView text, double &oleDate)
{
    const RegionalSettings &settings = RegionalSettings::current();
    bool ok = false;
    QList<Token> tokens = tokenize(text, ok);
    if (!ok || tokens.isEmpty())
        return false;

    // The time: h:mm[:ss] [AM|PM], found by its separator.
    bool hasTime = false;
    int seconds = 0;
    for (qsizetype i = 0; i + 2 < tokens.size(); ++i) {
        const auto isTimeSep = [&](const Token &t) {
            return t.kind == TokenKind::Separator
                && (t.text == QLatin1String(":") || t.text.at(0) == settings.timeSeparator);
        };
        if (tokens.at(i).kind != TokenKind::Number || !isTimeSep(tokens.at(i + 1))
            || tokens.at(i + 2).kind != TokenKind::Number)
            continue;
        int hour = tokens.at(i).value;
        const int minute = tokens.at(i + 2).value;
        int second = 0;
        qsizetype end = i + 3;
        if (end + 1 < tokens.size() && isTimeSep(tokens.at(end)) && tokens.at(end + 1).kind == TokenKind::Number) {
            second = tokens.at(end + 1).value;
            end += 2;
        }
        if (end < tokens.size() && tokens.at(end).kind == TokenKind::Word) {
            const QString word = tokens.at(end).text;
            const bool am = word == QLatin1String("am") || word == QLatin1String("a")
                || word == settings.amDesignator.toLower();
            const bool pm = word == QLatin1String("pm") || word == QLatin1String("p")
                || word == settings.pmDesignator.toLower();
            if (am || pm) {
                if (hour < 1 || hour > 12)
                    return false;
                hour = hour % 12 + (pm ? 12 : 0);
                ++end;
            }
        }
        if (hour > 23 || minute > 59 || second > 59)
            return false;
        seconds = hour * 3600 + minute * 60 + second;
        hasTime = true;
        tokens.remove(i, end - i);
        break;
    }

    // The date: numbers with date separators, or a month name with numbers.
    QList<Token> numbers;
    int monthByName = 0;
    const bool hasWord = std::any_of(tokens.cbegin(), tokens.cend(),
                                     [](const Token &t) { return t.kind == TokenKind::Word; });
    for (const Token &t : tokens) {
        if (t.kind == TokenKind::Number) {
            numbers.append(t);
        } else if (t.kind == TokenKind::Word) {
            const int month = monthFromName(t.text);
            if (month == 0 || monthByName != 0)
                return false;
            monthByName = month;
        } else if (!isDateSeparator(t, settings) && !(hasWord && t.text == QLatin1String(","))) {
            // A comma only as in "Dec 31, 2002".
            return false;
        }
    }

    QDate date;
    bool hasDate = false;
    if (monthByName != 0) {
        if (numbers.size() == 2) {
            // "31 Dec 2002", "Dec 31, 2002", "2002 Dec 31"
            const Token &a = numbers.at(0);
            const Token &b = numbers.at(1);
            if (a.digits > 2)
                hasDate = validDate(expandYear(a), monthByName, b.value, date);
            else if (b.digits > 2 || b.value > 31)
                hasDate = validDate(expandYear(b), monthByName, a.value, date);
            else
                hasDate = validDate(expandYear(b), monthByName, a.value, date);
        } else if (numbers.size() == 1) {
            const Token &a = numbers.at(0);
            if (a.digits > 2 || a.value > 31)
                hasDate = validDate(expandYear(a), monthByName, 1, date);
            else
                hasDate = validDate(QDate::currentDate().year(), monthByName, a.value, date);
        }
        if (!hasDate)
            return false;
    } else if (numbers.size() == 3) {
        if (!dateFromThree(numbers.at(0), numbers.at(1), numbers.at(2), settings.dateOrder, date))
            return false;
        hasDate = true;
    } else if (numbers.size() == 2) {
        if (!dateFromTwo(numbers.at(0), numbers.at(1), settings.dateOrder, date))
            return false;
        hasDate = true;
    } else if (!numbers.isEmpty()) {
        return false;
    }

    if (!hasDate && !hasTime)
        return false;
    const qint64 day = hasDate ? date.toJulianDay() - JulianDayOfDayZero : 0;
    oleDate = oleDateOf(day, qint64(seconds) * UsecsPerSecond);
    return true;
}

} // namespace vb
