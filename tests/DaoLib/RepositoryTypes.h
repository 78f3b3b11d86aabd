#pragma once
// The repository types as the tests name them.

#include <cstdint>

#include "DaoLib/RepositoryType.h"

namespace Quorix::Dao::Testing {

inline constexpr int32_t kSqlServer = RepositoryType::SqlServer, kDb2 = RepositoryType::Db2,
                         kTeradata = RepositoryType::Teradata, kOracle = RepositoryType::Oracle;

}  // namespace Quorix::Dao::Testing
