/*
 * Implements the XML helper over a shared pugixml document. Names are put through nameForm or
 * upper-casing before use. Values get umlaut placeholders on the way in and lose them on the way
 * out. Lookups run as XPath from the root element or from a given node, and a bad path or a null
 * context yields an empty node. New elements wait in a staging element at document level until
 * AppendChild moves them into the tree, and DiscardDetached drops that staging element. Most reads
 * fall back to defaults, while a few members throw when their node is missing.
 */
#include "converter/model/CXMLADO.h"

#include "common/ErrorText.h"
#include "common/NullHelpers.h"
#include "common/StringHelpers.h"
#include "common/TokenCoding.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

#include <cstring>
#include <sstream>

namespace {

// documentElement skips an element of this name, so the staging area never counts as the project's
// root.
const char *const StagingName = "DRC.DETACHED";

QString fromUtf8(const pugi::char_t *text)
{
    return QString::fromUtf8(text);
}

std::string toUtf8(const QString &text)
{
    // toStdString gives UTF-8, matching the narrow char strings that pugixml takes here.
    return text.toStdString();
}

QString coded(const QString &text)
{
    // Used on values that are being written; decoded is its counterpart for values that are read.
    return common::UmlautPlaceholders(text, true);
}

QString decoded(const QString &text)
{
    return common::UmlautPlaceholders(text, false);
}

QString variantText(const vb::Variant &value)
{
    // Null, Empty and Missing all read as an empty text and never reach CStr.
    if (value.isNull() || value.isEmpty() || value.isMissing())
        return QString();
    return vb::CStr(value);
}

// Every text and CDATA piece below node in document order. A walk without recursion: the
// depth of a document that a user hands over costs no stack.
void appendText(const pugi::xml_node &node, QString &out)
{
    pugi::xml_node current = node.first_child();
    while (current) {
        if (current.type() == pugi::node_pcdata || current.type() == pugi::node_cdata)
            out += fromUtf8(current.value());
        // An element's children are visited before its siblings, which keeps document order.
        if (current.type() == pugi::node_element && current.first_child()) {
            current = current.first_child();
            continue;
        }
        // Climb until some level has a next sibling; reaching node means the subtree is done.
        // Example: for <a><b>x</b></a> with node a, the walk goes to b, then to x and reads "x",
        // climbs from x to b to a, and stops.
        while (current != node && !current.next_sibling())
            current = current.parent();
        if (current == node)
            break;
        current = current.next_sibling();
    }
}

} // namespace

CXMLADO::CXMLADO(QObject *parent) : QObject(parent) {}

CXMLADO::~CXMLADO() = default;

void CXMLADO::setXMLDoc(const XmlDocumentPtr &doc)
{
    m_doc = doc;
}

QString CXMLADO::nameForm(const QString &name)
{
    return common::UmlautsToAscii(name).toUpper();
}

QString CXMLADO::nodeText(const pugi::xml_node &node)
{
    // A text or CDATA node is its own text; any other node collects the pieces below it.
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
        return fromUtf8(node.value());
    QString text;
    appendText(node, text);
    return text;
}

pugi::xml_node CXMLADO::documentElement() const
{
    if (!m_doc)
        return {};
    for (const pugi::xml_node &child : m_doc->children()) {
        // The first element that is not the staging area; the type check skips the declaration and
        // comments.
        if (child.type() == pugi::node_element && std::strcmp(child.name(), StagingName) != 0)
            return child;
    }
    return {};
}

// pugixml keeps every node inside its document's tree; a detached element waits in a
// container at document level until it is appended. The project file drops the
// container before it writes the document.
pugi::xml_node CXMLADO::stagingArea()
{
    // Creating an element needs a document, so this throws instead of returning an empty node.
    if (!m_doc)
        throw vb::Error(vb::ObjectVariableNotSet, QStringLiteral("Kein XML-Dokument gesetzt."),
                        QStringLiteral("CXMLADO"));
    // The area is made on first use and then reused until DiscardDetached removes it.
    pugi::xml_node area = m_doc->child(StagingName);
    if (!area)
        area = m_doc->append_child(StagingName);
    return area;
}

