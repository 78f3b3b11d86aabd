#pragma once

#include <cstdint>

#include "rdbms/SessionHandles.h"

class CScheduler;

// True when at least one source mapping names the object as its parent;
// false also when the repository cannot be asked. The statement (on a
// repository connection) is left unbound and closed.
bool HasSourceMappings(const CScheduler& scheduler, std::int32_t parentObjectKey,
                       Quorix::Rdbms::SessionStatement& statement);
