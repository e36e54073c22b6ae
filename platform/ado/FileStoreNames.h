#pragma once

#include <QFileInfoList>
#include <QString>

#include "platform/ado/AdoGlobal.h"

namespace ado::filestores {

// The file that a table name of a file store stands for: a name that would leave the
// store's folder ("..", "/", "\") or cannot be a file name is refused with a German error.
QString fileInFolder(const QString &folder, const QString &fileName);

// The files of a folder that may be tables, in name order: regular files, and symbolic
// links that resolve to a regular file inside the folder. A link that leads out of the
// folder, or to a device, a pipe or a folder, is no table: reading it would read another
// folder's file or never end, and writing it would change a file outside the store. A file
// that cannot be read is one, and says why when it is read.
QFileInfoList tableFiles(const QString &folder);

// Throws a German error when the file of a table exists (or is a link) but is no regular
// file inside the folder in the sense of tableFiles: such a file is never written.
void checkTableFile(const QString &folder, const QString &fileName);

// Throws a German error when the file is open in another program that marks it (an
// office program's lock file beside it, or a write lock on it), or cannot be replaced.
DRC_ADO_EXPORT void checkFileFree(const QString &fileName);

} // namespace ado::filestores
