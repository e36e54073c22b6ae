#pragma once

#include <QStringView>

#include "platform/vb/Variant.h"

class QObject;

// Setting the properties of a progress bar ("Min", "Max", "Value", "Visible"), a text box
// ("Text") and a label ("Caption") that a caller lends to a long operation. Qt's bars, text
// boxes and labels take them under their own names; any other object gets them by name.
// Nothing happens for no object.
namespace converter {

void setControlProperty(QObject *control, QStringView name, const vb::Variant &value);

} // namespace converter
