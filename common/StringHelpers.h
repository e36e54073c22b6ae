#pragma once

#include <QString>

#include "common/CommonGlobal.h"

namespace common {

// Small text helpers shared by every module. Positions are 1-based, as stored texts and
// scripts count them.

// Blanks removed at both ends; tabs and line breaks stay (VB's Trim).
DRC_COMMON_EXPORT QString TrimBlanks(const QString &text);

// Equal after trimming blanks and ignoring case.
DRC_COMMON_EXPORT bool StrEqual(const QString &a, const QString &b);

// 1-based position of find in text, ignoring case; 0 when absent or text is empty.
// An empty find in a non-empty text gives 1.
DRC_COMMON_EXPORT int InStrNoCase(const QString &find, const QString &text);

// before = true: the text in front of find; false: the text from the character after the
// first character of find. The whole text when find does not occur.
DRC_COMMON_EXPORT QString TextBeforeOrAfter(const QString &text, const QString &find, bool before);

// Field n (1-based) of text split at delimiter, trimmed; "" when there is no such field.
DRC_COMMON_EXPORT QString GetToken(const QString &text, const QString &delimiter, int n);

// length characters from the 1-based position start.
DRC_COMMON_EXPORT QString MidStr(const QString &text, int start, int length);

// Every occurrence of find removed, then trimmed.
DRC_COMMON_EXPORT QString RemoveText(const QString &text, const QString &find);

DRC_COMMON_EXPORT QString StringRepeat(const QString &text, int n);

// Filled to width with fill in front (PadLeft) or behind (PadRight); a longer text is
// cut to its first width characters.
DRC_COMMON_EXPORT QString PadLeft(const QString &text, int width, const QString &fill);
DRC_COMMON_EXPORT QString PadRight(const QString &text, int width, const QString &fill);

// Appends a path separator unless the path is empty or ends with "\" or "/". The separator
// is the one the path already uses: "\" for a path that holds only backslashes, else "/".
DRC_COMMON_EXPORT QString AddBackslash(const QString &path);

// text followed by ch unless it already ends with ch. Raises vb::Error 5 for an empty text.
DRC_COMMON_EXPORT QString EnsureTrailing(const QString &text, const QString &ch);

// ch followed by text unless text already begins with ch; "" gives ch.
DRC_COMMON_EXPORT QString EnsureLeading(const QString &text, const QString &ch);

// Cuts suffix once when text ends with it (trimmed, ignoring case).
DRC_COMMON_EXPORT QString RemoveSuffix(const QString &text, const QString &suffix);

// Every tab, CR and LF removed, then trimmed.
DRC_COMMON_EXPORT QString TrimControlChars(const QString &text);

// Every backslash doubled, so that a text can stand in a one-line "\n" report.
DRC_COMMON_EXPORT QString DoubleBackslashes(const QString &text);

// value in double quotes, a double quote inside doubled.
DRC_COMMON_EXPORT QString QuoteValue(const QString &value);

} // namespace common
