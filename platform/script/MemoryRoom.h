#pragma once

#include <QtGlobal>

namespace script {

// The memory this process may still take, in bytes: the least of the room that each of its
// bounds leaves, less what it uses of that bound now. The bounds are the machine's memory
// (what is available of it), the control group's limit (cgroup v2 memory.max, v1
// memory.limit_in_bytes, of the process's group and every group above it), the
// address-space limit (RLIMIT_AS) and the data limit (RLIMIT_DATA). Never negative.
qint64 memoryRoom();

} // namespace script
