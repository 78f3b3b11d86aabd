/*
 * Finds hierarchies by name with one statement, in which a sub-select turns the dimension's name
 * and source table into its object key. If no dimension matches, the sub-select yields NULL and
 * the result is empty.
 */
#include "DaoLib/Olap/OlapDimHieTable.h"

#include "DaoLib/SqlDialect.h"

namespace Quorix::Dao {

RowSet<OlapDimHieTableRow> OlapDimHieTable::GetByDimensionNameSourceTableAndName(const std::wstring& dimensionName,
                                                                                 const std::wstring& sourceTable,
                                                                                 const std::wstring& hierarchyName)
{
    // The hierarchy's name alone could match in several dimensions; the object key limits it to
    // one.
    return SelectRows<OlapDimHieTableRow>(
        Sql() << L"SELECT " << SelectColumnList<OlapDimHieTableRow>() << L" FROM " << Table(L"qx_olap_dim_hie")
              << L" WHERE " << UpperEquals(L"odh_hie_name", hierarchyName)
              << L" AND odh_obj_key = (SELECT od_obj_key FROM " << Table(L"qx_olap_dim") << L" WHERE "
              << UpperEquals(L"od_dim_name", dimensionName) << L" AND "
              << SqlDialect::ForRepositoryType(Repository().GetType()).UpperEqualsName(L"od_source_table", sourceTable)
              << L")");
}

}  // namespace Quorix::Dao
