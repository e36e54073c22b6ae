#include "platform/com/ComponentExports.h"

#include <QObject>
#include <QStringList>
#include <exception>

#include "platform/com/ClassFactory.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/ComponentFiles.h"

namespace com {

namespace {

// Inside a catch block of an entry: nothing may cross the library's boundary, and a failed
// entry has no one to report to, so what it swallows is logged.
void warnCaughtException(const char *entry) noexcept
{
    try {
        throw;
    } catch (const std::exception &error) {
        qWarning("%s: %s", entry, error.what());
    } catch (...) {
        qWarning("%s: unknown error", entry);
    }
}

QStringList libraryClasses(const QString &prefix)
{
    const QString head = prefix + u'.';
    QStringList progIds;
    for (const QString &progId : registeredClasses()) {
        if (progId.startsWith(head, Qt::CaseInsensitive))
            progIds.append(progId);
    }
    return progIds;
}

} // namespace

qint32 registerLibraryClasses(const QString &prefix, const void *anchor) noexcept
{
    try {
        const QString path = libraryPathOf(anchor);
        if (path.isEmpty() || !ClassRegistry::add(libraryClasses(prefix), path))
            return RegistrationFailed;
        return ResultOk;
    } catch (...) {
        warnCaughtException("DllRegisterServer");
        return RegistrationFailed;
    }
}

qint32 unregisterLibraryClasses(const QString &prefix, const void *anchor) noexcept
{
    try {
        const QString path = libraryPathOf(anchor);
        if (path.isEmpty() || !ClassRegistry::remove(libraryClasses(prefix), path))
            return RegistrationFailed;
        return ResultOk;
    } catch (...) {
        warnCaughtException("DllUnregisterServer");
        return RegistrationFailed;
    }
}

qint32 createLibraryObject(const QString &prefix, const QString &progId, QObject **object) noexcept
{
    if (!object)
        return ClassNotAvailable;
    *object = nullptr;
    // Only the library's own classes, and only from the class table: asking the class
    // registry from here could lead back into this entry.
    if (!progId.startsWith(prefix + u'.', Qt::CaseInsensitive) || !isClassRegistered(progId))
        return ClassNotAvailable;
    try {
        *object = createObject(progId);
        return ResultOk;
    } catch (...) {
        warnCaughtException("DllGetClassObject");
        return ClassNotAvailable;
    }
}

} // namespace com
