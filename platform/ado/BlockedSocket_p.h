#pragma once

#include <sys/types.h>

namespace ado {

// Shuts down the sockets on which a thread of this process waits in a call of the system
// (reading, writing, connecting or polling): the call returns at once, and the connection
// is at its end for whoever uses it. What gives up a connection to a server that does not
// answer uses it, so that the thread waiting on that server is free again and the driver
// closes the connection without waiting on it. False when the thread waits on no socket
// (it runs, or waits on something else).
bool shutDownBlockedSockets(pid_t thread);

} // namespace ado
