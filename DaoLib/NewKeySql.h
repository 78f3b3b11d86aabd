#pragma once
// The pieces by which an INSERT learns the key the database gave the new
// row. Each form answers for this session's own insert only: a concurrent
// insert by another session can never be read back instead.

#include <string>
#include <string_view>

namespace Quorix::Dao {

// SQL Server: the clause between an INSERT's column list and its VALUES that
// returns the new identity value as the statement's one-row result.
inline std::wstring OutputInsertedKey(std::wstring_view keyColumn)
{
    return std::wstring(L"OUTPUT INSERTED.").append(keyColumn).append(L" ");
}

// DB2: the identity value of this session's last insert.
inline constexpr std::wstring_view Db2IdentityQuery = L"SELECT IDENTITY_VAL_LOCAL() FROM SYSIBM.SYSDUMMY1";

// DB2: the opening of a query around an INSERT that yields the keys of the
// rows it added: "SELECT key FROM FINAL TABLE (" + insert + ")". Unlike
// IDENTITY_VAL_LOCAL it also answers for an INSERT ... SELECT, and with no
// row when that added none.
inline std::wstring Db2InsertedKeyQueryOpening(std::wstring_view keyColumn)
{
    return std::wstring(L"SELECT ").append(keyColumn).append(L" FROM FINAL TABLE (");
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

}  // namespace Quorix::Dao
