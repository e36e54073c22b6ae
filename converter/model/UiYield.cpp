#include "converter/model/UiYield.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace converter {

namespace {

constexpr qint64 YieldIntervalMs = 15;

QElapsedTimer &lastPass()
{
    static QElapsedTimer timer;
    return timer;
}

} // namespace

void yieldToUi()
{
    QElapsedTimer &timer = lastPass();
    if (timer.isValid() && timer.elapsed() < YieldIntervalMs)
        return;
    QCoreApplication::processEvents();
    timer.start();
}

void restartUiYield()
{
    lastPass().invalidate();
}

} // namespace converter
