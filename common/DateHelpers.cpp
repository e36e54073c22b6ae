/*
 * Derives the machine's short-date order once, from how it writes 31 December 2002, and converts
 * dates between that order and the display form dd.mm.yyyy. InitDateSettings fills the
 * process-wide g_settings, which every conversion reads through machineOrder and machineSeparator.
 * ToLocalDate and ToDisplayDate call it before converting, so a fmt given to an earlier explicit
 * call wins. UseGermanDateForm changes the regional settings and then clears g_settings, so the
 * next conversion probes again.
 */
#include "common/DateHelpers.h"

#include "common/StringHelpers.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/vb/RegionalSettings.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>

namespace common {

namespace {

DateSettings g_settings;

enum class Order { DayFirst, MonthFirst, Unknown };

Order machineOrder()
{
    const QString &pattern = g_settings.machinePattern;
    // Expects a two-character field and a one-character separator, with "mm" at position 3 of
    // "dd.mm.yyyy"; anything else, such as a year-first pattern, is Unknown.
    if (pattern.startsWith(QLatin1String("dd")) && pattern.mid(3, 2) == QLatin1String("mm"))
        return Order::DayFirst;
    if (pattern.startsWith(QLatin1String("mm")) && pattern.mid(3, 2) == QLatin1String("dd"))
        return Order::MonthFirst;
    return Order::Unknown;
}

double oleDateOf(const QDate &date)
{
    double ole = 0;
    vb::oleDateFromDateTime(QDateTime(date, QTime(0, 0)), ole);
    return ole;
}

// A date written with a pattern of "d", "dd", "m", "mm", "yy" and "yyyy"; other
// characters are copied.
QString formatWithPattern(const QDate &date, const QString &pattern)
{
    QString out;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i].toLower();
        qsizetype run = 1;
        // Letters are matched case-insensitively in runs: for 31 December 2002, "dd/MM/yy" gives
        // "31/12/02" and "d.m.yyyy" gives "31.12.2002"; three or more y give four digits.
        while (i + run < pattern.size() && pattern[i + run].toLower() == c)
            ++run;
        if (c == u'd')
            out += run >= 2 ? PadLeft(QString::number(date.day()), 2, QStringLiteral("0")) : QString::number(date.day());
        else if (c == u'm')
            out += run >= 2 ? PadLeft(QString::number(date.month()), 2, QStringLiteral("0")) : QString::number(date.month());
        else if (c == u'y')
            out += run >= 3 ? PadLeft(QString::number(date.year()), 4, QStringLiteral("0"))
                            : PadLeft(QString::number(date.year() % 100), 2, QStringLiteral("0"));
        else
            out += pattern.mid(i, run);
        i += run;
    }
    return out;
}

QString partOf(const QString &shortDate, int start)
{
    const QString part = shortDate.mid(start, 2);
    // Only the probe's "12" and "31" are recognised; any other two characters give "", which
    // leaves machineOrder at Unknown.
    if (part == QLatin1String("12"))
        return QStringLiteral("mm");
    if (part == QLatin1String("31"))
        return QStringLiteral("dd");
    return {};
}

QDate dateOf(const vb::Variant &value)
{
    return vb::dateTimeFromOleDate(vb::CDate(value).value).date();
}

// Day, month and a four-digit year in the machine's order.
QString machineText(const QDate &date, Order order)
{
    const QString zero = QStringLiteral("0");
    const QString day = PadLeft(QString::number(date.day()), 2, zero);
    const QString month = PadLeft(QString::number(date.month()), 2, zero);
    const QString year = PadLeft(QString::number(date.year()), 4, zero);
    const QString &sep = g_settings.machineSeparator;
    return order == Order::MonthFirst ? month + sep + day + sep + year : day + sep + month + sep + year;
}

bool isDigits(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}

QString displayFromMachineText(const QString &s, Order order)
{
    // Cuts the fixed columns of machineText's output: "03/05/2004" with MonthFirst becomes
    // "05.03.2004".
    if (order == Order::MonthFirst)
        return s.mid(3, 2) + u'.' + s.mid(0, 2) + u'.' + s.mid(6, 4);
    return s.mid(0, 2) + u'.' + s.mid(3, 2) + u'.' + s.mid(6, 4);
}

} // namespace

QString InitDateSettings(const QString &fmt, const QString &)
{
    // Later calls return at once, so a fmt passed after the first initialisation is ignored.
    if (!g_settings.machinePattern.isEmpty())
        return {};
    // Day 31 and month 12 cannot be confused and both have two digits, so their positions reveal
    // the order. "31.12.2002" gives separator "." and pattern "dd.mm.yyyy", and "12/31/2002" gives
    // "mm/dd/yyyy". A year-first "2002-12-31" takes "0" as separator and yields no known order.
    const QDate probe(2002, 12, 31);
    const QString s = fmt.isEmpty() ? vb::formatDate(oleDateOf(probe)) : formatWithPattern(probe, fmt);
    const QString separator = s.mid(2, 1);
    g_settings.machineSeparator = separator;
    g_settings.machinePattern = partOf(s, 0) + separator + partOf(s, 3) + separator + QStringLiteral("yyyy");
    g_settings.displayPattern = QStringLiteral("dd.mm.yyyy");
    FillDateNames(0);
    const vb::RegionalSettings &regional = vb::RegionalSettings::current();
    g_settings.thousandsSeparator = regional.thousandsSeparator;
    g_settings.decimalSeparator = regional.decimalSeparator;
    return {};
}

