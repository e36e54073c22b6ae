#pragma once

#include <QtGlobal>

namespace ado {
class Recordset;
}

namespace converter::engine {

// A count as the first field of the first row of a SELECT COUNT(*) answers it; counts
// beyond 32 bits included, Null as 0.
qint64 countOf(ado::Recordset &rows);

} // namespace converter::engine
