#pragma once
// Columns of a result as the driver describes them: the source's, and the
// target table's, read once per load from a query that returns no row.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "rdbms/SessionHandles.h"
#include "tasks/odbcload/ValueBinding.h"

// The bytes a source column's name is read into, its end included.
constexpr Quorix::Odbc::SQLSMALLINT SourceColumnNameCapacity = 24;

// The result column at `number` (from 1): its name (cut to nameCapacity - 1
// bytes), SQL type, size and decimal digits; nothing when the driver cannot
// describe it.
std::optional<DescribedColumn> DescribeResultColumn(Quorix::Rdbms::SessionStatement& statement,
                                                    Quorix::Odbc::SQLUSMALLINT number,
                                                    Quorix::Odbc::SQLSMALLINT nameCapacity);

// "SELECT columns FROM table WHERE 1 = 0": the load's target columns, or
// without them the table's own ("*"), whose first ones take the values.
std::string TargetColumnsQuery(const std::string& table, const std::vector<std::string>& columns);

// The first `count` columns of the query's result; nothing when the query
// fails (its error in `failure`) or has fewer columns. The statement is
// closed again.
std::optional<std::vector<DescribedColumn>> DescribeTargetColumns(Quorix::Rdbms::SessionStatement& statement,
                                                                  const std::string& query, std::size_t count,
                                                                  Quorix::Rdbms::SessionError& failure);
