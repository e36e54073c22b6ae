#pragma once

#include <QString>
#include <pugixml.hpp>

#include "converter/model/CXMLADO.h"
#include "converter/model/ModelXml.h"

class CConverter;

// Shared by the schema classes when they read and write the project file.
namespace converter::schema {

// The report of the exception being handled, with step as the performed action; the error
// is cleared, so that it does not reach the next trap. Call only inside a catch block.
QString failedStepText(const QString &step);

// The one-line report of a column reading that failed, with the step that was running.
// Call only inside a catch block; the error is cleared.
QString columnReadingFailure(const QString &step);

// "Lese : " and the element's name: the step of reading one schema element.
QString readStep(const pugi::xml_node &element);

// A Byte attribute: a missing one gives defaultValue; one above 255 or below 0 raises
// overflow.
quint8 readByteAttribute(CConverter *converter, const pugi::xml_node &node, const QString &name, int defaultValue);

} // namespace converter::schema
