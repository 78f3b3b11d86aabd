/*
 * Runs a single join that lists the column rows of the mappings matching a name; the outer join
 * keeps a row whose source table matches no object, which an inner join would drop.
 */
#include "DaoLib/SourceMapping/SourceMappingSourceCol.h"

namespace Quorix::Dao {

RowSet<SourceMappingSourceColRow> SourceMappingSourceCol::GetBySourceMappingName(const std::wstring& name)
{
    return SelectRows<SourceMappingSourceColRow>(
        Sql() << L"SELECT " << SelectColumnList<SourceMappingSourceColRow>() << L"\nFROM "
              << Table(L"qx_source_mapping_tab\nJOIN ")
              << Table(L"qx_source_mapping_col ON smt_source_mapping_key = smc_source_mapping_key\nLEFT OUTER JOIN ")
              << Table(L"qx_obj_object ON oo_name = smc_src_table\nWHERE ") << UpperEquals(L"smt_table_name", name));
}

}  // namespace Quorix::Dao
