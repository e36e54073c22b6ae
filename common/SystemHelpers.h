#pragma once

#include <QString>

class QWidget;

// Small helpers around the system, Boolean texts and snap-in names.

// The machine's host name.
QString GetComputerNameText();

// The folder for temporary files, with a trailing "/". Raises vb::Error when it is missing.
QString GetTempFolder();

// Puts the window into the topmost band or takes it out, keeping position and size.
bool SetTopMost(QWidget *window, bool topMost);

bool IntToBool(int value);
// True only for a checked check box (1); unchecked (0) and greyed (2) give false.
bool CheckValueToBool(int value);
// "TRUE" or "FALSE", as the project file stores Booleans.
QString BoolToStr(bool value);
// True when value upper-cased is "TRUE" (no trimming).
bool StrToBool(const QString &value);
// Always false: no code sets it. The flat look of the dialogs asks for it.
bool ModuleFlag();

// A new GUID as 36 upper-case characters without braces; "" when none can be made.
QString CreateGUIDString();

// True when the event's snap-in name is "OnLoad" or the own name (trimmed, ignoring case).
bool IsOwnSnapIn(const QString &eventName, const QString &ownName);

// The folder chooser of the prompt service, opening at startPath. The chosen folder
// without a trailing separator, or startPath when the user cancels.
QString BrowseForFolder(const QString &startPath, QWidget *owner, const QString &title);
