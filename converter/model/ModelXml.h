#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <initializer_list>
#include <pugixml.hpp>
#include <type_traits>
#include <utility>

#include "converter/model/CXMLADO.h"
#include "converter/model/UiYield.h"

class CConverter;

namespace converter {

// Reading and writing the values of the model's elements, shared by every persistent
// class.

// A script or SQL text as the file keeps it (umlaut tokens, then escape tokens), taken
// back: the umlaut tokens first, then the escape tokens.
QString decodeScriptText(const QString &stored);

// Only the escape tokens: for CDATA elements, whose umlauts the XML helper codes itself.
QString escapedText(const QString &text);

// The number in an attribute. A missing attribute gives defaultValue; a value that is
// no number gives defaultValue too, and a warning in the converter's event log, so that
// one damaged value does not cost the whole project.
int readNumberAttribute(CConverter *converter, const pugi::xml_node &node, const QString &name, int defaultValue);

// The same for attributes kept as the leading number of their text, rounded ("12.7" reads
// as 13).
int readLeadingNumberAttribute(CConverter *converter, const pugi::xml_node &node, const QString &name,
                               int defaultValue);

// "TRUE" / "FALSE" in any letter case, or a number (0 is false); anything else gives
// defaultValue and a warning in the event log, as a bad number does.
bool readFlagAttribute(CConverter *converter, const pugi::xml_node &node, const QString &name, bool defaultValue);

// The number in the text of the element at path (below the document element); a missing
// or empty element gives defaultValue, a text that is no number in the range of a Long
// gives it too, with a warning in the event log.
int readNumberElement(CConverter *converter, const QString &path, int defaultValue);

// The element children of node in document order; comments and text between them are
// no items.
QList<pugi::xml_node> elementChildren(const pugi::xml_node &node);

// The helper of the converter's current document; raises error 91 without a converter.
CXMLADO *xmlOf(CConverter *converter);

// Writes the attributes on node, in the given order, through the converter's XML helper
// (names upper-cased, values umlaut-coded).
void writeAttributes(CConverter *converter, pugi::xml_node node,
                     std::initializer_list<std::pair<const char *, QString>> attributes);

// A list's element: COUNT on root and one element per item below it, each item saving
// itself into its element; a Save that answers a text gives the result, the last one
// counting. With yield the message loop runs before each item; the items are taken as
// they were when the save began, and one deleted meanwhile is passed over.
template<typename Items>
QString saveItems(CConverter *converter, const Items &items, pugi::xml_node root, const QString &elementName,
                  bool yield)
{
    using T = std::remove_pointer_t<std::decay_t<decltype(*items.begin())>>;
    CXMLADO *xml = xmlOf(converter);
    xml->WriteNodeAttribute(root, QStringLiteral("Count"), QString::number(items.count()));
    QString result;
    const QList<QPointer<T>> snapshot(items.begin(), items.end());
    for (const QPointer<T> &item : snapshot) {
        if (yield)
            yieldToUi();
        if (!item)
            continue;
        const pugi::xml_node element = CXMLADO::AppendChild(root, xml->CreateElement(elementName));
        if constexpr (std::is_convertible_v<decltype(item->Save(element)), QString>)
            result = item->Save(element);
        else
            item->Save(element);
    }
    return result;
}

// One new item (from add, which may give nullptr) per child element of the element at
// path below node (the document element when node is null), each loading itself from
// its child and then handed to loaded; the list is not emptied first. The last child's
// text is the result.
template<typename Add, typename Loaded>
QString loadItems(CConverter *converter, const QString &path, const pugi::xml_node &node, Add add, Loaded loaded)
{
    QString result;
    for (const pugi::xml_node &child : elementChildren(xmlOf(converter)->FindNode(path, node))) {
        auto *item = add();
        result = item ? item->Load(child) : QString();
        if (item)
            loaded(item);
    }
    return result;
}

template<typename Add>
QString loadItems(CConverter *converter, const QString &path, const pugi::xml_node &node, Add add)
{
    return loadItems(converter, path, node, add, [](auto *) {});
}

} // namespace converter
