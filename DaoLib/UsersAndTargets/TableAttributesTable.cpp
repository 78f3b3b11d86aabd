/*
 * Builds the SQL for the live attribute rows as text and runs it, with strings passed through
 * Quoted and integers written as digits. Ordinary rows are addressed by object key and type, and
 * Insert and Update take their columns from the same optional column table, so both skip absent
 * members alike. The settings row has a fixed address, and both of its public writers end in
 * SaveSettings, which checks for duplicates before it merges. CopyToVersion moves data inside the
 * database, without reading rows into the program.
 */
#include "DaoLib/UsersAndTargets/TableAttributesTable.h"

#include <stdexcept>
#include <string_view>

#include "common/TextConversion.h"

namespace Quorix::Dao {
namespace {

// The key of a settings row: enough to learn whether there is none, one or
// more.
#define QX_SETTINGS_ROW_KEY_COLUMNS(COLUMN) COLUMN(Integer, ta_obj_key)
struct SettingsRowKey {
    QX_DAO_ROW(SettingsRowKey, QX_SETTINGS_ROW_KEY_COLUMNS)
};

// SaveSettings uses this condition for its check and for the source of its MERGE, but spells the
// same key and type again in the ON clause and in the inserted values. All of them have to change
// together.
constexpr std::wstring_view kSettingsRow = L"ta_obj_key = 0 AND ta_type = 'M'";

// The column of an "N" row that refers to a UI configuration document of
// the type.
std::wstring_view UiConfigurationColumn(const std::wstring& type)
{
    if (type == L"ConnectionProperties")
        return L"ta_val_1";
    if (type == L"LoadTableProperties")
        return L"ta_val_2";
    if (type == L"ColumnProperties")
        return L"ta_val_3";
    // Thrown before any SQL is built. The result goes into a statement as a bare column name, so
    // only the fixed names above may leave this function.
    throw std::invalid_argument("Unknown UI configuration type: \"" + ToUtf8(type) + "\"");
}

}  // namespace

// Object key and type are always written, the rest only when present. With no value present,
// object 5 and type N give "(ta_obj_key, ta_type) VALUES (5, 'N')", and the database fills the
// other columns with their defaults.
void TableAttributesTable::Insert(int32_t objectKey, const std::wstring& type, const OptionalColumns& values)
{
    // Names and values come from one call over the same members, so they pair up by position.
    const auto [columns, valueList] = BuildOptionalColumnLists(L"", TableAttributesOptionalColumnTable, values);
    SqlText sql = Sql();
    sql << L"INSERT INTO " << Table(L"qx_table_attributes ") << L"(ta_obj_key, ta_type";
    if (!columns.empty())
        sql << L", " << columns;
    sql << L") VALUES (" << objectKey << L", " << Quoted(type);
    if (!valueList.empty())
        sql << L", " << valueList;
    ExecuteStatement(sql << L")");
}

void TableAttributesTable::SaveSettingsRow(const std::wstring& text1, const std::wstring& text2,
                                           const std::wstring& text3, const std::wstring& text4, int32_t value1,
                                           int32_t value2, int32_t value3, const std::wstring& indicator1,
                                           const std::wstring& indicator2, const std::wstring& indicator3,
                                           const std::wstring& indicator4,
                                           const std::optional<std::wstring>& indicator6,
                                           const std::wstring& indicator7)
{
    const ColumnLiterals inserted {
        {L"ta_text_1", Quoted(text1)},          {L"ta_text_2", Quoted(text2)},
        {L"ta_text_3", Quoted(text3)},          {L"ta_text_4", Quoted(text4)},
        {L"ta_val_1", std::to_wstring(value1)}, {L"ta_val_2", std::to_wstring(value2)},
        {L"ta_val_3", std::to_wstring(value3)}, {L"ta_ind_1", Quoted(indicator1)},
        {L"ta_ind_2", Quoted(indicator2)},      {L"ta_ind_3", Quoted(indicator3)},
        {L"ta_ind_4", Quoted(indicator4)},      {L"ta_ind_6", QuotedOrNull(indicator6)},
        {L"ta_ind_7", Quoted(indicator7)},
    };
    // Without indicator 6 the two lists differ: the insert list still holds it as a NULL literal,
    // while the update list drops it, because assigning that NULL would wipe the value of an
    // existing row.
    SaveSettings(indicator6 ? inserted : Omitting(inserted, {L"ta_ind_6"}), inserted);
}

void TableAttributesTable::SaveSettingsText10(const std::wstring& text)
{
    const ColumnLiterals columns {{L"ta_text_10", Quoted(text)}};
    // The same single column serves both cases, so a first save through here creates a settings
    // row with only its key, its type and this text given.
    SaveSettings(columns, columns);
}

void TableAttributesTable::SaveSettings(const ColumnLiterals& updated, const ColumnLiterals& inserted)
{
    // Run for its check alone, and the row is dropped. More than one settings row raises an error
    // here, which must come before the MERGE, since that would update every row it matches.
    SelectOptionalRow<SettingsRowKey>(Sql() << L"SELECT ta_obj_key FROM " << Table(L"qx_table_attributes ") << L"WHERE "
                                            << kSettingsRow);
    // An aggregate without GROUP BY returns exactly one row even when it counts nothing, so the
    // MERGE has one source row in either case. Selecting the settings row itself would give no
    // source row on a first save, and the insert branch would never run. The count's value is not
    // used.
    ExecuteStatement(Sql() << L"MERGE INTO " << Table(L"qx_table_attributes ")
                           << L"tgt USING (SELECT COUNT(*) AS settings_rows FROM " << Table(L"qx_table_attributes ")
                           << L"WHERE " << kSettingsRow
                           << L") src ON (tgt.ta_obj_key = 0 AND tgt.ta_type = 'M') WHEN MATCHED THEN UPDATE SET "
                           << AssignmentList(updated) << L" WHEN NOT MATCHED THEN INSERT (ta_obj_key, ta_type, "
                           << ColumnNameList(inserted) << L") VALUES (0, 'M', " << ValueList(inserted) << L")");
}

void TableAttributesTable::CopyToVersion(int32_t versionNo, int32_t objectKey)
{
    // One string names the columns on both sides, so each value lands under its own name. Version
    // 3 of object 12 runs as "(ta_version_no, ta_obj_key, ...) SELECT 3, ta_obj_key, ... WHERE
    // ta_obj_key = 12". An object without rows copies nothing, and copies already stored are not
    // removed first.
    const std::wstring columns = SelectColumnList<TableAttributesTableRow>();
    ExecuteStatement(Sql() << L"INSERT INTO " << Table(L"qx_table_attributes_v ") << L"(ta_version_no, " << columns
                           << L") SELECT " << versionNo << L", " << columns << L" FROM "
                           << Table(L"qx_table_attributes ") << L"WHERE ta_obj_key = " << objectKey);
}

RowSet<TableAttributesTableRow> TableAttributesTable::GetByObjectKeyAndType(int32_t objectKey, const std::wstring& type)
{
    return SelectRows<TableAttributesTableRow>(Sql()
                                               << L"SELECT " << SelectColumnList<TableAttributesTableRow>() << L" FROM "
                                               << Table(L"qx_table_attributes ") << L"WHERE ta_obj_key = " << objectKey
                                               << L" AND ta_type = " << Quoted(type));
}

void TableAttributesTable::Update(int32_t objectKey, const std::wstring& type, const OptionalColumns& values)
{
    const std::wstring assignments = BuildOptionalColumnAssignments(L"", TableAttributesOptionalColumnTable, values);
    if (assignments.empty())
        return;
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"qx_table_attributes ") << L"SET " << assignments
                           << L" WHERE ta_obj_key = " << objectKey << L" AND ta_type = " << Quoted(type));
}

