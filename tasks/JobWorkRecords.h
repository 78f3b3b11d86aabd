#pragma once
// Small operations on a job thread's task records that its handlers share.

#include <cstdint>

#include "repository/structQxlObject.h"

// The object's parent type when that is above 0, else its own type.
std::int32_t GetEffectiveObjectType(const structQxlObject& object);

// The database type the object's work runs on: its target's when known,
// else its connection's.
std::int32_t GetEffectiveDatabaseType(const structQxlObject& object);
