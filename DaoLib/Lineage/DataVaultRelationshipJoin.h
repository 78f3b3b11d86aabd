#pragma once
// Among the objects of one type, those with a normal-table column of a given
// name and key type whose artificial-key indicator is, or is not, "Y".

#include <cstdint>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_DATA_VAULT_RELATIONSHIP_COLUMNS(COLUMN)                                                                     \
    COLUMN(Integer, oo_obj_key)                                                                                        \
    COLUMN(Text, oo_name, 64)                                                                                          \
    COLUMN(Integer, nc_col_key)

struct DataVaultRelationshipJoinRow {
    QX_DAO_ROW(DataVaultRelationshipJoinRow, QX_DATA_VAULT_RELATIONSHIP_COLUMNS)
};

// Which artificial-key indicators a search takes: 0 "Y" only, 1 any other
// (NULL counting as "N").
using ArtificialKeySelector = int32_t;

class IDataVaultRelationshipJoin {
public:
    virtual ~IDataVaultRelationshipJoin() = default;
    // The name compares exactly. A selector other than 0 or 1 throws
    // std::invalid_argument before any statement is built.
    virtual RowSet<DataVaultRelationshipJoinRow> GetObjectsWithKeyColumn(int32_t typeKey, const std::wstring& colName,
                                                                         wchar_t keyType,
                                                                         ArtificialKeySelector selector) = 0;
};

class DataVaultRelationshipJoin : public RepositoryBoundTable<IDataVaultRelationshipJoin> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<DataVaultRelationshipJoinRow> GetObjectsWithKeyColumn(int32_t typeKey, const std::wstring& colName,
                                                                 wchar_t keyType,
                                                                 ArtificialKeySelector selector) override;
};

}  // namespace Quorix::Dao