pugi::xml_node CXMLADO::AppendChild(pugi::xml_node parent, pugi::xml_node child)
{
    // append_move takes the node out of the staging area and puts it last under parent; it returns
    // an empty node if the move fails.
    return parent.append_move(child);
}

pugi::xml_node CXMLADO::select(const pugi::xml_node &context, const QString &path)
{
    // A null context or an empty path gives an empty node without running XPath.
    if (!context || path.isEmpty())
        return {};
    try {
        // Only the first match in document order is used.
        return context.select_node(toUtf8(path).c_str()).node();
    } catch (const pugi::xpath_exception &) {
        return {};
    }
}

pugi::xml_node CXMLADO::selectBelowRoot(const QString &path) const
{
    return select(documentElement(), path);
}

QString CXMLADO::fieldKind(const QString &fieldName, const QString &kinds)
{
    // Example: with kinds "NOTE,CDATA;ID,TEXT" and fieldName "NOTE", the first entry matches and
    // "CDATA" is returned; a field that is not listed gets "".
    for (const QString &entry : kinds.split(QLatin1Char(';'))) {
        if (common::StrEqual(common::GetToken(entry, QStringLiteral(","), 1), fieldName))
            return common::GetToken(entry, QStringLiteral(","), 2);
    }
    return QString();
}

pugi::xml_node CXMLADO::RecordsetToXML(ado::Recordset *objRecordSet, QString &szNodeName, QString &szAttributeName,
                                       QString &szError, const QString &szAttributes)
{
    szError.clear();
    // The node and attribute names go back to the caller in their name form.
    szNodeName = nameForm(szNodeName);
    szAttributeName = nameForm(szAttributeName);
    pugi::xml_node element;
    try {
        // The element is created before the recordset is checked, so a null recordset still
        // returns the named element, with szError set.
        element = stagingArea().append_child(toUtf8(szNodeName).c_str());
        element.append_attribute("NAME").set_value(toUtf8(szAttributeName).c_str());
        if (!objRecordSet)
            throw vb::Error(vb::ObjectVariableNotSet);
        ado::Fields *fields = objRecordSet->fields();
        for (int i = 0; i < fields->count(); ++i) {
            const ado::Field *field = fields->Item(vb::Variant(i));
            const QString name = nameForm(field->name());
            // Each field value becomes text, with an empty text as its default.
            const QString value = vb::CStr(common::NzTrimSafe(field->value(), vb::Variant(QString())));
            // Without an szAttributes list, every field becomes a plain child holding coded text.
            if (!szAttributes.isEmpty() && fieldKind(name, szAttributes) == QLatin1String("CDATA")) {
                AppendChild(element, CreateCData(name, value));
            } else {
                pugi::xml_node child = element.append_child(toUtf8(name).c_str());
                child.text().set(toUtf8(coded(value)).c_str());
            }
        }
    } catch (const std::exception &error) {
        // The pending error lets BuildErrorText describe the exception; it is cleared once szError
        // holds the report.
        vb::PendingError::set(error);
        szError = common::BuildErrorText(QString(), QString());
        vb::PendingError::clear();
    }
    return element;
}

pugi::xml_node CXMLADO::CreateElement(QString &szName, QString &szAttributeName, QString &szText)
{
    szName = nameForm(szName);
    szAttributeName = nameForm(szAttributeName);
    // Made in the staging area, so it stays detached until it is appended.
    pugi::xml_node element = stagingArea().append_child(toUtf8(szName).c_str());
    // An empty attribute name writes no NAME attribute, whereas RecordsetToXML always writes one.
    if (!szAttributeName.isEmpty())
        element.append_attribute("NAME").set_value(toUtf8(szAttributeName).c_str());
    // The coded text goes back to the caller; if it is empty, the element gets no text.
    szText = coded(szText);
    if (!szText.isEmpty())
        element.text().set(toUtf8(szText).c_str());
    return element;
}

pugi::xml_node CXMLADO::CreateElement(const QString &name, const QString &attributeName, const QString &text)
{
    // The copies let the rewriting overload run without touching the caller's strings.
    QString n = name, a = attributeName, t = text;
    return CreateElement(n, a, t);
}

