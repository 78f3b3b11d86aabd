#include "repository/TargetObjectQueries.h"

#include "common/Format.h"
#include "common/MetaConnectionSettings.h"
#include "common/MetaSqlPlaceholders.h"
#include "common/SqlDialectTokens.h"

std::string DescriptionQuery(const structQxlObject& object, bool columns)
{
    const std::string sql = columns
        ? Format("SELECT qx_ZA_col_name, qx_ZA_src_strategy FROM qx_ZAAA_col "
                 "WHERE qx_ZA_obj_key = %d ",
                 object.objectKey)
        : Format("SELECT qx_ZA_description FROM qx_ZAAA_tab WHERE qx_ZA_obj_key = %d ", object.objectKey);
    return PrepareMetaSqlForType(sql, object.objectType, columns ? "COLUMN" : "TABLE") +
        GetMetaSettings()->MetaStatementTerminator;
}

std::string IndexHeaderQuery(int32_t indexKey, bool allColumns)
{
    const auto settings = GetMetaSettings();
    std::string sql = "SELECT ih_index_name, ih_obj_key, ih_index_type, ih_key_type, ih_foreign_flag, ih_unique, ";
    sql += allColumns ? "ih_tablespace, ih_initial_kb, ih_next_kb, ih_min_extents, ih_max_extents, ih_pct_increase, "
                        "ih_partition_type, ih_parallel, ih_clustered_ind, ih_index_options, ih_buffer_pool_ind, "
                        "ih_pct_free, ih_index_partition, ih_index_order_by, ih_pct_free2, ih_min_pct_used, "
                        "ih_where, "
                      : "ih_partition_type, ";
    sql += "%QXCOALESCE%(ih_active,'N') FROM  " + settings->MetaSchema + "qx_index_header " +
        Format("WHERE ih_index_key = %d ", indexKey);
    return ReplaceSqlDialectTokens(sql, -1) + settings->MetaStatementTerminator;
}

std::string IndexColumnsQuery(int32_t indexKey, bool sqlServer, bool included)
{
    const auto settings = GetMetaSettings();
    std::string sql = "SELECT ic_column, ic_foreign_table, ic_foreign_column FROM " + settings->MetaSchema +
        "qx_index_col " + Format("WHERE ic_index_key = %d ", indexKey);
    if (sqlServer)
        sql +=
            std::string("AND COALESCE(NULLIF(RTRIM(LTRIM(ic_include_flag)),''),'N') = ") + (included ? "'Y' " : "'N' ");
    return sql + "ORDER BY ic_column_no " + settings->MetaStatementTerminator;
}

std::string ViewAliasQuery(const std::string& schemaPrefix, int32_t viewKey, const std::string& terminator)
{
    return "SELECT vr_repl_key, vr_view_name, vr_target_key, vr_database, vr_schema, vr_description"
           ", vr_active, vr_order, vr_view_where, vr_type_ind, vr_attributes, vr_lock_mode, dc_obj_key "
           ", dt_database, dt_schema "
           "FROM " +
        schemaPrefix + "qx_view_repl " + "LEFT JOIN " + schemaPrefix + "qx_dbc_target " +
        "ON dt_target_key = vr_target_key " + "LEFT JOIN " + schemaPrefix + "qx_dbc_connect " +
        "ON dc_obj_key = dt_connect_key  " +
        Format("WHERE vr_obj_key = %d ORDER BY vr_order, vr_view_name, vr_repl_key ", viewKey) + terminator;
}
