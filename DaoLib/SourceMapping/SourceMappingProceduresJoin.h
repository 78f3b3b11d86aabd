#pragma once
// The source mappings of a parent object with the build and update
// procedure objects each names (NULL where a key names no object). The same
// on every database.

#include <cstdint>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

struct SourceMappingProceduresJoinRow {
    IntegerColumn smt_source_mapping_key;
    IntegerColumn smt_build_key;
    IntegerColumn obj_build_oo_type_key;
    TextColumn obj_build_oo_name;
    IntegerColumn smt_update_key;
    IntegerColumn obj_update_oo_type_key;
    TextColumn obj_update_oo_name;

    // The procedure objects' columns carry the aliases of the two joins.
    static ColumnDescriptors GetColumnDescriptors(SourceMappingProceduresJoinRow& row);
};

class ISourceMappingProceduresJoin {
public:
    virtual ~ISourceMappingProceduresJoin() = default;
    virtual RowSet<SourceMappingProceduresJoinRow> ListProcedures(int32_t parentObjectKey) = 0;
};

class SourceMappingProceduresJoin : public NameBoundTable<ISourceMappingProceduresJoin> {
public:
    using NameBoundTable::NameBoundTable;

    RowSet<SourceMappingProceduresJoinRow> ListProcedures(int32_t parentObjectKey) override;
};

}  // namespace Quorix::Dao
