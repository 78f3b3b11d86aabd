/*
 * Registers cube databases through InsertAnalysisDatabase, which is handed the dialect that the
 * concrete subclass chose, and finds them with a SELECT built here.
 */
#include "DaoLib/Olap/CubeDbTable.h"

namespace Quorix::Dao {

int32_t CubeDbTable::Insert(const std::wstring& name, const std::wstring& description)
{
    return InsertAnalysisDatabase(*Statement(), Repository(), Dialect(), {L"qx_cube_db", L"cdb", L"qx_cube_db_seq"},
                                  name, description);
}

RowSet<CubeDbTableRow> CubeDbTable::GetByName(const std::wstring& name)
{
    // No row or several may answer, since Insert does not check for the name.
    return SelectRows<CubeDbTableRow>(Sql() << L"SELECT " << SelectColumnList<CubeDbTableRow>() << L" FROM "
                                            << Table(L"qx_cube_db") << L" WHERE "
                                            << Dialect().UpperEqualsName(L"cdb_db_name", name));
}

}  // namespace Quorix::Dao
