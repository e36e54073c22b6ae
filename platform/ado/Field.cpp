/*
 * Field is a view onto one column of its Recordset. It keeps only the recordset pointer and the
 * column index, and every property goes through the recordset, so it follows the current row and
 * holds no value of its own.
 */
#include "platform/ado/Field.h"

#include "platform/ado/Recordset.h"

namespace ado {

Field::Field(Recordset *recordset, int index, QObject *parent)
    : QObject(parent), m_recordset(recordset), m_index(index)
{
}

const FieldInfo &Field::info() const { return m_recordset->fieldInfo(m_index); }
QString Field::name() const { return info().name; }
int Field::type() const { return info().type; }
int Field::definedSize() const { return info().definedSize; }
int Field::precision() const { return info().precision; }
int Field::numericScale() const { return info().numericScale; }
int Field::attributes() const { return info().attributes; }
vb::Variant Field::value() const { return m_recordset->value(m_index); }
void Field::setValue(const vb::Variant &value) { m_recordset->setValue(m_index, value); }
vb::Variant Field::originalValue() const { return m_recordset->originalValue(m_index); }

int Field::actualSize() const
{
    // Null or Empty gives 0, a string its character count, an array its element count, and
    // anything else the defined size. For example, "abc" gives 3.
    const vb::Variant v = value();
    if (v.isNull() || v.isEmpty())
        return 0;
    if (v.isString())
        return int(v.stringValue().size());
    if (v.isArray())
        return int(v.arrayValue().size());
    return info().definedSize;
}

} // namespace ado
