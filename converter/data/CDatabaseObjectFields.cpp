/*
 * A collection of the fields of one schema object, holding them in m_items and parenting each to
 * itself. Add creates a field with the collection's converter under the next number. AddObject
 * files a given field under its Index as text. Save writes each item as a "Field" element. Load
 * rebuilds the items through Add and turns any exception into a failed-step text.
 */
#include "converter/data/CDatabaseObjectFields.h"

#include "converter/data/SchemaXml.h"
#include "converter/model/CConverter.h"

CDatabaseObjectFields::CDatabaseObjectFields(QObject *parent) : QObject(parent) {}

CDatabaseObjectFields::~CDatabaseObjectFields() = default;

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
    // A null field raises rather than being filed.
    if (!objObject)
        throw vb::Error(vb::ObjectVariableNotSet);
    // The key is the field's own Index, so two fields with equal Index share a key.
    m_items.add(objObject, QString::number(objObject->Index));
    objObject->setParent(this);
    return {};
}

CDatabaseObjectField *CDatabaseObjectFields::Add()
{
    auto *field = new CDatabaseObjectField(this);
    // Only fields made here get the converter; AddObject leaves a given field's converter as it
    // is.
    field->setConverter(m_converter);
    m_items.addNumbered(field);
    return field;
}

vb::Variant CDatabaseObjectFields::Remove(const vb::Variant &Index)
{
    m_items.remove(Index);
    return {};
}

CDatabaseObjectField *CDatabaseObjectFields::Item(const vb::Variant &Index) const
{
    return m_items.item(Index);
}

int CDatabaseObjectFields::Count() const
{
    return m_items.count();
}

vb::Variant CDatabaseObjectFields::Clear()
{
    m_items.clear();
    return {};
}

QString CDatabaseObjectFields::Save(pugi::xml_node objRootNode)
{
    return m_items.save(m_converter, objRootNode, QStringLiteral("Field"), false);
}

QString CDatabaseObjectFields::Load(const QString &szTreeNode)
{
    try {
        // Every loaded field is made through Add, so it gets the converter and a number like any
        // new one.
        return decltype(m_items)::load(m_converter, szTreeNode, [this] { return Add(); });
    } catch (...) {
        // Any failure while loading, of whatever type, becomes the failed-step text instead of
        // escaping to the caller.
        return converter::schema::failedStepText(QString());
    }
}
