/*
 * Stores text as numbered lines under an object key, one row per line, and copies an object's
 * lines into a version table. Table names come from Lines() and Versions().
 */
#include "DaoLib/Olap/ProLineTable.h"

namespace Quorix::Dao {

void ProLineTable::Insert(int32_t objectKey, int32_t lineNumber, const std::wstring& line)
{
    ExecuteStatement(Sql() << L"INSERT INTO " << Table(Lines()) << L" (pl_obj_key, pl_line_no, pl_line) VALUES ("
                           << objectKey << L", " << lineNumber << L", " << Quoted(line) << L")");
}

void ProLineTable::CopyToVersion(int32_t versionNumber, int32_t objectKey)
{
    // The same column string serves the target and the SELECT, so values stay aligned behind the
    // version number.
    const std::wstring columns = SelectColumnList<ProLineTableRow>();
    ExecuteStatement(Sql() << L"INSERT INTO " << Table(Versions()) << L" (pl_version_no, " << columns << L") SELECT "
                           << versionNumber << L", " << columns << L" FROM " << Table(Lines())
                           << L" WHERE pl_obj_key = " << objectKey);
}

RowSet<ProLineTableRow> ProLineTable::GetByObjectKey(int32_t objectKey)
{
    // Sorting by line number restores the text's order, which the database does not otherwise
    // promise.
    return SelectRows<ProLineTableRow>(Sql() << L"SELECT " << SelectColumnList<ProLineTableRow>() << L" FROM "
                                             << Table(Lines()) << L" WHERE pl_obj_key = " << objectKey
                                             << L" ORDER BY pl_line_no");
}

bool ProLineTable::UpdateLine(int32_t objectKey, int32_t lineNumber, const std::wstring& line)
{
    // Changes an existing line without adding a missing one; the result tells the caller whether a
    // row changed.
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(Lines()) << L" SET pl_line = " << Quoted(line)
                                        << L" WHERE pl_obj_key = " << objectKey << L" AND pl_line_no = " << lineNumber);
}

bool ProLineTable::DeleteByObjectKey(int32_t objectKey)
{
    // Removes all lines of the object at once.
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(Lines()) << L" WHERE pl_obj_key = " << objectKey);
}

}  // namespace Quorix::Dao
