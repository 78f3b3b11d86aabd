/*
 * Builds one SELECT for each deprecated type and indicator, chains them where a database needs
 * several, and copies the result into a vector.
 */
#include "DaoLib/Lineage/FindDeprecatedObjectUsageJoin.h"

namespace Quorix::Dao {

std::vector<FindDeprecatedObjectUsageJoinRow> FindDeprecatedObjectUsageJoin::CollectRows(const SqlText& sql) const
{
    std::vector<FindDeprecatedObjectUsageJoinRow> rows;
    for (const FindDeprecatedObjectUsageJoinRow& row : SelectRows<FindDeprecatedObjectUsageJoinRow>(sql))
        rows.push_back(row);
    return rows;
}

// Returns the same statement it was given, so the caller can go on with UNION ALL or ORDER BY. The
// indicator is compared in upper case but selected as stored, so "p" is found for P and comes back
// as "p".
SqlText& FindDeprecatedObjectUsageJoin::SelectDeprecated(SqlText& sql, int32_t objectType, std::wstring_view table,
                                                         std::wstring_view prefix, std::wstring_view indicator) const
{
    return sql << L"SELECT DISTINCT " << objectType << L" ObjType, " << prefix << L"_type_ind SubType\nFROM "
               << Table(table) << L"\nWHERE UPPER(" << prefix << L"_type_ind) = " << Quoted(indicator) << L"\n";
}

std::vector<FindDeprecatedObjectUsageJoinRow> FindDeprecatedObjectUsageJoin::ListDeprecatedTypesInUse()
{
    SqlText sql = Sql();
    SelectDeprecated(sql, 7, L"qx_stage_tab", L"st", L"P") << L"ORDER BY 1, 2";
    return CollectRows(sql);
}

// UNION ALL adds no repeats, since the pieces differ in type or indicator. ORDER BY stands once,
// after the last piece, and sorts the whole union by column position.
std::vector<FindDeprecatedObjectUsageJoinRow> FindDeprecatedObjectUsageJoinTeradata::ListDeprecatedTypesInUse()
{
    SqlText sql = Sql();
    SelectDeprecated(sql, 7, L"qx_stage_tab", L"st", L"P") << L"UNION ALL\n";
    SelectDeprecated(sql, 6, L"qx_dim_tab", L"dt", L"M") << L"UNION ALL\n";
    SelectDeprecated(sql, 18, L"qx_view_tab", L"vt", L"M") << L"UNION ALL\n";
    SelectDeprecated(sql, 18, L"qx_view_tab", L"vt", L"D") << L"ORDER BY 1, 2";
    return CollectRows(sql);
}

}  // namespace Quorix::Dao
