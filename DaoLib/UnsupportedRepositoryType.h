#pragma once

namespace Quorix::Dao {

// The refusal of every kind that has no class for the repository's database.
inline constexpr const char* UnsupportedRepositoryTypeMessage = "Unsupported metadata repository type";

}  // namespace Quorix::Dao
