#pragma once

#include <QString>

#include "common/CommonGlobal.h"

namespace common {

// File and folder helpers. Paths may use "\" or "/"; for the file system a "\" counts as "/".
// File-name parts are taken at the last "." of the file name (behind the last separator).

// path with every "\" turned into "/".
DRC_COMMON_EXPORT QString LocalPath(const QString &path);

DRC_COMMON_EXPORT bool FileExists(const QString &path);
DRC_COMMON_EXPORT bool FolderExists(const QString &path);

// Creates one folder (not its parents). False when it exists already or cannot be made.
DRC_COMMON_EXPORT bool CreateFolder(const QString &path);

// Creates the folder when missing (a failure is ignored) and returns it with a trailing separator.
DRC_COMMON_EXPORT QString EnsureFolder(const QString &path);

// Deletes an existing file: "" on success, "File not found :" + path for a missing file,
// else the error report ("\n" form). Backslashes of a non-empty result are doubled.
DRC_COMMON_EXPORT QString DoDeleteFile(const QString &file);

// Deletes a file and waits (bounded) until it is gone; true when it no longer exists.
DRC_COMMON_EXPORT bool DeleteFileWait(const QString &file);

// The whole file as text (UTF-8, or Windows-1252 when it is no valid UTF-8);
// "" for a missing or empty file, the error report (CR LF form) when reading fails.
DRC_COMMON_EXPORT QString ReadTextFile(const QString &file);

// Replaces the file by text in UTF-8, unchanged. "" on success,
// "Bestehende Datei konnte nicht gelöscht werden!" or the error's description otherwise.
DRC_COMMON_EXPORT QString WriteTextFile(const QString &file, const QString &text);

// Upper-cased text after the last "." of the file name; "" without one.
DRC_COMMON_EXPORT QString GetExtension(const QString &file);

// The text after the last "\" or "/"; the whole path without one.
DRC_COMMON_EXPORT QString GetFileName(const QString &path);

// file up to the last "." of its file name, followed by ext (which brings its own ".");
// "" when the file name has no ".".
DRC_COMMON_EXPORT QString ChangeExtension(const QString &file, const QString &ext);

// The path up to and including its last "\" or "/"; "" without one.
DRC_COMMON_EXPORT QString ParentFolder(const QString &path);

// False when name is empty or begins with "*".
DRC_COMMON_EXPORT bool NoWildcard(const QString &name);

} // namespace common
