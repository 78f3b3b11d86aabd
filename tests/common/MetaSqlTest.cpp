/*
 * Checks how statement templates for the metadata repository become runnable SQL. Placeholders for
 * tables and column prefixes are filled from the object type and level, %QX...% tokens are spelled
 * for the database, and columns a repository lacks are replaced by constants.
 * PrepareMetaSqlForType and PrepareMetaSqlForTypePair combine placeholders and tokens, taking
 * schema and database type from the global settings, which must therefore be initialised first.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "common/MetaConnectionSettings.h"
#include "common/MetaSqlPlaceholders.h"
#include "common/MetaTableNames.h"
#include "common/SqlDialectTokens.h"

TEST(MetaTableNames, NamesPerObjectType)
{
    struct Case {
        int32_t type;
        const wchar_t *tab, *col, *tabPrefix, *colPrefix;
    };
    const Case cases[] = {
        {5, L"qx_fact_tab", L"qx_fact_col", L"ft", L"fc"},
        {12, L"qx_dim_tab", L"qx_dim_col", L"dt", L"dc"},
        {23, L"qx_olap_mgp", L"qx_olap_mgp_mea", L"om", L"omm"},
        {24, L"qx_olap_dim", L"qx_olap_dim_att", L"od", L"oda"},
        {69, L"qx_source_mapping_tab", L"qx_source_mapping_col", L"smt", L"smc"},
        {30, L"qx_normal_tab", L"qx_normal_col", L"nt", L"nc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetMetaTabTableName(c.type), c.tab);
        EXPECT_EQ(GetMetaColTableName(c.type), c.col);
        EXPECT_EQ(GetMetaTabTableColumnPrefix(c.type), c.tabPrefix);
        EXPECT_EQ(GetMetaColTableColumnPrefix(c.type), c.colPrefix);
    }
    try {
        // Type 4 has no metadata table, so the name lookup throws, while the placeholder
        // substitution below leaves the statement as it was for the same type.
        GetMetaTabTableName(4);
        ADD_FAILURE();
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Object type does not correspond to a table in the MetaData repository");
    }
}

TEST(MetaSqlPlaceholders, SubstitutesByLevelAndSlot)
{
    // Type 6 at level "TABLE" turns qx_ZA_ into the prefix "dt_" and qx_ZAAA_tab into the schema
    // plus "qx_dim_tab". The schema is put in front as given, so it must bring its own dot.
    EXPECT_EQ(SubstituteTablePlaceholders(1, "dbo.", "SELECT qx_ZA_name FROM qx_ZAAA_tab", 6, "TABLE"),
              "SELECT dt_name FROM dbo.qx_dim_tab");
    EXPECT_EQ(SubstituteTablePlaceholders(1, "", "SELECT qx_ZA_key FROM qx_ZAAA_col", 24, "COLUMN"),
              "SELECT oda_key FROM qx_olap_dim_att");
    // For type 69 obj_key is spelled out as source_mapping_key, so this placeholder has to be
    // recognised as a whole and not just by its qx_ZA_ part.
    EXPECT_EQ(SubstituteTablePlaceholders(1, "", "SELECT qx_ZA_obj_key FROM qx_ZAAA_tab", 69, "TABLE"),
              "SELECT smt_source_mapping_key FROM qx_source_mapping_tab");
    EXPECT_EQ(SubstituteTablePlaceholders(1, "", "SELECT qx_ZA_obj_key, qx_ZA_col_key FROM qx_ZAAA_col", 69, "COLUMN"),
              "SELECT smc_source_mapping_key, smc_parent_col_key FROM qx_source_mapping_col");
    const std::string unknown = "SELECT qx_ZA_name FROM qx_ZAAA_tab";
    EXPECT_EQ(SubstituteTablePlaceholders(1, "dbo.", unknown, 4, "TABLE"), unknown);
    // The first argument selects the slot; 3 is no valid slot, so nothing is replaced even though
    // type 5 is known.
    EXPECT_EQ(SubstituteTablePlaceholders(3, "dbo.", unknown, 5, "TABLE"), unknown);
    // The level is exact: lower-case "table" selects the column table.
    EXPECT_EQ(SubstituteTablePlaceholders(1, "", "qx_ZAAA_col", 5, "table"), "qx_fact_col");
}

TEST(MetaSqlPlaceholders, PairStatementUsesBothSlotsAndTheRepositorySchema)
{
    InitialiseGlobalStatics("dsn", "u", "p", "db", "qx.", 2, 1);
    // The first type and level fill the ZA names, the second fill the ZB names: type 5 as a table
    // gives ft, type 7 as a column gives sc. Both tables get the schema "qx." from the settings,
    // and database type 2 turns %QXNOW% into getdate().
    EXPECT_EQ(PrepareMetaSqlForTypePair("SELECT qx_ZA_name, qx_ZB_name, %QXNOW% FROM qx_ZAAA_tab, qx_ZBBB_col", 5,
                                        "TABLE", 7, "COLUMN"),
              "SELECT ft_name, sc_name, getdate() FROM qx.qx_fact_tab, qx.qx_stage_col");
    EXPECT_EQ(PrepareMetaSqlForType("SELECT %QXLENGTH%(qx_ZA_name) FROM qx_ZAAA_tab", 26, "TABLE"),
              "SELECT len(ot_name) FROM qx.qx_ods_tab");
}

TEST(SqlDialectTokens, SpellsTokensPerDatabase)
{
    const std::string sql = "%QXNOW% %QXSUBSTRING% %QXCOALESCE% %QXLENGTH%";
    EXPECT_EQ(ReplaceSqlDialectTokens(sql, 2), "getdate() substring coalesce len");
    EXPECT_EQ(ReplaceSqlDialectTokens(sql, 3), "current timestamp substr coalesce length");
    EXPECT_EQ(ReplaceSqlDialectTokens(sql, 4), "current_timestamp substr coalesce character_length");
    EXPECT_EQ(ReplaceSqlDialectTokens(sql, 5), "sysdate substr nvl length");
    EXPECT_EQ(ReplaceSqlDialectTokens(sql, 8), "current_timestamp substr coalesce length");
    // Tokens are matched by case, so a lower-case one stays in the statement.
    EXPECT_EQ(ReplaceSqlDialectTokens("%qxnow%", 2), "%qxnow%");
    InitialiseGlobalStatics("dsn", "u", "p", "db", "", 5, 1);
    // A database type of -1 means the repository's, here 5, hence "sysdate".
    EXPECT_EQ(ReplaceSqlDialectTokens("%QXNOW%", -1), "sysdate");
}

TEST(SqlDialectTokens, NullTokensOneTypePerRound)
{
    EXPECT_EQ(ReplaceSqlDialectTokens("SELECT %QXNULL(INTEGER)%", 3), "SELECT cast(null as INTEGER)");
    EXPECT_EQ(ReplaceSqlDialectTokens("SELECT %QXNULL(INTEGER)%", 2), "SELECT NULL");
    // A token ends at ")%", not at the first ")", so CHAR(1) is taken whole. Both INTEGER tokens
    // are replaced although another type stands between them.
    EXPECT_EQ(ReplaceSqlDialectTokens("%QXNULL(INTEGER)%, %QXNULL(CHAR(1))%, %QXNULL(INTEGER)%", 3),
              "cast(null as INTEGER), cast(null as CHAR(1)), cast(null as INTEGER)");
    // Without the closing ")%" the null token stays as text, but the %QXNOW% behind it is still
    // replaced.
    EXPECT_EQ(ReplaceSqlDialectTokens("SELECT %QXNULL(INTEGER, %QXNOW%", 3),
              "SELECT %QXNULL(INTEGER, current timestamp");
    // A token within a token's type is expanded too, and the parentheses stay balanced.
    EXPECT_EQ(ReplaceSqlDialectTokens("%QXNULL(%QXNULL(a)%)%", 3), "cast(null as cast(null as a))");
}

TEST(MetaSqlPlaceholders, MissingColumnsAreReplaced)
{
    EXPECT_EQ(ReplaceMissingMetaColumns("WHERE et_where = 1", "TABLE"), "WHERE CAST(NULL AS CHAR) = 1");
    // Names are matched as whole words: lt_where is replaced, but lt_wherex, which merely begins
    // with it, is kept.
    EXPECT_EQ(ReplaceMissingMetaColumns("SELECT lt_where,lt_wherex", "TABLE"), "SELECT CAST(NULL AS CHAR),lt_wherex");
    // The shorter name is the start of the longer one; replacing it inside smt_tablespace2 would
    // leave a stray 2 behind the cast.
    EXPECT_EQ(ReplaceMissingMetaColumns("smt_tablespace2, smt_tablespace", "TABLE"),
              "CAST(NULL AS CHAR), CAST(NULL AS CHAR)");
    // The replacement depends on the column: et_build_key becomes 0, the others a null cast. The
    // level counts too, as et_build_key is left alone at "COLUMN" in the next check.
    EXPECT_EQ(ReplaceMissingMetaColumns("et_build_key, smt_part_scheme", "TABLE"), "0, CAST(NULL AS CHAR)");
    EXPECT_EQ(ReplaceMissingMetaColumns("et_build_key, smc_title", "COLUMN"), "et_build_key, CAST(NULL AS CHAR)");
}
