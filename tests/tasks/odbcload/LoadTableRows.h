// Rows of the load-table query for the scripted back end.

#pragma once

#include <map>

#include "tests/tasks/hostscript/ScriptedRows.h"

namespace qxtest {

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
