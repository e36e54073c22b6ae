#pragma once

#include <QString>

#include "platform/vb/Variant.h"

// Treating a column by its ADO data type.

// The quote text that a value of the type gets in SQL ("'" or ""), and in defaultValue
// what a missing value of the type defaults to: "" for texts, "0" for numbers, "True"
// for Booleans, today or the time of day for dates and times.
QString GetQuoteAndDefault(int type, vb::Variant &defaultValue);
