#pragma once
// One statement text that adds several rows to a table, in the form a
// repository database takes:
//   UnionOfDummySelects (DB2)  INSERT INTO t(c) SELECT r1 FROM SYSIBM.SYSDUMMY1 UNION ALL SELECT r2 FROM ...
//   InsertAll (Oracle)         INSERT ALL INTO t(c) VALUES (r1) INTO t(c) VALUES (r2) SELECT 1 FROM DUAL
//   ValuesList                 INSERT INTO t(c) VALUES (r1), (r2)
//   UnionOfSelects             INSERT INTO t(c) SELECT r1 UNION ALL SELECT r2
//   StatementPerRow (Teradata) INSERT INTO t(c) VALUES (r1);INSERT INTO t(c) VALUES (r2)
// where t(c) is the target (the table with its prefix and its column list)
// and r1, r2 the rows' value lists, already SQL text. The text ends without
// terminator; StatementPerRow writes the terminator between its statements.

#include <string>
#include <string_view>
#include <vector>

namespace Quorix::Dao {

enum class MultiRowInsertForm { UnionOfDummySelects, InsertAll, ValuesList, UnionOfSelects, StatementPerRow };

std::wstring MultiRowInsert(MultiRowInsertForm form, std::wstring_view target, const std::vector<std::wstring>& rows,
                            std::wstring_view terminator);

}  // namespace Quorix::Dao
