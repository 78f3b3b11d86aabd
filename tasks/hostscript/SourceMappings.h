#pragma once

#include <cstdint>
#include <string>

#include "rdbms/SessionHandles.h"

// True when at least one source mapping names the object as its parent;
// false also when the repository cannot be asked. The statement (on a
// repository connection) is left unbound and closed.
bool HasSourceMappings(std::int32_t repositoryType, const std::string& metadataQualifier, std::int32_t parentObjectKey,
                       Quorix::Rdbms::SessionStatement& statement);
