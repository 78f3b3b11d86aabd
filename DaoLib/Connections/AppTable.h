#pragma once
// The installed applications (qx_app): identifier, version and name, a
// description, a status text, the time the row was recorded and six
// counters. Only the insert differs between the repository databases, in
// how the new key is made and in the expression of the current time.

#include <cstdint>
#include <string>
#include <string_view>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_APP_COLUMNS(COLUMN)                                                                                         \
    COLUMN(Integer, ap_app_key)                                                                                        \
    COLUMN(Text, ap_identifier, 12)                                                                                    \
    COLUMN(Text, ap_version, 12)                                                                                       \
    COLUMN(Text, ap_name, 256)                                                                                         \
    COLUMN(Text, ap_description, 4000)                                                                                 \
    COLUMN(Text, ap_status, 256)                                                                                       \
    COLUMN(Timestamp, ap_installed)                                                                                    \
    COLUMN(Integer, ap_add_count)                                                                                      \
    COLUMN(Integer, ap_replace_count)                                                                                  \
    COLUMN(Integer, ap_create_count)                                                                                   \
    COLUMN(Integer, ap_alter_count)                                                                                    \
    COLUMN(Integer, ap_compile_count)                                                                                  \
    COLUMN(Integer, ap_user_key)                                                                                       \
    COLUMN(Integer, ap_delete_count)

struct AppTableRow {
    QX_DAO_ROW(AppTableRow, QX_APP_COLUMNS)
};

class IAppTable {
public:
    virtual ~IAppTable() = default;
    // Records the application as installed now; the counters and the user
    // key keep the table's defaults. Returns the new key, -1 when it cannot
    // be had.
    virtual int32_t Insert(const std::wstring& identifier, const std::wstring& version, const std::wstring& name,
                           const std::wstring& description, const std::wstring& status) = 0;
    virtual RowSet<AppTableRow> GetByKey(int32_t key) = 0;
    // Writes the status and all six counters; false when no row has the key.
    virtual bool UpdateStatus(int32_t key, const std::wstring& status, int32_t addCount, int32_t replaceCount,
                              int32_t createCount, int32_t alterCount, int32_t compileCount, int32_t deleteCount) = 0;
};

class AppTable : public RepositoryBoundTable<IAppTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<AppTableRow> GetByKey(int32_t key) override;
    bool UpdateStatus(int32_t key, const std::wstring& status, int32_t addCount, int32_t replaceCount,
                      int32_t createCount, int32_t alterCount, int32_t compileCount, int32_t deleteCount) override;

protected:
    // The INSERT with the installation time currentTime: the key column
    // written with keyValue, or left out when keyValue is empty; output
    // stands between column list and VALUES.
    SqlText InsertApplication(std::wstring_view keyValue, const std::wstring& identifier, const std::wstring& version,
                              const std::wstring& name, const std::wstring& description, const std::wstring& status,
                              std::wstring_view currentTime, std::wstring_view output = {}) const;
};

// DB2 makes the key as an identity value and is asked for this session's.
class AppTableDb2 : public AppTable {
public:
    using AppTable::AppTable;
    int32_t Insert(const std::wstring& identifier, const std::wstring& version, const std::wstring& name,
                   const std::wstring& description, const std::wstring& status) override;
};

// SQL Server makes the key as an identity value and returns it from the
// insert itself.
class AppTableSqlServer : public AppTable {
public:
    using AppTable::AppTable;
    int32_t Insert(const std::wstring& identifier, const std::wstring& version, const std::wstring& name,
                   const std::wstring& description, const std::wstring& status) override;
};

// Oracle and Teradata take the largest key plus one (1 on an empty table),
// in a transaction that is run again when another session took the key.
class AppTableOracle : public AppTable {
public:
    using AppTable::AppTable;
    int32_t Insert(const std::wstring& identifier, const std::wstring& version, const std::wstring& name,
                   const std::wstring& description, const std::wstring& status) override;
};

class AppTableTeradata : public AppTable {
public:
    using AppTable::AppTable;
    int32_t Insert(const std::wstring& identifier, const std::wstring& version, const std::wstring& name,
                   const std::wstring& description, const std::wstring& status) override;
};

}  // namespace Quorix::Dao
