#pragma once
// Small operations on a job thread's task records that its handlers share.

#include <cstdint>

#include "repository/structQxlObject.h"

// The object's parent type when that is above 0, else its own type.
std::int32_t GetEffectiveObjectType(const structQxlObject& object);
