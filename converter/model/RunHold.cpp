/*
 * Counts the runs holding a converter: each RunHold adds one to m_runHolds for its lifetime, so
 * the project stays held until the last hold ends, and refuse turns a held project into an error.
 */
#include "converter/model/RunHold.h"

#include "converter/model/CConverter.h"
#include "platform/vb/Error.h"

namespace converter {

RunHold::RunHold(CConverter &converter) : m_converter(&converter)
{
    ++converter.m_runHolds;
}

RunHold::~RunHold()
{
    // The QPointer becomes null when the converter is destroyed first, so a freed converter's
    // count is never touched.
    if (m_converter)
        --m_converter->m_runHolds;
}

bool RunHold::isHeld(const CConverter *converter)
{
    return converter && converter->m_runHolds > 0;
}

void RunHold::refuse(const CConverter *converter, const char *member)
{
    if (!isHeld(converter))
        return;
    throw vb::Error(vb::InvalidProcedureCall,
                    QStringLiteral("Während die Konvertierung läuft, ist „%1“ nicht möglich.").arg(QLatin1String(member)),
                    QStringLiteral("drConverter"));
}

} // namespace converter
