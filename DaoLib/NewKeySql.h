#pragma once
// The pieces by which an INSERT learns the key the database gave the new
// row. Each form answers for this session's own insert only: a concurrent
// insert by another session can never be read back instead.

#include <string>
#include <string_view>

#include "DaoLib/SqlText.h"
#include "common/SqlQuoting.h"

namespace Quorix::Dao {

// SQL Server: the clause between an INSERT's column list and its VALUES that
// puts the new identity value into the table variable of OutputKeyBatch.
// OUTPUT without INTO is refused on a table with an enabled trigger, and
// repository tables may carry triggers.
inline std::wstring OutputInsertedKey(std::wstring_view keyColumn)
{
    return std::wstring(L"OUTPUT INSERTED.").append(keyColumn).append(L" INTO @QxNewKey ");
}

// SQL Server: the statement that runs such an INSERT and yields the new key
// as its one result, with the insert's terminator. The batch runs through
// sp_executesql, so that its SET NOCOUNT ON, which keeps the insert's row
// count from coming before the key, ends with it and never changes the
// session's later statements.
inline std::wstring OutputKeyBatch(const SqlText& insert)
{
    return L"EXEC sp_executesql N" +
        QuoteSqlLiteral(std::wstring(L"SET NOCOUNT ON; DECLARE @QxNewKey TABLE (k INT); ")
                            .append(insert.Text())
                            .append(L"; SELECT k FROM @QxNewKey")) +
        std::wstring(insert.Terminator());
}

// DB2: the identity value of this session's last insert.
inline constexpr std::wstring_view Db2IdentityQuery = L"SELECT IDENTITY_VAL_LOCAL() FROM SYSIBM.SYSDUMMY1";

// DB2: the opening of a query around an INSERT that yields the keys of the
// rows it added: "SELECT key FROM NEW TABLE (" + insert + ")". Unlike
// IDENTITY_VAL_LOCAL it also answers for an INSERT ... SELECT, and with no
// row when that added none. NEW TABLE, not FINAL TABLE, which DB2 refuses
// on a table whose AFTER trigger changes it; the key is the same in both.
inline std::wstring Db2InsertedKeyQueryOpening(std::wstring_view keyColumn)
{
    return std::wstring(L"SELECT ").append(keyColumn).append(L" FROM NEW TABLE (");
}

// Oracle: the key column's value in the INSERT, and the query of the value
// this session drew last. Sequence names stand without table-name prefix.
inline std::wstring SequenceNextValue(std::wstring_view sequence)
{
    return std::wstring(sequence).append(L".nextval");
}
inline std::wstring SequenceCurrentValueQuery(std::wstring_view sequence)
{
    return std::wstring(L"SELECT ").append(sequence).append(L".currval FROM dual");
}

// Teradata: the complete statement with the request modifier in front that
// locks its repository table (named without prefix) for write until the
// transaction ends.
inline std::wstring WriteLocked(std::wstring_view table, const SqlText& statement)
{
    return std::wstring(L"LOCKING TABLE ")
        .append(statement.TablePrefix())
        .append(table)
        .append(L" FOR WRITE ")
        .append(statement.Finish());
}

}  // namespace Quorix::Dao
