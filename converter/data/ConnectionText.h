#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace converter {

// Reading and writing the key=value texts with which a store opens its connection.
// Values are written in ODBC's escaped form and read back with their letter case kept,
// since passwords and Linux paths are case-sensitive.
namespace ConnectionText {

// The value as it may stand after "key=": a value holding ";", "{", "}" or a double
// quote is put in braces with every "}" doubled; any other value stays as it is.
QString escapeValue(const QString &value);

// The value always in braces, "}" doubled: for driver names, which ODBC writes braced.
QString bracedValue(const QString &value);

struct Part
{
    QString key;   // as written, blanks included
    QString value; // braces taken off, "}}" turned back into "}"
};

// Splits a text into its parts in order. An "Extended Properties=" value in double
// quotes contributes its inner parts, so that the parameters of a driver text are found.
// Pieces without "=" are skipped.
QList<Part> parse(const QString &text);

// The value of the last part whose key (compared case-insensitively, blanks kept) is one
// of keys; "" when there is none.
QString find(const QList<Part> &parts, const QStringList &keys);

// The text with the value of every PWD and PASSWORD part taken out (key and "=" stay),
// for texts that reach a message, a log or a file.
QString maskPasswords(const QString &text);

} // namespace ConnectionText

} // namespace converter
