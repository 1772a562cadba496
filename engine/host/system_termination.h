#pragma once

// Host-internal: the process that shows a message box, ended by a termination request.

#include <sys/types.h>

namespace bvhost {

// The box's process from its start until its owner has waited for it. A termination
// request that comes meanwhile, or came before, ends it with SIGTERM.
void WatchBoxProcess(pid_t box);
void ForgetBoxProcess();

} // namespace bvhost
