#pragma once

// Private to the framework: the number and text of an exception, for the log lines that
// report a snap-in's failure.

#include <exception>

#include "platform/vb/Error.h"

namespace OvelInterface {

vb::ErrorInfo errorInfoOf(const std::exception &error);
vb::ErrorInfo errorInfoOf(const std::exception_ptr &error);

} // namespace OvelInterface
