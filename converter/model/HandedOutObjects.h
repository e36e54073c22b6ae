#pragma once

#include "converter/ConverterGlobal.h"

class QObject;

namespace converter {

// A member that makes a new object for its caller (a copy, a list of rows) answers a
// script as well, and a script's engine does not own what the host answers: nobody would
// delete it. The object is kept by the topmost object above its maker (the project, for
// what belongs to one) until a list of the model adopts it, and whatever is still
// unadopted goes with that keeper. C++ callers that adopt the object at once pay a
// pointer for it.
DRC_CONVERTER_EXPORT void keepUntilAdopted(const QObject *maker, QObject *made);

} // namespace converter
