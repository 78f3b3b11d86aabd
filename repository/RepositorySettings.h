#pragma once

#include "common/MetaConnectionSettings.h"

#include <cstdint>

// Database type codes that the repository access code tells apart.
inline constexpr int32_t databaseSqlServer = 2;
inline constexpr int32_t databaseDb2 = 3;
inline constexpr int32_t databaseTeradata = 4;
inline constexpr int32_t databaseOracle = 5;
inline constexpr int32_t databaseGreenplum = 7;
inline constexpr int32_t databaseHive = 8;
inline constexpr int32_t databaseParallelDataWarehouse = 11;
inline constexpr int32_t databaseTabular = 12;
