#pragma once

#include <QString>

#include "framework/FrameworkGlobal.h"

namespace OvelInterface {

// A date as an SQL literal of one dialect. dateText is read as a date in the regional
// settings' format (today's date when it is empty) and is written back cleaned: without
// apostrophes, trimmed ("dd,mm,yyyy" for kind 4). The result by kind:
//   0  'yyyy-mm-dd'
//   1  CONVERT(DATETIME, 'yyyy-mm-dd hh:mm:ss', 102); a text that is already such a
//      CONVERT of a date comes back as it is
//   2  #mm/dd/yyyy#
//   4  'dd,mm,yyyy'
//   6  `yyyy-mm-dd hh:mm:ss`
//   other kinds: the cleaned text.
// A text that is no date raises error 13. The result is meant for statements that the
// system shows or hands to a store's own SQL texts; a statement that the system runs
// itself takes the date as a bound value, never this text.
DRC_FRAMEWORK_EXPORT QString SQLDateText(QString &dateText, qint32 kind);

} // namespace OvelInterface
