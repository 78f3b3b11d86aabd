/*
 * Stores a template's text as numbered rows of qx_tem_line and builds the SQL to read, change,
 * delete and version them. The caller chooses the line numbers, and they alone carry the order of
 * the text.
 */
#include "DaoLib/Scripts/TemLineTable.h"

namespace Quorix::Dao {

void TemLineTable::Insert(int32_t objectKey, int32_t lineNumber, const std::wstring& line)
{
    // The text passes through StoredText here and in UpdateLine; keep the two alike, so that a
    // changed line is stored the same way as a new one.
    ExecuteStatement(Sql() << L"INSERT INTO " << Table(L"qx_tem_line ") << L"(tl_obj_key, tl_line_no, tl_line) VALUES ("
                           << objectKey << L", " << lineNumber << L", " << StoredText(line) << L")");
}

void TemLineTable::CopyToVersion(int32_t versionNumber, int32_t objectKey)
{
    const std::wstring columns = SelectColumnList<TemLineTableRow>();
    // A single INSERT from SELECT copies all lines at once, with the version number as a constant
    // in front of each row.
    ExecuteStatement(Sql() << L"INSERT INTO " << Table(L"qx_tem_line_v ") << L"(tl_version_no, " << columns << L") "
                           << L"SELECT " << versionNumber << L", " << columns << L" FROM " << Table(L"qx_tem_line ")
                           << L"WHERE tl_obj_key = " << objectKey);
}

RowSet<TemLineTableRow> TemLineTable::GetByObjectKey(int32_t objectKey)
{
    // SQL promises no row order without ORDER BY, and the text could come back shuffled.
    return SelectRows<TemLineTableRow>(Sql() << L"SELECT " << SelectColumnList<TemLineTableRow>() << L"\n"
                                             << L"FROM " << Table(L"qx_tem_line\n") << L"WHERE tl_obj_key = "
                                             << objectKey << L" ORDER BY tl_line_no");
}

bool TemLineTable::UpdateLine(int32_t objectKey, int32_t lineNumber, const std::wstring& line)
{
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_tem_line\n") << L"SET tl_line = "
                                        << StoredText(line) << L"\n"
                                        << L"WHERE tl_obj_key = " << objectKey << L" AND tl_line_no = " << lineNumber);
}

bool TemLineTable::DeleteByObject(int32_t objectKey)
{
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_tem_line ") << L"WHERE tl_obj_key = "
                                        << objectKey);
}

}  // namespace Quorix::Dao
