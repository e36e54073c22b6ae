#pragma once

#include <QString>

#include "platform/com/ComGlobal.h"

namespace com {

constexpr int DefaultRegistrationTimeoutMs = 10000;

// Registers (or unregisters) one component library: loads it once, runs its
// DllRegisterServer (DllUnregisterServer) on a worker thread and waits at most timeoutMs.
// True only when the entry ran to its end in time and reported success.
//
// False, with errorText empty, for a file that cannot be loaded, a library that is no
// component library of this system (nothing of it runs beyond its loading), a missing entry
// and an entry still running after the time limit; that thread is left to run, and its
// library stays loaded. False, with a German errorText for the caller's log, for a file that
// is not trusted (see isTrustedFile; it is not even loaded) and for an entry that reports
// failure.
DRC_COM_EXPORT bool registerServer(const QString &file, QString &errorText, bool doRegister = true,
                    int timeoutMs = DefaultRegistrationTimeoutMs);

} // namespace com
