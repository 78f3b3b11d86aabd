/*
 * Turns repository SQL written against placeholder names into the SQL of one or two object types,
 * by plain text replacement without parsing. The Prepare functions run SubstituteTablePlaceholders
 * once for each slot they use and hand the result to ReplaceSqlDialectTokens last.
 * ReplaceMissingMetaColumns is a separate step for the caller: it looks for real column prefixes
 * such as "et_", so it finds a column written with a prefix placeholder only after that
 * placeholder has been substituted.
 */
#include "common/MetaSqlPlaceholders.h"

#include <array>
#include <stdexcept>

#include "common/MetaConnectionSettings.h"
#include "common/MetaTableNames.h"
#include "common/SqlDialectTokens.h"
#include "common/TextReplace.h"

namespace {

// The texts that one slot replaces; the level decides which of the two table placeholders is
// looked for.
struct SlotPlaceholders {
    const char* objectTable;
    const char* columnTable;
    const char* columnPrefix;
};

// Neither slot's texts occur in the other's, so filling one slot leaves the other untouched.
constexpr SlotPlaceholders Slot1 = {"qx_ZAAA_tab", "qx_ZAAA_col", "qx_ZA"};
constexpr SlotPlaceholders Slot2 = {"qx_ZBBB_tab", "qx_ZBBB_col", "qx_ZB"};

// The names are plain ASCII.
std::string Narrow(const std::wstring& text)
{
    // Each wide character is cut to one char without any conversion, which keeps the text only for
    // codes below 128.
    return std::string(text.begin(), text.end());
}

// Stands in for a missing column, so the select list keeps its number and order of columns.
const char* const NullCast = "CAST(NULL AS CHAR)";

// These names are matched as bare text, so a longer name that contains one of them would be
// changed too. Check for that before adding an entry.
constexpr std::array TableColumnsMissingAsNull1 = {
    "at_parent_obj_key", "dt_parent_obj_key", "et_parent_obj_key", "ft_parent_obj_key", "jt_parent_obj_key",
    "lt_parent_obj_key", "nt_parent_obj_key", "ot_parent_obj_key", "rt_parent_obj_key", "st_parent_obj_key",
    "vt_parent_obj_key", "et_display_name",   "lt_display_name",   "st_display_name",   "smt_display_name",
    "et_mnemonic",       "rt_mnemonic",       "lt_mnemonic",       "st_mnemonic",       "smt_mnemonic",
    "smt_schema",        "smt_active",        "et_type_ind",       "lt_type_ind",       "smt_type_ind",
    "smt_created",       "smt_updated",       "smt_initial_kb",    "smt_next_kb",       "smt_min_extents",
    "smt_max_extents",   "smt_pct_increase",  "smt_author",        "smt_dbcreated_dt",  "smt_dbmodified_dt",
    "smt_post_fix",
};

// Key and sequence columns become the digit 0 instead of NULL, so the reader of the result gets a
// number.
constexpr std::array TableColumnsMissingAsZero = {
    "st_procedure_key",  "dt_procedure_key",  "ft_procedure_key",   "nt_procedure_key",  "ot_procedure_key",
    "at_procedure_key",  "rt_procedure_key",  "jt_procedure_key",   "vt_procedure_key",  "smt_procedure_key",
    "et_build_key",      "lt_build_key",      "et_update_key",      "lt_update_key",     "et_get_key",
    "jt_get_key",        "rt_get_key",        "lt_get_key",         "st_get_key",        "at_get_key",
    "smt_get_key",       "at_artificial_seq", "et_artificial_seq",  "jt_artificial_seq", "lt_artificial_seq",
    "rt_artificial_seq", "st_artificial_seq", "smt_artificial_seq",
};

constexpr std::array TableColumnsMissingAsNull2 = {"et_gen_spec", "lt_gen_spec"};

constexpr std::array StoragePrefixes = {"at", "dt", "et", "jt", "lt", "rt", "st", "vt", "smt"};
constexpr std::array StorageColumnEndings = {"_part_function",   "_part_scheme", "_part_space",
                                             "_part_next_space", "_index_space", "_index_next_space"};

// The order matters for smt_tablespace2, which must stand before smt_tablespace. The other way
// round, the shorter name would match first and leave "CAST(NULL AS CHAR)2" in the statement.
constexpr std::array TableColumnsMissingAsNull3 = {
    "smt_primary_index_unique", "smt_comments",       "et_multiset_ind",    "vt_multiset_ind",     "jt_multiset_ind",
    "smt_multiset_ind",         "et_fallback_ind",    "vt_fallback_ind",    "jt_fallback_ind",     "smt_fallback_ind",
    "et_data_block_size",       "vt_data_block_size", "jt_data_block_size", "smt_data_block_size", "et_tablespace2",
    "vt_tablespace2",           "jt_tablespace2",     "dt_tablespace2",     "ft_tablespace2",      "nt_tablespace2",
    "at_tablespace2",           "ot_tablespace2",     "smt_tablespace2",    "smt_tablespace",      "smt_indexspace",
};

// Used for every level other than "TABLE".
constexpr std::array ColumnColumnsMissing = {
    "ec_key_type",
    "lc_key_type",
    "ec_join_flag",
    "lc_join_flag",
    "lc_col_type",
    "lc_pre_join_source",
    "ec_eul_flag",
    "rc_eul_flag",
    "lc_eul_flag",
    "sc_eul_flag",
    "ec_artificial_key_ind",
    "lc_artificial_key_ind",
    "sc_artificial_key_ind",
    "ec_business_key_ind",
    "lc_business_key_ind",
    "smc_col_name",
    "smc_display_name",
    "smc_data_type",
    "smc_nulls_flag",
    "smc_numeric_flag",
    "smc_additive_flag",
    "smc_attribute_flag",
    "smc_format",
    "smc_order",
    "smc_key_type",
    "smc_business_key_ind",
    "smc_primary_index_ind",
    "smc_default_value",
    "smc_case_flag",
    "smc_title",
    "smc_compress_flag",
    "smc_compress_value",
    "smc_comments",
    "smc_col_type",
    "smc_update_flag",
    "smc_display_type",
    "smc_ind_1",
    "ec_zero_key_value",
    "jc_zero_key_value",
    "rc_zero_key_value",
    "lc_zero_key_value",
    "sc_zero_key_value",
    "ac_zero_key_value",
};

// Works through the array in order, each pass on the result of the one before; a name that begins
// another must therefore come after it.
template <std::size_t N>
void ReplaceEach(std::string& sql, const std::array<const char*, N>& columns, std::string_view by)
{
    for (const char* column : columns)
        ReplaceAll(sql, column, by);
}

// The comparison is exact: "table" in lower case selects the column table.
bool IsTableLevel(const std::string& level)
{
    return level == "TABLE";
}

}  // namespace

