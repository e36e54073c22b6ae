#include "platform/com/ComponentExports.h"

#include <QObject>
#include <QStringList>

#include "platform/com/ClassFactory.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/ComponentFiles.h"

namespace com {

namespace {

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
        return ClassNotAvailable;
    }
}

} // namespace com
