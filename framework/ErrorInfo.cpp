/*
 * Turns any exception into the number, text and source of a vb::ErrorInfo. The stored-pointer
 * overload rethrows the exception to reach the reference overload.
 */
#include "framework/ErrorInfo_p.h"

#include <new>

namespace OvelInterface {

vb::ErrorInfo errorInfoOf(const std::exception &error)
{
    if (const auto *vbError = dynamic_cast<const vb::Error *>(&error))
        return {vbError->number(), vbError->description(), vbError->source()};
    if (dynamic_cast<const std::bad_alloc *>(&error))
        return {vb::OutOfMemory, vb::standardErrorText(vb::OutOfMemory), {}};
    return {vb::InternalError, QString::fromLocal8Bit(error.what()), {}};
}

vb::ErrorInfo errorInfoOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return errorInfoOf(e);
    } catch (...) {
        // A thrown value that is not a std::exception has no text of its own, so it gets the
        // standard internal-error text.
        return {vb::InternalError, vb::standardErrorText(vb::InternalError), {}};
    }
}

} // namespace OvelInterface