const DateSettings &CurrentDateSettings()
{
    return g_settings;
}

void ResetDateSettings()
{
    g_settings = DateSettings();
}

void UseGermanDateForm()
{
    const vb::RegionalSettings german = vb::RegionalSettings::german();
    vb::RegionalSettings settings = vb::RegionalSettings::current();
    settings.dateOrder = german.dateOrder;
    settings.dateSeparator = german.dateSeparator;
    settings.dayLeadingZero = german.dayLeadingZero;
    settings.monthLeadingZero = german.monthLeadingZero;
    settings.timeSeparator = german.timeSeparator;
    settings.hour24 = german.hour24;
    settings.hourLeadingZero = german.hourLeadingZero;
    vb::RegionalSettings::setCurrent(settings);
    // Clearing the cached settings makes the next conversion probe the new short-date form;
    // without it the old order would stay in use.
    ResetDateSettings();
}

QString ToLocalDate(vb::Variant &value)
{
    try {
        const QString text = vb::CStr(value);
        if (text.isEmpty())
            return {};
        InitDateSettings();
        const Order order = machineOrder();
        // Without a known order the day and month columns cannot be placed, so nothing is
        // converted.
        if (order == Order::Unknown)
            return {};
        // A dotted text where "." is the decimal sign cannot be the machine's own date:
        // it is the display form dd.mm.yyyy.
        if (value.isString() && DecimalPointIsDot() == 1 && text.contains(u'.')) {
            const QString &sep = g_settings.machineSeparator;
            QString day = text.mid(0, 2), month = text.mid(3, 2), year = text.mid(6, 4);
            // "5.3.2004" has no fixed columns: cut at the dots, or the parts would be "5." and ".2".
            const QStringList parts = text.split(u'.');
            if (parts.size() == 3 && std::all_of(parts.cbegin(), parts.cend(), isDigits)) {
                day = parts.at(0);
                month = parts.at(1);
                year = parts.at(2);
            }
            // Rebuilt in the machine's order so that CDate reads day and month correctly; through
            // the reference, the caller sees the rewritten value.
            value = vb::Variant(order == Order::MonthFirst ? month + sep + day + sep + year
                                                           : day + sep + month + sep + year);
        }
        return machineText(dateOf(value), order);
    } catch (const vb::Error &) {
        return {};
    }
}

QString ToLocalDate(const vb::Variant &value)
{
    // The copy keeps the dotted-text rewrite away from the caller's value.
    vb::Variant copy = value;
    return ToLocalDate(copy);
}

QString ToDisplayDate(vb::Variant &value)
{
    QString text = vb::CStr(value);
    // Longer text, such as a date with a time, is reduced to the machine-order date first; if that
    // fails, text becomes "" and the function returns "".
    if (text.size() > 10) {
        value = vb::Variant(ToLocalDate(value));
        text = vb::CStr(value);
    }
    InitDateSettings();
    const Order order = machineOrder();
    if (order == Order::Unknown || text.isEmpty())
        return {};
    // A date, a number or date-like text is reformatted through CDate; any other text is taken as
    // already in machine columns and only rearranged.
    const bool isDateValue = value.type() == vb::vbDate || value.isNumber() || vb::isDate(value);
    const QString s = isDateValue ? machineText(dateOf(value), order) : text;
    return displayFromMachineText(s, order);
}

QString ToDisplayDate(const vb::Variant &value)
{
    vb::Variant copy = value;
    return ToDisplayDate(copy);
}

void FillDateNames(int language)
{
    const QLocale machine = QLocale::system();
    g_settings.monthNames.clear();
    g_settings.weekdayNames.clear();
    for (int month = 1; month <= 12; ++month)
        g_settings.monthNames.append(machine.monthName(month));
    for (int day = 1; day <= 7; ++day)
        g_settings.weekdayNames.append(machine.dayName(day));
    // With language 0, the German names replace the machine's only when the decimal sign is ".";
    // with language 1, or with a "," decimal sign, the machine's names stay.
    if (DecimalPointIsDot() != language && language == 0) {
        g_settings.monthNames = {QStringLiteral("Januar"), QStringLiteral("Februar"), QStringLiteral("März"),
                                 QStringLiteral("April"), QStringLiteral("Mai"), QStringLiteral("Juni"),
                                 QStringLiteral("Juli"), QStringLiteral("August"), QStringLiteral("September"),
                                 QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Dezember")};
        g_settings.weekdayNames = {QStringLiteral("Montag"), QStringLiteral("Dienstag"), QStringLiteral("Mittwoch"),
                                   QStringLiteral("Donnerstag"), QStringLiteral("Freitag"), QStringLiteral("Samstag"),
                                   QStringLiteral("Sonntag")};
    }
}

int DecimalPointIsDot()
{
    // Reads the current regional settings on every call rather than the copy cached in g_settings.
    return vb::RegionalSettings::current().decimalSeparator == u'.' ? 1 : 0;
}

} // namespace common
