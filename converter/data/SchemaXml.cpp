/*
 * Implements the schema XML helpers that are not templates: the report of a caught error together
 * with its step, the step text for reading one element, and a Byte attribute checked against its
 * range.
 */
#include "converter/data/SchemaXml.h"

#include "common/ErrorText.h"
#include "converter/model/CXMLADO.h"
#include "converter/model/ModelXml.h"
#include "platform/vb/Error.h"

namespace converter::schema {

QString failedStepText(const QString &step)
{
    const QString text = common::CaughtErrorText(step);
    vb::PendingError::clear();
    return text;
}

QString readStep(const pugi::xml_node &element)
{
    return QStringLiteral("Lese : ") + QString::fromUtf8(element.name());
}

quint8 readByteAttribute(CConverter *converter, const pugi::xml_node &node, const QString &name, int defaultValue)
{
    const int value = readNumberAttribute(converter, node, name, defaultValue);
    // A Byte holds 0 to 255, so 300 or -1 raises Overflow instead of being cut down by the cast to
    // quint8 (300 would become 44, -1 would become 255).
    if (value < 0 || value > 255)
        throw vb::Error(vb::Overflow);
    return quint8(value);
}

} // namespace converter::schema
