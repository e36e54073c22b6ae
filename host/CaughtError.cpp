#include "host/CaughtError.h"

#include "platform/vb/Error.h"

namespace host {

// Rethrows the active exception to classify it, so it works only inside a catch block.
// PendingError builds the description, and clearing it afterwards keeps it from leaking into later
// error checks.
QString caughtErrorDescription()
{
    try {
        throw;
    } catch (const std::exception &error) {
        vb::PendingError::set(error);
    } catch (...) {
        vb::PendingError::set(vb::ErrorInfo{vb::InternalError, vb::standardErrorText(vb::InternalError), {}});
    }
    const QString description = vb::PendingError::current().description;
    vb::PendingError::clear();
    return description;
}

} // namespace host
