#pragma once

#include <QString>
#include <pugixml.hpp>

class CConverter;
class CXMLADO;

namespace converter {

// Reading and writing the values of the model's elements, shared by every persistent
// class.

// Script and SQL texts as the file keeps them: umlaut tokens, then the escape tokens;
// decoding takes them out in the same order.
QString codeScriptText(const QString &text);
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

// "TRUE" / "FALSE" in any letter case, or a number (0 is false); anything else raises
// type mismatch.
bool readFlagAttribute(CConverter *converter, const pugi::xml_node &node, const QString &name, bool defaultValue);

// The element children of node in document order; comments and text between them are
// no items.
QList<pugi::xml_node> elementChildren(const pugi::xml_node &node);

// The helper of the converter's current document; raises error 91 without a converter.
CXMLADO *xmlOf(CConverter *converter);

} // namespace converter
