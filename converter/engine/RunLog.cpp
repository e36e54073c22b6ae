/*
 * Keeps one run log file open at a time and writes each text as UTF-8 followed by CR LF, turning a
 * closed file or a short write into a vb::Error. runLogPath places the log beside the project
 * file, or in the working folder when the project has no file.
 */
#include "converter/engine/RunLog.h"

#include <QDir>
#include <QFileInfo>

#include "common/FileHelpers.h"
#include "platform/vb/Error.h"

namespace converter::engine {

bool RunLog::open(const QString &path)
{
    // Closes any file already open first, because QFile must not be given a new file name while it
    // is open.
    close();
    m_file.setFileName(common::LocalPath(path));
    return m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

void RunLog::close()
{
    if (m_file.isOpen())
        m_file.close();
}

void RunLog::write(const QString &text)
{
    // Bad file name or number, as a write to a closed file is reported.
    if (!m_file.isOpen())
        throw vb::Error(52, QStringLiteral("Die Protokolldatei ist nicht geöffnet."), QStringLiteral("CEngine"));
    // Compares the bytes written with the encoded size, so that a partial write fails too.
    const QByteArray bytes = (text + QStringLiteral("\r\n")).toUtf8();
    if (m_file.write(bytes) != bytes.size())
        throw vb::Error(57, QStringLiteral("Die Protokolldatei konnte nicht geschrieben werden: ") + m_file.errorString(),
                        QStringLiteral("CEngine"));
}

QString runLogPath(const QString &projectFile, const QString &workingFolder)
{
    if (!projectFile.trimmed().isEmpty()) {
        const QString changed = common::ChangeExtension(projectFile, QStringLiteral(".LOG"));
        // When ChangeExtension returns nothing, ".LOG" is added to the whole project path instead.
        return changed.isEmpty() ? projectFile + QStringLiteral(".LOG") : changed;
    }
    const QString folder = workingFolder.trimmed().isEmpty() ? QDir::currentPath() : common::LocalPath(workingFolder);
    return QDir(folder).filePath(QStringLiteral("Unbenannt.LOG"));
}

} // namespace converter::engine
