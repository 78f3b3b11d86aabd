/*
 * Composes the statements used to look up an object: its row, its details, its artificial key and
 * a few related reads. Nothing is executed here; callers get the text. Several statements are
 * written once with placeholders, which are replaced for the repository's dialect or the object's
 * type before the text is returned. Table names are qualified by putting MetaSchema directly in
 * front of them, so it has to bring its own separator.
 */
#include "repository/ObjectInfoSql.h"

#include "common/DatabaseTypes.h"
#include "common/MetaConnectionSettings.h"
#include "common/MetaSqlPlaceholders.h"
#include "common/SqlDialectTokens.h"
#include "common/SqlQuoting.h"

namespace {
// The database column of the object row: with resolveDatabase the
// repository supplies the database of a target that leaves it empty.
std::string DatabaseColumn(int32_t repositoryType, bool resolveDatabase)
{
    // The target's own value is read, which is NULL for an object without a target.
    if (!resolveDatabase)
        return ", dt_database";
    const bool sqlServer = repositoryType == DatabaseType::SqlServer;
    // On SQL Server an empty target database becomes db_name() only if the connection's attributes
    // contain "DataWarehouse;"; otherwise it is returned empty.
    const std::string withTarget = sqlServer ? "CASE WHEN COALESCE(dt_database,'') = '' AND dc_attributes LIKE "
                                               "'%DataWarehouse;%' THEN db_name() ELSE dt_database END"
                                             : "dt_database";
    // An object without a target gets the current database on SQL Server and an empty text
    // elsewhere.
    const std::string withoutTarget = sqlServer ? "db_name()" : "''";
    return ", CASE WHEN dt_target_key IS NOT NULL THEN " + withTarget + " ELSE " + withoutTarget + " END";
}

// The five key columns of the detail row: build, update, get, script, fifth.
std::string DetailKeyColumns(int32_t objectType)
{
    // Each branch must yield exactly five columns, with 0 for a key the type lacks, because the
    // columns that follow are found by position.
    switch (objectType) {
    case 2:
    case 5:
    case 6:
    case 12:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 32: return ", qx_ZA_build_key, qx_ZA_update_key, qx_ZA_get_key, 0, 0";
    case 7:
    case 9:
    case 18:
    case 20:
    case 21:
    case 22: return ", qx_ZA_build_key, qx_ZA_update_key, 0, 0, 0";
    // For these types the procedure key takes the update position and the script key the fourth.
    case 8:
    case 13: return ", 0, qx_ZA_procedure_key, 0, qx_ZA_script_key, 0";
    default: return ", 0, 0, 0, 0, 0";
    }
}
}  // namespace

std::string SourceMappingSql(const MetaConnectionSettings& settings, int32_t sourceMappingKey)
{
    return "SELECT smt_parent_obj_key, smt_table_name, smt_short_name, smt_description, smt_build_key, "
           "smt_update_key FROM " +
        settings.MetaSchema +
        "qx_source_mapping_tab WHERE smt_source_mapping_key = " + std::to_string(sourceMappingKey) +
        settings.MetaStatementTerminator;
}

std::string ObjectRowSql(const MetaConnectionSettings& settings, const structQxlObject& object, bool resolveDatabase)
{
    const auto& prefix = settings.MetaSchema;
    // A key of 0 or below selects by name, so a caller that wants the name used must leave the key
    // unset. Key 42 gives "WHERE oo_obj_key = 42 ".
    const std::string condition = object.objectKey > 0 ? "WHERE oo_obj_key = " + std::to_string(object.objectKey) + " "
                                                       : "WHERE UPPER(oo_name) = " + QuoteSqlLiteral(object.name) + " ";
    // The left joins keep an object that has no target or connection. Its target key then reads as
    // 0, while the other joined columns can be NULL.
    const std::string sql =
        "SELECT oo_obj_key, oo_name, oo_type_key, %QXCOALESCE%(dt_target_key,0)  , dc_obj_key, dc_db_type_ind" +
        DatabaseColumn(settings.MetaDatabaseType, resolveDatabase) +
        ", dt_schema, dc_database_id, dt_tgt_attributes  FROM " + prefix + "qx_obj_object LEFT JOIN " + prefix +
        "qx_dbc_target ON dt_target_key = oo_target_key LEFT JOIN " + prefix +
        "qx_dbc_connect ON dc_obj_key = dt_connect_key " + condition + settings.MetaStatementTerminator;
    return ReplaceSqlDialectTokens(sql, settings.MetaDatabaseType);
}

std::string ObjectDetailSql(const MetaConnectionSettings& settings, int32_t objectType, int32_t objectKey)
{
    // One text serves all object types; the placeholder names are fitted to objectType at the end.
    std::string sql = "SELECT qx_ZA_short_name, qx_ZA_display_name, qx_ZA_description, qx_ZA_schema, "
                      "qx_ZA_tablespace, qx_ZA_tablespace2" +
        DetailKeyColumns(objectType) + ", qx_ZA_type_ind";
    // Six descriptive columns, five keys and the type come first, so document 1 is column 13.
    for (size_t document = 1; document <= structQxlObject::documentCount; ++document)
        sql += ", qx_ZA_doc_" + std::to_string(document);
    sql += " FROM qx_ZAAA_tab WHERE qx_ZA_obj_key = " + std::to_string(objectKey);
    // Missing columns are dealt with after the text has been prepared for the type, and the
    // terminator is added last.
    return ReplaceMissingMetaColumns(PrepareMetaSqlForType(sql, objectType, "TABLE"), "TABLE") +
        settings.MetaStatementTerminator;
}

std::string ArtificialKeySql(int32_t objectType, int32_t objectKey)
{
    const std::string sql = "SELECT qx_ZB_col_name, qx_ZB_data_type, qx_ZA_artificial_seq "
                            "FROM  qx_ZAAA_tab, qx_ZBBB_col "
                            "WHERE qx_ZA_obj_key = " +
        std::to_string(objectKey) +
        " "
        "AND qx_ZA_obj_key = qx_ZB_obj_key "
        "AND qx_ZB_artificial_key_ind = 'Y' ";
    // The type is passed twice, once for the table placeholders and once for the column
    // placeholders. No terminator is added here, unlike in the other statements.
    return PrepareMetaSqlForTypePair(sql, objectType, "TABLE", objectType, "COLUMN");
}

std::string TeradataDefaultDatabaseSql(const MetaConnectionSettings& settings)
{
    // A user without a default database gets the user name instead.
    return "SELECT CASE WHEN DefaultDataBase IS NULL THEN UserName ELSE DefaultDataBase END "
           "FROM DBC.Users where UserName = " +
        QuoteSqlLiteral(settings.MetaUser) + " " + settings.MetaStatementTerminator;
}

std::string IndexOwnerSql(const MetaConnectionSettings& settings, int32_t indexKey)
{
    const std::string sql = "SELECT ih_obj_key FROM   " + settings.MetaSchema +
        "qx_index_header WHERE  ih_index_key = " + std::to_string(indexKey) + " ";
    // The terminator is added after the token replacement, so it is not scanned for tokens.
    return ReplaceSqlDialectTokens(sql, settings.MetaDatabaseType) + settings.MetaStatementTerminator;
}
