// What the lineage and join tables do with the rows they read and which
// class the factory builds for each of them.

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "DaoLib/Lineage/BasicColumnInfo.h"
#include "DaoLib/Lineage/CollectAutoAddJoins.h"
#include "DaoLib/Lineage/ColumnRelationshipTable.h"
#include "DaoLib/Lineage/DataVaultRelationshipJoin.h"
#include "DaoLib/Lineage/FindDeprecatedObjectUsageJoin.h"
#include "DaoLib/Lineage/GetDerivedKeyAndColumn.h"
#include "DaoLib/Lineage/GetExternalTableSources.h"
#include "DaoLib/Lineage/GetTableSources.h"
#include "DaoLib/Lineage/JoinColTable.h"
#include "DaoLib/Lineage/JoinTabTable.h"
#include "DaoLib/Lineage/SourceMappingListJoin.h"
#include "DaoLib/Lineage/SourceMappingParentJoin.h"
#include "DaoLib/Lineage/SourceMappingWithParentColJoin.h"
#include "DaoLib/Lineage/StageColumnRelationshipJoins.h"
#include "DaoLib/Lineage/TemplateAndScriptUsageJoins.h"
#include "tests/DaoLib/ClassesBuilt.h"
#include "tests/DaoLib/TableGolden.h"

