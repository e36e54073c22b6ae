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
    const bool wasOpen = m_count > 0;
    m_count = int(fields.size());
    // A closed recordset keeps its names for the next opening, which mostly has the same.
    // Item answers nothing while closed: what a script kept of it must not hold.
    if (m_count == 0) {
        if (wasOpen) {
            m_openGeneration = generation();
            itemsChanged();
        }
        return;
    }
    while (m_fields.size() < m_count)
        m_fields.append(new Field(m_recordset, int(m_fields.size()), this));
    QStringList names;
    names.reserve(m_count);
    for (const FieldInfo &f : fields)
        names.append(f.name);
    if (names == m_names) {
        if (!wasOpen && m_openGeneration)
            itemsReturnedTo(m_openGeneration);
        return;
    }
    m_openGeneration = itemsChanged();
    m_names = names;
    m_byName.clear();
    m_byExactName.clear();
    // The first of equal names wins, as in ADO.
    for (int i = m_count - 1; i >= 0; --i)
        m_byName.insert(names.at(i).toLower(), i);
    m_firstOf.clear();
    for (const QString &name : std::as_const(names)) {
        m_firstOf.append(m_byName.value(name.toLower()));
        m_byExactName.insert(name, m_firstOf.last());
    }
    m_lastFound = -1;
}

int Fields::indexOf(const QString &name) const
{
    // A run asks for the columns in the same order record after record: the one after the
    // last found is tried first, which spares hashing the name.
    const int next = m_lastFound + 1 < m_count ? m_lastFound + 1 : 0;
    if (next < m_count && m_names.at(next) == name) {
        m_lastFound = next;
        return m_firstOf.at(next);
    }
    // Names are mostly written as the store spells them: that look-up needs no lower-case copy.
    const auto exact = m_byExactName.constFind(name);
    const int position = exact != m_byExactName.constEnd() ? *exact : m_byName.value(name.toLower(), -1);
    if (position < 0 || position >= m_count)
        return -1;
    m_lastFound = position;
    return position;
}

int Fields::resolve(const vb::Variant &indexArg) const
{
    // Most indexes are names or numbers: only an object is read for its value.
    const vb::Variant read = indexArg.isObject() ? vb::valueOf(indexArg) : vb::Variant();
    const vb::Variant &index = indexArg.isObject() ? read : indexArg;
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
        if (position >= 0 && position < m_count)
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
    for (Field *field : m_fields.first(m_count))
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
