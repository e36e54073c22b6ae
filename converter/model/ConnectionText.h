#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "converter/ConverterGlobal.h"

namespace converter {

// The store's side of the key=value texts with which it opens its connection, on the
// connection-text rules of the data-access layer (ado::ConnectionText, which also escapes
// values and masks passwords). Values are written in ODBC's escaped form and read back
// with their letter case kept, since passwords and Linux paths are case-sensitive.
namespace ConnectionText {

// The value always in braces, "}" doubled: for driver names, which ODBC writes braced.
DRC_CONVERTER_EXPORT QString bracedValue(const QString &value);

struct DRC_CONVERTER_EXPORT Part
{
    QString key;   // trimmed
    QString value; // quotes and braces taken off
};

// Splits a text into its parts in order. An "Extended Properties" value contributes its
// inner parts, so that the parameters of a driver text are found. Pieces without "="
// are skipped.
DRC_CONVERTER_EXPORT QList<Part> parse(const QString &text);

// The value of the last part whose key (compared case-insensitively) is one of keys;
// "" when there is none.
DRC_CONVERTER_EXPORT QString find(const QList<Part> &parts, const QStringList &keys);

} // namespace ConnectionText

} // namespace converter
