#pragma once

#include "common/CommonGlobal.h"
#include "platform/vb/Variant.h"

namespace common {

// Values written into SQL texts. Numbers always use "." as the decimal sign and no
// grouping, whatever the regional settings.

// A number as SQL writes it. A text is read with the regional settings' decimal and
// thousands signs; Null gives "0" (written back into value), and so does anything that
// is no number.
DRC_COMMON_EXPORT QString SQLNumberText(vb::Variant &value);
DRC_COMMON_EXPORT QString SQLNumberText(const vb::Variant &value);

// The trimmed value as text for a statement of the given ADO field type ("" for Null and
// blanks). Date types: the value in the machine's date order (keepLocalDate) or as
// "dd.mm.yyyy", written back into value. Decimal types: two decimals when format is empty
// (written back as "#,##0.00"), else as many decimals as format asks for. Never raises.
DRC_COMMON_EXPORT QString FormatFieldValue(vb::Variant &value, int fieldType, vb::Variant &format, bool keepLocalDate);
DRC_COMMON_EXPORT QString FormatFieldValue(const vb::Variant &value, int fieldType, const vb::Variant &format,
                         bool keepLocalDate);

} // namespace common
