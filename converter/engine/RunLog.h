#pragma once

#include <QFile>
#include <QString>

#include "converter/ConverterGlobal.h"

namespace converter::engine {

// The run log of a project: a plain UTF-8 text file, created anew by every run, one
// CR LF after every text written.
class RunLog
{
public:
    // Creates or empties the file; false when it cannot be opened for writing.
    bool open(const QString &path);
    // Closing a log that is not open does nothing.
    void close();
    bool isOpen() const { return m_file.isOpen(); }
    // Raises vb::Error when the log is not open or the text cannot be written.
    void write(const QString &text);

private:
    QFile m_file;
};

// The run log's path for a project file: beside it, its name up to the last dot of the
// file name and ".LOG"; for a project that was never saved, "Unbenannt.LOG" in
// workingFolder (the current folder when that is empty).
DRC_CONVERTER_EXPORT QString runLogPath(const QString &projectFile, const QString &workingFolder);

} // namespace converter::engine