namespace Quorix::Dao::Testing {
namespace {

using Rdbms::StatementResult;

// The five places of a row follow the repository types: local first, then SQL Server, DB2,
// Teradata and Oracle, as the class names in the last two rows show. A join whose SQL is the same
// everywhere has one class for all five; a table that exists for Teradata alone is refused in the
// other four places.
TEST(LineageTables, ClassBuiltForEachRepositoryType)
{
    ExpectClassesBuilt({
        {QX_KIND(ColumnRelationshipTable), Everywhere(typeid(ColumnRelationshipTable))},
        {QX_KIND(AllStageColumnRelationshipsJoin), Everywhere(typeid(AllStageColumnRelationshipsJoin))},
        {QX_KIND(ColumnRelationshipStageColJoin), Everywhere(typeid(ColumnRelationshipStageColJoin))},
        {QX_KIND(StageColColumnRelationshipJoin), Everywhere(typeid(StageColColumnRelationshipJoin))},
        {QX_KIND(DataVaultRelationshipJoin), Everywhere(typeid(DataVaultRelationshipJoin))},
        {QX_KIND(GetTableSources), Everywhere(typeid(GetTableSources))},
        {QX_KIND(CollectAutoAddJoins), Everywhere(typeid(CollectAutoAddJoins))},
        {QX_KIND(GetExternalTableSources), Everywhere(typeid(GetExternalTableSources))},
        {QX_KIND(BasicColumnInfo), Everywhere(typeid(BasicColumnInfo))},
        {QX_KIND(IsTemplateLockedForEditJoin), Everywhere(typeid(IsTemplateLockedForEditJoin))},
        {QX_KIND(ListScriptsContainingObjectJoin), Everywhere(typeid(ListScriptsContainingObjectJoin))},
        {QX_KIND(GetScriptLineContainingObjectJoin), Everywhere(typeid(GetScriptLineContainingObjectJoin))},
        {QX_KIND(SourceMappingParentJoin), Everywhere(typeid(SourceMappingParentJoin))},
        {QX_KIND(SourceMappingListJoin), Everywhere(typeid(SourceMappingListJoin))},
        {QX_KIND(SourceMappingWithParentColJoin), Everywhere(typeid(SourceMappingWithParentColJoin))},
        {QX_KIND(JoinColTable), {kRefused, kRefused, kRefused, typeid(JoinColTable), kRefused}},
        {QX_KIND(JoinTabTable), {kRefused, kRefused, kRefused, typeid(JoinTabTable), kRefused}},
        {QX_KIND(GetDerivedKeyAndColumn),
         {kRefused, typeid(GetDerivedKeyAndColumnSqlServer), typeid(GetDerivedKeyAndColumnDb2),
          typeid(GetDerivedKeyAndColumnTeradata), typeid(GetDerivedKeyAndColumnOracle)}},
        {QX_KIND(FindDeprecatedObjectUsageJoin),
         {kRefused, typeid(FindDeprecatedObjectUsageJoinSqlServer), typeid(FindDeprecatedObjectUsageJoinDb2),
          typeid(FindDeprecatedObjectUsageJoinTeradata), typeid(FindDeprecatedObjectUsageJoinOracle)}},
    });
}

// Guards a difference in when a table asks the repository for its prefix and terminator: two of
// these tables fix both when they are made, the third reads them at each call.
TEST(LineageTables, NameBoundTablesKeepTheNamesTheyWereMadeWith)
{
    RecordingFactory factory(DatabaseType::SqlServer);
    auto statement = std::make_shared<RecordingStatement>();
    std::shared_ptr<IBasicColumnInfo> columns = factory.CreateBasicColumnInfo(statement);
    std::shared_ptr<ISourceMappingWithParentColJoin> mappings = factory.CreateSourceMappingWithParentColJoin(statement);
    std::shared_ptr<IColumnRelationshipTable> relationships = factory.CreateColumnRelationshipTable(statement);
    // Assigned after the three tables exist, so whatever they took at creation still says "meta."
    // and ";", while a fresh question is answered with "other." and no terminator.
    factory.repository = FakeRepository(DatabaseType::SqlServer, L"other.", L"");

    columns->GetColumns(1, 7);
    mappings->ListColumnMappings(L"qx_stage_col", L"sc", 1);
    relationships->DeleteByObjectKey(1);
    ASSERT_EQ(statement->executed.size(), 3u);
    EXPECT_EQ(statement->executed[0],
              L"SELECT sc_col_name, sc_data_type\nFROM meta.qx_stage_col\nWHERE sc_obj_key = 1\nORDER BY sc_order;");
    // The 19 characters compared are the line break, the 17 of "ORDER BY sc_order" and the
    // terminator, so this also proves that the old ";" was kept.
    EXPECT_EQ(statement->executed[1].substr(statement->executed[1].size() - 19), L"\nORDER BY sc_order;");
    EXPECT_NE(statement->executed[1].find(L"\nFROM meta.qx_stage_col\n"), std::wstring::npos);
    EXPECT_EQ(statement->executed[2], L"DELETE FROM other.qx_column_relationship WHERE cr_obj_key = 1")
        << "a repository-bound table asks every time";
}

// The result is a map from column key and name to the related columns. The map sorts its keys, so
// column 10 comes out before 20 although its row arrived second; inside one entry the related
// columns stay in the order of the rows.
TEST(LineageTables, RelationshipMapsKeepRowOrderPerColumn)
{
    RecordingFactory factory(DatabaseType::SqlServer);
    auto statement = std::make_shared<RecordingStatement>();
    std::shared_ptr<IAllStageColumnRelationshipsJoin> join = factory.CreateAllStageColumnRelationshipsJoin(statement);
    // Fills the eight selected columns in the order of the SELECT below; the key type, relation
    // type and order are the same in each row because the map does not show them.
    auto row = [](int32_t col, FakeValue colName, int32_t rel, FakeValue relName) {
        return FakeRow {7, col, colName, std::wstring(L"K"), std::wstring(L"#"), 1, rel, relName};
    };
    statement->rows = {
        row(20, std::wstring(L"B"), 31, std::wstring(L"X")), row(10, std::wstring(L"A"), 32, std::wstring(L"Y")),
        row(20, std::wstring(L"B"), 31, std::wstring(L"X")),  // the same pair again
        row(20, std::monostate {}, 33, std::monostate {}),  // no names
        row(20, std::wstring(L"A"), 34, std::wstring(L"Z")),  // the same key under another name
    };
    // Key 20 gives three entries because the name is part of the map key. The repeated pair is
    // listed twice rather than merged, and NULL names turn into empty texts.
    const ColumnRelationshipMap expected {
        {{10, L"A"}, {{32, L"Y"}}},
        {{20, L""}, {{33, L""}}},
        {{20, L"A"}, {{34, L"Z"}}},
        {{20, L"B"}, {{31, L"X"}, {31, L"X"}}},
    };
    EXPECT_EQ(join->GetHashTypeRelationships(7), expected);
    EXPECT_TRUE(statement->bound.empty()) << "the rows are released";
    EXPECT_EQ(
        statement->executed.back(),
        L"SELECT cr_obj_key, cr_col_key, col.sc_col_name, col.sc_key_type, cr_rel_type, cr_order, cr_rel_col_key, "
        L"rel_col.sc_col_name\nFROM meta.qx_column_relationship\nJOIN meta.qx_stage_col col     ON cr_obj_key = "
        L"col.sc_obj_key AND cr_col_key = col.sc_col_key JOIN meta.qx_stage_col rel_col     ON cr_obj_key = "
        L"rel_col.sc_obj_key AND cr_rel_col_key = rel_col.sc_col_key\nWHERE cr_obj_key = 7 AND cr_rel_type = '#' "
        L"ORDER BY cr_order;");

    // No rows give an empty map and not an error; the type in the condition is a small 's'.
    statement->rows = {};
    EXPECT_TRUE(join->GetSTypeRelationships(7).empty());
    EXPECT_NE(statement->executed.back().find(L"AND cr_rel_type = 's' "), std::wstring::npos);

    // The first row is good, so the error strikes when part of the map is already built. The
    // lambda takes the related key as a plain integer, which is why the NULL is put into place 6
    // afterwards.
    statement->rows = {row(10, std::wstring(L"A"), 32, std::wstring(L"Y")), row(20, std::wstring(L"B"), 0, L"")};
    statement->rows.back()[6] = std::monostate {};
    try {
        join->GetMTypeRelationships(7);
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Can't access null object");
    }
    EXPECT_TRUE(statement->bound.empty()) << "released on the error too";
}

// The two questions are answered from a COUNT(*), which must come back as a single non-null row.
// Anything else is an error instead of a quiet "no".
TEST(LineageTables, JoinColumnCountsMustBeOneRowOfANumberNotBelowZero)
{
    struct Case {
        const char* name;
        std::vector<FakeRow> rows;
        std::optional<bool> answer;  // empty: the message below
        const char* message;
    };
    const Case cases[] = {
        {"zero", {{0}}, false, ""},
        {"some", {{3}}, true, ""},
        {"no row",
         {},
         std::nullopt,
         "no rows gotten in JoinColTable::HasAnyNonTransformationAggregateColumnsByObjKey()"},
        {"two rows",
         {{1}, {1}},
         std::nullopt,
         "multiple rows gotten in JoinColTable::HasAnyNonTransformationAggregateColumnsByObjKey()"},
        {"NULL", {{std::monostate {}}}, std::nullopt, "Can't access null object"},
        {"negative",
         {{-1}},
         std::nullopt,
         "negative count gotten in JoinColTable::HasAnyNonTransformationAggregateColumnsByObjKey()"},
    };
    RecordingFactory factory(DatabaseType::Teradata);
    auto statement = std::make_shared<RecordingStatement>();
    std::shared_ptr<IJoinColTable> columns = factory.CreateJoinColTable(statement);
    for (const Case& c : cases) {
        for (bool aggregate : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (aggregate ? " aggregate" : " plain"));
            // Replaces the whole queue, so a row left unread by one case cannot answer the next.
            statement->rows = {c.rows.begin(), c.rows.end()};
            // Wrapped so that the branches below share one call: the same case must give the same
            // answer or message for both questions.
            auto ask = [&] {
                return aggregate ? columns->HasAnyNonTransformationAggregateColumnsByObjKey(1)
                                 : columns->HasAnyNonTransformationNonAggregateColumnsByObjKey(1);
            };
            if (c.answer) {
                EXPECT_EQ(ask(), *c.answer);
            } else {
                try {
                    ask();
                    ADD_FAILURE() << "no error";
                } catch (const std::logic_error& error) {
                    EXPECT_STREQ(error.what(), c.message);
                }
            }
            // Checked after answers and errors alike, because the count is read into a buffer that
            // does not outlive the call.
            EXPECT_TRUE(statement->bound.empty()) << "the count's buffer is not left bound";
        }
    }
}

// The returned rows own their values: they are read here after the statement has been unbound, and
// the second row must not have been overwritten by the third.
TEST(LineageTables, DeprecatedTypesAreCopiedOutOfTheRowSet)
{
    RecordingFactory factory(DatabaseType::Teradata);
    auto statement = std::make_shared<RecordingStatement>();
    statement->rows = {{6, std::wstring(L"M")}, {7, std::wstring(L"p")}, {18, std::wstring(L"D")}};
    const std::vector<FindDeprecatedObjectUsageJoinRow> rows =
        factory.CreateFindDeprecatedObjectUsageJoin(statement)->ListDeprecatedTypesInUse();
    EXPECT_TRUE(statement->bound.empty());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].ObjType.GetValue(), 7);
    EXPECT_EQ(Rdbms::ToWString(rows[1].SubType), L"p") << "as stored";
    EXPECT_EQ(Rdbms::ToWString(rows[2].SubType), L"D");

    statement->rows = {};
    EXPECT_TRUE(factory.CreateFindDeprecatedObjectUsageJoin(statement)->ListDeprecatedTypesInUse().empty());

    // The fake stores what fits and reports the length of both characters, as a driver does for a
    // cut text, and the read has to refuse that.
    statement->rows = {{7, std::wstring(L"PP")}};  // longer than the column: not cut, refused
    EXPECT_THROW(factory.CreateFindDeprecatedObjectUsageJoin(statement)->ListDeprecatedTypesInUse(), std::logic_error);
}