pugi::xml_node CXMLADO::CreateCData(QString &szName, QString &szData)
{
    szName = nameForm(szName);
    szData = coded(szData);
    pugi::xml_node element = stagingArea().append_child(toUtf8(szName).c_str());
    element.append_child(pugi::node_cdata).set_value(toUtf8(szData).c_str());
    return element;
}

pugi::xml_node CXMLADO::CreateCData(const QString &name, const QString &data)
{
    QString n = name, d = data;
    return CreateCData(n, d);
}

QString CXMLADO::ReadNode(QString &szNodeName, pugi::xml_node &objNode, const vb::Variant &vDefaultValue)
{
    // Only upper-cased, not put through nameForm as CreateElement and DeleteNode do, so umlauts in
    // the path stay as written.
    szNodeName = szNodeName.toUpper();
    // A null node means the search starts at the root element, and the caller's node is set to it.
    if (!objNode)
        objNode = documentElement();
    const pugi::xml_node found = select(objNode, szNodeName);
    const QString text = found ? nodeText(found) : QString();
    // Empty text counts as not found: a node that exists but holds no text still returns the
    // default.
    if (!text.isEmpty())
        return decoded(text);
    return variantText(vDefaultValue);
}

QString CXMLADO::ReadNode(const QString &path, pugi::xml_node node, const vb::Variant &defaultValue)
{
    QString p = path;
    return ReadNode(p, node, defaultValue);
}

pugi::xml_node CXMLADO::FindNode(QString &szNodeName, pugi::xml_node &objNode)
{
    szNodeName = szNodeName.toUpper();
    if (!objNode)
        objNode = documentElement();
    return select(objNode, szNodeName);
}

pugi::xml_node CXMLADO::FindNode(const QString &path, pugi::xml_node node)
{
    QString p = path;
    return FindNode(p, node);
}

vb::Variant CXMLADO::DebugItems(const pugi::xml_node &Nodes, qint16 &Indent)
{
    // A tracing walk kept for COM clients; it only moves the indent as it always did.
    if (!Nodes)
        throw vb::Error(vb::ObjectVariableNotSet, vb::standardErrorText(vb::ObjectVariableNotSet),
                        QStringLiteral("CXMLADO"));
    // Each level adds 2 on entry and the caller takes 2 back after each recursive call, so Indent
    // always ends 2 above where it started; for example, 0 becomes 2.
    Indent = qint16(Indent + 2);
    for (const pugi::xml_node &child : Nodes.children()) {
        if (child.first_child()) {
            DebugItems(child, Indent);
            Indent = qint16(Indent - 2);
        }
    }
    return {};
}

QString CXMLADO::ChildNodeValue(const QString &szNodeName, pugi::xml_node &objNode, const QString &szDefaultValue)
{
    // Falls back to the root element; if there is no root element either, the call throws.
    if (!objNode)
        objNode = documentElement();
    if (!objNode)
        throw vb::Error(vb::ObjectVariableNotSet, vb::standardErrorText(vb::ObjectVariableNotSet),
                        QStringLiteral("CXMLADO"));
    for (const pugi::xml_node &child : objNode.children()) {
        // Only direct children are checked, and the first one whose name matches is used.
        if (!common::StrEqual(fromUtf8(child.name()), szNodeName))
            continue;
        const pugi::xml_attribute first = child.first_attribute();
        // A child with attributes yields the value of its first attribute, otherwise its text;
        // both are decoded.
        return decoded(first ? fromUtf8(first.value()) : nodeText(child));
    }
    return szDefaultValue;
}

QString CXMLADO::ReadNodeXML(QString &szNodeName)
{
    szNodeName = szNodeName.toUpper();
    // Unlike ReadNode, a missing node is an error here.
    const pugi::xml_node found = selectBelowRoot(szNodeName);
    if (!found)
        throw vb::Error(vb::ObjectVariableNotSet, vb::standardErrorText(vb::ObjectVariableNotSet),
                        QStringLiteral("CXMLADO"));
    std::ostringstream out;
    // format_raw prints the subtree without indents or line breaks.
    found.print(out, "", pugi::format_raw);
    return QString::fromStdString(out.str());
}

