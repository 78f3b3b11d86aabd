#pragma once

#include <cstdint>

namespace Quorix::Dao {

// The repository database as the repository descriptor reports it
// (IMetadataRepository::GetType). Any other value stands for a database the
// data-access library writes no SQL for.
namespace RepositoryType {
inline constexpr int32_t Unsupported = 0;
inline constexpr int32_t SqlServer = 2;
inline constexpr int32_t Db2 = 3;
inline constexpr int32_t Teradata = 4;
inline constexpr int32_t Oracle = 5;
}  // namespace RepositoryType

// The refusal of every kind that has no class for the repository's database.
inline constexpr const char* UnsupportedRepositoryTypeMessage = "Unsupported metadata repository type";

}  // namespace Quorix::Dao
