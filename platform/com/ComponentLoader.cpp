/*
 * Loads component libraries at most once per canonical path and reaches their own exported
 * entries. loadComponentLibrary resolves the path and runs isTrustedFile on every call. It then
 * consults a per-process table of outcomes under a recursive mutex, so only a failed load is tried
 * again. load opens the file with QLibrary and checks the marker entry's ABI number.
 * createFromRegisteredLibrary chains ClassRegistry, the loader and the library's DllGetClassObject
 * for createObject.
 */
#include "platform/com/ComponentLoader_p.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QRecursiveMutex>

#include <dlfcn.h>
#include <link.h>

#include "platform/com/ClassRegistry.h"
#include "platform/com/ComponentExports.h"
#include "platform/com/ComponentFiles.h"

namespace com {

namespace {

struct LoadedLibraries
{
    // Recursive: a library's start-up code may itself create an object of another library.
    QRecursiveMutex mutex;
    QHash<QString, LoadStatus> status;   // canonical path → outcome of the one load
};

LoadedLibraries &loadedLibraries()
{
    // A function-local static is built on first use and shared by every thread.
    static LoadedLibraries libraries;
    return libraries;
}

// dlsym also searches a library's dependencies, so a library that merely links a
// component library would seem to have its entries: the entry must lie in the library itself.
void *ownEntry(const QString &canonicalPath, const char *name)
{
    // RTLD_NOLOAD returns a handle only for a library that is already loaded, so this never loads
    // a file; the dlclose below drops the extra reference.
    void *handle = ::dlopen(QFile::encodeName(canonicalPath).constData(), RTLD_LAZY | RTLD_NOLOAD);
    if (!handle)
        return nullptr;
    void *entry = ::dlsym(handle, name);
    link_map *library = nullptr;
    link_map *holder = nullptr;
    Dl_info info {};
    // dlinfo gives the library's link map and dladdr1 gives the link map of the object that
    // defines the symbol; they are equal only when the library defines the entry itself.
    const bool own = entry && ::dlinfo(handle, RTLD_DI_LINKMAP, &library) == 0
        && ::dladdr1(entry, &info, reinterpret_cast<void **>(&holder), RTLD_DL_LINKMAP) != 0 && holder == library;
    ::dlclose(handle);
    return own ? entry : nullptr;
}

LoadStatus load(const QString &canonicalPath, QString *reason)
{
    QLibrary library(canonicalPath);
    // ResolveAllSymbolsHint resolves every symbol at load time, so a library with an unresolved
    // symbol fails here rather than at a later call.
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library.load()) {
        if (reason)
            *reason = QStringLiteral("Die Datei %1 konnte nicht geladen werden: %2").arg(canonicalPath, library.errorString());
        return LoadStatus::NotLoadable;
    }
    const auto marker = reinterpret_cast<ComponentMarkerFunction>(ownEntry(canonicalPath, ComponentMarkerName));
    // A missing marker, or one answering another version, gives NoComponent without a reason.
    if (!marker || marker() != ComponentAbiVersion)
        return LoadStatus::NoComponent;
    return LoadStatus::Loaded;
}

} // namespace

LoadStatus loadComponentLibrary(const QString &file, QString &canonicalPath, QString *reason)
{
    // Backslashes become slashes; the result is empty when the file does not exist.
    canonicalPath = QFileInfo(QString(file).replace(u'\\', u'/')).canonicalFilePath();
    if (canonicalPath.isEmpty()) {
        if (reason)
            *reason = QStringLiteral("Die Datei %1 wurde nicht gefunden.").arg(file);
        return LoadStatus::NotLoadable;
    }
    // Checked on every call: a file that became writable by others since is refused.
    if (!isTrustedFile(canonicalPath, reason))
        return LoadStatus::Untrusted;

    LoadedLibraries &libraries = loadedLibraries();
    QMutexLocker<QRecursiveMutex> lock(&libraries.mutex);
    const auto known = libraries.status.constFind(canonicalPath);
    // A recorded outcome is reused unless it was NotLoadable, which is tried again, for example
    // after the file was replaced. Untrusted is never recorded because it returns before this
    // point.
    if (known != libraries.status.constEnd() && known.value() != LoadStatus::NotLoadable)
        return known.value();
    const LoadStatus status = load(canonicalPath, reason);
    // insert overwrites an earlier NotLoadable outcome.
    libraries.status.insert(canonicalPath, status);
    return status;
}

void *componentEntry(const QString &canonicalPath, const char *name)
{
    return ownEntry(canonicalPath, name);
}

QObject *createFromRegisteredLibrary(const QString &progId, QString *reason)
{
    const QString file = ClassRegistry::library(progId);
    if (file.isEmpty())
        return nullptr;
    QString canonicalPath;
    // For Untrusted and NotLoadable the loader has filled reason; NoComponent leaves it empty.
    if (loadComponentLibrary(file, canonicalPath, reason) != LoadStatus::Loaded)
        return nullptr;
    const auto getClassObject =
        reinterpret_cast<GetClassObjectFunction>(componentEntry(canonicalPath, "DllGetClassObject"));
    QObject *object = nullptr;
    // createLibraryObject serves only ProgIDs that are in the class table, so this succeeds only
    // when loading the library registered the ProgID.
    if (!getClassObject || getClassObject(progId, &object) != ResultOk)
        return nullptr;
    return object;
}

} // namespace com
