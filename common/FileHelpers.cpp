#include "common/FileHelpers.h"

#include "common/ErrorText.h"
#include "common/StringHelpers.h"
#include "common/TextCodec.h"
#include "platform/vb/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace common {

namespace {

// Rounds of DeleteFileWait; each lets pending events run once.
constexpr int DeleteRounds = 1000;

// Position of the last "." of the file name (after the last separator), -1 without one.
qsizetype lastDotOfFileName(const QString &path)
{
    const qsizetype nameStart = qMax(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/')) + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot >= nameStart ? dot : -1;
}

qsizetype lastSeparator(const QString &path)
{
    return qMax(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
}

// A file without its owner's write permission counts as read-only, whoever runs the process.
bool isReadOnlyFile(const QString &localPath)
{
    return !(QFile::permissions(localPath) & QFileDevice::WriteOwner);
}

// The report of a failed file operation is built from the pending error; the caller's own
// pending error (an error trap may be running) is back in place afterwards.
class PendingErrorScope
{
public:
    PendingErrorScope() : m_saved(vb::PendingError::current()) {}
    ~PendingErrorScope() { vb::PendingError::set(m_saved); }

private:
    vb::ErrorInfo m_saved;
};

// The pending error for the report of a failed file operation.
void setPendingFileError(const QFileDevice &file, const QString &path)
{
    int number = 75; // path/file access error
    switch (file.error()) {
    case QFileDevice::OpenError:
        number = QFileInfo::exists(LocalPath(path)) ? vb::PermissionDenied : vb::FileNotFound;
        break;
    case QFileDevice::PermissionsError:
        number = vb::PermissionDenied;
        break;
    default:
        break;
    }
    vb::PendingError::set(vb::ErrorInfo{number, file.errorString(), QStringLiteral("FileHelpers")});
}

} // namespace

QString LocalPath(const QString &path)
{
    QString local = path;
    return local.replace(u'\\', u'/');
}

bool FileExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(LocalPath(path)).isFile();
}

bool FolderExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(LocalPath(path)).isDir();
}

bool CreateFolder(const QString &path)
{
    const QString local = LocalPath(path);
    if (local.isEmpty() || QFileInfo::exists(local))
        return false;
    return QDir().mkdir(local);
}

QString EnsureFolder(const QString &path)
{
    if (!FolderExists(path))
        CreateFolder(path);
    return AddBackslash(path);
}

QString DoDeleteFile(const QString &file)
{
    if (!FileExists(file))
        return DoubleBackslashes(QStringLiteral("File not found :") + file);
    QFile f(LocalPath(file));
    PendingErrorScope keepCallersError;
    // Read-only files are not forced.
    if (isReadOnlyFile(f.fileName())) {
        vb::PendingError::set(vb::ErrorInfo{vb::PermissionDenied, QStringLiteral("Permission denied"),
                                            QStringLiteral("FileHelpers")});
    } else if (f.remove()) {
        return {};
    } else {
        setPendingFileError(f, file);
    }
    return DoubleBackslashes(BuildErrorText(QString(), QString()));
}

bool DeleteFileWait(const QString &file)
{
    for (int round = 0; round < DeleteRounds && FileExists(file); ++round) {
        QCoreApplication::processEvents();
        DoDeleteFile(file);
    }
    return !FileExists(file);
}

QString ReadTextFile(const QString &file)
{
    if (!FileExists(file))
        return {};
    QFile f(LocalPath(file));
    if (!f.open(QIODevice::ReadOnly)) {
        PendingErrorScope keepCallersError;
        setPendingFileError(f, file);
        QString report;
        return GetErrorText(1, report, QString());
    }
    return DecodeText(f.readAll());
}

QString WriteTextFile(const QString &file, const QString &text)
{
    // The new content replaces the old one in one step, so a failed write keeps the old
    // file; a file that may not be replaced (read-only, as deleting it would fail) stays.
    const QFileInfo info(LocalPath(file));
    if (info.isFile() && (isReadOnlyFile(info.filePath()) || !QFileInfo(info.absolutePath()).isWritable()))
        return QStringLiteral("Bestehende Datei konnte nicht gelöscht werden!");
    QSaveFile f(info.filePath());
    if (!f.open(QIODevice::WriteOnly))
        return f.errorString();
    f.write(text.toUtf8());
    if (!f.commit())
        return f.errorString();
    return {};
}

QString GetExtension(const QString &file)
{
    const qsizetype dot = lastDotOfFileName(file);
    return dot < 0 ? QString() : file.mid(dot + 1).toUpper();
}

QString GetFileName(const QString &path)
{
    return path.mid(lastSeparator(path) + 1);
}

QString ChangeExtension(const QString &file, const QString &ext)
{
    const qsizetype dot = lastDotOfFileName(file);
    return dot < 0 ? QString() : file.left(dot) + ext;
}

QString ParentFolder(const QString &path)
{
    return path.left(lastSeparator(path) + 1);
}

bool NoWildcard(const QString &name)
{
    return !name.isEmpty() && !name.startsWith(u'*');
}

} // namespace common
