/*
 * Stores a script's text as numbered rows of qx_scr_line and reads it back in number order. Insert
 * only adds a row, so replacing a script's text takes DeleteByObject first and then one Insert per
 * line.
 */
#include "DaoLib/Scripts/ScrLineTable.h"

namespace Quorix::Dao {

void ScrLineTable::Insert(int32_t objectKey, int32_t lineNumber, const std::wstring& line)
{
    ExecuteStatement(Sql() << L"INSERT INTO " << Table(L"qx_scr_line ") << L"(sl_obj_key, sl_line_no, sl_line) VALUES ("
                           << objectKey << L", " << lineNumber << L", " << StoredText(line) << L")");
}

void ScrLineTable::CopyToVersion(int32_t versionNumber, int32_t objectKey)
{
    // The line numbers are copied along with the text, so a version keeps its line order. A script
    // without lines copies nothing.
    const std::wstring columns = SelectColumnList<ScrLineTableRow>();
    ExecuteStatement(Sql() << L"INSERT INTO " << Table(L"qx_scr_line_v ") << L"(sl_version_no, " << columns << L") "
                           << L"SELECT " << versionNumber << L", " << columns << L" FROM " << Table(L"qx_scr_line ")
                           << L"WHERE sl_obj_key = " << objectKey);
}

RowSet<ScrLineTableRow> ScrLineTable::GetByObjectKey(int32_t objectKey)
{
    // SQL promises no row order without ORDER BY, and the text is only right when its lines come
    // in sequence.
    return SelectRows<ScrLineTableRow>(Sql() << L"SELECT " << SelectColumnList<ScrLineTableRow>() << L"\n"
                                             << L"FROM " << Table(L"qx_scr_line\n") << L"WHERE sl_obj_key = "
                                             << objectKey << L"\n"
                                             << L"ORDER BY sl_line_no");
}

bool ScrLineTable::DeleteByObject(int32_t objectKey)
{
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_scr_line ") << L"WHERE sl_obj_key = "
                                        << objectKey);
}

}  // namespace Quorix::Dao
