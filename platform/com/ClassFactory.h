#pragma once

#include <QString>
#include <functional>

class QObject;

namespace com {

// The process's table of creatable classes: ProgID → factory. ProgIDs are compared
// without regard to case. A factory returns a new object that the caller owns.
using Factory = std::function<QObject *()>;

// Replaces an earlier factory of the same ProgID.
void registerClass(const QString &progId, Factory factory);
void unregisterClass(const QString &progId);
bool isClassRegistered(const QString &progId);
QStringList registeredClasses();

// A new object of the class. A ProgID that the table lacks is looked up in the class
// registry (ClassRegistry.h): its library is loaded, once, and asked for the object. An
// unknown ProgID, or a factory that gives nothing, raises error 429 naming the ProgID.
// The caller owns the object.
QObject *createObject(const QString &progId);

template<typename T>
void registerClass(const QString &progId)
{
    registerClass(progId, [] { return static_cast<QObject *>(new T); });
}

} // namespace com
