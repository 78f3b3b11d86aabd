/*
 * Keeps the set as "Y" rows with negative keys in qx_table_attributes. List and DeleteAll choose
 * rows by the one condition kMappings, and the rows InsertAll writes meet it, so whatever is
 * written is later read and cleared. InsertAll first turns the mappings into value lists, then the
 * derived class's Form settles how MultiRowInsert joins them into SQL.
 */
#include "DaoLib/UsersAndTargets/DisabledLoadTypeMappingsTable.h"

#include <stdexcept>
#include <string_view>

namespace Quorix::Dao {
namespace {

// Both halves count: "Y" rows with a key of 0 or more are neither listed nor deleted here.
constexpr std::wstring_view kMappings = L"ta_type = 'Y' AND ta_obj_key < 0";

// "'Y', {key}, {value1}, {value2}, {value3}, {value4}" of each mapping, the
// keys counting down from -1. A NULL value throws.
std::vector<std::wstring> RowValueLists(const std::vector<DisabledLoadTypeMappingsTableRow>& mappings)
{
    std::vector<std::wstring> rows;
    // Two mappings get the keys -1 and -2; a start at 0 would put the first row outside kMappings.
    int32_t key = -1;
    for (const DisabledLoadTypeMappingsTableRow& mapping : mappings) {
        rows.push_back(L"'Y', " + std::to_wstring(key--) + L", " + std::to_wstring(mapping.ta_val_1.GetValue()) +
                       L", " + std::to_wstring(mapping.ta_val_2.GetValue()) + L", " +
                       std::to_wstring(mapping.ta_val_3.GetValue()) + L", " +
                       std::to_wstring(mapping.ta_val_4.GetValue()));
    }
    return rows;
}

}  // namespace

RowSet<DisabledLoadTypeMappingsTableRow> DisabledLoadTypeMappingsTable::List()
{
    return SelectRows<DisabledLoadTypeMappingsTableRow>(
        Sql() << L"SELECT " << SelectColumnList<DisabledLoadTypeMappingsTableRow>() << L" FROM "
              << Table(L"qx_table_attributes ") << L"WHERE " << kMappings);
}

void DisabledLoadTypeMappingsTable::InsertAll(const std::vector<DisabledLoadTypeMappingsTableRow>& mappings)
{
    if (mappings.empty())
        return;
    // Within ReplaceAll the delete has already run when a NULL value throws here, so keeping the
    // old set rests on the transaction.
    const std::vector<std::wstring> rows = RowValueLists(mappings);
    // The column order must match RowValueLists: type, key, then the four values.
    const SqlText target = Sql() << Table(L"qx_table_attributes ") << L"(ta_type, ta_obj_key, "
                                 << SelectColumnList<DisabledLoadTypeMappingsTableRow>() << L")";
    if (!ExecuteReportingChange(
            Sql() << MultiRowInsert(Form(), target.Text(), rows, Repository().GetStatementTerminator())))
        throw std::runtime_error("Can't add disabled load type mappings");
}

void DisabledLoadTypeMappingsTable::DeleteAll()
{
    ExecuteStatement(Sql() << L"DELETE FROM " << Table(L"qx_table_attributes ") << L"WHERE " << kMappings);
}

void DisabledLoadTypeMappingsTable::ReplaceAll(const std::vector<DisabledLoadTypeMappingsTableRow>& mappings)
{
    InOneTransaction([&] {
        // The delete must come first, since the new rows meet the same condition and would be
        // removed with the old ones.
        DeleteAll();
        InsertAll(mappings);
    });
}

}  // namespace Quorix::Dao
