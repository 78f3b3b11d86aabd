#pragma once
// The product's API audit log (qx_ziv_api_audit_log): one entry per named
// operation with its times, result and row counts; a child entry names its
// parent's key. Entries are written and read, never changed. The inserts
// differ by database in how the key is made and how times are written.

#include <cstdint>
#include <optional>
#include <string>

#include "DaoLib/DialectVariant.h"
#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"
#include "rdbms/OdbcTypes.h"

namespace Quorix::Dao {

#define QX_ZIV_API_AUDIT_LOG_COLUMNS(COLUMN)                                                                           \
    COLUMN(Integer, zaal_key)                                                                                          \
    COLUMN(Integer, zaal_parent_key)                                                                                   \
    COLUMN(Text, zaal_name, 100)                                                                                       \
    COLUMN(Text, zaal_description, 4000)                                                                               \
    COLUMN(Timestamp, zaal_time_started)                                                                               \
    COLUMN(Timestamp, zaal_time_finished)                                                                              \
    COLUMN(Integer, zaal_result_code)                                                                                  \
    COLUMN(Text, zaal_result_message, 4000)                                                                            \
    COLUMN(Integer, zaal_num_inserted)                                                                                 \
    COLUMN(Integer, zaal_num_updated)                                                                                  \
    COLUMN(Integer, zaal_num_deleted)

struct ZivCliAuditLogTableRow {
    QX_DAO_ROW(ZivCliAuditLogTableRow, QX_ZIV_API_AUDIT_LOG_COLUMNS)
};

class IZivCliAuditLogTable {
public:
    virtual ~IZivCliAuditLogTable() = default;
    // The new entry's key is not read back.
    virtual void InsertChild(int32_t parentKey, const std::wstring& name, const std::wstring& description,
                             const Rdbms::TIMESTAMP_STRUCT& started, const Rdbms::TIMESTAMP_STRUCT& finished,
                             int32_t resultCode, const std::wstring& resultMessage, int32_t inserted, int32_t updated,
                             int32_t deleted) = 0;
    // A root entry: no parent key.
    virtual void Insert(const std::wstring& name, const std::wstring& description,
                        const Rdbms::TIMESTAMP_STRUCT& started, const Rdbms::TIMESTAMP_STRUCT& finished,
                        int32_t resultCode, const std::wstring& resultMessage, int32_t inserted, int32_t updated,
                        int32_t deleted) = 0;
    virtual RowSet<ZivCliAuditLogTableRow> List() = 0;
    virtual RowSet<ZivCliAuditLogTableRow> GetByKey(int32_t key) = 0;
    // The children of an entry.
    virtual RowSet<ZivCliAuditLogTableRow> GetByParentKey(int32_t parentKey) = 0;
    // Case-blind.
    virtual RowSet<ZivCliAuditLogTableRow> GetByName(const std::wstring& name) = 0;
};

class ZivCliAuditLogTable : public RepositoryBoundTable<IZivCliAuditLogTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    void InsertChild(int32_t parentKey, const std::wstring& name, const std::wstring& description,
                     const Rdbms::TIMESTAMP_STRUCT& started, const Rdbms::TIMESTAMP_STRUCT& finished,
                     int32_t resultCode, const std::wstring& resultMessage, int32_t inserted, int32_t updated,
                     int32_t deleted) override;
    void Insert(const std::wstring& name, const std::wstring& description, const Rdbms::TIMESTAMP_STRUCT& started,
                const Rdbms::TIMESTAMP_STRUCT& finished, int32_t resultCode, const std::wstring& resultMessage,
                int32_t inserted, int32_t updated, int32_t deleted) override;
    RowSet<ZivCliAuditLogTableRow> List() override;
    RowSet<ZivCliAuditLogTableRow> GetByKey(int32_t key) override;
    RowSet<ZivCliAuditLogTableRow> GetByParentKey(int32_t parentKey) override;
    RowSet<ZivCliAuditLogTableRow> GetByName(const std::wstring& name) override;

protected:
    // The key column's value in an insert; empty when the database makes the
    // key with the column left out.
    virtual std::wstring NewKeyValue() const = 0;
    // The idioms of the repository's database; start and finish times are
    // written in its form.
    virtual const SqlDialect& Dialect() const = 0;

private:
    void InsertEntry(const std::optional<int32_t>& parentKey, const std::wstring& name, const std::wstring& description,
                     const Rdbms::TIMESTAMP_STRUCT& started, const Rdbms::TIMESTAMP_STRUCT& finished,
                     int32_t resultCode, const std::wstring& resultMessage, int32_t inserted, int32_t updated,
                     int32_t deleted);
};

// Identity key.
class ZivCliAuditLogTableDb2 : public DialectVariant<ZivCliAuditLogTable, &SqlDialect::Db2> {
public:
    using DialectVariant::DialectVariant;

protected:
    std::wstring NewKeyValue() const override { return {}; }
};

// Identity key.
class ZivCliAuditLogTableSqlServer : public DialectVariant<ZivCliAuditLogTable, &SqlDialect::SqlServer> {
public:
    using DialectVariant::DialectVariant;

protected:
    std::wstring NewKeyValue() const override { return {}; }
};

// The key is made when NULL is given.
class ZivCliAuditLogTableTeradata : public DialectVariant<ZivCliAuditLogTable, &SqlDialect::Teradata> {
public:
    using DialectVariant::DialectVariant;

protected:
    std::wstring NewKeyValue() const override { return L"NULL"; }
};

// The key from the table's sequence, named without the table-name prefix.
class ZivCliAuditLogTableOracle : public DialectVariant<ZivCliAuditLogTable, &SqlDialect::Oracle> {
public:
    using DialectVariant::DialectVariant;

protected:
    std::wstring NewKeyValue() const override;
};

}  // namespace Quorix::Dao
