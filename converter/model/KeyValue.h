#pragma once

#include "platform/vb/Variant.h"

namespace converter {

// The value with which a key column of the given ADO type is compared, made from a
// source value: a number for a numeric key, a truth value for a Boolean one, a date for a
// date or time key (for a day that no Date holds the text of its date, as a run writes it:
// ado::values::unheldDayText), for a text key the text as it is, blanks at its ends
// included (as a run copies it); a key of unknown type keeps a number and a text. Null gives
// Null, which finds the rows whose key is Null; a value that the key's type cannot hold gives
// Empty, which finds no row. A field object gives its value.
vb::Variant keyValueForColumn(const vb::Variant &sourceValue, int keyType);

} // namespace converter
