#pragma once

#include <sys/types.h>
#include <vector>

#include "platform/ado/PinnedSocket_p.h"

namespace ado {

// The sockets on which a thread of this process waits in a call of the system (reading,
// writing, connecting or polling), pinned while the thread provably stayed in that one call:
// the numbers a call names stand for what it waits on only until it returns, after which its
// thread may close them and another may take them.
struct BlockedSockets
{
    enum class Seen {
        Sockets,   // the thread waits on these
        Nothing,   // the system does not show a socket that it waits on: no /proc; select, pselect6
                   // and epoll_pwait, whose descriptors lie in sets or in the kernel; a wait on
                   // something else (another thread, a pipe)
        Running,   // the thread waits in no call now, or went on while it was looked at
    };

    Seen seen = Seen::Nothing;
    std::vector<PinnedSocket> sockets;
};

BlockedSockets blockedSockets(pid_t thread);

} // namespace ado
