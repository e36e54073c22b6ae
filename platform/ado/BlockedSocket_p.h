#pragma once

#include <sys/types.h>
#include <vector>

#include "platform/ado/PinnedSocket_p.h"

namespace ado {

// The sockets on which a thread of this process waits in a call of the system (reading,
// writing, connecting or polling), pinned while the thread provably stayed in that one call:
// the numbers a call names stand for what it waits on only until it returns, after which its
// thread may close them and another may take them. Empty when the thread waits on no socket,
// and where the system does not show what it waits in (no /proc; select, pselect6 and
// epoll_pwait, whose descriptors lie in sets or in the kernel).
std::vector<PinnedSocket> blockedSockets(pid_t thread);

} // namespace ado
