#pragma once

#include <QStringList>

class CJobItem;

namespace converter::engine {

// The columns that a job reads from its source object and that the object no longer has
// (a file rewritten, a column dropped since the job was made), in the job's order. Empty
// when every one is there, or when the object's columns cannot be read.
QStringList missingSourceColumns(CJobItem &source);

// The German report of such columns for the object.
QString missingColumnsText(const QString &objectName, const QStringList &columns);

} // namespace converter::engine
