/*
 * Writes login rows and reads them back. InsertLogin builds one INSERT text for the three
 * databases; each Insert override decides what stands for the key and passes the text to a helper
 * that yields the new key. The login time is copied from qx_user_adm inside the statement, so an
 * update of the user's last login has to come before Insert, or the row takes the earlier time.
 */
#include "DaoLib/UsersAndTargets/UserLoginTable.h"

#include "DaoLib/NewKeySql.h"

namespace Quorix::Dao {
namespace {

constexpr std::wstring_view kSequence = L"qx_user_login_seq";

}  // namespace

SqlText UserLoginTable::InsertLogin(int32_t userKey, const std::wstring& databaseUser, const std::wstring& osUser,
                                    const std::wstring& hostName, const std::wstring& macAddress,
                                    std::wstring_view keyValue, std::wstring_view output) const
{
    SqlText sql = Sql();
    sql << L"INSERT INTO " << Table(L"qx_user_login ") << L"(" << (keyValue.empty() ? L"" : L"ul_login_key, ")
        << L"ul_user_key, ul_login_ts, ul_db_user, ul_os_user, ul_host_name, ul_mac_address) " << output << L"VALUES (";
    // Must test the same condition as the column list above, so that names and values stay paired:
    // for user 7, a keyValue of NULL gives VALUES (NULL, 7, ... and an empty one gives VALUES (7,
    // ... The value goes in unquoted, as SQL.
    if (!keyValue.empty())
        sql << keyValue << L", ";
    sql << userKey << L", (SELECT ua_last_login FROM " << Table(L"qx_user_adm ") << L"WHERE ua_user_key = " << userKey
        << L"), " << Quoted(databaseUser) << L", " << Quoted(osUser) << L", " << Quoted(hostName) << L", "
        << Quoted(macAddress) << L")";
    return sql;
}

RowSet<UserLoginTableRow> UserLoginTable::List()
{
    return SelectRows<UserLoginTableRow>(Sql() << L"SELECT " << SelectColumnList<UserLoginTableRow>() << L" FROM "
                                               << Table(L"qx_user_login"));
}

int32_t UserLoginTableSqlServer::Insert(int32_t userKey, const std::wstring& databaseUser, const std::wstring& osUser,
                                        const std::wstring& hostName, const std::wstring& macAddress)
{
    return InsertOutputtingKey(
        InsertLogin(userKey, databaseUser, osUser, hostName, macAddress, {}, OutputInsertedKey(L"ul_login_key")));
}

int32_t UserLoginTableOracle::Insert(int32_t userKey, const std::wstring& databaseUser, const std::wstring& osUser,
                                     const std::wstring& hostName, const std::wstring& macAddress)
{
    // The insert has to run first: Oracle knows a sequence's current value in a session only after
    // that session has drawn a value from it.
    return InsertThenSelectKey(
        InsertLogin(userKey, databaseUser, osUser, hostName, macAddress, SequenceNextValue(kSequence)),
        Sql() << SequenceCurrentValueQuery(kSequence));
}

int32_t UserLoginTableTeradata::Insert(int32_t userKey, const std::wstring& databaseUser, const std::wstring& osUser,
                                       const std::wstring& hostName, const std::wstring& macAddress)
{
    // The login time is not among the compared columns, because the insert fetches it itself and
    // it is not known here.
    return InsertFindingNewKey(
        L"qx_user_login", InsertLogin(userKey, databaseUser, osUser, hostName, macAddress, L"NULL"),
        Sql() << L"SELECT ul_login_key FROM " << Table(L"qx_user_login ") << L"WHERE ul_user_key = " << userKey
              << L" AND ul_db_user = " << Quoted(databaseUser) << L" AND ul_os_user = " << Quoted(osUser)
              << L" AND ul_host_name = " << Quoted(hostName) << L" AND ul_mac_address = " << Quoted(macAddress));
}

}  // namespace Quorix::Dao
