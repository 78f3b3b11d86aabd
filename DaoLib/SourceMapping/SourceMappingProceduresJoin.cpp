/*
 * Lists the source mappings of a parent object with the type and name of their build and update
 * procedures, in one query that joins qx_obj_object twice.
 */
#include "DaoLib/SourceMapping/SourceMappingProceduresJoin.h"

namespace Quorix::Dao {

ColumnDescriptors SourceMappingProceduresJoinRow::GetColumnDescriptors(SourceMappingProceduresJoinRow& row)
{
    // Both joins bring in the same oo_ columns, so these names need the aliases obj_build and
    // obj_update, which must match those in the FROM clause of ListProcedures.
    return {
        {L"smt_source_mapping_key", &row.smt_source_mapping_key, 1, 0},
        {L"smt_build_key", &row.smt_build_key, 1, 0},
        {L"obj_build.oo_type_key", &row.obj_build_oo_type_key, 1, 0},
        {L"obj_build.oo_name", &row.obj_build_oo_name, 64, 0},
        {L"smt_update_key", &row.smt_update_key, 1, 0},
        {L"obj_update.oo_type_key", &row.obj_update_oo_type_key, 1, 0},
        {L"obj_update.oo_name", &row.obj_update_oo_name, 64, 0},
    };
}

RowSet<SourceMappingProceduresJoinRow> SourceMappingProceduresJoin::ListProcedures(int32_t parentObjectKey)
{
    // The outer joins keep a mapping whose build or update key matches no object; its type and
    // name for that procedure are then null.
    return SelectRows<SourceMappingProceduresJoinRow>(
        Sql() << L"SELECT " << SelectColumnList<SourceMappingProceduresJoinRow>() << L"\nFROM "
              << Table(L"qx_source_mapping_tab\nLEFT OUTER JOIN ")
              << Table(L"qx_obj_object obj_build ON obj_build.oo_obj_key = smt_build_key\nLEFT OUTER JOIN ")
              << Table(L"qx_obj_object obj_update ON obj_update.oo_obj_key = smt_update_key")
              << L"\nWHERE smt_parent_obj_key = " << parentObjectKey);
}

}  // namespace Quorix::Dao
