#pragma once

#include <QList>

#include "platform/ado/AdoEnums.h"
#include "platform/vb/Variant.h"

namespace ado {

// A value bound to one "?" of a statement. type (a DataTypeEnum code) says how a Null or
// Empty value is bound; other values are bound as their own subtype.
struct Parameter
{
    vb::Variant value;
    int type = adEmpty;
};

using Parameters = QList<Parameter>;

} // namespace ado
