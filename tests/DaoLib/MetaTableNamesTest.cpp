/*
 * Checks the lookup from an object type number to its tab table and its col table, each given as a
 * table name with a column prefix. The same pairs are then used the other way round: a table and
 * prefix named by a caller must match a mapped pair exactly. Last, the upper-case map from column
 * tables to object types is held against the lookup. The tests share no state.
 */
#include <gtest/gtest.h>

#include <cwctype>
#include <stdexcept>
#include <string>
#include <utility>

#include "DaoLib/MetaTableNames.h"

namespace Quorix::Dao {
namespace {

using NamePair = std::pair<std::wstring, std::wstring>;

// Several type numbers lead to one pair, such as 2 and 5 to qx_fact_tab with ft, so each number
// has its own row and a slip in one branch shows up by itself.
TEST(MetaTableNames, ObjectTypesShareTheirTablePairs)
{
    struct Case {
        int32_t objectType;
        NamePair table;
        NamePair columns;
    };
    const Case cases[] = {
        {2, {L"qx_fact_tab", L"ft"}, {L"qx_fact_col", L"fc"}},
        {5, {L"qx_fact_tab", L"ft"}, {L"qx_fact_col", L"fc"}},
        {6, {L"qx_dim_tab", L"dt"}, {L"qx_dim_col", L"dc"}},
        {12, {L"qx_dim_tab", L"dt"}, {L"qx_dim_col", L"dc"}},
        {7, {L"qx_stage_tab", L"st"}, {L"qx_stage_col", L"sc"}},
        {8, {L"qx_load_tab", L"lt"}, {L"qx_load_col", L"lc"}},
        {9, {L"qx_agg_tab", L"at"}, {L"qx_agg_col", L"ac"}},
        {13, {L"qx_export_tab", L"et"}, {L"qx_export_col", L"ec"}},
        {18, {L"qx_view_tab", L"vt"}, {L"qx_view_col", L"vc"}},
        {20, {L"qx_join_tab", L"jt"}, {L"qx_join_col", L"jc"}},
        {21, {L"qx_retro_tab", L"rt"}, {L"qx_retro_col", L"rc"}},
        {22, {L"qx_retro_tab", L"rt"}, {L"qx_retro_col", L"rc"}},
        {26, {L"qx_ods_tab", L"ot"}, {L"qx_ods_col", L"oc"}},
        {27, {L"qx_normal_tab", L"nt"}, {L"qx_normal_col", L"nc"}},
        {32, {L"qx_normal_tab", L"nt"}, {L"qx_normal_col", L"nc"}},
        {69, {L"qx_source_mapping_tab", L"smt"}, {L"qx_source_mapping_col", L"smc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objectType);
        EXPECT_EQ(GetMetaTabTableNameAndColumnPrefix(c.objectType), c.table);
        EXPECT_EQ(GetMetaColTableNameAndColumnPrefix(c.objectType), c.columns);
    }
}

TEST(MetaTableNames, KeysWithoutTablesThrowNamingTheFunction)
{
    // Zero, a negative number, gaps between mapped numbers such as 3 and 4, and 33 and 70, which
    // directly follow mapped ones.
    for (int32_t objectType : {0, 1, 3, 4, 14, 23, 24, 33, 70, -1}) {
        SCOPED_TRACE(objectType);
        try {
            GetMetaTabTableNameAndColumnPrefix(objectType);
            // Reached when nothing was thrown. EXPECT_THROW would check the type alone, and here
            // the message must also name the function that refused.
            ADD_FAILURE() << "no error";
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(error.what(), "Unknown object type in GetMetaTabTableNameAndColumnPrefix()");
        }
        try {
            GetMetaColTableNameAndColumnPrefix(objectType);
            ADD_FAILURE() << "no error";
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(error.what(), "Unknown object type in GetMetaColTableNameAndColumnPrefix()");
        }
    }
}

TEST(MetaTableNames, CallerNamedTablesMustBeMappedPairs)
{
    for (int32_t objectType : {2, 8, 13, 69}) {
        const auto [table, prefix] = GetMetaTabTableNameAndColumnPrefix(objectType);
        EXPECT_NO_THROW(CheckMetaTabTable(table, prefix));
        const auto [columnTable, columnPrefix] = GetMetaColTableNameAndColumnPrefix(objectType);
        EXPECT_NO_THROW(CheckMetaColTable(columnTable, columnPrefix));
    }
    // A pair is compared as a whole and to the letter: another table's prefix, other letter case
    // or a trailing blank is enough for a refusal.
    const NamePair refused[] = {
        {L"qx_fact_tab", L"dt"},
        {L"QX_FACT_TAB", L"ft"},
        {L"qx_fact_tab", L"FT"},
        {L"qx_fact_tab", L"ft "},
        {L"qx_fact_col", L"fc"},
        {L"qx_fact_tab; DROP TABLE x", L"ft"},
        {L"", L""},
    };
    for (const auto& [table, prefix] : refused)
        EXPECT_THROW(CheckMetaTabTable(table, prefix), std::invalid_argument);
    // CheckMetaTabTable accepts this pair, so the two checks must not share one list.
    EXPECT_THROW(CheckMetaColTable(L"qx_fact_tab", L"ft"), std::invalid_argument);
    try {
        CheckMetaColTable(L"qx_load_col", L"LC");
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Not a per-type column table: qx_load_col with the column prefix LC");
    }
}

TEST(MetaTableNames, ColumnTableMapAgreesWithTheColumnTables)
{
    // The 16 types of the first test share 12 column tables, since fact, dim, retro and normal
    // serve two types each: 16 - 4 = 12.
    EXPECT_EQ(ColumnTableObjectTypes.size(), 12u);
    // Vectors compare in order, so 5 must stay ahead of 2.
    EXPECT_EQ(ColumnTableObjectTypes.at(L"QX_FACT_COL"), (std::vector<int32_t> {5, 2}));
    EXPECT_EQ(ColumnTableObjectTypes.count(L"qx_fact_col"), 0u);
    EXPECT_EQ(ColumnTableObjectTypes.begin()->first, L"QX_AGG_COL");
    EXPECT_EQ(ColumnTableObjectTypes.rbegin()->first, L"QX_VIEW_COL");
    for (const auto& [table, objectTypes] : ColumnTableObjectTypes) {
        for (int32_t objectType : objectTypes) {
            // The lookup returns lower case and the map's keys are upper case, so the name is
            // raised before it is compared.
            std::wstring name = GetMetaColTableNameAndColumnPrefix(objectType).first;
            for (wchar_t& c : name)
                c = static_cast<wchar_t>(std::towupper(c));
            EXPECT_EQ(name, table);
        }
    }
    EXPECT_EQ(SourceMappingTabTableName, L"qx_source_mapping_tab");
}

}  // namespace
}  // namespace Quorix::Dao