vb::Variant CXMLADO::WriteNode(QString &szNodeName, QString &szValue)
{
    szNodeName = szNodeName.toUpper();
    pugi::xml_node found = selectBelowRoot(szNodeName);
    szValue = coded(szValue);
    if (found) {
        // Every child is removed first, so the new text replaces nested elements as well as the
        // old text.
        while (found.first_child())
            found.remove_child(found.first_child());
        // When the path finds nothing, the document is not changed, but the caller still gets the
        // coded value back.
        found.text().set(toUtf8(szValue).c_str());
    }
    return {};
}

QString CXMLADO::ReadAttribute(const pugi::xml_node &objNode, QString &strAttributeName, const vb::Variant &Value)
{
    strAttributeName = strAttributeName.toUpper();
    const pugi::xml_attribute attribute = objNode.attribute(toUtf8(strAttributeName).c_str());
    // A default is trimmed, while a stored attribute value is only decoded.
    if (!attribute)
        return variantText(Value).trimmed();
    return decoded(fromUtf8(attribute.value()));
}

QString CXMLADO::ReadAttribute(const pugi::xml_node &node, const QString &name, const vb::Variant &defaultValue)
{
    QString n = name;
    return ReadAttribute(node, n, defaultValue);
}

vb::Variant CXMLADO::WriteNodeAttribute(pugi::xml_node objNode, QString &strAttributeName, QString szValue)
{
    strAttributeName = nameForm(strAttributeName);
    // Only elements hold attributes; any other node, or an empty name, is ignored.
    if (!objNode || objNode.type() != pugi::node_element || strAttributeName.isEmpty())
        return {};
    const std::string name = toUtf8(strAttributeName);
    pugi::xml_attribute attribute = objNode.attribute(name.c_str());
    // An existing attribute is overwritten in place and keeps its position.
    if (!attribute)
        attribute = objNode.append_attribute(name.c_str());
    attribute.set_value(toUtf8(coded(szValue)).c_str());
    return {};
}

void CXMLADO::WriteNodeAttribute(pugi::xml_node node, const QString &name, const QString &value)
{
    QString n = name;
    WriteNodeAttribute(node, n, value);
}

vb::Variant CXMLADO::WriteAttribute(QString &szNodeName, const QString &strName, QString &szValue)
{
    // The node path goes through nameForm, while the attribute name is only upper-cased.
    szNodeName = nameForm(szNodeName);
    pugi::xml_node found = selectBelowRoot(szNodeName);
    szValue = coded(szValue);
    if (found && found.type() == pugi::node_element && !strName.isEmpty()) {
        const std::string name = toUtf8(strName.toUpper());
        pugi::xml_attribute attribute = found.attribute(name.c_str());
        if (!attribute)
            attribute = found.append_attribute(name.c_str());
        attribute.set_value(toUtf8(szValue).c_str());
    }
    return {};
}

vb::Variant CXMLADO::DeleteAttribute(QString &szNodeName, QString &strAttributeName)
{
    szNodeName = nameForm(szNodeName);
    strAttributeName = nameForm(strAttributeName);
    pugi::xml_node found = selectBelowRoot(szNodeName);
    if (!found)
        throw vb::Error(vb::ObjectVariableNotSet, vb::standardErrorText(vb::ObjectVariableNotSet),
                        QStringLiteral("CXMLADO"));
    // An attribute that is not there leaves the node unchanged.
    found.remove_attribute(toUtf8(strAttributeName).c_str());
    return {};
}

vb::Variant CXMLADO::DeleteNode(QString &szNodeName)
{
    szNodeName = nameForm(szNodeName);
    pugi::xml_node found = selectBelowRoot(szNodeName);
    // A missing node is ignored here, whereas DeleteAttribute throws.
    if (found && found.parent())
        found.parent().remove_child(found);
    return {};
}

QString CXMLADO::vkNiceXML(QString &sXML)
{
    // A non-empty sXML comes back untouched. An empty one is filled with the whole document,
    // indented with tabs and including the staging area if it exists.
    if (sXML.isEmpty() && m_doc) {
        std::ostringstream out;
        m_doc->save(out, "\t", pugi::format_default);
        sXML = QString::fromStdString(out.str());
    }
    return sXML;
}

void CXMLADO::DiscardDetached()
{
    // Removing the staging element by name also drops every element still waiting in it.
    if (m_doc)
        m_doc->remove_child(StagingName);
}
