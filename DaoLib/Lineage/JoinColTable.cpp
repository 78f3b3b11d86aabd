/*
 * Composes every statement on qx_join_col from shared fragments and hands it to the base class to
 * run. Reads of full rows start from SelectColumns, to which the calling method adds its
 * condition. The two yes/no tests and the flag update share the predicate constants below, so a
 * change to either constant moves all three together.
 */
#include "DaoLib/Lineage/JoinColTable.h"

#include <optional>
#include <stdexcept>
#include <vector>

namespace Quorix::Dao {
namespace {

// Starts with AND, so it can only follow an existing condition. COALESCE makes NULL and '' count
// alike.
constexpr std::wstring_view kWithoutTransformation = L"\nAND COALESCE(jc_transform_code, '') = ''";
// COALESCE matters for the negated use: NOT over a comparison with NULL is unknown in SQL and
// would drop the row. The outer brackets make NOT cover all three flags.
constexpr std::wstring_view kIsAggregate =
    L"(COALESCE(jc_sum_flag, 'N') = 'Y' OR COALESCE(jc_count_flag, 'N') = 'Y' OR COALESCE(jc_group_flag, 'N') = 'Y')";

}  // namespace

// afterTable ends where the caller's value or condition is due, so that must be appended next,
// before any ORDER BY.
SqlText JoinColTable::SelectColumns(std::wstring_view afterTable) const
{
    SqlText sql = Sql();
    sql << L"SELECT " << SelectColumnList<JoinColTableRow>() << L"\nFROM " << Table(L"qx_join_col") << afterTable;
    return sql;
}

bool JoinColTable::CountIsPositive(const SqlText& sql) const
{
    // Both counts report under the first operation's name.
    const std::vector<std::optional<int32_t>> counts = SelectNumberColumn(sql);
    // COUNT(*) without GROUP BY gives one row, holding 0 for an unknown key, so these throws mean
    // a malformed result and not an absent join.
    if (counts.empty())
        throw std::logic_error("no rows gotten in JoinColTable::HasAnyNonTransformationAggregateColumnsByObjKey()");
    if (counts.size() > 1)
        throw std::logic_error(
            "multiple rows gotten in JoinColTable::HasAnyNonTransformationAggregateColumnsByObjKey()");
    if (!counts.front())
        throw std::logic_error("Can't access null object");
    if (*counts.front() < 0)
        throw std::logic_error(
            "negative count gotten in JoinColTable::HasAnyNonTransformationAggregateColumnsByObjKey()");
    return *counts.front() > 0;
}

bool JoinColTable::HasAnyNonTransformationAggregateColumnsByObjKey(int32_t objKey)
{
    return CountIsPositive(Sql() << L"SELECT COUNT(*)\nFROM " << Table(L"qx_join_col") << L"\nWHERE jc_obj_key = "
                                 << objKey << kWithoutTransformation << L"\nAND " << kIsAggregate);
}

bool JoinColTable::HasAnyNonTransformationNonAggregateColumnsByObjKey(int32_t objKey)
{
    return CountIsPositive(Sql() << L"SELECT COUNT(*)\nFROM " << Table(L"qx_join_col") << L"\nWHERE jc_obj_key = "
                                 << objKey << kWithoutTransformation << L"\nAND NOT " << kIsAggregate);
}

RowSet<JoinColTableRow> JoinColTable::GetByObjKey(int32_t objKey)
{
    return SelectRows<JoinColTableRow>(SelectColumns(L"\nWHERE jc_obj_key = ") << objKey << L"\nORDER BY jc_order");
}

RowSet<JoinColTableRow> JoinColTable::GetOrderByColumnsByObjKey(int32_t objKey)
{
    return SelectRows<JoinColTableRow>(SelectColumns(L"\nWHERE jc_obj_key = ")
                                       << objKey << L"\nAND jc_order_by > 0\nORDER BY jc_order");
}

RowSet<JoinColTableRow> JoinColTable::GetByColKey(int32_t colKey)
{
    return SelectRows<JoinColTableRow>(SelectColumns(L"\nWHERE jc_col_key = ") << colKey);
}

RowSet<JoinColTableRow> JoinColTable::GetByColName(const std::wstring& colName)
{
    return SelectRows<JoinColTableRow>(SelectColumns(L"\nWHERE ") << UpperEquals(L"jc_col_name", colName));
}

RowSet<JoinColTableSourceRow> JoinColTable::GetSourceTablesByObjKey(int32_t objKey)
{
    return SelectRows<JoinColTableSourceRow>(Sql() << L"SELECT DISTINCT jc_src_table\nFROM " << Table(L"qx_join_col")
                                                   << L"\nWHERE jc_obj_key = " << objKey << L"\n");
}

void JoinColTable::SetGroupFlagOnNonAggregateColumnsByObjKey(int32_t objKey)
{
    // Rows set here no longer match this condition, so a repeated call changes nothing.
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"qx_join_col") << L"\nSET jc_group_flag = 'Y'\nWHERE jc_obj_key = "
                           << objKey << kWithoutTransformation << L"\nAND NOT " << kIsAggregate);
}

}  // namespace Quorix::Dao
