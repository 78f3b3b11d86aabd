// Rows of the load-table query, and what a source's driver tells of its
// transactions, for the scripted back end.

#pragma once

#include <map>

#include "OdbcClientLib/QxOdbcSqlTypes.h"
#include "tests/tasks/hostscript/ScriptedRows.h"

namespace qxtest {

// SQLGetInfo's SQL_TXN_CAPABLE, and the SQL_TC_ALL and SQL_TC_NONE it
// answers: the drivers of the databases take transactions; some of text
// files take none.
inline constexpr Quorix::Odbc::SQLUSMALLINT TransactionCapable = 46;
inline constexpr std::int64_t AllTransactions = 2;
inline constexpr std::int64_t NoTransactions = 0;

// A row of the load-table query: the given columns (1-based, as selected),
// NULL elsewhere.
inline Row LoadTableRow(const std::map<int, Cell>& values)
{
    Row row(49, Null);
    for (const auto& [column, value] : values)
        row[static_cast<std::size_t>(column - 1)] = value;
    return row;
}

}  // namespace qxtest