// Example for slot 1, schema prefix "dw.", object type 5 and level "TABLE": "SELECT qx_ZA_obj_key
// FROM qx_ZAAA_tab" becomes "SELECT ft_obj_key FROM dw.qx_fact_tab".
std::string SubstituteTablePlaceholders(int32_t slot, const std::string& schemaPrefix, std::string sql,
                                        int32_t objectType, const std::string& level)
{
    std::string table;
    std::string prefix;
    // Both names are looked up before the SQL is touched, so an exception can't leave it half
    // replaced.
    try {
        const bool tableLevel = IsTableLevel(level);
        table = Narrow(tableLevel ? GetMetaTabTableName(objectType) : GetMetaColTableName(objectType));
        prefix = Narrow(tableLevel ? GetMetaTabTableColumnPrefix(objectType) : GetMetaColTableColumnPrefix(objectType));
    } catch (const std::logic_error&) {
        // The statement then fails at the database, naming its placeholders.
        return sql;
    }
    // Any other slot number fills no placeholder, but the key columns below are still renamed.
    if (slot == 1 || slot == 2) {
        const SlotPlaceholders& placeholders = slot == 1 ? Slot1 : Slot2;
        // The table placeholder first: the prefix placeholder is a leading part of it.
        ReplaceAll(sql, IsTableLevel(level) ? placeholders.objectTable : placeholders.columnTable,
                   schemaPrefix + table);
        // Only the table placeholder of the given level is gone by now. With "TABLE", a
        // qx_ZAAA_col in the text would turn into "ftAA_col" here, so a statement must use the
        // placeholder that fits its level.
        ReplaceAll(sql, placeholders.columnPrefix, prefix);
    }
    // Needs the prefixes in place: for type 69, qx_ZA_obj_key has just become smt_obj_key and now
    // becomes smt_source_mapping_key. The new names don't contain the old ones, so a second run
    // for slot 2 does no harm.
    if (IsTableLevel(level)) {
        ReplaceAll(sql, "smt_obj_key", "smt_source_mapping_key");
    } else {
        ReplaceAll(sql, "smc_obj_key", "smc_source_mapping_key");
        ReplaceAll(sql, "smc_col_key", "smc_parent_col_key");
    }
    return sql;
}

