/*
 * Keeps the columns of one schema object in a keyed collection that owns them, and passes the list
 * operations straight to it. Add makes a field bound to the list's converter; AddObject takes in a
 * field made elsewhere under the text of its Index. Save writes each field as a "Field" element,
 * and Load appends the fields found at a path, each one made through Add.
 */
#include "converter/model/CDatabaseObjectFields.h"

#include "converter/model/CConverter.h"
#include "converter/model/SchemaXml.h"

CDatabaseObjectFields::CDatabaseObjectFields(QObject *parent) : QObject(parent), m_items(this) {}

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
    m_items.collectionObject()->checkNewItem(objObject, "CDatabaseObjectFields", "AddObject");
    // Stored under its number while its own Key stays as it is; a refused field stays
    // with the caller.
    const QString key = QString::number(objObject->Index);
    // The key is the Index as text: a field with Index 3 is stored as "3", and a second field with
    // Index 3 raises the error before anything is taken.
    if (m_items.view().containsKey(key))
        throw vb::Error(vb::KeyAlreadyInUse);
    const QString ownKey = objObject->Key;
    // adopt stores the field under its Key, so the number is put in the Key only for that call.
    objObject->Key = key;
    m_items.adopt(objObject);
    objObject->Key = ownKey;
    return {};
}

CDatabaseObjectField *CDatabaseObjectFields::Add()
{
    CDatabaseObjectField *field = m_items.add();
    field->setConverter(m_converter);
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
    return converter::saveItems(m_converter, m_items, objRootNode, QStringLiteral("Field"), false);
}

QString CDatabaseObjectFields::Load(const QString &szTreeNode)
{
    try {
        return converter::loadItems(m_converter, szTreeNode, {}, [this] { return Add(); });
    } catch (...) {
        // Any exception, not only a vb::Error, becomes the failed-step report, with an empty step
        // name.
        return converter::schema::failedStepText(QString());
    }
}
