#pragma once

// Private to platform/com: loading component libraries and reaching their entries.

#include <QString>

class QObject;

namespace com {

enum class LoadStatus {
    Loaded,
    Untrusted,      // refused before loading (see isTrustedFile)
    NotLoadable,    // missing, or the loader refused it
    NoComponent,    // loaded, but no component library of this system: nothing of it is called
};

// Loads a library once per process and checks that it is a component library of this
// system. canonicalPath receives the file that was loaded; reason a German text for
// Untrusted and NotLoadable. Libraries are never unloaded: loading registered their
// classes in the process's class table, whose factories point into them.
LoadStatus loadComponentLibrary(const QString &file, QString &canonicalPath, QString *reason);

// An entry that the library at canonicalPath (loaded above) defines itself; an entry of
// the same name that only a library it depends on defines does not count. nullptr when
// there is none.
void *componentEntry(const QString &canonicalPath, const char *name);

// A new object of a ProgID that only the class registry knows: its library is loaded and
// asked through DllGetClassObject. nullptr when that gives none; reason then tells why.
QObject *createFromRegisteredLibrary(const QString &progId, QString *reason);

} // namespace com
