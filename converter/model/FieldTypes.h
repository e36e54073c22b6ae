#pragma once

#include <QString>

#include "converter/ConverterGlobal.h"
#include "platform/vb/Variant.h"

// Treating a column by its ADO data type (the numbers of ADO's DataTypeEnum, which the
// project file and the scripts hold).

// 8, 72, 129, 130, 200, 202: the short texts and GUIDs; the long texts 201 and 203 are
// not among them.
DRC_CONVERTER_EXPORT bool IsTextType(int type);
// 7 and 133; time and time stamp (134, 135) are not among them.
DRC_CONVERTER_EXPORT bool IsDateType(int type);
// The integer, floating, currency and decimal types, and the byte strings 128, 204, 205.
DRC_CONVERTER_EXPORT bool IsNumericType(int type);
// 11.
DRC_CONVERTER_EXPORT bool IsBooleanType(int type);

// The quote text that a value of the type gets in SQL ("'" or ""), and in defaultValue
// what a missing value of the type defaults to: "" for texts, "0" for numbers, "True"
// for Booleans, today or the time of day for dates and times.
DRC_CONVERTER_EXPORT QString GetQuoteAndDefault(int type, vb::Variant &defaultValue);

// The column type with which a created table receives a column of the ADO type on a store
// of the given kind (a TDataBaseType); "" for types that have none. For MySQL and Excel a
// long text gets "TEXT" and enFieldType becomes 13, so that no length is written for it.
DRC_CONVERTER_EXPORT QString GetSQLTypeName(int &enFieldType, int enDatabaseType);
