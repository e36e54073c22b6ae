#include "converter/model/UiYield.h"

#include <QCoreApplication>

#include "converter/model/Pace.h"

namespace converter {

namespace {

constexpr qint64 YieldIntervalMs = 15;

Pace &passes()
{
    static Pace pace(YieldIntervalMs);
    return pace;
}

} // namespace

void yieldToUi()
{
    if (!passes().due())
        return;
    QCoreApplication::processEvents();
    // Counted from the end of the pass: a pass that paints for long is not followed at once.
    passes().start();
}

void restartUiYield()
{
    passes().reset();
}

} // namespace converter
