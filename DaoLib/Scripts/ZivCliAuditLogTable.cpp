/*
 * Builds the SQL that writes and reads the audit log rows. Both public inserts go through
 * InsertEntry and differ only in whether a parent key is handed over. The database variants take
 * part through two hooks: NewKeyValue supplies the text of the key and Dialect the form of the
 * timestamps. The reads share one column list, made from the row declaration, and differ only in
 * the WHERE clause, which List leaves out. No state is kept here between calls.
 */
#include "DaoLib/Scripts/ZivCliAuditLogTable.h"

#include "DaoLib/NewKeySql.h"

namespace Quorix::Dao {

void ZivCliAuditLogTable::InsertChild(int32_t parentKey, const std::wstring& name, const std::wstring& description,
                                      const Rdbms::TIMESTAMP_STRUCT& started, const Rdbms::TIMESTAMP_STRUCT& finished,
                                      int32_t resultCode, const std::wstring& resultMessage, int32_t inserted,
                                      int32_t updated, int32_t deleted)
{
    // The key becomes a filled optional whatever its value, so 0 is written as a parent key too.
    InsertEntry(parentKey, name, description, started, finished, resultCode, resultMessage, inserted, updated, deleted);
}

void ZivCliAuditLogTable::Insert(const std::wstring& name, const std::wstring& description,
                                 const Rdbms::TIMESTAMP_STRUCT& started, const Rdbms::TIMESTAMP_STRUCT& finished,
                                 int32_t resultCode, const std::wstring& resultMessage, int32_t inserted,
                                 int32_t updated, int32_t deleted)
{
    InsertEntry(std::nullopt, name, description, started, finished, resultCode, resultMessage, inserted, updated,
                deleted);
}

void ZivCliAuditLogTable::InsertEntry(const std::optional<int32_t>& parentKey, const std::wstring& name,
                                      const std::wstring& description, const Rdbms::TIMESTAMP_STRUCT& started,
                                      const Rdbms::TIMESTAMP_STRUCT& finished, int32_t resultCode,
                                      const std::wstring& resultMessage, int32_t inserted, int32_t updated,
                                      int32_t deleted)
{
    // Asked for once, because the same answer decides below whether the column is named and
    // whether a value is written. The two lists must stay of equal length.
    const std::wstring key = NewKeyValue();
    SqlText sql = Sql();
    sql << L"INSERT INTO " << Table(L"qx_ziv_api_audit_log (");
    // For SQL Server the key text is empty, so a root entry's list starts at zaal_name. For Oracle
    // a child of entry 7 starts with zaal_key, zaal_parent_key, and its values with the sequence
    // expression and 7.
    if (!key.empty())
        sql << L"zaal_key, ";
    if (parentKey)
        sql << L"zaal_parent_key, ";
    sql << L"zaal_name, zaal_description, zaal_time_started, zaal_time_finished, zaal_result_code, "
           L"zaal_result_message, zaal_num_inserted, zaal_num_updated, zaal_num_deleted) VALUES (";
    // Written without quotes, because the key is an SQL expression such as NULL and not a text
    // literal.
    if (!key.empty())
        sql << key << L", ";
    if (parentKey)
        sql << *parentKey << L", ";
    // The values follow the column list above one for one; a new column has to be added at the
    // same place in both. Texts go through Quoted, numbers are written as they are.
    ExecuteStatement(sql << Quoted(name) << L", " << Quoted(description) << L", " << Dialect().TimestampLiteral(started)
                         << L", " << Dialect().TimestampLiteral(finished) << L", " << resultCode << L", "
                         << Quoted(resultMessage) << L", " << inserted << L", " << updated << L", " << deleted << L")");
}

RowSet<ZivCliAuditLogTableRow> ZivCliAuditLogTable::List()
{
    // The line breaks inside the pieces are what separates the clauses. There is no ORDER BY, so
    // callers cannot count on an order of the rows.
    return SelectRows<ZivCliAuditLogTableRow>(Sql() << L"SELECT " << SelectColumnList<ZivCliAuditLogTableRow>() << L"\n"
                                                    << L"FROM " << Table(L"qx_ziv_api_audit_log\n"));
}

RowSet<ZivCliAuditLogTableRow> ZivCliAuditLogTable::GetByKey(int32_t key)
{
    return SelectRows<ZivCliAuditLogTableRow>(Sql() << L"SELECT " << SelectColumnList<ZivCliAuditLogTableRow>() << L"\n"
                                                    << L"FROM " << Table(L"qx_ziv_api_audit_log\n")
                                                    << L"WHERE zaal_key = " << key);
}

RowSet<ZivCliAuditLogTableRow> ZivCliAuditLogTable::GetByParentKey(int32_t parentKey)
{
    // Finds direct children only; deeper levels take one call for each level. A NULL parent key
    // never satisfies the equality, so no argument lists the root entries.
    return SelectRows<ZivCliAuditLogTableRow>(Sql() << L"SELECT " << SelectColumnList<ZivCliAuditLogTableRow>() << L"\n"
                                                    << L"FROM " << Table(L"qx_ziv_api_audit_log\n")
                                                    << L"WHERE zaal_parent_key = " << parentKey);
}

RowSet<ZivCliAuditLogTableRow> ZivCliAuditLogTable::GetByName(const std::wstring& name)
{
    return SelectRows<ZivCliAuditLogTableRow>(Sql() << L"SELECT " << SelectColumnList<ZivCliAuditLogTableRow>() << L"\n"
                                                    << L"FROM " << Table(L"qx_ziv_api_audit_log\n") << L"WHERE "
                                                    << UpperEquals(L"zaal_name", name));
}

std::wstring ZivCliAuditLogTableOracle::NewKeyValue() const
{
    // Never empty, so InsertEntry names zaal_key and puts this text into the VALUES list.
    return SequenceNextValue(L"qx_ziv_api_audit_log_seq");
}

}  // namespace Quorix::Dao
