// The process-wide table of resolved members: per class, lower-case name → member.
#include <QHash>
#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaProperty>
#include <QMutex>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/com/MemberEntry_p.h"

namespace com {

namespace {

struct ClassMembers
{
    QHash<QString, const MemberEntry *> byName;
    const MemberEntry *defaultMember = nullptr;
    std::vector<std::unique_ptr<MemberEntry>> entries;
};

bool isByReference(const QByteArray &typeName)
{
    // Qt normalises "const T &" to "T"; a reference left over is a non-const one.
    return typeName.endsWith('&');
}

std::unique_ptr<ClassMembers> buildMembers(const QMetaObject *metaObject)
{
    auto members = std::make_unique<ClassMembers>();
    QHash<QString, MemberEntry *> entries;
    const auto entryFor = [&](const QString &name) {
        const QString key = name.toLower();
        MemberEntry *&entry = entries[key];
        if (!entry) {
            members->entries.push_back(std::make_unique<MemberEntry>());
            entry = members->entries.back().get();
            entry->metaObject = metaObject;
            entry->name = name;
        }
        return entry;
    };

    // QObject's own members (objectName, deleteLater, ...) are no part of a class's interface.
    const int firstProperty = QObject::staticMetaObject.propertyCount();
    for (int i = firstProperty; i < metaObject->propertyCount(); ++i) {
        const QMetaProperty property = metaObject->property(i);
        if (!property.isReadable())
            continue;
        MemberEntry *entry = entryFor(QString::fromUtf8(property.name()));
        entry->propertyIndex = property.propertyIndex();
        entry->propertyType = property.metaType();
        entry->propertyWritable = property.isWritable();
    }
    const int firstMethod = QObject::staticMetaObject.methodCount();
    for (int i = firstMethod; i < metaObject->methodCount(); ++i) {
        const QMetaMethod method = metaObject->method(i);
        if (method.access() != QMetaMethod::Public)
            continue;
        if (method.methodType() != QMetaMethod::Method && method.methodType() != QMetaMethod::Slot)
            continue;
        MethodSlot slot;
        slot.index = method.methodIndex();
        slot.returnType = method.returnMetaType();
        const QList<QByteArray> typeNames = method.parameterTypes();
        for (int p = 0; p < method.parameterCount(); ++p) {
            QMetaType type = method.parameterMetaType(p);
            if (isByReference(typeNames.at(p))) {
                // moc records no meta type for a non-const reference; the referred type has one.
                if (!type.isValid())
                    type = QMetaType::fromName(typeNames.at(p).chopped(1));
                if (p < 32)
                    slot.byReferenceMask |= 1u << p;
            }
            slot.parameterTypes.append(type);
        }
        MemberEntry *entry = entryFor(QString::fromUtf8(method.name()));
        // A subclass's method hides a base class's method of the same parameter count.
        bool hidden = false;
        for (MethodSlot &existing : entry->methods) {
            if (existing.parameterCount() == slot.parameterCount()) {
                existing = slot;
                hidden = true;
            }
        }
        if (!hidden)
            entry->methods.append(slot);
    }
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        members->byName.insert(it.key(), it.value());
        it.value()->setter = entries.value(QStringLiteral("set") + it.key());
    }

    // Class info of a base class counts for its subclasses too.
    for (int i = 0; i < metaObject->classInfoCount(); ++i) {
        const QMetaClassInfo info = metaObject->classInfo(i);
        if (qstrcmp(info.name(), "StableLookups") != 0)
            continue;
        const QStringList names = QString::fromUtf8(info.value()).toLower().split(u' ', Qt::SkipEmptyParts);
        for (const QString &name : names) {
            if (MemberEntry *entry = entries.value(name))
                entry->stableLookup = entry->setter == nullptr;
        }
    }

    const int info = metaObject->indexOfClassInfo("DefaultMember");
    if (info >= 0) {
        const QString name = QString::fromUtf8(metaObject->classInfo(info).value()).toLower();
        members->defaultMember = members->byName.value(name);
    }
    return members;
}

const ClassMembers &membersOf(const QMetaObject *metaObject)
{
    // Scripts call members of a few classes again and again (a recordset, its fields, a
    // field): those are answered without the lock. Tables are never freed, so the
    // pointers stay good.
    struct Recent
    {
        const QMetaObject *metaObject = nullptr;
        const ClassMembers *members = nullptr;
    };
    constexpr std::size_t RecentCount = 8;
    thread_local Recent recent[RecentCount];
    Recent &slot = recent[(reinterpret_cast<std::uintptr_t>(metaObject) >> 4) % RecentCount];
    if (slot.metaObject == metaObject)
        return *slot.members;

    static QMutex mutex;
    // Kept until the process ends: member handles point into these tables.
    static std::unordered_map<const QMetaObject *, std::unique_ptr<ClassMembers>> table;
    QMutexLocker lock(&mutex);
    std::unique_ptr<ClassMembers> &members = table[metaObject];
    if (!members)
        members = buildMembers(metaObject);
    slot = {metaObject, members.get()};
    return *members;
}

} // namespace

const MemberEntry *MemberEntry::find(const QMetaObject *metaObject, QStringView name)
{
    if (!metaObject)
        return nullptr;
    return membersOf(metaObject).byName.value(name.toString().toLower());
}

const MemberEntry *MemberEntry::defaultMember(const QMetaObject *metaObject)
{
    if (!metaObject)
        return nullptr;
    return membersOf(metaObject).defaultMember;
}

} // namespace com
