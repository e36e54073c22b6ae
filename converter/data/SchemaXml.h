#pragma once

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QString>
#include <initializer_list>
#include <type_traits>
#include <pugixml.hpp>
#include <utility>

#include "converter/model/CXMLADO.h"
#include "converter/model/ModelXml.h"

class CConverter;

// Shared by the schema classes when they read and write the project file.
namespace converter::schema {

// The report of the exception being handled, with step as the performed action; the error
// is cleared, so that it does not reach the next trap. Call only inside a catch block.
QString failedStepText(const QString &step);

// "Lese : " and the element's name: the step of reading one schema element.
QString readStep(const pugi::xml_node &element);

// A Byte attribute: a missing one gives defaultValue; one above 255 or below 0 raises
// overflow.
quint8 readByteAttribute(CConverter *converter, const pugi::xml_node &node, const QString &name, int defaultValue);

// Writes the attributes on node, in the given order, through the converter's XML helper
// (names upper-cased, values umlaut-coded).
void writeAttributes(CConverter *converter, pugi::xml_node node,
                     std::initializer_list<std::pair<const char *, QString>> attributes);

// Writes COUNT on root and one element per item below it, each item saving itself into
// its element; the last item's text is the result. yield lets the message loop run before
// each item (an item removed meanwhile is passed over).
template<typename Items>
QString saveItems(CConverter *converter, const Items &items, pugi::xml_node root, const QString &elementName,
                  bool yield)
{
    using T = std::remove_pointer_t<typename std::decay_t<decltype(*items.begin())>>;
    CXMLADO *xml = xmlOf(converter);
    xml->WriteNodeAttribute(root, QStringLiteral("Count"), QString::number(items.count()));
    QString result;
    const QList<QPointer<T>> list(items.begin(), items.end());
    for (const QPointer<T> &item : list) {
        if (yield)
            QCoreApplication::processEvents();
        if (item)
            result = item->Save(CXMLADO::AppendChild(root, xml->CreateElement(elementName)));
    }
    return result;
}

// One new item (from add, which may give nullptr) per child element of the element at
// path, each loading itself from its child; the list is not emptied first. The last
// child's text is the result.
template<typename Add>
QString loadItems(CConverter *converter, const QString &path, Add add)
{
    QString result;
    for (const pugi::xml_node &child : elementChildren(xmlOf(converter)->FindNode(path))) {
        auto *item = add();
        result = item ? item->Load(child) : QString();
    }
    return result;
}

} // namespace converter::schema
