/*
 * Holds the single process-wide RegionalSettings in a function-local static optional that
 * current() fills from the system locale on first use. fromLocale builds the settings by reading a
 * QLocale's separators and its short date and long time patterns. setCurrent and resetToSystem
 * replace the stored settings, and ScopedRegionalSettings copies the settings in force and puts
 * them back on destruction.
 */
#include "platform/vb/RegionalSettings.h"

#include <QLocale>
#include <optional>

namespace vb {

namespace {

std::optional<RegionalSettings> &settingsInForce()
{
    static std::optional<RegionalSettings> settings;
    return settings;
}

// The order of day, month and year in a date pattern such as "dd.MM.yy" or "M/d/yy".
RegionalSettings::DateOrder dateOrderOf(const QString &pattern)
{
    const qsizetype day = pattern.indexOf(QLatin1Char('d'));
    const qsizetype month = pattern.indexOf(QLatin1Char('M'));
    const qsizetype year = pattern.indexOf(QLatin1Char('y'));
    if (year >= 0 && (day < 0 || year < day) && (month < 0 || year < month))
        return RegionalSettings::YMD;
    if (day >= 0 && month >= 0 && day < month)
        return RegionalSettings::DMY;
    return RegionalSettings::MDY;
}

// Returns the first character after any field letter that is neither a letter nor a quote. For
// example, "dd.MM.yy" gives '.' and "h:mm:ss AP" gives ':'.
QChar firstSeparatorOf(const QString &pattern, const QString &fieldLetters, QChar fallback)
{
    bool inField = false;
    for (const QChar c : pattern) {
        if (fieldLetters.contains(c)) {
            inField = true;
        } else if (inField && c != QLatin1Char('\'') && !c.isLetter()) {
            return c;
        }
    }
    return fallback;
}

} // namespace

RegionalSettings RegionalSettings::fromLocale(const QLocale &locale)
{
    RegionalSettings s;
    s.decimalSeparator = locale.decimalPoint().isEmpty() ? QLatin1Char('.') : locale.decimalPoint().at(0);
    const QString group = locale.groupSeparator();
    // A locale without grouping gets a no-break space. A group separator equal to the decimal one
    // is swapped, so the two always differ.
    s.thousandsSeparator = group.isEmpty() ? QChar(QChar::Nbsp) : group.at(0);
    if (s.thousandsSeparator == s.decimalSeparator)
        s.thousandsSeparator = s.decimalSeparator == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');

    const QString date = locale.dateFormat(QLocale::ShortFormat);
    s.dateOrder = dateOrderOf(date);
    s.dateSeparator = firstSeparatorOf(date, QStringLiteral("dMy"), QLatin1Char('/'));
    s.dayLeadingZero = date.contains(QLatin1String("dd"));
    s.monthLeadingZero = date.contains(QLatin1String("MM"));
    if (date.contains(QLatin1String("MMM")) || s.dateSeparator.isSpace()) {
        // A short date with a month name (the C locale's "d MMM yyyy") has no numeric
        // form to copy: the parts in their order, with slashes and two digits each.
        s.dateSeparator = QLatin1Char('/');
        s.dayLeadingZero = true;
        s.monthLeadingZero = true;
    }

    const QString time = locale.timeFormat(QLocale::LongFormat);
    s.timeSeparator = firstSeparatorOf(time, QStringLiteral("hHms"), QLatin1Char(':'));
    // Any "ap" or "AP" marker in the long time pattern means a 12-hour clock.
    s.hour24 = !time.contains(QLatin1String("ap"), Qt::CaseInsensitive);
    s.hourLeadingZero = time.contains(QLatin1String("HH")) || time.contains(QLatin1String("hh"));
    s.amDesignator = locale.amText().isEmpty() ? QStringLiteral("AM") : locale.amText();
    s.pmDesignator = locale.pmText().isEmpty() ? QStringLiteral("PM") : locale.pmText();
    return s;
}

RegionalSettings RegionalSettings::german()
{
    RegionalSettings s;
    s.decimalSeparator = QLatin1Char(',');
    s.thousandsSeparator = QLatin1Char('.');
    s.dateOrder = DMY;
    s.dateSeparator = QLatin1Char('.');
    s.dayLeadingZero = true;
    s.monthLeadingZero = true;
    s.timeSeparator = QLatin1Char(':');
    s.hour24 = true;
    s.hourLeadingZero = true;
    return s;
}

RegionalSettings RegionalSettings::english()
{
    // The default member values are the English conventions.
    return RegionalSettings();
}

const RegionalSettings &RegionalSettings::current()
{
    auto &settings = settingsInForce();
    // Only the first call reads the system locale; later locale changes are not seen until
    // resetToSystem.
    if (!settings)
        settings = fromLocale(QLocale::system());
    return *settings;
}

void RegionalSettings::setCurrent(const RegionalSettings &settings)
{
    settingsInForce() = settings;
}

void RegionalSettings::resetToSystem()
{
    settingsInForce() = fromLocale(QLocale::system());
}

ScopedRegionalSettings::ScopedRegionalSettings(const RegionalSettings &settings)
    : m_previous(RegionalSettings::current())
{
    RegionalSettings::setCurrent(settings);
}

ScopedRegionalSettings::~ScopedRegionalSettings()
{
    RegionalSettings::setCurrent(m_previous);
}

} // namespace vb
