/*
 * Maps the table names of a file store to files in its folder and screens those files before they
 * are read or written. fileInFolder turns a name into a path only when it stays a single entry of
 * the folder, and tableFiles and checkTableFile both judge entries by isTableFile, so listing and
 * writing apply one rule. checkFileFree refuses a file that another program marks as open, by a
 * lock file beside it or a POSIX write lock on it, and then leaves the last word to
 * files::checkReplaceable.
 */
#include "platform/ado/FileStoreNames.h"

#include <QDir>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ado/files/ReplacementFile.h"
#include "platform/ado/files/TableFormat.h"

namespace ado::filestores {

QString fileInFolder(const QString &folder, const QString &fileName)
{
    // Trimming comes first, so " .. " is refused like "..", and the path is built from the trimmed
    // name: "a.csv " becomes "a.csv".
    const QString name = fileName.trimmed();
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(u'\\')
        || name.contains(QChar(0))) {
        files::raiseFileError(QStringLiteral("Der Tabellenname „%1“ ist kein Dateiname im Ordner „%2“: eine Tabelle "
                                             "dieses Datenspeichers bleibt in seinem Ordner.")
                                  .arg(fileName, folder));
    }
    // The name holds no separator, so the path is always a direct child of the folder.
    return QDir(folder).filePath(name);
}

namespace {

// Whether the entry is a regular file, or a link to one, inside the folder.
bool isTableFile(const QString &canonicalFolder, const QString &path)
{
    struct stat status = {};
    const QByteArray name = QFile::encodeName(path);
    // lstat looks at the entry itself, not at a link's target: a missing or unreadable entry is no
    // table.
    if (::lstat(name.constData(), &status) != 0)
        return false;
    if (S_ISREG(status.st_mode))
        return true;
    // Only for a link does stat follow it; a dangling link, or one to a folder, device or pipe, is
    // refused here.
    if (!S_ISLNK(status.st_mode) || ::stat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    const QString target = QFileInfo(path).canonicalFilePath();
    // The target must lie under the canonical folder plus "/", so a folder "/data/a" does not take
    // "/data/ab/x"; when the folder has no canonical path (it does not exist), no link counts.
    return !canonicalFolder.isEmpty() && target.startsWith(canonicalFolder + u'/');
}

} // namespace

QFileInfoList tableFiles(const QString &folder)
{
    // The folder is resolved once for the whole listing rather than once per entry.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    QFileInfoList result;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::System, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (isTableFile(canonical, entry.filePath()))
            result.append(entry);
    }
    return result;
}

void checkTableFile(const QString &folder, const QString &fileName)
{
    struct stat status = {};
    // A file that does not exist yet passes, since it will be created; a dangling link does exist
    // for lstat and is refused below.
    if (::lstat(QFile::encodeName(fileName).constData(), &status) != 0)
        return;
    if (!isTableFile(QFileInfo(folder).canonicalFilePath(), fileName)) {
        files::raiseFileError(QStringLiteral("„%1“ ist keine gewöhnliche Datei im Ordner „%2“ (sondern ein Verweis aus dem "
                                             "Ordner hinaus, ein Gerät oder ein Ordner) und wird nicht geschrieben.")
                                  .arg(fileName, folder));
    }
}

void checkFileFree(const QString &fileName)
{
    const QFileInfo info(fileName);
    const QDir dir = info.absoluteDir();
    // LibreOffice and Excel leave a lock file beside a file they have open.
    for (const QString &lock : {QStringLiteral(".~lock.%1#").arg(info.fileName()), QStringLiteral("~$%1").arg(info.fileName())}) {
        if (dir.exists(lock)) {
            files::raiseFileError(QStringLiteral("Die Datei „%1“ ist in einem anderen Programm geöffnet (Sperrdatei „%2“); "
                                                 "bitte dort schließen und erneut versuchen.")
                                      .arg(fileName, lock));
        }
    }
    if (info.exists()) {
        const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY);
        if (fd >= 0) {
            // A zeroed flock with F_WRLCK asks about a write lock over the whole file; F_GETLK
            // changes l_type only when another process holds a conflicting lock, and opening
            // read-only suffices for the probe.
            struct flock probe = {};
            probe.l_type = F_WRLCK;
            probe.l_whence = SEEK_SET;
            const bool locked = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
            ::close(fd);
            if (locked) {
                files::raiseFileError(QStringLiteral("Die Datei „%1“ ist von einem anderen Programm gesperrt und kann "
                                                     "nicht geschrieben werden.")
                                          .arg(fileName));
            }
        }
    }
    files::checkReplaceable(fileName);
}

} // namespace ado::filestores
