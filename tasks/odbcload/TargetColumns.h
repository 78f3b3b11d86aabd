#pragma once
// The columns of a load's target table as the target's driver describes
// them, read once per load from a query that returns no row.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "rdbms/SessionHandles.h"
#include "tasks/odbcload/ValueBinding.h"

// "SELECT columns FROM table WHERE 1 = 0": the load's target columns, or
// without them the table's own ("*"), whose first ones take the values.
std::string TargetColumnsQuery(const std::string& table, const std::vector<std::string>& columns);

// The first `count` columns of the query's result, each with its name, SQL
// type, size and decimal digits; nothing when the query fails (its error in
// `failure`) or has fewer columns. The statement is closed again.
std::optional<std::vector<TargetColumn>> DescribeTargetColumns(Quorix::Rdbms::SessionStatement& statement,
                                                               const std::string& query, std::size_t count,
                                                               Quorix::Rdbms::SessionError& failure);
