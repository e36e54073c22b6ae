#pragma once

#include <QString>

#include "common/CommonGlobal.h"

class QWidget;

namespace common {

// Small helpers around the system, Boolean texts and snap-in names.

// The machine's host name.
DRC_COMMON_EXPORT QString GetComputerNameText();

// The folder for temporary files, with a trailing "/". Raises vb::Error when it is missing.
DRC_COMMON_EXPORT QString GetTempFolder();

// Puts the window into the topmost band or takes it out, keeping position and size.
DRC_COMMON_EXPORT bool SetTopMost(QWidget *window, bool topMost);

DRC_COMMON_EXPORT bool IntToBool(int value);
// True only for a checked check box (1); unchecked (0) and greyed (2) give false.
DRC_COMMON_EXPORT bool CheckValueToBool(int value);
// "TRUE" or "FALSE", as the project file stores Booleans.
DRC_COMMON_EXPORT QString BoolToStr(bool value);
// True when value upper-cased is "TRUE" (no trimming).
DRC_COMMON_EXPORT bool StrToBool(const QString &value);
// Always false: no code sets it. The flat look of the dialogs asks for it.
DRC_COMMON_EXPORT bool ModuleFlag();

// A new GUID as 36 upper-case characters without braces; "" when none can be made.
DRC_COMMON_EXPORT QString CreateGUIDString();

// True when the event's snap-in name is "OnLoad" or the own name (trimmed, ignoring case).
DRC_COMMON_EXPORT bool IsOwnSnapIn(const QString &eventName, const QString &ownName);

// The folder chooser of the prompt service, opening at startPath. The chosen folder
// without a trailing separator, or startPath when the user cancels.
DRC_COMMON_EXPORT QString BrowseForFolder(const QString &startPath, QWidget *owner, const QString &title);

} // namespace common
