#pragma once
// Projects placed in groups (qx_pro_gro_map): each row pairs a group key with
// a project key. Descriptions compare case-blind.

#include <cstdint>
#include <string>
#include <vector>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_PRO_GRO_MAP_COLUMNS(COLUMN)                                                                                 \
    COLUMN(Integer, pgm_group_key)                                                                                     \
    COLUMN(Integer, pgm_project_key)

struct ProGroMapTableRow {
    QX_DAO_ROW(ProGroMapTableRow, QX_PRO_GRO_MAP_COLUMNS)
};

class IProGroMapTable {
public:
    virtual ~IProGroMapTable() = default;
    virtual void Insert(int32_t groupKey, int32_t projectKey) = 0;
    virtual RowSet<ProGroMapTableRow> ListAll() = 0;
    virtual RowSet<ProGroMapTableRow> GetByGroupAndProject(int32_t groupKey, int32_t projectKey) = 0;
    virtual RowSet<ProGroMapTableRow> GetByGroupAndProjectDescription(int32_t groupKey,
                                                                      const std::wstring& projectDescription) = 0;
    virtual RowSet<ProGroMapTableRow> GetByDescriptions(const std::wstring& groupDescription,
                                                        const std::wstring& projectDescription) = 0;
    // Removes every pair of each project a row names and then every pair of
    // each group a row names; a key of 0 names nothing, a NULL key throws
    // "Can't access null object" in the pass that reads it.
    virtual void DeleteByProjectsAndGroups(const std::vector<ProGroMapTableRow>& rows) = 0;
};

class ProGroMapTable : public NameBoundTable<IProGroMapTable> {
public:
    using NameBoundTable::NameBoundTable;

    void Insert(int32_t groupKey, int32_t projectKey) override;
    RowSet<ProGroMapTableRow> ListAll() override;
    RowSet<ProGroMapTableRow> GetByGroupAndProject(int32_t groupKey, int32_t projectKey) override;
    RowSet<ProGroMapTableRow> GetByGroupAndProjectDescription(int32_t groupKey,
                                                              const std::wstring& projectDescription) override;
    RowSet<ProGroMapTableRow> GetByDescriptions(const std::wstring& groupDescription,
                                                const std::wstring& projectDescription) override;
    void DeleteByProjectsAndGroups(const std::vector<ProGroMapTableRow>& rows) override;

private:
    // Deletes the pairs whose column holds one of the rows' non-zero keys.
    void DeleteByKeys(const std::vector<ProGroMapTableRow>& rows, IntegerColumn ProGroMapTableRow::*key,
                      std::wstring_view column);
};

}  // namespace Quorix::Dao
