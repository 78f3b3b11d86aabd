#pragma once
// The users of the tool (qx_user_adm): key, name, initials, settings,
// version and the time of the last login. Names are compared case-blind.
// The insert differs by repository database in how the new key is made and
// read back, the update in how the last-login time is written.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "DaoLib/DialectVariant.h"
#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"
#include "rdbms/OdbcTypes.h"

namespace Quorix::Dao {

#define QX_USER_ADM_COLUMNS(COLUMN)                                                                                    \
    COLUMN(Integer, ua_user_key)                                                                                       \
    COLUMN(Text, ua_name, 64)                                                                                          \
    COLUMN(Text, ua_initials, 4)                                                                                       \
    COLUMN(Text, ua_settings, 256)                                                                                     \
    COLUMN(Text, ua_version, 64)                                                                                       \
    COLUMN(Timestamp, ua_last_login)

struct UserAdmTableRow {
    QX_DAO_ROW(UserAdmTableRow, QX_USER_ADM_COLUMNS)
};

class IUserAdmTable {
public:
    virtual ~IUserAdmTable() = default;
    // Adds a user whose last login is the database's current time; returns
    // the new key, -1 when it cannot be read back.
    virtual int32_t Insert(const std::wstring& name, const std::wstring& initials, const std::wstring& version) = 0;
    virtual RowSet<UserAdmTableRow> GetByKey(int32_t userKey) = 0;
    virtual RowSet<UserAdmTableRow> GetByName(const std::wstring& name) = 0;
    // Key and name of each listed user, in the database's order; a NULL name
    // is an empty text. An empty list asks nothing.
    virtual std::vector<std::pair<int32_t, std::wstring>> GetNamesByKeys(const std::vector<int32_t>& userKeys) = 0;
    // Rewrites initials, version and last login of every user of the name;
    // false when no user has it.
    virtual bool UpdateByName(const std::wstring& name, const std::wstring& initials, const std::wstring& version,
                              const Rdbms::TIMESTAMP_STRUCT& lastLogin) = 0;
};

class UserAdmTable : public NameBoundTable<IUserAdmTable> {
public:
    using NameBoundTable::NameBoundTable;

    RowSet<UserAdmTableRow> GetByKey(int32_t userKey) override;
    RowSet<UserAdmTableRow> GetByName(const std::wstring& name) override;
    std::vector<std::pair<int32_t, std::wstring>> GetNamesByKeys(const std::vector<int32_t>& userKeys) override;
    bool UpdateByName(const std::wstring& name, const std::wstring& initials, const std::wstring& version,
                      const Rdbms::TIMESTAMP_STRUCT& lastLogin) override;

protected:
    // The INSERT: the key column written with keyValue, or left out when it
    // is empty; output stands between column list and VALUES; now is the
    // database's current time.
    SqlText InsertUser(const std::wstring& name, const std::wstring& initials, const std::wstring& version,
                       std::wstring_view keyValue, std::wstring_view output, std::wstring_view now) const;
    // The idioms of the repository's database; the last-login time is
    // written in its form.
    virtual const SqlDialect& Dialect() const = 0;
};

// SQL Server returns the identity value from the insert itself.
class UserAdmTableSqlServer : public DialectVariant<UserAdmTable, &SqlDialect::SqlServer> {
public:
    using DialectVariant::DialectVariant;
    int32_t Insert(const std::wstring& name, const std::wstring& initials, const std::wstring& version) override;
};

// DB2 asks for this session's identity value.
class UserAdmTableDb2 : public DialectVariant<UserAdmTable, &SqlDialect::Db2> {
public:
    using DialectVariant::DialectVariant;
    int32_t Insert(const std::wstring& name, const std::wstring& initials, const std::wstring& version) override;
};

// Oracle draws the key from qx_user_adm_seq and reads back this session's
// value.
class UserAdmTableOracle : public DialectVariant<UserAdmTable, &SqlDialect::Oracle> {
public:
    using DialectVariant::DialectVariant;
    int32_t Insert(const std::wstring& name, const std::wstring& initials, const std::wstring& version) override;
};

// Teradata makes the key when given NULL and has no session-bound read-back:
// the new user is found again by name and initials, case-blind, the first
// row fetched.
class UserAdmTableTeradata : public DialectVariant<UserAdmTable, &SqlDialect::Teradata> {
public:
    using DialectVariant::DialectVariant;
    int32_t Insert(const std::wstring& name, const std::wstring& initials, const std::wstring& version) override;
};

}  // namespace Quorix::Dao
