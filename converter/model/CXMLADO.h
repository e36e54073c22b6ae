#pragma once

#include <QObject>
#include <QString>
#include "converter/ConverterGlobal.h"
#include "platform/vb/Variant.h"

#include <memory>
#include <pugixml.hpp>

namespace ado {
class Recordset;
}
Q_MOC_INCLUDE("platform/ado/Recordset.h")

using XmlDocumentPtr = std::shared_ptr<pugi::xml_document>;

Q_DECLARE_METATYPE(pugi::xml_node)
Q_DECLARE_METATYPE(XmlDocumentPtr)

// The project's XML document as every persistent class of the model reaches it. Names
// are written plain and upper-case, text values carry umlaut tokens, and reading falls
// back to defaults instead of failing.
//
// Elements are created detached from the tree, as the model expects; append them with
// AppendChild (or pugi's append_move) to put them in place. Members that rewrite their
// by-reference arguments (the name forms, the coded texts) do so as part of their
// contract; the overloads taking const references leave the caller's texts alone.
class DRC_CONVERTER_EXPORT CXMLADO : public QObject
{
    Q_OBJECT
    Q_PROPERTY(XmlDocumentPtr XMLDoc READ XMLDoc WRITE setXMLDoc)

public:
    Q_INVOKABLE explicit CXMLADO(QObject *parent = nullptr);
    ~CXMLADO() override;

    XmlDocumentPtr XMLDoc() const { return m_doc; }
    void setXMLDoc(const XmlDocumentPtr &doc);

    // An element for the current row of a recordset: one child per field, named after the
    // field. szAttributes lists "field,kind" entries separated by ";"; kind "CDATA" makes
    // that field's child a CDATA element. On failure szError holds the report and the
    // element built so far is returned.
    Q_INVOKABLE pugi::xml_node RecordsetToXML(ado::Recordset *objRecordSet, QString &szNodeName,
                                              QString &szAttributeName, QString &szError,
                                              const QString &szAttributes);
    Q_INVOKABLE pugi::xml_node CreateElement(QString &szName, QString &szAttributeName, QString &szText);
    Q_INVOKABLE pugi::xml_node CreateCData(QString &szName, QString &szData);
    Q_INVOKABLE QString ReadNode(QString &szNodeName, pugi::xml_node &objNode, const vb::Variant &vDefaultValue);
    Q_INVOKABLE pugi::xml_node FindNode(QString &szNodeName, pugi::xml_node &objNode);
    Q_INVOKABLE vb::Variant DebugItems(const pugi::xml_node &Nodes, qint16 &Indent);
    Q_INVOKABLE QString ChildNodeValue(const QString &szNodeName, pugi::xml_node &objNode,
                                       const QString &szDefaultValue);
    Q_INVOKABLE QString ReadNodeXML(QString &szNodeName);
    Q_INVOKABLE vb::Variant WriteNode(QString &szNodeName, QString &szValue);
    Q_INVOKABLE QString ReadAttribute(const pugi::xml_node &objNode, QString &strAttributeName,
                                      const vb::Variant &Value);
    Q_INVOKABLE vb::Variant WriteNodeAttribute(pugi::xml_node objNode, QString &strAttributeName, QString szValue);
    Q_INVOKABLE vb::Variant WriteAttribute(QString &szNodeName, const QString &strName, QString &szValue);
    Q_INVOKABLE vb::Variant DeleteAttribute(QString &szNodeName, QString &strAttributeName);
    Q_INVOKABLE vb::Variant DeleteNode(QString &szNodeName);
    Q_INVOKABLE QString vkNiceXML(QString &sXML);

    // For callers inside the library that pass literals.
    pugi::xml_node CreateElement(const QString &name, const QString &attributeName = QString(),
                                 const QString &text = QString());
    pugi::xml_node CreateCData(const QString &name, const QString &data);
    QString ReadNode(const QString &path, pugi::xml_node node, const vb::Variant &defaultValue);
    pugi::xml_node FindNode(const QString &path, pugi::xml_node node = pugi::xml_node());
    QString ReadAttribute(const pugi::xml_node &node, const QString &name, const vb::Variant &defaultValue);
    void WriteNodeAttribute(pugi::xml_node node, const QString &name, const QString &value);

    // Puts a detached element below parent (as its last child) and returns it.
    static pugi::xml_node AppendChild(pugi::xml_node parent, pugi::xml_node child);

    // The text of a node as the DOM reads it: every text and CDATA piece below it, in
    // order. A CDATA text holding "]]>" is stored in two sections; this joins them again.
    static QString nodeText(const pugi::xml_node &node);

    // Drops elements that were created but never appended; run before writing the document.
    void DiscardDetached();

    // The project's root element (nothing when the document has none yet).
    pugi::xml_node documentElement() const;

    // Upper case after umlauts and blanks are spelled plain: how names reach the file.
    static QString nameForm(const QString &name);

private:
    pugi::xml_node stagingArea();
    static QString fieldKind(const QString &fieldName, const QString &kinds);
    pugi::xml_node selectBelowRoot(const QString &path) const;
    static pugi::xml_node select(const pugi::xml_node &context, const QString &path);

    XmlDocumentPtr m_doc;
};
