#include "converter/data/CDatabaseObjectFields.h"

#include "converter/data/SchemaXml.h"
#include "converter/model/CConverter.h"
#include "converter/model/CXMLADO.h"
#include "converter/model/CollectionKeys.h"
#include "converter/model/ModelXml.h"

CDatabaseObjectFields::CDatabaseObjectFields(QObject *parent) : QObject(parent) {}

CDatabaseObjectFields::~CDatabaseObjectFields()
{
    Clear();
}

CConverter *CDatabaseObjectFields::Converter() const
{
    return m_converter;
}

void CDatabaseObjectFields::setConverter(CConverter *converter)
{
    m_converter = converter;
}

vb::Variant CDatabaseObjectFields::AddObject(CDatabaseObjectField *objObject)
{
    if (!objObject)
        throw vb::Error(vb::ObjectVariableNotSet);
    m_items.add(objObject, QString::number(objObject->Index));
    objObject->setParent(this);
    return {};
}

CDatabaseObjectField *CDatabaseObjectFields::Add()
{
    auto *field = new CDatabaseObjectField(this);
    field->setConverter(m_converter);
    field->Index = converter::nextFreeNumber(m_items);
    field->Key = QString::number(field->Index);
    m_items.add(field, field->Key);
    return field;
}

vb::Variant CDatabaseObjectFields::Remove(const vb::Variant &Index)
{
    delete m_items.remove(Index);
    return {};
}

CDatabaseObjectField *CDatabaseObjectFields::Item(const vb::Variant &Index) const
{
    return m_items.item(Index);
}

int CDatabaseObjectFields::Count() const
{
    return int(m_items.count());
}

vb::Variant CDatabaseObjectFields::Clear()
{
    const auto items = m_items.items();
    for (CDatabaseObjectField *field : items)
        field->Clear();
    m_items.clear();
    qDeleteAll(items);
    return {};
}

QString CDatabaseObjectFields::Save(pugi::xml_node objRootNode)
{
    CXMLADO *xml = converter::xmlOf(m_converter);
    xml->WriteNodeAttribute(objRootNode, QStringLiteral("Count"), QString::number(Count()));
    QString result;
    for (CDatabaseObjectField *field : m_items)
        result = field->Save(CXMLADO::AppendChild(objRootNode, xml->CreateElement(QStringLiteral("Field"))));
    return result;
}

QString CDatabaseObjectFields::Load(const QString &szTreeNode)
{
    try {
        const pugi::xml_node list = converter::xmlOf(m_converter)->FindNode(szTreeNode);
        QString result;
        for (const pugi::xml_node &child : converter::elementChildren(list))
            result = Add()->Load(child);
        return result;
    } catch (...) {
        return converter::schema::failedStepText(QString());
    }
}
