/*
 * Reads and writes JSON documents addressed by object key, column key and attribute type. The
 * single read, the update and the delete share one condition, so they agree on which row is meant.
 * Document texts travel as bound parameters, whereas keys and types are written into the
 * statement. The space inside the table name given to Table separates it from the word that
 * follows.
 */
#include "DaoLib/UsersAndTargets/ColumnAttributesTable.h"

namespace Quorix::Dao {

// Only the type is compared through UPPER, so documents stored under Color and COLOR both match
// either spelling.
std::wstring ColumnAttributesTable::DocumentOf(int32_t objectKey, int32_t columnKey, const std::wstring& type)
{
    return L"ca_obj_key = " + std::to_wstring(objectKey) + L" AND ca_col_key = " + std::to_wstring(columnKey) +
        L" AND " + UpperEquals(L"ca_att_type", type);
}

RowSet<ColumnAttributesTableRow> ColumnAttributesTable::List()
{
    return SelectRows<ColumnAttributesTableRow>(Sql() << L"SELECT " << SelectColumnList<ColumnAttributesTableRow>()
                                                      << L" FROM " << Table(L"qx_column_attributes ")
                                                      << L"ORDER BY ca_obj_key");
}

std::optional<ColumnAttributesTableRow>
ColumnAttributesTable::GetByObjectKeyColumnKeyAndType(int32_t objectKey, int32_t columnKey, const std::wstring& type)
{
    // A document of 50,000 characters overruns the declared 40,000 on the first read; the query
    // then runs again with the column bound at 50,000. A second matching row throws.
    return SelectOptionalRowWithWholeText(Sql() << L"SELECT " << SelectColumnList<ColumnAttributesTableRow>()
                                                << L" FROM " << Table(L"qx_column_attributes ") << L"WHERE "
                                                << DocumentOf(objectKey, columnKey, type),
                                          &ColumnAttributesTableRow::ca_att_values_json);
}

void ColumnAttributesTable::Insert(int32_t objectKey, int32_t columnKey, const std::wstring& type,
                                   const std::wstring& document)
{
    // The single marker takes the single text in the list. The type is stored in the spelling
    // given, and no check for an existing document is made here.
    ExecuteWithTextParameters(Sql() << L"INSERT INTO " << Table(L"qx_column_attributes ")
                                    << L"(ca_obj_key, ca_col_key, ca_att_type, ca_att_values_json) VALUES ("
                                    << objectKey << L", " << columnKey << L", " << Quoted(type) << L", ?)",
                              {document});
}

bool ColumnAttributesTable::Update(int32_t objectKey, int32_t columnKey, const std::wstring& type,
                                   const std::wstring& document)
{
    // The marker stands in the SET clause; the condition holds literals and adds no marker, so one
    // text is enough.
    return ExecuteWithTextParameters(Sql() << L"UPDATE " << Table(L"qx_column_attributes ")
                                           << L"SET ca_att_values_json = ? WHERE "
                                           << DocumentOf(objectKey, columnKey, type),
                                     {document});
}

bool ColumnAttributesTable::Delete(int32_t objectKey, int32_t columnKey, const std::wstring& type)
{
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_column_attributes ") << L"WHERE "
                                        << DocumentOf(objectKey, columnKey, type));
}

}  // namespace Quorix::Dao
