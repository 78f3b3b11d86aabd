#pragma once
// The hierarchy headers (qx_hie_header): one row per named hierarchy
// defined on an object, with the schema and name of its table. Read only.

#include <cstdint>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_HIE_HEADER_COLUMNS(COLUMN)                                                                                  \
    COLUMN(Integer, hh_hie_key)                                                                                        \
    COLUMN(Integer, hh_obj_key)                                                                                        \
    COLUMN(Text, hh_name, 64)                                                                                          \
    COLUMN(Text, hh_description, 4000)                                                                                 \
    COLUMN(Text, hh_maintained_ind, 1)                                                                                 \
    COLUMN(Text, hh_table_schema, 64)                                                                                  \
    COLUMN(Text, hh_table_name, 64)

struct HieHeaderTableRow {
    QX_DAO_ROW(HieHeaderTableRow, QX_HIE_HEADER_COLUMNS)
};

// Names compare case-blind; rows come in the database's order.
class IHieHeaderTable {
public:
    virtual ~IHieHeaderTable() = default;
    virtual RowSet<HieHeaderTableRow> GetByKey(int32_t hierarchyKey) = 0;
    virtual RowSet<HieHeaderTableRow> GetByObjectKey(int32_t objectKey) = 0;
    virtual RowSet<HieHeaderTableRow> GetByName(const std::wstring& hierarchyName) = 0;
    // The hierarchies of that name on the object of that name; a name that
    // several objects share is the database's error.
    virtual RowSet<HieHeaderTableRow> GetByObjectNameAndHierarchyName(const std::wstring& objectName,
                                                                      const std::wstring& hierarchyName) = 0;
    // The largest hierarchy key in use; 0 when there is no hierarchy.
    virtual int32_t GetMaxHierarchyKey() = 0;
};

class HieHeaderTable : public RepositoryBoundTable<IHieHeaderTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<HieHeaderTableRow> GetByKey(int32_t hierarchyKey) override;
    RowSet<HieHeaderTableRow> GetByObjectKey(int32_t objectKey) override;
    RowSet<HieHeaderTableRow> GetByName(const std::wstring& hierarchyName) override;
    RowSet<HieHeaderTableRow> GetByObjectNameAndHierarchyName(const std::wstring& objectName,
                                                              const std::wstring& hierarchyName) override;
    int32_t GetMaxHierarchyKey() override;

private:
    RowSet<HieHeaderTableRow> Select(const std::wstring& condition);
};

}  // namespace Quorix::Dao
