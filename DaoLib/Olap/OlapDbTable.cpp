/*
 * Writes and reads qx_olap_db: the insert is handed to a helper given the repository, the dialect
 * and the table's names, while the two finders each build one SELECT.
 */
#include "DaoLib/Olap/OlapDbTable.h"

namespace Quorix::Dao {

int32_t OlapDbTable::Insert(const std::wstring& name, const std::wstring& description)
{
    // The prefix odb must stay the one the header gives to QX_ANALYSIS_DATABASE_COLUMNS, as the
    // finders name odb_ columns too.
    return InsertAnalysisDatabase(*Statement(), Repository(), Dialect(), {L"qx_olap_db", L"odb", L"qx_olap_db_seq"},
                                  name, description);
}

RowSet<OlapDbTableRow> OlapDbTable::GetByKey(int32_t key)
{
    return SelectRows<OlapDbTableRow>(Sql() << L"SELECT " << SelectColumnList<OlapDbTableRow>() << L" FROM "
                                            << Table(L"qx_olap_db") << L" WHERE odb_db_key = " << key);
}

RowSet<OlapDbTableRow> OlapDbTable::GetByName(const std::wstring& name)
{
    return SelectRows<OlapDbTableRow>(Sql() << L"SELECT " << SelectColumnList<OlapDbTableRow>() << L" FROM "
                                            << Table(L"qx_olap_db") << L" WHERE "
                                            << Dialect().UpperEqualsName(L"odb_db_name", name));
}

}  // namespace Quorix::Dao
