#pragma once
// The repository reads of the target operations: an object's descriptions,
// an index's definition and columns, and a view's alias rows.

#include <cstdint>
#include <string>

#include "repository/structQxlObject.h"

// The object's description (level "TABLE") or its columns' names and
// source strategies (level "COLUMN"), for its object type's tables.
std::string DescriptionQuery(const structQxlObject& object, bool columns);

// The definition's query: with `allColumns` every column CreateIndex reads,
// else the six that lead and the partition type and active flag.
std::string IndexHeaderQuery(int32_t indexKey, bool allColumns);

// The index's columns (`included` false) or, on SQL Server, its included
// columns (`included` true), by column number.
std::string IndexColumnsQuery(int32_t indexKey, bool sqlServer, bool included);

// The alias rows of the view, in their order.
std::string ViewAliasQuery(const std::string& schemaPrefix, int32_t viewKey, const std::string& terminator);
