#pragma once
// An overview of source mappings: each with its parent object, the parent's
// target, and the update and build routines of the mapping (a procedure or a
// script) with the templates they came from and whether each was modified.

#include <cstdint>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// up/us: the update routine as procedure and as script, upt/ust their
// template; bp/bs, bpt/bst the same for the build routine. A half whose
// table has no row for the routine's key is NULL. The modified flags are 'Y'
// for a procedure updated at or after its creation, for a script updated
// after it, 'N' when never updated or missing.
#define QX_SOURCE_MAPPING_LIST_COLUMNS(COLUMN)                                                                         \
    COLUMN(Integer, smt_parent_obj_key)                                                                                \
    COLUMN(Text, oo_name, 64)                                                                                          \
    COLUMN(Integer, oo_type_key)                                                                                       \
    COLUMN(Integer, smt_source_mapping_key)                                                                            \
    COLUMN(Text, smt_table_name, 64)                                                                                   \
    COLUMN(Integer, oo_target_key)                                                                                     \
    COLUMN(Text, dt_name, 64)                                                                                          \
    COLUMN(Integer, smt_update_key)                                                                                    \
    COLUMN(TextAs, up_ph_name, L"up.ph_name", 64)                                                                      \
    COLUMN(TextAs, upt_th_name, L"upt.th_name", 64)                                                                    \
    COLUMN(TextAs, up_modified,                                                                                        \
           L"(CASE WHEN up.ph_updated IS NULL THEN 'N' WHEN up.ph_created <= up.ph_updated THEN 'Y' ELSE 'N' END) "    \
           L"up_modified",                                                                                             \
           1)                                                                                                          \
    COLUMN(TextAs, us_sh_name, L"us.sh_name", 64)                                                                      \
    COLUMN(TextAs, ust_th_name, L"ust.th_name", 64)                                                                    \
    COLUMN(TextAs, us_modified,                                                                                        \
           L"(CASE WHEN us.sh_updated IS NULL THEN 'N' WHEN us.sh_created < us.sh_updated THEN 'Y' ELSE 'N' END) "     \
           L"us_modified",                                                                                             \
           1)                                                                                                          \
    COLUMN(Integer, smt_build_key)                                                                                     \
    COLUMN(TextAs, bp_ph_name, L"bp.ph_name", 64)                                                                      \
    COLUMN(TextAs, bpt_th_name, L"bpt.th_name", 64)                                                                    \
    COLUMN(TextAs, bp_modified,                                                                                        \
           L"(CASE WHEN bp.ph_updated IS NULL THEN 'N' WHEN bp.ph_created <= bp.ph_updated THEN 'Y' ELSE 'N' END) "    \
           L"bp_modified",                                                                                             \
           1)                                                                                                          \
    COLUMN(TextAs, bs_sh_name, L"bs.sh_name", 64)                                                                      \
    COLUMN(TextAs, bst_th_name, L"bst.th_name", 64)                                                                    \
    COLUMN(TextAs, bs_modified,                                                                                        \
           L"(CASE WHEN bs.sh_updated IS NULL THEN 'N' WHEN bs.sh_created < bs.sh_updated THEN 'Y' ELSE 'N' END) "     \
           L"bs_modified",                                                                                             \
           1)

struct SourceMappingListJoinRow {
    QX_DAO_ROW(SourceMappingListJoinRow, QX_SOURCE_MAPPING_LIST_COLUMNS)
};

class ISourceMappingListJoin {
public:
    virtual ~ISourceMappingListJoin() = default;
    // Ordered by object type and table name. An object type key other than 0
    // narrows to that type; project and group keys above 0 to objects mapped
    // to that project, or to a project of that group.
    virtual RowSet<SourceMappingListJoinRow> ListSourceMappings(int32_t objectTypeKey, int32_t groupKey,
                                                                int32_t projectKey) = 0;
};

class SourceMappingListJoin : public RepositoryBoundTable<ISourceMappingListJoin> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<SourceMappingListJoinRow> ListSourceMappings(int32_t objectTypeKey, int32_t groupKey,
                                                        int32_t projectKey) override;
};

}  // namespace Quorix::Dao
