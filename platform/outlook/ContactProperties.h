#pragma once

#include <QString>
#include <QStringList>

#include "platform/outlook/OutlookGlobal.h"

namespace outlook {

// The standard properties of a contact, in their column order.
DRC_OUTLOOK_EXPORT const QStringList &standardContactProperties();
// The standard property of that name in its own spelling, without regard to case; ""
// when there is none.
DRC_OUTLOOK_EXPORT QString standardContactProperty(const QString &name);

// Values of the numeric properties.
enum Gender { GenderUnspecified = 0, GenderFemale = 1, GenderMale = 2 };
enum Importance { ImportanceLow = 0, ImportanceNormal = 1, ImportanceHigh = 2 };

} // namespace outlook
