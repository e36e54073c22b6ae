#pragma once

#include <QString>
#include <functional>

#include "platform/com/ComGlobal.h"

class QObject;

namespace com {

// The process's table of creatable classes: ProgID → factory. ProgIDs are compared
// without regard to case. A factory returns a new object that the caller owns.
using Factory = std::function<QObject *()>;

// Replaces an earlier factory of the same ProgID.
DRC_COM_EXPORT void registerClass(const QString &progId, Factory factory);
DRC_COM_EXPORT void unregisterClass(const QString &progId);
DRC_COM_EXPORT bool isClassRegistered(const QString &progId);
DRC_COM_EXPORT QStringList registeredClasses();

// A new object of the class. A ProgID that the table lacks is looked up in the class
// registry (ClassRegistry.h): its library is loaded, once, and asked for the object. An
// unknown ProgID, or a factory that gives nothing, raises error 429 naming the ProgID.
// The caller owns the object.
DRC_COM_EXPORT QObject *createObject(const QString &progId);

template<typename T>
void registerClass(const QString &progId)
{
    registerClass(progId, [] { return static_cast<QObject *>(new T); });
}

} // namespace com
