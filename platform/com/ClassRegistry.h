#pragma once

#include <QString>
#include <QStringList>

#include "platform/com/ComGlobal.h"

namespace com {

// The persistent class registry of the current user: which library file provides a ProgID,
// so that a class can be created by name in a process that has not loaded its library yet.
// An INI file in the user's configuration folder; the environment variable
// DRC_CLASS_REGISTRY_DIR moves it to <folder>/classes.ini (tests use a temporary folder).
// ProgIDs are compared without regard to case. Every call reads or writes the file anew,
// so several processes may register at the same time.
namespace ClassRegistry {

DRC_COM_EXPORT QString fileName();

// Records each ProgID with the library's path, replacing an earlier entry of the same
// ProgID. False when the file cannot be written.
DRC_COM_EXPORT bool add(const QStringList &progIds, const QString &libraryPath);

// Removes the entries of the ProgIDs that name this library; an entry that another
// library took over meanwhile stays. False when the file cannot be written.
DRC_COM_EXPORT bool remove(const QStringList &progIds, const QString &libraryPath);

// The library registered for the ProgID; "" when there is none.
DRC_COM_EXPORT QString library(const QString &progId);

} // namespace ClassRegistry

} // namespace com
