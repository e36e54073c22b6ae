#pragma once

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QString>
#include <pugixml.hpp>

#include "converter/model/CXMLADO.h"
#include "converter/model/CollectionKeys.h"
#include "converter/model/ModelXml.h"
#include "platform/vb/KeyedCollection.h"

class CConverter;

namespace converter::schema {

// The keyed collection under a schema list (objects of a store, fields of an object). The
// list owns what it holds: removing an item deletes it. T has Index, Key, Clear(), and
// Save and Load with an element.
template<typename T>
class SchemaCollection
{
public:
    SchemaCollection() = default;
    SchemaCollection(const SchemaCollection &) = delete;
    SchemaCollection &operator=(const SchemaCollection &) = delete;
    ~SchemaCollection() { clear(); }

    const vb::KeyedCollection<T *> &items() const { return m_items; }
    int count() const { return int(m_items.count()); }
    T *item(const vb::Variant &positionOrKey) const { return m_items.item(positionOrKey); }

    // Stores the item under the next number that no item holds (Count + 1 unless a removal
    // left that key in use), and gives it that number as Index and Key.
    void addNumbered(T *item)
    {
        item->Index = nextFreeNumber(m_items);
        item->Key = QString::number(item->Index);
        m_items.add(item, item->Key);
    }
    void add(T *item, const QString &key) { m_items.add(item, key); }
    void remove(const vb::Variant &positionOrKey) { delete m_items.remove(positionOrKey); }

    // Every item cleared, then removed.
    void clear()
    {
        const QList<T *> items = m_items.items();
        for (T *item : items)
            item->Clear();
        m_items.clear();
        qDeleteAll(items);
    }

    // Writes COUNT on root and one element per item below it; the last item's text is the
    // result. yield lets the message loop run before each item.
    QString save(CConverter *converter, pugi::xml_node root, const QString &elementName, bool yield) const
    {
        CXMLADO *xml = xmlOf(converter);
        xml->WriteNodeAttribute(root, QStringLiteral("Count"), QString::number(count()));
        QString result;
        const QList<QPointer<T>> items(m_items.begin(), m_items.end());
        for (const QPointer<T> &item : items) {
            if (yield)
                QCoreApplication::processEvents();
            if (item)
                result = item->Save(CXMLADO::AppendChild(root, xml->CreateElement(elementName)));
        }
        return result;
    }

    // One new item (from add, which may give nullptr) per child element of the element at
    // path, each loading itself from its child; appends to what the list holds. The last
    // child's text is the result.
    template<typename Add>
    static QString load(CConverter *converter, const QString &path, Add add)
    {
        QString result;
        for (const pugi::xml_node &child : elementChildren(xmlOf(converter)->FindNode(path))) {
            T *item = add();
            result = item ? item->Load(child) : QString();
        }
        return result;
    }

private:
    vb::KeyedCollection<T *> m_items;
};

} // namespace converter::schema
