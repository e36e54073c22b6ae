#include "platform/ado/Fields.h"

#include "platform/ado/AdoErrors.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"

namespace ado {

namespace {
const QString Source = QStringLiteral("ADODB.Fields");
}

Fields::Fields(Recordset *recordset) : QObject(recordset), m_recordset(recordset)
{
}

void Fields::reset(const QList<FieldInfo> &fields)
{
    qDeleteAll(m_fields);
    m_fields.clear();
    m_byName.clear();
    for (int i = 0; i < fields.size(); ++i) {
        m_fields.append(new Field(m_recordset, i, this));
    }
    // The first of equal names wins, as in ADO.
    for (int i = int(fields.size()) - 1; i >= 0; --i)
        m_byName.insert(fields.at(i).name.toLower(), i);
}

int Fields::indexOf(const QString &name) const
{
    return m_byName.value(name.toLower(), -1);
}

int Fields::resolve(const vb::Variant &indexArg) const
{
    const vb::Variant index = vb::valueOf(indexArg);
    int position = -1;
    if (index.isString()) {
        position = indexOf(index.stringValue());
        if (position < 0)
            position = indexOf(index.stringValue().trimmed());
        if (position < 0) {
            errors::raise(errors::ItemNotFound,
                          QStringLiteral("Das Feld „%1“ ist in der Auflistung nicht vorhanden.").arg(index.stringValue()),
                          Source);
        }
        return position;
    }
    if (index.isNumber()) {
        position = vb::CLng(index);
        if (position >= 0 && position < m_fields.size())
            return position;
    }
    errors::raise(errors::ItemNotFound,
                  QStringLiteral("Das Feld %1 ist in der Auflistung nicht vorhanden.").arg(vb::CStr(index)), Source);
}

Field *Fields::Item(const vb::Variant &index) const
{
    return m_fields.at(resolve(index));
}

QList<vb::Variant> Fields::_NewEnum() const
{
    QList<vb::Variant> fields;
    for (Field *field : m_fields)
        fields.append(vb::Variant(static_cast<QObject *>(field)));
    return fields;
}

void Fields::Append(const QString &name, int type, int definedSize, int attrib, const vb::Variant &fieldValue)
{
    Q_UNUSED(fieldValue);
    if (name.isEmpty())
        errors::raise(errors::InvalidArgument, QStringLiteral("Ein Feld braucht einen Namen."), Source);
    FieldInfo info;
    info.name = name;
    info.type = type;
    info.definedSize = definedSize;
    if (attrib >= 0)
        info.nullable = (attrib & (adFldIsNullable | adFldMayBeNull)) != 0;
    applyTypeDefaults(info);
    if (attrib >= 0)
        info.attributes |= attrib;
    info.attributes |= adFldUpdatable;
    m_recordset->appendField(info);
}

void Fields::Delete(const vb::Variant &index)
{
    m_recordset->removeField(resolve(index));
}

} // namespace ado
