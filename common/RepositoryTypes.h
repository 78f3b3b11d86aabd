#pragma once
// Repository types as every SQL builder knows them: the database system that
// holds the metadata repository, hence its SQL dialect.

#include <cstdint>

inline constexpr std::int32_t RepositorySqlServer = 2;
inline constexpr std::int32_t RepositoryDb2 = 3;
inline constexpr std::int32_t RepositoryTeradata = 4;
inline constexpr std::int32_t RepositoryOracle = 5;
