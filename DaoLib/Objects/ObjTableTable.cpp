/*
 * Builds the SELECT and UPDATE statements for object tables whose name and column prefix arrive
 * with the call. Reads pass through Select, which checks the pair, derives the column list from
 * the row type's descriptors and hands the same descriptors to the row reader. Writes pass through
 * UpdateKeys, which makes the same check and assigns the keys that are present. Describe adapts
 * the complete row to tables that lack some of its columns.
 */
#include "DaoLib/Objects/ObjTableTable.h"

#include "DaoLib/MetaTableNames.h"

namespace Quorix::Dao {
namespace {

// The suffix may carry more than a name: Column(L"et", L"obj_key = ") gives "et_obj_key = ", ready
// for the number to follow.
std::wstring Column(std::wstring_view columnPrefix, std::wstring_view suffix)
{
    return std::wstring(columnPrefix).append(L"_").append(suffix);
}

// Takes the place of a text column the table lacks, so the select list keeps an entry for that
// member. The cast gives the bare NULL a character type.
constexpr std::wstring_view kNullText = L"CAST(NULL AS CHAR)";

// Compares exactly and with case: L"et" matches, L"ET" does not.
bool OneOf(std::wstring_view columnPrefix, std::initializer_list<std::wstring_view> prefixes)
{
    for (std::wstring_view prefix : prefixes) {
        if (columnPrefix == prefix)
            return true;
    }
    return false;
}

}  // namespace

ColumnDescriptors ObjTableTableRow::Describe(ObjTableTableRow& row, std::wstring_view columnPrefix)
{
    // Starts from the complete list and swaps expressions in, finding each column by its row
    // member. For "st" just display_name changes; for "smt" display_name, type_ind, schema,
    // active, author and comments become NULL, while build_key and update_key are still read from
    // the table. A prefix not named below keeps the list as it is.
    ColumnDescriptors columns = GetColumnDescriptors(row, columnPrefix);
    // Export and load tables.
    if (OneOf(columnPrefix, {L"et", L"lt"})) {
        ReplaceColumn(columns, row.build_key, L"0");
        ReplaceColumn(columns, row.update_key, L"0");
        ReplaceColumn(columns, row.gen_spec, kNullText);
        ReplaceColumn(columns, row.where, kNullText);
    }
    if (OneOf(columnPrefix, {L"et", L"lt", L"st", L"smt"}))
        ReplaceColumn(columns, row.display_name, kNullText);
    if (OneOf(columnPrefix, {L"et", L"lt", L"smt"}))
        ReplaceColumn(columns, row.type_ind, kNullText);
    // Source mappings.
    if (columnPrefix == L"smt") {
        ReplaceColumn(columns, row.schema, kNullText);
        ReplaceColumn(columns, row.active, kNullText);
        ReplaceColumn(columns, row.author, kNullText);
        ReplaceColumn(columns, row.comments, kNullText);
    }
    return columns;
}

// describe is used twice, for the select list and for reading the rows, so that the selected
// columns and the members they fill agree in order. condition is finished SQL text and goes in
// unchanged after WHERE.
template <class Row, class Describe>
RowSet<Row> ObjTableTable::Select(const std::wstring& table, const std::wstring& columnPrefix,
                                  const std::wstring& condition, Describe describe)
{
    // Table and column names are part of the statement text, so the pair is checked before
    // anything is sent.
    CheckMetaTabTable(table, columnPrefix);
    return SelectRows<Row>(Sql() << L"SELECT " << SelectColumnList<Row>(describe) << L"\n"
                                 << L"FROM " << Table(table) << L"\n"
                                 << L"WHERE " << condition,
                           describe);
}

template <class Row>
RowSet<Row> ObjTableTable::SelectByObject(int32_t objectKey, const std::wstring& table,
                                          const std::wstring& columnPrefix)
{
    // The key rows use their descriptors without Describe's replacements, so the table must really
    // have the columns asked for. The lambda refers to columnPrefix and must not outlive this
    // call.
    return Select<Row>(table, columnPrefix, Column(columnPrefix, L"obj_key = ") + std::to_wstring(objectKey),
                       [&columnPrefix](Row& row) { return Row::GetColumnDescriptors(row, columnPrefix); });
}

RowSet<ObjTableScriptKeyProcedureKeyRow> ObjTableTable::GetScriptKeyAndProcedureKey(int32_t objectKey,
                                                                                    const std::wstring& table,
                                                                                    const std::wstring& columnPrefix)
{
    return SelectByObject<ObjTableScriptKeyProcedureKeyRow>(objectKey, table, columnPrefix);
}

RowSet<ObjTableBuildKeyUpdateKeyRow>
ObjTableTable::GetBuildKeyAndUpdateKey(int32_t objectKey, const std::wstring& table, const std::wstring& columnPrefix)
{
    return SelectByObject<ObjTableBuildKeyUpdateKeyRow>(objectKey, table, columnPrefix);
}

RowSet<ObjTableBuildKeyUpdateKeyGetKeyRow>
ObjTableTable::GetBuildKeyUpdateKeyAndGetKey(int32_t objectKey, const std::wstring& table,
                                             const std::wstring& columnPrefix)
{
    return SelectByObject<ObjTableBuildKeyUpdateKeyGetKeyRow>(objectKey, table, columnPrefix);
}

RowSet<ObjTableTableRow> ObjTableTable::GetByObject(int32_t objectKey, const std::wstring& table,
                                                    const std::wstring& columnPrefix)
{
    // Same key condition as SelectByObject, but through Describe, so that tables with fewer
    // columns can be read into the same row type.
    return Select<ObjTableTableRow>(
        table, columnPrefix, Column(columnPrefix, L"obj_key = ") + std::to_wstring(objectKey),
        [&columnPrefix](ObjTableTableRow& row) { return ObjTableTableRow::Describe(row, columnPrefix); });
}

RowSet<ObjTableTableRow> ObjTableTable::GetByTableName(const std::wstring& tableName, const std::wstring& table,
                                                       const std::wstring& columnPrefix)
{
    // The name is matched against the prefixed column, such as et_table_name for "et".
    return Select<ObjTableTableRow>(
        table, columnPrefix, UpperEquals(Column(columnPrefix, L"table_name"), tableName),
        [&columnPrefix](ObjTableTableRow& row) { return ObjTableTableRow::Describe(row, columnPrefix); });
}

// With prefix "et", build_key 5 and an empty update_key, the text is UPDATE, the table, SET
// et_build_key = 5, then WHERE et_obj_key = and the object key.
void ObjTableTable::UpdateKeys(int32_t objectKey, const std::wstring& table, const std::wstring& columnPrefix,
                               std::initializer_list<KeyAssignment> keys)
{
    CheckMetaTabTable(table, columnPrefix);
    SqlText sql = Sql();
    sql << L"UPDATE " << Table(table) << L" ";
    // Doubles as the flag for "nothing assigned yet": it turns into a comma after the first key
    // written.
    std::wstring_view separator = L"SET ";
    for (const auto& [suffix, key] : keys) {
        // An empty key means "leave the column alone", so this path cannot set a key to NULL.
        if (!key)
            continue;
        sql << separator << Column(columnPrefix, suffix) << L" = " << *key << L"\n";
        separator = L", ";
    }
    // Without an assignment the UPDATE would have no SET clause and be invalid SQL. The table and
    // prefix have been checked by then all the same.
    if (separator == L"SET ")
        return;
    ExecuteStatement(sql << L"WHERE " << Column(columnPrefix, L"obj_key = ") << objectKey);
}

void ObjTableTable::UpdateScriptKeyAndProcedureKey(int32_t objectKey, const std::wstring& table,
                                                   const std::wstring& columnPrefix, std::optional<int32_t> scriptKey,
                                                   std::optional<int32_t> procedureKey)
{
    UpdateKeys(objectKey, table, columnPrefix, {{L"script_key", scriptKey}, {L"procedure_key", procedureKey}});
}

void ObjTableTable::UpdateBuildKeyAndUpdateKey(int32_t objectKey, const std::wstring& table,
                                               const std::wstring& columnPrefix, std::optional<int32_t> buildKey,
                                               std::optional<int32_t> updateKey)
{
    UpdateKeys(objectKey, table, columnPrefix, {{L"build_key", buildKey}, {L"update_key", updateKey}});
}

void ObjTableTable::UpdateBuildKeyUpdateKeyAndGetKey(int32_t objectKey, const std::wstring& table,
                                                     const std::wstring& columnPrefix, std::optional<int32_t> buildKey,
                                                     std::optional<int32_t> updateKey, std::optional<int32_t> getKey)
{
    UpdateKeys(objectKey, table, columnPrefix,
               {{L"build_key", buildKey}, {L"update_key", updateKey}, {L"get_key", getKey}});
}

}  // namespace Quorix::Dao
