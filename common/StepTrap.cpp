#include "common/StepTrap.h"

#include <QtDebug>
#include <new>

#include "common/ErrorText.h"
#include "platform/vb/Error.h"

namespace common {

StepTrap::StepTrap(Reporter reporter)
    : m_reporter(std::move(reporter))
{
}

bool StepTrap::run(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const std::bad_alloc &) {
        throw;
    } catch (...) {
        m_lastReport = CaughtErrorText(m_step);
        vb::PendingError::clear();
    }
    try {
        if (m_reporter)
            m_reporter(m_lastReport);
    } catch (...) {
        // The host's log is the only channel a report has; when it fails, the report
        // still reaches the process's own log.
        qWarning().noquote() << m_lastReport;
    }
    return false;
}

bool StepTrap::step(const QString &step, const std::function<void()> &work)
{
    m_step = step;
    return run(work);
}

bool StepTrap::test(const std::function<bool()> &condition)
{
    bool result = true;
    run([&] { result = condition(); });
    return result;
}

} // namespace common
