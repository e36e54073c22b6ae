/*
 * Helpers for the schema classes: error reports built from the exception being handled, the step
 * text for reading an element, and a range-checked byte attribute.
 */
#include "converter/model/SchemaXml.h"

#include "common/ErrorText.h"
#include "common/StringHelpers.h"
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

QString columnReadingFailure(const QString &step)
{
    // Only the number and the description go into this form of the report.
    common::CaughtErrorText(QString());
    const vb::ErrorInfo error = vb::PendingError::current();
    vb::PendingError::clear();
    const QString text = QStringLiteral("Aktion: ") + step + QStringLiteral("\\n") + QStringLiteral("\\n")
        + QStringLiteral("Fehler Nr.: ") + QString::number(error.number) + QStringLiteral("\\n")
        + QStringLiteral("Beschreibung: ") + common::DoubleBackslashes(error.description) + QStringLiteral("\\n");
    // The line breaks end up as CR LF pairs, and each pair becomes a space, so the report stays on
    // one line.
    return common::LineBreaksToCrLf(common::MarkLineBreaks(text)).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
}

QString readStep(const pugi::xml_node &element)
{
    return QStringLiteral("Lese : ") + QString::fromUtf8(element.name());
}

quint8 readByteAttribute(CConverter *converter, const pugi::xml_node &node, const QString &name, int defaultValue)
{
    const int value = readNumberAttribute(converter, node, name, defaultValue);
    // The range is checked before the cast, since quint8(300) would silently wrap to 44; so 300 or
    // -1 raises overflow, while 0 and 255 pass.
    if (value < 0 || value > 255)
        throw vb::Error(vb::Overflow);
    return quint8(value);
}

} // namespace converter::schema
