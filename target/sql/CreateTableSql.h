#pragma once
// The CREATE TABLE statement of a repository table, by database type: the
// head with the table options, the column list laid out in lines, and the
// tail with primary index, distribution, compression, tablespaces, storage
// and the table's post-fix text.

#include <cstdint>
#include <string>
#include <vector>

#include "repository/ObjectColumnList.h"
#include "repository/structQxlTableStorage.h"

namespace Quorix::TargetAccess {

// "CREATE TABLE name (\n", with Teradata's SET or MULTISET and table options.
std::string CreateTableHead(int32_t databaseType, const std::string& objectName, const structQxlTableStorage& storage);

// One column's part of the list: ", " before all but the first ("  "), the
// name, data type, Teradata's attributes, default, NOT NULL, character set
// and, with sourceComments, the column's source as a comment.
std::string CreateTableColumn(int32_t databaseType, const ObjectColumn& column, bool first, bool sourceComments);

// The column parts in lines: a line ends before the column that exceeds
// columnsPerLine (unless sourceComments) or makes the line longer than
// lineWidth; with sourceComments every column ends its line.
std::string LayOutColumns(const std::vector<std::string>& columns, int32_t lineWidth, int32_t columnsPerLine,
                          bool sourceComments);

// From the closing bracket to the end-of-statement text. tablespace is the
// text of the tablespace clause, empty when the table has none; indexSpace
// likewise for DB2's INDEX IN.
std::string CreateTableTail(int32_t databaseType, const structQxlTableStorage& storage, const std::string& tablespace,
                            const std::string& indexSpace, const std::string& endOfStatement);

// Oracle: the extent counts of a STORAGE clause, each when it is set (above
// 0): Oracle refuses MAXEXTENTS 0 and a MINEXTENTS below 1.
std::string OracleExtents(int32_t minExtents, int32_t maxExtents);

}  // namespace Quorix::TargetAccess
