#pragma once

#include <QString>

#include "converter/ConverterGlobal.h"

// The small modeless progress window of long operations that have no dialog of their own:
// a caption, two lines of text and a bar. At most one exists at a time. The model drives it
// through these functions; the window itself belongs to the converter's dialogs
// (converter::ConverterWindows), and without them nothing is shown.

// Replaces the current window by a new one. A maximum equal to the minimum means no bar;
// the caller's maximum then becomes minimum + 1, as it does for a negative maximum.
DRC_CONVERTER_EXPORT void ShowWorkForm(const QString &caption, const QString &upperText, const QString &lowerText,
                                       int minimum, int &maximum, int value);
DRC_CONVERTER_EXPORT void CloseWorkForm();
// 0, 1, 0 hides the bar; opens a window with empty texts when none is open.
DRC_CONVERTER_EXPORT void SetWorkProgress(int minimum, int maximum, int value);
// Sets the caption (when given) and both lines; opens a window when none is open.
DRC_CONVERTER_EXPORT void SetWorkText(const QString &caption, const QString &upperText, const QString &lowerText);
// Sets the given (non-empty) lines of an open window; never opens one.
DRC_CONVERTER_EXPORT void SetWorkLabels(const QString &upperText, const QString &lowerText);