void TableAttributesTable::UpdateText1(int32_t objectKey, const std::wstring& type, const std::wstring& text)
{
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"qx_table_attributes ") << L"SET ta_text_1 = " << Quoted(text)
                           << L" WHERE ta_obj_key = " << objectKey << L" AND ta_type = " << Quoted(type));
}

// Takes the rows of every type. Key 0 would include the settings row.
void TableAttributesTable::DeleteByObjectKey(int32_t objectKey)
{
    ExecuteStatement(Sql() << L"DELETE FROM " << Table(L"qx_table_attributes ") << L"WHERE ta_obj_key = " << objectKey);
}

bool TableAttributesTable::DeleteByObjectKeyAndType(int32_t objectKey, const std::wstring& type)
{
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_table_attributes ") << L"WHERE ta_obj_key = "
                                        << objectKey << L" AND ta_type = " << Quoted(type));
}

bool TableAttributesTable::IsUiConfigurationInUse(int32_t uiConfigurationKey, const std::wstring& uiConfigurationType)
{
    const std::wstring_view column = UiConfigurationColumn(uiConfigurationType);
    // One matching row is enough. For "ColumnProperties" and key 7 the condition is "ta_type = 'N'
    // AND ta_val_3 = 7"; the type test matters because other types may use the same integer column
    // for something else.
    return !SelectRows<TableAttributesTableRow>(Sql() << L"SELECT " << SelectColumnList<TableAttributesTableRow>()
                                                      << L" FROM " << Table(L"qx_table_attributes ")
                                                      << L"WHERE ta_type = 'N' AND " << column << L" = "
                                                      << uiConfigurationKey)
                ->IsEmpty();
}

}  // namespace Quorix::Dao
