#pragma once

#include <sys/types.h>

#include <vector>

namespace Quorix::BridgeTest {

// Bridge server processes whose parent is `parent`.
std::vector<pid_t> BridgeServersOf(pid_t parent);

// Number of threads of a process (0 when it is gone).
int ThreadCount(pid_t process);

}  // namespace Quorix::BridgeTest
