#pragma once
// The projects of the repository (qx_obj_project): key, description and
// active flag. The caller gives a new project its key. The databases differ
// in their clock and in how an orphan project's description is compared.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/SqlDialect.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_OBJ_PROJECT_COLUMNS(COLUMN)                                                                                 \
    COLUMN(Integer, op_project_key)                                                                                    \
    COLUMN(Text, op_description, 64)                                                                                   \
    COLUMN(Text, op_active, 1)

struct ObjProjectTableRow {
    QX_DAO_ROW(ObjProjectTableRow, QX_OBJ_PROJECT_COLUMNS)
};

class IObjProjectTable {
public:
    virtual ~IObjProjectTable() = default;
    virtual void Insert(int32_t key, const std::wstring& description, bool active) = 0;
    // By key in that order, or by description when no order is given.
    virtual RowSet<ObjProjectTableRow> ListAll(std::optional<SortOrder> order) = 0;
    // The description compares exactly.
    virtual RowSet<ObjProjectTableRow> GetByDescription(const std::wstring& description) = 0;
    // The active projects of that description (case-blind, surrounding blanks
    // aside) that no group holds.
    virtual RowSet<ObjProjectTableRow> GetOrphanByDescription(const std::wstring& description) = 0;
    // Sets the projects of the rows active (op_active Y in any case) or not,
    // by key.
    virtual void UpdateActiveFlags(const std::vector<ObjProjectTableRow>& rows) = 0;
    virtual void DeleteProjects(const std::vector<ObjProjectTableRow>& rows) = 0;
};

class ObjProjectTable : public NameBoundTable<IObjProjectTable> {
public:
    using NameBoundTable::NameBoundTable;

    void Insert(int32_t key, const std::wstring& description, bool active) override;
    RowSet<ObjProjectTableRow> ListAll(std::optional<SortOrder> order) override;
    RowSet<ObjProjectTableRow> GetByDescription(const std::wstring& description) override;
    RowSet<ObjProjectTableRow> GetOrphanByDescription(const std::wstring& description) override;
    void UpdateActiveFlags(const std::vector<ObjProjectTableRow>& rows) override;
    void DeleteProjects(const std::vector<ObjProjectTableRow>& rows) override;

protected:
    // The database's current time.
    virtual std::wstring_view Now() const = 0;
    // The active projects in no group whose description matches.
    RowSet<ObjProjectTableRow> SelectOrphans(const std::wstring& descriptionMatches);

private:
    RowSet<ObjProjectTableRow> Select(const std::wstring& rest);
    void SetActive(const std::vector<int32_t>& keys, std::wstring_view flag);
};

class ObjProjectTableSqlServer : public ObjProjectTable {
public:
    using ObjProjectTable::ObjProjectTable;

protected:
    std::wstring_view Now() const override { return SqlDialect::SqlServer().CurrentTimestamp(); }
};

class ObjProjectTableDb2 : public ObjProjectTable {
public:
    using ObjProjectTable::ObjProjectTable;

protected:
    std::wstring_view Now() const override { return SqlDialect::Db2().CurrentTimestamp(); }
};

class ObjProjectTableOracle : public ObjProjectTable {
public:
    using ObjProjectTable::ObjProjectTable;

protected:
    std::wstring_view Now() const override { return SqlDialect::Oracle().CurrentTimestamp(); }
};

// Teradata trims the stored description on both sides and not the given one.
class ObjProjectTableTeradata : public ObjProjectTable {
public:
    using ObjProjectTable::ObjProjectTable;
    RowSet<ObjProjectTableRow> GetOrphanByDescription(const std::wstring& description) override;

protected:
    std::wstring_view Now() const override { return SqlDialect::Teradata().CurrentTimestamp(); }
};

}  // namespace Quorix::Dao
