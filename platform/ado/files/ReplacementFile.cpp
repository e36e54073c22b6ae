/*
 * Replaces a file by writing to a hidden temporary file in the same folder and renaming it over
 * the target at commit. Because the folder is the same, the rename stays on one file system. The
 * constructor checks that the target can be replaced, reserves the temporary file and copies the
 * old permissions. commit syncs and renames, and the destructor removes the temporary file unless
 * commit succeeded.
 */
#include "platform/ado/files/ReplacementFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "platform/ado/files/TableFormat.h"

namespace ado::files {

ReplacementFile::ReplacementFile(const QString &targetFileName, const QString &suffix) : m_target(targetFileName)
{
    checkReplaceable(targetFileName);
    const QFileInfo info(targetFileName);
    // For example, target "/d/kunden.db" with suffix ".db" gives "/d/.kunden.db.XXXXXX.db", where
    // QTemporaryFile replaces the X's with a unique part.
    QTemporaryFile reserve(info.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX%2").arg(info.fileName(), suffix)));
    // The reserved file outlives the QTemporaryFile object, whose destructor only closes it.
    reserve.setAutoRemove(false);
    // Cleared so that only errno from open is reported, falling back to Qt's error text.
    errno = 0;
    if (!reserve.open()) {
        raiseFileError(QStringLiteral("Im Ordner „%1“ kann keine Datei angelegt werden: %2.")
                           .arg(info.absolutePath(), errno != 0 ? systemErrorText(errno) : reserve.errorString()));
    }
    m_temporary = reserve.fileName();
    // The new file gets the old one's permissions.
    if (info.exists())
        QFile::setPermissions(m_temporary, QFile::permissions(targetFileName));
}

ReplacementFile::~ReplacementFile()
{
    if (!m_committed && !m_temporary.isEmpty())
        QFile::remove(m_temporary);
}

void ReplacementFile::commit()
{
    const QByteArray from = QFile::encodeName(m_temporary), to = QFile::encodeName(m_target);
    // The data is synced to disk before the rename makes it visible. If the file cannot be opened
    // for the sync, the rename still goes ahead.
    const int fd = ::open(from.constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    if (std::rename(from.constData(), to.constData()) != 0) {
        raiseFileError(
            QStringLiteral("Die Datei „%1“ kann nicht ersetzt werden: %2.").arg(m_target, systemErrorText(errno)));
    }
    m_committed = true;
}

void checkReplaceable(const QString &fileName)
{
    const QFileInfo info(fileName);
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir())
        raiseFileError(QStringLiteral("Der Ordner „%1“ existiert nicht.").arg(info.absolutePath()));
    // The owner's write permission marks a file as write-protected even for a user whom
    // permissions do not stop, as the read-only attribute does elsewhere.
    if (info.exists() && (!info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner)))
        raiseFileError(QStringLiteral("Die Datei „%1“ ist schreibgeschützt und kann nicht geändert werden.").arg(fileName));
    // The folder must be writable both to create the temporary file and to rename it.
    if (!folder.isWritable()) {
        raiseFileError(QStringLiteral("Im Ordner „%1“ kann nicht geschrieben werden (keine Schreibrechte).")
                           .arg(info.absolutePath()));
    }
}

} // namespace ado::files
