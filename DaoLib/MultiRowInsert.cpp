/*
 * Renders prepared value lists as one insert text in the form the caller names. Values go in as
 * they come, without quoting, so each row must already be valid SQL in the target's column order,
 * and at least one row is needed.
 */
#include "DaoLib/MultiRowInsert.h"

#include "DaoLib/SqlText.h"

namespace Quorix::Dao {

std::wstring MultiRowInsert(MultiRowInsertForm form, std::wstring_view target, const std::vector<std::wstring>& rows,
                            std::wstring_view terminator)
{
    const std::wstring insertInto = L"INSERT INTO " + std::wstring(target) + L" ";
    switch (form) {
    case MultiRowInsertForm::UnionOfDummySelects:
        return insertInto + Joined(rows, L" UNION ALL ", [](const std::wstring& row) {
                   return L"SELECT " + row + L" FROM SYSIBM.SYSDUMMY1";
               });
    case MultiRowInsertForm::InsertAll:
        // Each INTO part ends in its own space, hence the empty separator. The closing SELECT
        // returns one row, so each INTO clause runs once.
        return L"INSERT ALL " +
            Joined(rows, L"",
                   [target](const std::wstring& row) {
                       return L"INTO " + std::wstring(target) + L" VALUES (" + row + L") ";
                   }) +
            L"SELECT 1 FROM DUAL";
    case MultiRowInsertForm::ValuesList:
        return insertInto + L"VALUES " + Joined(rows, L", ", [](const std::wstring& row) { return L"(" + row + L")"; });
    case MultiRowInsertForm::UnionOfSelects:
        return insertInto + Joined(rows, L" UNION ALL ", [](const std::wstring& row) { return L"SELECT " + row; });
    case MultiRowInsertForm::StatementPerRow:
        return Joined(rows, terminator,
                      [&insertInto](const std::wstring& row) { return insertInto + L"VALUES (" + row + L")"; });
    }
    // Reached only by a value outside the enumerators.
    return {};
}

}  // namespace Quorix::Dao
