#pragma once
// The logins of the tool's users (qx_user_login): user, login time, database
// and operating-system user, host name and MAC address. A login's time is
// its user's last login (qx_user_adm) at the moment the row is written. The
// insert differs by repository database in how the new key is made and read
// back; there is none for DB2.

#include <cstdint>
#include <string>
#include <string_view>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_USER_LOGIN_COLUMNS(COLUMN)                                                                                  \
    COLUMN(Integer, ul_login_key)                                                                                      \
    COLUMN(Integer, ul_user_key)                                                                                       \
    COLUMN(Timestamp, ul_login_ts)                                                                                     \
    COLUMN(Text, ul_db_user, 64)                                                                                       \
    COLUMN(Text, ul_os_user, 64)                                                                                       \
    COLUMN(Text, ul_host_name, 64)                                                                                     \
    COLUMN(Text, ul_mac_address, 24)

struct UserLoginTableRow {
    QX_DAO_ROW(UserLoginTableRow, QX_USER_LOGIN_COLUMNS)
};

class IUserLoginTable {
public:
    virtual ~IUserLoginTable() = default;
    // Records a login of the user; returns its new key, -1 when it cannot be
    // read back. A user key without a user gives a login without time.
    virtual int32_t Insert(int32_t userKey, const std::wstring& databaseUser, const std::wstring& osUser,
                           const std::wstring& hostName, const std::wstring& macAddress) = 0;
    // Every login, in the database's order.
    virtual RowSet<UserLoginTableRow> List() = 0;
};

class UserLoginTable : public NameBoundTable<IUserLoginTable> {
public:
    using NameBoundTable::NameBoundTable;

    RowSet<UserLoginTableRow> List() override;

protected:
    // The INSERT: the key column written with keyValue, or left out when it
    // is empty; output stands between column list and VALUES.
    SqlText InsertLogin(int32_t userKey, const std::wstring& databaseUser, const std::wstring& osUser,
                        const std::wstring& hostName, const std::wstring& macAddress, std::wstring_view keyValue,
                        std::wstring_view output = {}) const;
};

// SQL Server returns the identity value from the insert itself.
class UserLoginTableSqlServer : public UserLoginTable {
public:
    using UserLoginTable::UserLoginTable;
    int32_t Insert(int32_t userKey, const std::wstring& databaseUser, const std::wstring& osUser,
                   const std::wstring& hostName, const std::wstring& macAddress) override;
};

// Oracle draws the key from qx_user_login_seq and reads back this session's
// value.
class UserLoginTableOracle : public UserLoginTable {
public:
    using UserLoginTable::UserLoginTable;
    int32_t Insert(int32_t userKey, const std::wstring& databaseUser, const std::wstring& osUser,
                   const std::wstring& hostName, const std::wstring& macAddress) override;
};

// Teradata makes the key when given NULL and has no session-bound read-back:
// logins of one user from one machine write alike rows, so the new login's
// key is the one among the keys of logins with all the values written that
// was not there before the insert, the table locked for write from the
// first of those reads on.
class UserLoginTableTeradata : public UserLoginTable {
public:
    using UserLoginTable::UserLoginTable;
    int32_t Insert(int32_t userKey, const std::wstring& databaseUser, const std::wstring& osUser,
                   const std::wstring& hostName, const std::wstring& macAddress) override;
};

}  // namespace Quorix::Dao
