#pragma once

#include <QString>
#include <QtGlobal>

#include "platform/com/ComGlobal.h"

class QObject;

// The entries that every component library of the system exports, as COM servers do:
//   DllRegisterServer / DllUnregisterServer  write / remove the library's ProgIDs with the
//                                            library's own path in the class registry;
//   DllGetClassObject                        creates an object of one of its ProgIDs;
//   DllCanUnloadNow                          whether the library may be unloaded.
// A library gets them with one line in one of its source files:
//   DRC_COMPONENT_LIBRARY("drConverter")
// naming the ProgID prefix of its classes (the ProgIDs "drConverter.*" that it puts into
// the process's class table when it is loaded).

namespace com {

// Results of the entries, with COM's values.
enum ComponentResult : qint32 {
    ResultOk = 0,
    ResultFalse = 1,
    ClassNotAvailable = qint32(0x80040111),
    RegistrationFailed = qint32(0x80040201),
};

// Answered by the marker entry; a library answering another number is no component of
// this build and none of its entries is called.
constexpr int ComponentAbiVersion = 1;
constexpr const char *ComponentMarkerName = "drcComponentAbi";

using ComponentMarkerFunction = int (*)();
using RegistrationFunction = qint32 (*)();
using GetClassObjectFunction = qint32 (*)(const QString &progId, QObject **object);

// What the entries below do; anchor is any address inside the library.
DRC_COM_EXPORT qint32 registerLibraryClasses(const QString &prefix, const void *anchor) noexcept;
DRC_COM_EXPORT qint32 unregisterLibraryClasses(const QString &prefix, const void *anchor) noexcept;
DRC_COM_EXPORT qint32 createLibraryObject(const QString &prefix, const QString &progId, QObject **object) noexcept;

} // namespace com

// Marks the library as a component library of this system. DRC_COMPONENT_LIBRARY includes it.
#define DRC_COMPONENT_MARKER()                                                                  \
    extern "C" Q_DECL_EXPORT int drcComponentAbi() noexcept { return com::ComponentAbiVersion; }

// The anchor has internal linkage, so its address lies in this library even where another
// loaded library exports entries of the same names.
#define DRC_COMPONENT_LIBRARY(prefix)                                                           \
    DRC_COMPONENT_MARKER()                                                                      \
    namespace {                                                                                 \
    const char drcComponentAnchor = 0;                                                          \
    }                                                                                           \
    extern "C" Q_DECL_EXPORT qint32 DllRegisterServer() noexcept                                \
    {                                                                                           \
        return com::registerLibraryClasses(QStringLiteral(prefix), &drcComponentAnchor);        \
    }                                                                                           \
    extern "C" Q_DECL_EXPORT qint32 DllUnregisterServer() noexcept                              \
    {                                                                                           \
        return com::unregisterLibraryClasses(QStringLiteral(prefix), &drcComponentAnchor);      \
    }                                                                                           \
    extern "C" Q_DECL_EXPORT qint32 DllGetClassObject(const QString &progId, QObject **object) noexcept \
    {                                                                                           \
        return com::createLibraryObject(QStringLiteral(prefix), progId, object);                \
    }                                                                                           \
    /* Never: loading put the library's factories into the process's class table. */           \
    extern "C" Q_DECL_EXPORT qint32 DllCanUnloadNow() noexcept { return com::ResultFalse; }
