/*
 * due() answers true and restarts timing once the interval elapses.
 */
#include "converter/model/Pace.h"

namespace converter {

bool Pace::due()
{
    if (m_started.isValid() && m_started.elapsed() < m_interval)
        return false;
    m_started.start();
    return true;
}

} // namespace converter
