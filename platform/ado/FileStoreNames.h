#pragma once

#include <QString>

#include "platform/ado/AdoGlobal.h"

namespace ado::filestores {

// The file that a table name of a file store stands for: a name that would leave the
// store's folder ("..", "/", "\") or cannot be a file name is refused with a German error.
QString fileInFolder(const QString &folder, const QString &fileName);

// Throws a German error when the file is open in another program that marks it (an
// office program's lock file beside it, or a write lock on it), or cannot be replaced.
DRC_ADO_EXPORT void checkFileFree(const QString &fileName);

} // namespace ado::filestores
