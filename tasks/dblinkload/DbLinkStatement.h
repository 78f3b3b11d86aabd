#pragma once
// The one statement of a database-link load: the target database reads the
// rows itself, through a database link, a linked server or from a table it
// holds, with INSERT ... SELECT.

#include <cstdint>
#include <string>
#include <vector>

#include "repository/structQxlLoadTable.h"

struct DbLinkColumn {
    std::string name;
    // What the select list takes for the column; empty for a column that
    // has no source (left out of the insert and the select list).
    std::string sourceExpression;
};

// "INSERT [/*+ APPEND */ ]INTO name " ... "SELECT [DISTINCT ]list FROM
// from-table where-clause", before token substitution and without the
// terminator. The columns are used when the load's transform indicator is
// "Y" or it has no source column list; empty when none of them has a source.
std::string DbLinkInsertStatement(const structQxlLoadTable& load, const std::string& fullName,
                                  std::int32_t databaseType, const std::vector<DbLinkColumn>& columns);

// Whether the statement is built from the object's columns.
bool DbLinkUsesObjectColumns(const structQxlLoadTable& load);
