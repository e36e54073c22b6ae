/*
 * Implements a script module's reset and its XML persistence, both going through the XML helper of
 * the converter set on the module. Save writes Index, Key and Name as attributes and the script
 * text as an escaped CDATA child. Load reads back only the name and the script text, and turns any
 * exception into an error report instead of throwing it.
 */
#include "converter/model/CScriptModule.h"

#include "common/ErrorText.h"
#include "common/TokenCoding.h"
#include "converter/model/CConverter.h"
#include "converter/model/CXMLADO.h"
#include "converter/model/ModelXml.h"
#include "platform/vb/Error.h"

CScriptModule::CScriptModule(QObject *parent) : QObject(parent)
{
    Clear();
}

CScriptModule::~CScriptModule()
{
    Clear();
}

CConverter *CScriptModule::Converter() const
{
    return m_converter;
}

void CScriptModule::setConverter(CConverter *converter)
{
    m_converter = converter;
}

vb::Variant CScriptModule::Clear()
{
    Index = 0;
    Key.clear();
    Name.clear();
    ScriptText.clear();
    return {};
}

QString CScriptModule::Save(pugi::xml_node objRootNode)
{
    CXMLADO *xml = converter::xmlOf(m_converter);
    converter::writeAttributes(m_converter, objRootNode,
                               {{"Index", QString::number(Index)}, {"Key", Key}, {"Name", Name}});
    // CreateCData makes the child in the staging area; AppendChild moves it below objRootNode.
    CXMLADO::AppendChild(objRootNode, xml->CreateCData(QStringLiteral("ScriptText"), converter::escapedText(ScriptText)));
    return QString();
}

QString CScriptModule::Load(pugi::xml_node objRootNode)
{
    try {
        CXMLADO *xml = converter::xmlOf(m_converter);
        // A missing Name attribute gives an empty name; Index and Key are not read back.
        Name = xml->ReadAttribute(objRootNode, QStringLiteral("Name"), vb::Variant(QString()));
        const pugi::xml_node text = xml->FindNode(QStringLiteral("ScriptText"), objRootNode);
        // Without a ScriptText child the previous script text stays as it was.
        if (text)
            ScriptText = converter::decodeScriptText(CXMLADO::nodeText(text));
        return QString();
    } catch (const std::exception &error) {
        // The error is pending only while GetErrorText builds the report, which names the element
        // being read.
        vb::PendingError::set(error);
        const QString report = common::GetErrorText(1, QString(), QStringLiteral("Lese : ") + QString::fromUtf8(objRootNode.name()));
        vb::PendingError::clear();
        return report;
    }
}
