#pragma once

#include <QString>

namespace host {

// For a catch block: the description of the exception being handled, as VB's Err would
// give it (std::bad_alloc "Out of memory", other exceptions their text). The pending
// error is left clear.
QString caughtErrorDescription();

} // namespace host
