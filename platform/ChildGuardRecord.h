#pragma once
// One message to the child guard: a process group started or let go. Sent
// as one datagram, also by a child between its fork and its exec.

#include <cstdint>

namespace platform {

struct ChildGuardRecord {
    enum Kind : std::int32_t { Started = 1, Ended = 2 };
    std::int32_t kind;
    std::int32_t group;
};

}  // namespace platform
