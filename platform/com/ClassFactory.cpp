/*
 * Keeps the process-wide table of creatable classes, keyed by the lower-cased ProgID, with the
 * spelling given at registration kept alongside for listing. Every function takes the table's
 * mutex. createObject copies the factory out under the lock and runs it only after the lock is
 * released. When the table has no factory, it falls back to loading the library named in the class
 * registry, and it turns a null result into a vb::Error.
 */
#include "platform/com/ClassFactory.h"

#include <QHash>
#include <QMutex>
#include <QStringList>

#include "platform/com/ComponentLoader_p.h"
#include "platform/vb/Error.h"

namespace com {

namespace {

struct ClassTable
{
    QMutex mutex;
    QHash<QString, Factory> factories;   // lower-case ProgID → factory
    QHash<QString, QString> names;       // lower-case ProgID → ProgID as registered
};

ClassTable &classTable()
{
    // A function-local static is built on first use, so registration from other libraries'
    // start-up code finds the table ready.
    static ClassTable table;
    return table;
}

} // namespace

void registerClass(const QString &progId, Factory factory)
{
    ClassTable &table = classTable();
    QMutexLocker lock(&table.mutex);
    // "FOO.bar" and "foo.bar" share the key "foo.bar"; a later registration replaces both the
    // factory and the stored spelling.
    const QString key = progId.toLower();
    table.factories.insert(key, std::move(factory));
    table.names.insert(key, progId);
}

void unregisterClass(const QString &progId)
{
    ClassTable &table = classTable();
    QMutexLocker lock(&table.mutex);
    table.factories.remove(progId.toLower());
    table.names.remove(progId.toLower());
}

bool isClassRegistered(const QString &progId)
{
    ClassTable &table = classTable();
    QMutexLocker lock(&table.mutex);
    return table.factories.contains(progId.toLower());
}

QStringList registeredClasses()
{
    ClassTable &table = classTable();
    QMutexLocker lock(&table.mutex);
    QStringList names = table.names.values();
    names.sort(Qt::CaseInsensitive);
    return names;
}

QObject *createObject(const QString &progId)
{
    Factory factory;
    {
        ClassTable &table = classTable();
        QMutexLocker lock(&table.mutex);
        factory = table.factories.value(progId.toLower());
    }
    // The factory runs outside the lock: it may create further objects by ProgID.
    QString reason;
    // An empty std::function tests false and sends the ProgID to the class registry; only that
    // path can fill reason.
    QObject *object = factory ? factory() : createFromRegisteredLibrary(progId, &reason);
    if (!object) {
        // For example, the standard 429 text, then ": 'X.Y'", then the loader's reason if it gave
        // one.
        QString description = vb::standardErrorText(vb::CannotCreateObject) + QStringLiteral(": '") + progId + QLatin1Char('\'');
        if (!reason.isEmpty())
            description += QLatin1Char(' ') + reason;
        throw vb::Error(vb::CannotCreateObject, description, progId);
    }
    return object;
}

} // namespace com
