/*
 * Reads the count from the first field of the current row as a double and rounds it to the nearest
 * whole number, so a count given as a decimal still fits a qint64.
 */
#include "converter/engine/RowCount.h"

#include <cmath>

#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"

namespace converter::engine {

qint64 countOf(ado::Recordset &rows)
{
    const vb::Variant value = rows.value(0);
    if (value.isNull() || value.isEmpty())
        return 0;
    return qint64(std::llround(vb::CDbl(value)));
}

} // namespace converter::engine