std::string PrepareMetaSql(const std::string& sql, const std::string& schemaPrefix, int32_t objectType,
                           const std::string& level)
{
    return ReplaceSqlDialectTokens(SubstituteTablePlaceholders(1, schemaPrefix, sql, objectType, level), -1);
}

std::string PrepareMetaSqlForType(const std::string& sql, int32_t objectType, const std::string& level)
{
    // The temporary snapshot lives until the whole expression ends, which keeps the schema
    // reference valid during the call.
    return PrepareMetaSql(sql, GetMetaSettings()->MetaSchema, objectType, level);
}

// With types 5 and 6 at level "TABLE", qx_ZA becomes "ft" and qx_ZB becomes "dt". If one type has
// no tables, its slot stays as written while the other is still filled.
std::string PrepareMetaSqlForTypePair(const std::string& sql, int32_t objectType1, const std::string& level1,
                                      int32_t objectType2, const std::string& level2)
{
    // One copy serves both slots, so settings published in between can't give the two tables
    // different schemas.
    const std::string schema = GetMetaSettings()->MetaSchema;
    std::string prepared = SubstituteTablePlaceholders(1, schema, sql, objectType1, level1);
    prepared = SubstituteTablePlaceholders(2, schema, prepared, objectType2, level2);
    return ReplaceSqlDialectTokens(prepared, -1);
}

std::string ReplaceMissingMetaColumns(std::string sql, const std::string& level)
{
    if (!IsTableLevel(level)) {
        ReplaceEach(sql, ColumnColumnsMissing, NullCast);
        return sql;
    }
    ReplaceEach(sql, TableColumnsMissingAsNull1, NullCast);
    ReplaceEach(sql, TableColumnsMissingAsZero, "0");
    ReplaceEach(sql, TableColumnsMissingAsNull2, NullCast);
    // The where columns only when a blank or a comma follows them.
    for (const char* column : {"et_where", "lt_where"}) {
        // The extra character keeps longer names that begin with et_where or lt_where whole. A
        // where column at the very end of the text or before a line break stays as it is.
        ReplaceAll(sql, std::string(column) + " ", std::string(NullCast) + " ");
        ReplaceAll(sql, std::string(column) + ",", std::string(NullCast) + ",");
    }
    ReplaceAll(sql, "smt_pct_free", NullCast);
    ReplaceAll(sql, "smt_buffer_pool_ind", NullCast);
    // Six endings with nine prefixes give 54 names, from at_part_function to smt_index_next_space.
    for (const char* ending : StorageColumnEndings) {
        for (const char* prefix : StoragePrefixes)
            ReplaceAll(sql, std::string(prefix) + ending, NullCast);
    }
    ReplaceEach(sql, TableColumnsMissingAsNull3, NullCast);
    return sql;
}
