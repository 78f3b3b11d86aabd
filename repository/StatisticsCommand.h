#pragma once
// The statistics command of a database type for an object the repository
// stores no command for: the table's, or an index's (object type 10) on its
// owner table, in full or sampled.

#include <cstdint>
#include <string>

#include "repository/structQxlObject.h"

// The statistics actions of a task.
inline constexpr int32_t analyzeAction = 11;
inline constexpr int32_t quickAnalyzeAction = 12;
inline constexpr int32_t statisticsAction = 13;
inline constexpr int32_t quickStatisticsAction = 14;

// The command, empty for a type that has none; false, with the reason in
// `error`, for a sampled action the type cannot do. `owner` is the index's
// table (for a table, the table itself). DB2's command still needs its
// ADMIN_CMD call around it.
bool BuiltInStatisticsCommand(const structQxlObject& object, const structQxlObject& owner, int32_t action,
                              std::string& command, std::string& error);
