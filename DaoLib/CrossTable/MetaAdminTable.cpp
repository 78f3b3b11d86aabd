/*
 * Writes, reads and deletes rows of qx_meta_admin, whose 36 value columns have numbered names that
 * are generated here instead of typed out. Insert and UpdateByType both go through ValueColumns,
 * which pairs each value with its column, so the two statements cannot disagree about which value
 * goes where. The type is kept out of these pairs: Insert adds it separately and the other methods
 * use it to find rows.
 */
#include "DaoLib/CrossTable/MetaAdminTable.h"

#include <vector>

#include "DaoLib/RowValues.h"

namespace Quorix::Dao {
namespace {

// The value columns in row order: the twelve texts, the twelve indicators,
// the twelve numbers.
const std::vector<std::wstring>& ValueColumnNames()
{
    // Built on the first call and then shared by later ones; C++ makes this initialisation safe
    // across threads.
    static const std::vector<std::wstring> names = [] {
        std::vector<std::wstring> all;
        // The order of the stems fixes the offsets 0, 12 and 24 that ValueColumns counts on.
        for (const wchar_t* stem : {L"ma_text_", L"ma_ind_", L"ma_val_"})
            for (int i = 1; i <= 12; ++i)
                all.push_back(stem + std::to_wstring(i));
        return all;
    }();
    return names;
}

// The values with their columns, in row order.
ColumnLiterals ValueColumns(const MetaAdminValues& values)
{
    const std::vector<std::wstring>& names = ValueColumnNames();
    ColumnLiterals columns;
    for (size_t i = 0; i < 12; ++i)
        columns.push_back({names[i], Quoted(values.texts[i])});
    // The arrays count from 0 and the columns from 1: indicators[0] goes with names[12], which is
    // ma_ind_1, and numbers[0] with names[24], ma_val_1.
    for (size_t i = 0; i < 12; ++i)
        columns.push_back({names[12 + i], Quoted(values.indicators[i])});
    for (size_t i = 0; i < 12; ++i)
        columns.push_back({names[24 + i], std::to_wstring(values.numbers[i])});
    return columns;
}

}  // namespace

void MetaAdminTable::Insert(const std::wstring& type, const MetaAdminValues& values)
{
    const ColumnLiterals columns = ValueColumns(values);
    ExecuteStatement(Sql() << L"INSERT INTO " << Table(L"qx_meta_admin (ma_type, ") << ColumnNameList(columns)
                           << L") VALUES (" << Quoted(type) << L", " << ValueList(columns) << L")");
}

RowSet<MetaAdminTableRow> MetaAdminTable::GetByType(const std::wstring& type)
{
    return SelectRows<MetaAdminTableRow>(Sql() << L"SELECT " << SelectColumnList<MetaAdminTableRow>() << L"\nFROM "
                                               << Table(L"qx_meta_admin\nWHERE ") << UpperEquals(L"ma_type", type));
}

void MetaAdminTable::UpdateByType(const std::wstring& type, const MetaAdminValues& values)
{
    // Gives one line per column, such as ma_val_3 = 7, with a comma between lines and none after
    // the last, where WHERE follows.
    const std::wstring assignments = Joined(ValueColumns(values), L",\n", [](const ColumnLiteral& c) {
        return std::wstring(c.column) + L" = " + c.literal;
    });
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"qx_meta_admin SET\n") << assignments << L"\nWHERE "
                           << UpperEquals(L"ma_type", type));
}

void MetaAdminTable::DeleteByType(const std::wstring& type)
{
    ExecuteStatement(Sql() << L"DELETE FROM " << Table(L"qx_meta_admin WHERE ") << UpperEquals(L"ma_type", type));
}

}  // namespace Quorix::Dao
