#pragma once

#include <QString>
#include <QStringList>

#include "common/CommonGlobal.h"
#include "platform/vb/Variant.h"

namespace common {

// Dates as text in an order that does not depend on guessing: the machine's short-date
// order (taken once per process from the regional settings by writing 31 December 2002)
// with two-digit day and month and four-digit year, or the display form "dd.mm.yyyy".

struct DRC_COMMON_EXPORT DateSettings
{
    QString machinePattern;   // "dd.mm.yyyy", "mm/dd/yyyy", ...; "" until initialised
    QString machineSeparator;
    QString displayPattern;   // "dd.mm.yyyy"
    QString thousandsSeparator;
    QString decimalSeparator;
    QStringList monthNames;   // 12, January first
    QStringList weekdayNames; // 7, Monday first
};

// Fills the settings once (later calls do nothing). A non-empty fmt ("dd/mm/yyyy" and the
// like) is used in place of the machine's short date. Always returns "".
DRC_COMMON_EXPORT QString InitDateSettings(const QString &fmt = QString(), const QString &unused = QString());

DRC_COMMON_EXPORT const DateSettings &CurrentDateSettings();

// Forgets the settings, so that the next use takes them again (tests).
DRC_COMMON_EXPORT void ResetDateSettings();

// Puts the German date and time form into the regional settings ("05.03.2004",
// "14:05:09"), keeping the machine's number signs, and takes the date settings anew. The
// system's programs call it at start, so that dates in run logs and messages read as on a
// German system whatever the machine's locale.
DRC_COMMON_EXPORT void UseGermanDateForm();

// The date in the machine's order and separator, e.g. "05.03.2004" or "03/05/2004"; "" for
// an empty value, a value that is no date, or a machine order that is neither day-first
// nor month-first. A text with "." on a machine whose decimal sign is "." is read as
// "dd.mm.yyyy" and written back into value in the machine's order.
DRC_COMMON_EXPORT QString ToLocalDate(vb::Variant &value);
DRC_COMMON_EXPORT QString ToLocalDate(const vb::Variant &value);

// The date as "dd.mm.yyyy"; a value longer than 10 characters is first replaced by its
// ToLocalDate form (written back). "" for an empty value or an unknown machine order.
// Raises vb::Error for Null.
DRC_COMMON_EXPORT QString ToDisplayDate(vb::Variant &value);
DRC_COMMON_EXPORT QString ToDisplayDate(const vb::Variant &value);

// Fills the month and weekday names: the machine's, or the German ones when language is 0
// and differs from DecimalPointIsDot.
DRC_COMMON_EXPORT void FillDateNames(int language);

// 1 when the decimal sign of the regional settings is ".", else 0.
DRC_COMMON_EXPORT int DecimalPointIsDot();

} // namespace common
