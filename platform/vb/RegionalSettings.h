#pragma once

#include <QChar>
#include <QString>

#include "platform/vb/VbGlobal.h"

class QLocale;

namespace vb {

// The machine's number and date conventions that VB's conversions follow. One object for
// the process, taken from the system locale on first use; tests set it explicitly.
class DRC_VB_EXPORT RegionalSettings
{
public:
    enum DateOrder { DMY, MDY, YMD };

    QChar decimalSeparator = QLatin1Char('.');
    QChar thousandsSeparator = QLatin1Char(',');

    // Short date: the order of its parts, their separator, and whether day and month are
    // padded to two digits. The year is always written with four digits.
    DateOrder dateOrder = MDY;
    QChar dateSeparator = QLatin1Char('/');
    bool dayLeadingZero = false;
    bool monthLeadingZero = false;

    // Long time, as VB writes a time of day.
    QChar timeSeparator = QLatin1Char(':');
    bool hour24 = false;
    bool hourLeadingZero = false;
    QString amDesignator = QStringLiteral("AM");
    QString pmDesignator = QStringLiteral("PM");

    static RegionalSettings fromLocale(const QLocale &locale);
    static RegionalSettings german();       // 1.234,5   31.12.2002   14:05:09
    static RegionalSettings english();      // 1,234.5   12/31/2002   2:05:09 PM

    // The settings in force.
    static const RegionalSettings &current();
    static void setCurrent(const RegionalSettings &settings);
    // Back to the system locale's settings.
    static void resetToSystem();

    friend bool operator==(const RegionalSettings &, const RegionalSettings &) = default;
};

// Puts other settings in force for a scope (tests), restoring the previous ones after.
class DRC_VB_EXPORT ScopedRegionalSettings
{
public:
    explicit ScopedRegionalSettings(const RegionalSettings &settings);
    ~ScopedRegionalSettings();
    ScopedRegionalSettings(const ScopedRegionalSettings &) = delete;
    ScopedRegionalSettings &operator=(const ScopedRegionalSettings &) = delete;

private:
    RegionalSettings m_previous;
};

} // namespace vb
