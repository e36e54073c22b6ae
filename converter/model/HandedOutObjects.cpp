#include "converter/model/HandedOutObjects.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace converter {
namespace {

class HandedOutObjects : public QObject
{
public:
    static constexpr QLatin1StringView Name{"drcHandedOutObjects"};

    explicit HandedOutObjects(QObject *keeper) : QObject(keeper) { setObjectName(Name); }
    ~HandedOutObjects() override
    {
        for (const QPointer<QObject> &object : std::as_const(m_objects)) {
            if (object && !object->parent())
                delete object.data();
        }
    }

    void add(QObject *object)
    {
        // A script that copies once per record must not grow the list without end: what
        // was deleted or adopted since is dropped when the list has doubled.
        if (m_objects.size() >= 2 * m_compactedSize) {
            m_objects.removeIf([](const QPointer<QObject> &kept) { return !kept || kept->parent(); });
            m_compactedSize = std::max<qsizetype>(m_objects.size(), 16);
        }
        m_objects.append(object);
    }

private:
    QList<QPointer<QObject>> m_objects;
    qsizetype m_compactedSize = 16;
};

QObject *topmost(QObject *object)
{
    while (object->parent())
        object = object->parent();
    return object;
}

} // namespace

void keepUntilAdopted(const QObject *maker, QObject *made)
{
    if (!made || made->parent())
        return;
    QObject *keeper = topmost(const_cast<QObject *>(maker));
    // Found by name: the class carries no meta-object of its own to be told apart by.
    auto *kept = static_cast<HandedOutObjects *>(
        keeper->findChild<QObject *>(HandedOutObjects::Name, Qt::FindDirectChildrenOnly));
    if (!kept)
        kept = new HandedOutObjects(keeper);
    kept->add(made);
}

} // namespace converter