// A change counts as done when the statement succeeds and the driver does not report zero rows.
// With no count at hand, success alone is enough.
TEST(LineageTables, ChangesReportWhetherTheyTouchedARow)
{
    RecordingFactory factory(DatabaseType::SqlServer);
    auto statement = std::make_shared<RecordingStatement>();
    std::shared_ptr<ISourceMappingParentJoin> parents = factory.CreateSourceMappingParentJoin(statement);
    std::shared_ptr<IColumnRelationshipTable> relationships = factory.CreateColumnRelationshipTable(statement);

    // One answer for each of the three calls below: NoData gives false, Success without a count
    // gives true, and Success with a count of 0 gives false.
    statement->executeResults = {StatementResult::NoData, StatementResult::Success, StatementResult::Success};
    EXPECT_FALSE(parents->AddParentColumn(1, 2, 3, L"t", L"c"));
    EXPECT_TRUE(parents->AddParentColumn(1, 2, 3, L"t", L"c"));
    statement->rowCount = 0;
    EXPECT_FALSE(parents->AddParentColumn(1, 2, 3, L"t", L"c")) << "a driver that answers success for no rows";

    statement->rowCount.reset();  // a driver that reports no count
    // SuccessWithInfo is a success too, so the delete reports true even though no count is known.
    statement->executeResults = {StatementResult::NoData, StatementResult::SuccessWithInfo};
    EXPECT_FALSE(relationships->UpdateByColumnKey(1, 2, L"#", 3, 4));
    EXPECT_TRUE(relationships->DeleteByRelatedColumnKey(4));
}

}  // namespace
}  // namespace Quorix::Dao::Testing
