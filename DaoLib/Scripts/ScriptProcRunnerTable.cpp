/*
 * Keeps one set of settings in the qx_table_attributes row with type 'R' and object key 0, as
 * numbered pairs of a number and a text. Set replaces that row and Get reads it back; empty
 * settings are stored as no row. The column descriptors and FormatValues must run through the
 * entries in the same order, because InsertRow matches names to values by position.
 */
#include "DaoLib/Scripts/ScriptProcRunnerTable.h"

#include <stdexcept>

namespace Quorix::Dao {
namespace {

// Entries count from 0 in the code but from 1 in the column names: entry 0 is ta_val_1.
std::wstring EntryColumn(std::wstring_view prefix, int entry)
{
    return std::wstring(prefix) + std::to_wstring(entry + 1);
}

// The numbers, then the texts, each NULL or its literal.
std::wstring FormatValues(const ScriptProcRunnerTableRow& settings)
{
    std::wstring values;
    // Only this loop has to handle the missing first comma; the text loop relies on a number or
    // NULL already standing there. Two entries, 5 with a text and one wholly NULL, give 5, NULL,
    // the text's literal, NULL.
    for (const ScriptProcRunnerTableRow::Entry& entry : settings.entries)
        values.append(values.empty() ? L"" : L", ")
            .append(entry.value.IsNull() ? L"NULL" : std::to_wstring(entry.value.GetValue()));
    for (const ScriptProcRunnerTableRow::Entry& entry : settings.entries)
        values.append(L", ").append(entry.text.IsNull() ? L"NULL" : Quoted(Rdbms::ToWString(entry.text)));
    return values;
}

}  // namespace

ColumnDescriptors ScriptProcRunnerTableRow::GetColumnDescriptors(ScriptProcRunnerTableRow& row)
{
    ColumnDescriptors columns;
    // The descriptors point into the given row, so they are usable only while that row exists.
    for (int entry = 0; entry < kEntries; ++entry)
        columns.push_back({EntryColumn(L"ta_val_", entry), &row.entries[entry].value, 1, 0});
    for (int entry = 0; entry < kEntries; ++entry)
        columns.push_back({EntryColumn(L"ta_text_", entry), &row.entries[entry].text, 64, 0});
    return columns;
}

bool ScriptProcRunnerTableRow::IsEmpty() const
{
    // An entry counts only when both its text and its number are set; one half alone leaves the
    // settings empty, and Set then stores no row.
    for (const Entry& entry : entries) {
        if (entry.text.IsNull())
            continue;
        if (!entry.value.IsNull())
            return false;
    }
    return true;
}

ScriptProcRunnerTableRow ScriptProcRunnerTable::Get()
{
    RowSet<ScriptProcRunnerTableRow> rows = SelectRows<ScriptProcRunnerTableRow>(
        Sql() << L"SELECT " << SelectColumnList<ScriptProcRunnerTableRow>() << L"\n"
              << L"FROM " << Table(L"qx_table_attributes \n") << L"WHERE ta_type = 'R' AND ta_obj_key = 0");
    if (rows->IsEmpty())
        return {};
    return rows->GetRow();
}

// The new row is checked and written out before the stored one goes, and
// both statements take effect together: settings that cannot be written
// leave the stored ones as they were.
void ScriptProcRunnerTable::Set(const ScriptProcRunnerTableRow& settings)
{
    const std::optional<std::wstring> values =
        settings.IsEmpty() ? std::nullopt : std::optional<std::wstring>(FormatValues(settings));
    InOneTransaction([&] {
        DeleteRows();
        if (values)
            InsertRow(*values);
    });
}

void ScriptProcRunnerTable::DeleteRows()
{
    ExecuteStatement(Sql() << L"DELETE FROM " << Table(L"qx_table_attributes \n")
                           << L"WHERE ta_type = 'R' AND ta_obj_key = 0");
}

void ScriptProcRunnerTable::InsertRow(const std::wstring& values)
{
    const bool inserted =
        ExecuteReportingChange(Sql() << L"INSERT INTO " << Table(L"qx_table_attributes ") << L"(ta_obj_key, ta_type, "
                                     << SelectColumnList<ScriptProcRunnerTableRow>() << L")\n"
                                     << L"VALUES (0, 'R', " << values << L")");
    // Thrown inside the transaction Set opened, so the preceding delete does not take effect
    // either.
    if (!inserted)
        throw std::runtime_error("Can't add script or procedure runner row");
}

}  // namespace Quorix::Dao
