/*
 * Finds component library files and checks them before they are loaded. isComponentFileName tests
 * a name, and componentFiles lists a folder's matching files in name order. isTrustedFile runs
 * stat on the resolved file, the folder holding it and the folder naming it, and libraryPathOf
 * maps an address to its shared object through dladdr. localPath first turns backslashes into
 * slashes, and each refusal goes through refuse, which fills the optional reason and returns
 * false.
 */
#include "platform/com/ComponentFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace com {

namespace {

QString localPath(const QString &path)
{
    // The copy leaves the caller's string unchanged.
    return QString(path).replace(u'\\', u'/');
}

bool ownerTrusted(const struct stat &info)
{
    // Accepts the effective uid or root (uid 0).
    return info.st_uid == ::geteuid() || info.st_uid == 0;
}

bool writableByOthers(const struct stat &info)
{
    // Only the group and other write bits count; the owner's own write bit is allowed.
    return (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

bool refuse(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
    return false;
}

} // namespace

bool isComponentFileName(const QString &fileName)
{
    // "drConverter.so" has its first dot at 11 with "so" after it, so it is true; "a.b.so" leaves
    // "b.so" and ".so" gives dot 0, so both are false.
    const qsizetype dot = fileName.indexOf(u'.');
    return dot > 0 && QStringView(fileName).sliced(dot + 1).compare(u"so", Qt::CaseInsensitive) == 0;
}

QStringList componentFiles(const QString &folder)
{
    QStringList files;
    const QDir dir(localPath(folder));
    // QDir::Files excludes folders and, by default, hidden files; QDir::Name sorts the entries by
    // name.
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        if (isComponentFileName(name))
            files.append(name);
    }
    return files;
}

bool isTrustedFile(const QString &path, QString *reason)
{
    // The checks apply to the file that would really be loaded, behind any links.
    const QString file = QFileInfo(localPath(path)).canonicalFilePath();
    struct stat info {};
    // canonicalFilePath is empty for a missing file; stat follows links, so the checks apply to
    // the target.
    if (file.isEmpty() || ::stat(QFile::encodeName(file).constData(), &info) != 0)
        return refuse(reason, QStringLiteral("Die Datei %1 wurde nicht gefunden.").arg(path));
    if (!S_ISREG(info.st_mode))
        return refuse(reason, QStringLiteral("%1 ist keine gewöhnliche Datei.").arg(file));
    if (!ownerTrusted(info))
        return refuse(reason, QStringLiteral("Die Datei %1 gehört weder dem Benutzer noch root.").arg(file));
    if (writableByOthers(info))
        return refuse(reason, QStringLiteral("Die Datei %1 ist für Gruppe oder andere beschreibbar.").arg(file));

    // The folder that names the file, and the one that holds it behind a link: whoever may
    // write to either could swap the library.
    QStringList folders{QFileInfo(file).absolutePath()};
    // This is the canonical folder of the path as given. For a link /opt/app/lib.so pointing to
    // /srv/real/lib.so, both /srv/real and /opt/app are checked.
    const QString namingFolder = QFileInfo(QFileInfo(localPath(path)).absolutePath()).canonicalFilePath();
    // A folder is skipped when it cannot be resolved or when it is the same as the folder holding
    // the file.
    if (!namingFolder.isEmpty() && !folders.contains(namingFolder))
        folders.append(namingFolder);
    for (const QString &folder : folders) {
        struct stat folderInfo {};
        if (::stat(QFile::encodeName(folder).constData(), &folderInfo) != 0)
            return refuse(reason, QStringLiteral("Der Ordner %1 wurde nicht gefunden.").arg(folder));
        if (!ownerTrusted(folderInfo))
            return refuse(reason, QStringLiteral("Der Ordner %1 gehört weder dem Benutzer noch root.").arg(folder));
        if (writableByOthers(folderInfo))
            return refuse(reason, QStringLiteral("Der Ordner %1 ist für Gruppe oder andere beschreibbar.").arg(folder));
    }
    return true;
}

QString libraryPathOf(const void *address)
{
    Dl_info info {};
    // dladdr returns 0 when the address lies in no loaded object, and an empty file name gives no
    // path either.
    if (!address || ::dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname)
        return {};
    const QString path = QFile::decodeName(info.dli_fname);
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // The path as dladdr reported it is used when it cannot be canonicalised.
    return canonical.isEmpty() ? path : canonical;
}

} // namespace com
