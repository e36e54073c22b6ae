#pragma once

#include <QString>
#include <functional>

#include "common/CommonGlobal.h"

namespace common {

// The error trap of an event handler that logs a failed step and goes on with the next one:
//     StepTrap trap([&](const QString &report) { host->ErrorMessage(report, name); });
//     trap.step("Open Jobs", [&] { ... });
// A failing step is reported once with the German error report (GetErrorText, mode 1)
// naming the step text in force; the handler then runs its next step. No exception leaves
// a step, so none crosses the event loop that raised the handler.
class DRC_COMMON_EXPORT StepTrap
{
public:
    using Reporter = std::function<void(const QString &report)>;

    explicit StepTrap(Reporter reporter);

    // The text of the step that runs now; named by the report of its failure.
    void setStep(const QString &step) { m_step = step; }
    const QString &stepText() const { return m_step; }

    // Runs work; true when it succeeded, false after reporting its failure.
    bool run(const std::function<void()> &work);
    // setStep, then run.
    bool step(const QString &step, const std::function<void()> &work);
    // A test whose failure counts as passed, as the handlers go on with what it guards.
    bool test(const std::function<bool()> &condition);

    // The last report made, empty before the first failure.
    const QString &lastReport() const { return m_lastReport; }

private:
    Reporter m_reporter;
    QString m_step;
    QString m_lastReport;
};

} // namespace common
