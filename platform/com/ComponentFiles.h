#pragma once

#include <QString>
#include <QStringList>

#include "platform/com/ComGlobal.h"

namespace com {

// Component libraries are shared objects whose name ends in ".so" after its first dot
// ("drConverter.so"); "a.b.so" or "x.so.1" are none. The comparison ignores case.
DRC_COM_EXPORT bool isComponentFileName(const QString &fileName);

// The component files of a folder (ordinary, visible files; no sub-folders), by name, so
// that a library always comes before one whose name extends its own. Paths may use "\".
DRC_COM_EXPORT QStringList componentFiles(const QString &folder);

// A library file is trusted when the file, its folder and the folder of a link that names
// it are owned by the current user or root and none is writable by group or others:
// nobody else can have put code there. On refusal, reason receives a German text naming
// the file or folder.
DRC_COM_EXPORT bool isTrustedFile(const QString &path, QString *reason = nullptr);

// The path of the shared object that holds the address (a function or object of it);
// "" when it lies in no shared object.
DRC_COM_EXPORT QString libraryPathOf(const void *address);

} // namespace com
