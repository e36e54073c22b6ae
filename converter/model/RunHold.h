#pragma once

#include <QPointer>
#include <QString>

#include "converter/ConverterGlobal.h"

class CConverter;

namespace converter {

// A run's hold on its project, for as long as the run lasts. A run works on the model's own
// objects (the job list, its jobs, the stores), and the scripts it runs can reach the whole
// model: while a hold exists, the model refuses what would free or replace those objects
// under the run, and a second run or a project load, with a German error instead.
class DRC_CONVERTER_EXPORT RunHold
{
public:
    explicit RunHold(CConverter &converter);
    ~RunHold();
    RunHold(const RunHold &) = delete;
    RunHold &operator=(const RunHold &) = delete;

    static bool isHeld(const CConverter *converter);
    // Throws vb::Error 5 naming `member` (as a script calls it) when a run holds the project.
    static void refuse(const CConverter *converter, const char *member);

private:
    QPointer<CConverter> m_converter;
};

} // namespace converter
