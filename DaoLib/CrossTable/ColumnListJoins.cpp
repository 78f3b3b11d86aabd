/*
 * Builds SELECT statements whose table and column names depend on the type of the object asked
 * about. For types with their own pair of object table and column table, the names come from
 * GetMetaTabTableNameAndColumnPrefix and GetMetaColTableNameAndColumnPrefix, and the shared
 * obj_key suffix joins the two. The row types here cannot fix their column names in a macro, so
 * each call passes the prefixes to GetColumnDescriptors through a lambda given to SelectRows. The
 * type is checked first, so an unsupported one ends in an empty row set or an exception before
 * SelectRows is reached.
 */
#include "DaoLib/CrossTable/ColumnListJoins.h"

#include "DaoLib/CrossTable/ObjectTypeKinds.h"
#include "DaoLib/MetaTableNames.h"
#include "rdbms/EmptyRowSet.h"
#include "rdbms/ExceptionBase.h"

namespace Quorix::Dao {
namespace {

// The range in the default branch includes both ends: 26 and 32 pass, 25 and 33 do not.
bool HasArtificialKeys(int32_t objectType)
{
    switch (objectType) {
    case 2:
    case 5:
    case 6:
    case 12:
    case 18: return true;
    default: return objectType >= 26 && objectType <= 32;
    }
}

}  // namespace

// The descriptors hold the addresses of the row's fields, so the row must outlive them. The
// sequence takes the table prefix because it belongs to the object, not to a column: prefixes xc
// and xt give xc_col_name, xc_data_type and xt_artificial_seq.
ColumnDescriptors ArtificialKeyJoinRow::GetColumnDescriptors(ArtificialKeyJoinRow& row,
                                                             const std::wstring& columnPrefix,
                                                             const std::wstring& tablePrefix)
{
    return {
        {columnPrefix + L"_col_name", &row.col_name, 64, 0},
        {columnPrefix + L"_data_type", &row.data_type, 256, 0},
        {tablePrefix + L"_artificial_seq", &row.artificial_seq, 4000, 0},
    };
}

RowSet<ArtificialKeyJoinRow> ArtificialKeyJoin::GetByObjectTypeAndKey(int32_t objTypeKey, int32_t objKey)
{
    if (!HasArtificialKeys(objTypeKey))
        return OpenEmptyRowSet<ArtificialKeyJoinRow>();
    const std::pair<std::wstring, std::wstring> table = GetMetaTabTableNameAndColumnPrefix(objTypeKey);
    const std::pair<std::wstring, std::wstring> columns = GetMetaColTableNameAndColumnPrefix(objTypeKey);
    const std::wstring& tt = table.first;
    const std::wstring& tp = table.second;
    const std::wstring& ct = columns.first;
    const std::wstring& cp = columns.second;
    // cp and tp refer into the two pairs above, so those must stay alive for as long as describe
    // is called.
    const auto describe = [&cp, &tp](ArtificialKeyJoinRow& row) {
        return ArtificialKeyJoinRow::GetColumnDescriptors(row, cp, tp);
    };
    // Only lends describe some fields to point at while the select list is written. Taking the
    // list from the same descriptors as the rows keeps names and order in step.
    ArtificialKeyJoinRow scratch;
    return SelectRows<ArtificialKeyJoinRow>(Sql() << L"SELECT " << JoinColumnNames(describe(scratch)) << L"\n  FROM "
                                                  << Table(tt) << L",\n       " << Table(ct) << L"\n WHERE " << tp
                                                  << L"_obj_key = " << objKey << L"\n   AND " << tp << L"_obj_key = "
                                                  << cp << L"_obj_key\n   AND " << cp << L"_artificial_key_ind = 'Y'\n",
                                            describe);
}

ColumnDescriptors GetColumnsRow::GetColumnDescriptors(GetColumnsRow& row, const std::wstring& columnPrefix)
{
    return {{columnPrefix + L"_col_name", &row.col_name, 64, 0}};
}

RowSet<GetColumnsRow> GetColumnsJoin::GetByTableName(int32_t objTypeKey, const std::wstring& tableName)
{
    SqlText sql = Sql();
    std::wstring prefix;
    if (HasSourcedColumnTable(objTypeKey) || objTypeKey == LoadTableType) {
        const auto [tt, tp] = GetMetaTabTableNameAndColumnPrefix(objTypeKey);
        const auto [ct, cp] = GetMetaColTableNameAndColumnPrefix(objTypeKey);
        // cp ends with this block but the descriptors are built after it, so the prefix is copied
        // out.
        prefix = cp;
        sql << L"SELECT " << cp << L"_col_name\nFROM " << Table(ct) << L"\nJOIN " << Table(tt) << L"\n  ON " << cp
            << L"_obj_key = " << tp << L"_obj_key\nWHERE " << UpperEquals(tp + L"_table_name", tableName)
            << L"\nORDER BY " << cp << L"_order";
    } else if (objTypeKey == SourceMappingType) {
        prefix = L"smc";
        sql << L"SELECT smc_src_column\nFROM " << Table(L"qx_source_mapping_col\nJOIN ")
            << Table(L"qx_source_mapping_tab\n  ON smc_source_mapping_key = smt_source_mapping_key\nWHERE ")
            << UpperEquals(L"smt_table_name", tableName) << L"\nORDER BY smt_table_name";
    } else if (objTypeKey == OlapCubeType) {
        // Measures carry only the object key, so the cube's name is matched in qx_obj_object.
        sql << L"SELECT omm_name\nFROM " << Table(L"qx_olap_mgp_mea\nJOIN ")
            << Table(L"qx_obj_object\n  ON omm_obj_key = oo_obj_key\nWHERE ") << UpperEquals(L"oo_name", tableName)
            << L"\nORDER BY omm_order";
    } else if (objTypeKey == OlapDimensionType) {
        sql << L"SELECT oda_att_name\nFROM " << Table(L"qx_olap_dim_att\nJOIN ")
            << Table(L"qx_obj_object\n  ON oda_obj_key = oo_obj_key\nWHERE ") << UpperEquals(L"oo_name", tableName)
            << L"\nORDER BY oda_order";
    } else {
        throw Rdbms::ExceptionBase(
            100, L"Cannot fetch columns for unknown object type. (" + std::to_wstring(objTypeKey) + L")",
            Rdbms::DiagnosticRecords {});
    }
    // One descriptor means one column per row, so a new branch above must also select exactly one
    // column.
    return SelectRows<GetColumnsRow>(
        sql, [&prefix](GetColumnsRow& row) { return GetColumnsRow::GetColumnDescriptors(row, prefix); });
}

}  // namespace Quorix::Dao
