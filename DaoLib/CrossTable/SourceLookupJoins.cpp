/*
 * Answers source questions by choosing the SQL from the object type, as each kind keeps its
 * columns in tables of its own. For a column lookup, each branch writes a SELECT of seven
 * expressions in one agreed order, with constants where the type has no such value, and one shared
 * call at the end reads them all into the same row. The table lookup accepts only the types of
 * HasSourcedColumnTable. Types without a branch throw before a statement is run.
 */
#include "DaoLib/CrossTable/SourceLookupJoins.h"

#include <stdexcept>

#include "DaoLib/CrossTable/ObjectTypeKinds.h"
#include "DaoLib/MetaTableNames.h"
#include "DaoLib/SqlDialect.h"
#include "common/TextConversion.h"

namespace Quorix::Dao {
namespace {

// The two OLAP types are answered before the metadata lookup is asked. Their empty prefix leaves
// labels that begin with the underscore, such as _src_table.
std::wstring ColumnPrefixOf(int32_t objTypeKey)
{
    switch (objTypeKey) {
    case OlapCubeType:
    case OlapDimensionType: return L"";
    default: return GetMetaColTableNameAndColumnPrefix(objTypeKey).second;
    }
}

}  // namespace

// The order here is the order of the seven expressions in every branch of GetByTableAndColumnName.
// Values are matched by position, not by label: the cube statement selects om_source_table for the
// label _src_table. The descriptors point into row, so it must stay in place while they are used.
ColumnDescriptors GetSourceColumnRow::GetColumnDescriptors(GetSourceColumnRow& row, const std::wstring& columnPrefix)
{
    return {
        {columnPrefix + L"_src_table", &row.src_table, 64, 0},
        {columnPrefix + L"_src_column", &row.src_column, 64, 0},
        {columnPrefix + L"_transform_code", &row.transform_code, 4000, 0},
        {columnPrefix + L"_connect_key", &row.connect_key, 1, 0},
        {L"smt_table_name", &row.smt_table_name, 64, 0},
        {L"oo_type_key", &row.oo_type_key, 1, 0},
        {L"lt_type", &row.lt_type, 1, 0},
    };
}

RowSet<GetSourceColumnRow> GetSourceColumnJoin::GetByTableAndColumnName(int32_t objTypeKey,
                                                                        const std::wstring& tableName,
                                                                        const std::wstring& columnName)
{
    SqlText sql = Sql();
    // The branches exclude each other, since 8, 23, 24 and 69 all lie outside the set tested here;
    // their order does not matter.
    if (HasSourcedColumnTable(objTypeKey)) {
        const auto [tt, tp] = GetMetaTabTableNameAndColumnPrefix(objTypeKey);
        const auto [ct, cp] = GetMetaColTableNameAndColumnPrefix(objTypeKey);
        // The outer join keeps a column whose object has no source mapping, with a NULL
        // smt_table_name. An object with three mappings gives the column three times, once for
        // each mapping's table name.
        sql << L"SELECT " << cp << L"_src_table, " << cp << L"_src_column, " << cp
            << L"_transform_code, -1, smt_table_name, oo_type_key, NULL\nFROM " << Table(L"qx_obj_object") << L"\nJOIN "
            << Table(tt) << L" ON oo_obj_key = " << tp << L"_obj_key\nJOIN " << Table(ct) << L" ON " << tp
            << L"_obj_key = " << cp << L"_obj_key\nLEFT OUTER JOIN " << Table(L"qx_source_mapping_tab") << L" ON " << cp
            << L"_obj_key = smt_parent_obj_key\nWHERE " << UpperEquals(tp + L"_table_name", tableName) << L"\n  AND "
            << UpperEquals(cp + L"_col_name", columnName) << L"\nORDER BY " << cp << L"_order";
    } else if (objTypeKey == LoadTableType) {
        // The constants hold the places of smt_table_name and oo_type_key. Oracle reads '' as
        // NULL, so a reader of the row should take both as no value.
        sql << L"SELECT lc_src_table, lc_src_column, lc_transform_code, lt_connect_key, '', -1, lt_type\nFROM "
            << Table(L"qx_load_col\nJOIN ") << Table(L"qx_load_tab\n  ON lt_obj_key = lc_obj_key\nWHERE ")
            << UpperEquals(L"lt_table_name", tableName) << L"\n  AND " << UpperEquals(L"lc_col_name", columnName)
            << L"\nORDER BY lc_order";
    } else if (objTypeKey == SourceMappingType) {
        sql << L"SELECT smc_src_table, smc_src_column, smc_transform_code, -1, '', -1, NULL\nFROM "
            << Table(L"qx_source_mapping_tab\nJOIN ")
            << Table(L"qx_source_mapping_col\n  ON smc_source_mapping_key = smt_source_mapping_key\nWHERE ")
            << UpperEquals(L"smt_table_name", tableName) << L"\n  AND " << UpperEquals(L"smc_src_column", columnName)
            << L"\nORDER BY smt_table_name";
    } else if (objTypeKey == OlapCubeType) {
        // The object name is compared by UpperEquals, but the measure name by the dialect of the
        // repository's type, as is the attribute name in the next branch.
        sql << L"SELECT om_source_table, omm_source_column, '', -1, '', -1, NULL\nFROM " << Table(L"qx_olap_mgp\nJOIN ")
            << Table(L"qx_olap_mgp_mea\n  ON om_obj_key = omm_obj_key\nJOIN ")
            << Table(L"qx_obj_object\n  ON om_obj_key = oo_obj_key\nWHERE ") << UpperEquals(L"oo_name", tableName)
            << L"\n  AND "
            << SqlDialect::ForRepositoryType(Repository().GetType()).UpperEqualsName(L"omm_name", columnName)
            << L"\nORDER BY omm_order";
    } else if (objTypeKey == OlapDimensionType) {
        sql << L"SELECT odas_table, odas_column, '', -1, '', -1, NULL\nFROM " << Table(L"qx_olap_dim_att_src\nJOIN ")
            << Table(L"qx_olap_dim_att\n  ON odas_src_key = oda_name_column_key\nJOIN ")
            << Table(L"qx_obj_object\n  ON odas_obj_key = oo_obj_key\nWHERE ") << UpperEquals(L"oo_name", tableName)
            << L"\n  AND "
            << SqlDialect::ForRepositoryType(Repository().GetType()).UpperEqualsName(L"oda_att_name", columnName)
            << L"\nORDER BY odas_order";
    } else {
        // Type 10 with table T and column C ends in: because its type is invalid in this context.
        // (10). Type 40 would be called unknown instead.
        throw std::logic_error(ToUtf8(L"Cannot handle Source Table \"" + tableName + L"\" for Source Column \"" +
                                      columnName + L"\" because its type is " + UnhandledTypeKind(objTypeKey) + L". (" +
                                      std::to_wstring(objTypeKey) + L")"));
    }
    // Only types accepted by a branch above get here, as the last branch throws.
    const std::wstring prefix = ColumnPrefixOf(objTypeKey);
    return SelectRows<GetSourceColumnRow>(
        sql, [&prefix](GetSourceColumnRow& row) { return GetSourceColumnRow::GetColumnDescriptors(row, prefix); });
}

RowSet<GetSourceTableRow> GetSourceTableJoin::GetByObjectKey(int32_t objKey, int32_t objTypeKey)
{
    // The table name in the message is empty because the caller gives only a key. The test must
    // precede the metadata lookup below, which is meant for accepted types only.
    if (!HasSourcedColumnTable(objTypeKey))
        throw std::logic_error(ToUtf8(L"Cannot find Source Table \"\" because given type is " +
                                      UnhandledTypeKind(objTypeKey) + L". (" + std::to_wstring(objTypeKey) + L")"));
    const auto [ct, cp] = GetMetaColTableNameAndColumnPrefix(objTypeKey);
    // Source tables are linked by name, not by key. Of five columns, three naming the same
    // registered table and two without a source, the inner join returns three rows, all for that
    // table.
    return SelectRows<GetSourceTableRow>(Sql() << L"SELECT " << SelectColumnList<GetSourceTableRow>() << L"\nFROM "
                                               << Table(L"qx_obj_object") << L"\nJOIN " << Table(ct)
                                               << L" ON UPPER(oo_name) = UPPER(" << cp << L"_src_table)\nWHERE " << cp
                                               << L"_obj_key = " << objKey);
}

}  // namespace Quorix::Dao
