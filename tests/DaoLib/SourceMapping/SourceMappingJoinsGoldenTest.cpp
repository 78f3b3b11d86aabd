// The SQL texts of the source-mapping joins, the import, the version tables
// and the parent links where a value's form, a dialect or the order of
// several statements can break them, and the class the factory builds for
// each kind.

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "DaoLib/SourceMapping/InsertImportedSourceMappingsJoin.h"
#include "DaoLib/SourceMapping/SourceMappingEntityJoin.h"
#include "DaoLib/SourceMapping/SourceMappingParentColTable.h"
#include "DaoLib/SourceMapping/SourceMappingParentTabTable.h"
#include "DaoLib/SourceMapping/SourceMappingProceduresJoin.h"
#include "DaoLib/SourceMapping/SourceMappingSourceCol.h"
#include "DaoLib/SourceMapping/SourceMappingVTables.h"
#include "DaoLib/SourceMapping/TasksForObjectAndSourceMappingsJoin.h"
#include "tests/DaoLib/ClassesBuilt.h"
#include "tests/DaoLib/SourceMapping/SourceMappingDialects.h"
#include "tests/DaoLib/SourceMapping/SourceMappingGolden.h"

namespace Quorix::Dao::Testing {
namespace {

using Rdbms::StatementResult;

// Builds a row for DeleteTasks. Without a key, wtc_task_key is left unset, which gives the tests a
// row whose key is NULL.
TasksForObjectAndSourceMappingsJoinRow TaskRow(std::optional<int32_t> taskKey)
{
    TasksForObjectAndSourceMappingsJoinRow row;
    if (taskKey)
        row.wtc_task_key.SetValue(*taskKey);
    return row;
}

// DeleteTasks takes nothing but the task key from its rows and writes the keys into one IN list,
// so the other members can stay unset here.
TEST(SourceMappingJoinsGolden, TasksAreDeletedByTheirKeysOnly)
{
    ExpectGoldenTexts<ITasksForObjectAndSourceMappingsJoin>(
        QX_CREATE(TasksForObjectAndSourceMappingsJoin),
        {
            {"DeleteTasks keeps repeated keys",
             DatabaseType::SqlServer,
             [](ITasksForObjectAndSourceMappingsJoin& t) {
                 // The keys are written in the order of the rows and are not made unique: 5, 7, 5
                 // gives IN (5,7,5). The repeat does no harm, since IN tests membership.
                 t.DeleteTasks({TaskRow(5), TaskRow(7), TaskRow(5)});
             },
             {L"DELETE FROM meta.qx_wrk_task_ctrl\nWHERE wtc_task_key IN (5,7,5)"}},
            {"DeleteTasks without rows sends nothing",
             kEveryDatabase,
             [](ITasksForObjectAndSourceMappingsJoin& t) { t.DeleteTasks({}); },
             {}},
            {"DeleteTasks with a NULL key sends nothing",
             DatabaseType::SqlServer,
             [](ITasksForObjectAndSourceMappingsJoin& t) {
                 // One NULL key refuses the whole call, even though key 5 before it is usable. The
                 // empty list of expected texts shows that the keys are checked before a statement
                 // is sent, so no part of the list is deleted.
                 EXPECT_THROW(t.DeleteTasks({TaskRow(5), TaskRow(std::nullopt)}), std::logic_error);
             },
             {}},
        });
}

// The column, attribute and custom rows are found through a subselect on qx_source_mapping_tab.
// The mappings themselves must therefore go last: deleted first, they would leave the subselect
// empty and the dependent rows behind. The transaction keeps the four deletes together.
TEST(SourceMappingJoinsGolden, AnObjectsMappingsGoTogetherTheirRowsFirst)
{
    // The common tail of the three dependent deletes. It picks the mappings by their parent
    // object, 7, so the caller needs no mapping keys.
    const std::wstring ofMappings = L" IN ( SELECT smt_source_mapping_key FROM meta.qx_source_mapping_tab WHERE "
                                    L"smt_parent_obj_key = 7 );";
    EXPECT_EQ(RecordedCalls<ISourceMappingEntityJoin>(DatabaseType::SqlServer, QX_CREATE(SourceMappingEntityJoin),
                                                      [](ISourceMappingEntityJoin& t) { t.DeleteByParentObject(7); }),
              (std::vector<std::wstring> {
                  L"BeginTransaction",
                  L"Execute DELETE FROM meta.qx_source_mapping_col\nWHERE smc_source_mapping_key" + ofMappings,
                  L"Execute DELETE FROM meta.qx_source_mapping_att\nWHERE sma_source_mapping_key" + ofMappings,
                  L"Execute DELETE FROM meta.qx_source_mapping_xat\nWHERE smx_source_mapping_key" + ofMappings,
                  L"Execute DELETE FROM meta.qx_source_mapping_tab\nWHERE smt_parent_obj_key = 7;",
                  L"CommitTransaction",
              }));
}

// A mapping as an import delivers it, with procedure names in place of keys. The apostrophes test
// the quoting both in a plain value and inside a subselect. The array of documents counts from 0,
// so docs[15] fills smt_doc_16, the last column.
ImportedSourceMappingTabRow ImportedMapping()
{
    ImportedSourceMappingTabRow record;
    Rdbms::AssignWString(record.tableName, L"O'Brien");
    Rdbms::AssignWString(record.buildProcedureName, L"build O'Brien");
    Rdbms::AssignWString(record.docs[15], L"last");
    return record;  // the update procedure's name and the other texts NULL
}

// The names become subselects of the keys, their quotes doubled; NULL texts
// are written as ''.
TEST(SourceMappingJoinsGolden, ImportedNamesBecomeKeySubselects)
{
    // Left open on purpose: each use appends a quoted name and two closing brackets, one for UPPER
    // and one for the subselect. UPPER stands on both sides, so the case of an imported name does
    // not matter.
    const std::wstring objectKey = L"(SELECT oo_obj_key FROM meta.qx_obj_object WHERE UPPER(oo_name) = UPPER(";
    // The mapping's NULL update procedure name still yields a subselect, one that looks for ''.
    // The 15 empty texts and 'last' make up the 16 document columns. The result 42 is not among
    // the values passed in; InsertSourceMapping has to return a key that it got from running the
    // batch, which collects INSERTED.smt_source_mapping_key in @QxNewKey.
    ExpectGoldenTexts<IInsertImportedSourceMappingsJoin>(
        QX_CREATE(InsertImportedSourceMappingsJoin),
        {
            {"InsertSourceMapping",
             DatabaseType::SqlServer,
             [](IInsertImportedSourceMappingsJoin& t) { EXPECT_EQ(t.InsertSourceMapping(5, ImportedMapping()), 42); },
             {SqlServerKeyBatch(
                 L"INSERT INTO meta.qx_source_mapping_tab (" + kTabColumns +
                 L") OUTPUT INSERTED.smt_source_mapping_key INTO @QxNewKey VALUES (5, 'O''Brien', '', '', " +
                 objectKey + L"'build O''Brien')), " + objectKey + L"'')), '', '', '', " + Empties(15) +
                 L", 'last')")}},
            {"InsertColumnMapping",
             DatabaseType::Oracle,
             [](IInsertImportedSourceMappingsJoin& t) {
                 // The join flag is the sixth of the 25 copied columns, so the expected values are
                 // 5 empty texts, 'Y' and 19 more empty texts. Object type 6 selects qx_dim_col
                 // and its dc_ prefix. The parent column is looked up through mapping 3's own
                 // parent object, which keeps a column of the same name in another object from
                 // being taken.
                 ImportedSourceMappingColRow record;
                 Rdbms::AssignWString(record.parentColumnName, L"it's");
                 Rdbms::AssignWString(record.joinFlag, L"Y");
                 t.InsertColumnMapping(3, 6, record);
             },
             {L"INSERT INTO meta.qx_source_mapping_col (" + kColRow +
              L") VALUES (3, (SELECT dc_col_key\nFROM meta.qx_dim_col\nJOIN meta.qx_source_mapping_tab ON "
              L"dc_obj_key = smt_parent_obj_key\nWHERE smt_source_mapping_key = 3\nAND UPPER(dc_col_name) = "
              L"UPPER('it''s')), " +
              Empties(5) + L", 'Y', " + Empties(19) + L")"}},
            {"InsertColumnMapping of a type without column table sends nothing",
             DatabaseType::Oracle,
             [](IInsertImportedSourceMappingsJoin& t) {
                 // Type 11 has no column table in which the parent column's name could be looked
                 // up, so the call throws before an INSERT is sent. The empty record plays no part
                 // in that.
                 EXPECT_THROW(t.InsertColumnMapping(3, 11, {}), std::logic_error);
             },
             {}},
            {"InsertAttributes",
             DatabaseType::Oracle,
             [](IInsertImportedSourceMappingsJoin& t) {
                 // Only the custom template has a name. The eleven text columns after the key are
                 // written as '', and the two template names become key subselects, the update
                 // template's searching for '' and the custom one's for 'T'.
                 ImportedSourceMappingAttRow record;
                 Rdbms::AssignWString(record.customTemplateName, L"T");
                 t.InsertAttributes(3, record);
             },
             {L"INSERT INTO meta.qx_source_mapping_att (\n    sma_source_mapping_key\n  , sma_gen_spec_extend_1\n"
              L"  , sma_gen_spec_extend_2\n  , sma_where_extend_1\n  , sma_where_extend_2\n  , sma_build_parameter\n"
              L"  , sma_autoadd_1\n  , sma_autoadd_2\n  , sma_autoadd_3\n  , sma_autoadd_4\n  , sma_autoadd_5\n"
              L"  , sma_autoadd_proc\n  , sma_update_template_key\n  , sma_custom_template_key\n  ) VALUES (\n"
              L"    3\n  , ''\n  , ''\n  , ''\n  , ''\n  , ''\n  , ''\n  , ''\n  , ''\n  , ''\n  , ''\n  , ''\n  , " +
              objectKey + L"''))\n  , " + objectKey + L"'T'))\n  )"}},
        });
}

// A copy to a version is one INSERT from a SELECT. The version number is a literal at the head of
// the select list, and smc_version_no or smt_version_no heads the insert list, so the remaining
// columns line up one to one. In CopyToVersion(4, 7) the 4 is the version and the 7 the parent
// object. GetByVersion writes a negative number as it stands.
TEST(SourceMappingJoinsGolden, VersionCopiesLeadWithTheVersionNumber)
{
    ExpectGoldenTexts<ISourceMappingColVTable>(
        QX_CREATE(SourceMappingColVTable),
        {
            {"CopyToVersion",
             DatabaseType::Oracle,
             [](ISourceMappingColVTable& t) { t.CopyToVersion(4, 7); },
             {L"INSERT INTO meta.qx_source_mapping_col_v (smc_version_no, " + kColRow + L")\nSELECT 4, " + kColRow +
              L"\nFROM meta.qx_source_mapping_col WHERE smc_source_mapping_key IN\n(SELECT smt_source_mapping_key "
              L"FROM meta.qx_source_mapping_tab WHERE smt_parent_obj_key = 7)"}},
            {"GetByVersion",
             DatabaseType::SqlServer,
             [](ISourceMappingColVTable& t) { t.GetByVersion(-4); },
             {L"SELECT smc_version_no, " + kColRow +
              L"\nFROM meta.qx_source_mapping_col_v\nWHERE smc_version_no = -4"}},
        });
    // The mapping table holds the parent object's key itself, so this copy filters on it directly,
    // where the copy of the column rows needs a subselect on the mappings.
    ExpectGoldenTexts<ISourceMappingTabVTable>(
        QX_CREATE(SourceMappingTabVTable),
        {
            {"CopyToVersion",
             DatabaseType::SqlServer,
             [](ISourceMappingTabVTable& t) { t.CopyToVersion(4, 7); },
             {L"INSERT INTO meta.qx_source_mapping_tab_v (smt_version_no, " + kTabRow + L")\nSELECT 4, " + kTabRow +
              L"\nFROM meta.qx_source_mapping_tab WHERE smt_parent_obj_key = 7"}},
        });

    // Bound by position: the version number is the first column read and
    // lands behind the live row's members.
    SourceMappingXatVTableRow row;
    // The descriptors point into the row passed in, so that row must live as long as they are used
    // for reading.
    const ColumnDescriptors columns = SourceMappingXatVTableRow::GetColumnDescriptors(row);
    // An assertion that ends the test, because front() and columns[1] below would be undefined on
    // a shorter list. The order matters as much as the count: with the version number out of first
    // place, a read by position would put values into the wrong members.
    ASSERT_EQ(columns.size(), 8u);
    EXPECT_EQ(columns.front().columnName, L"smx_version_no");
    EXPECT_EQ(columns.front().buffer, &row.smx_version_no);
    EXPECT_EQ(columns[1].buffer, &row.smx_source_mapping_key);
}

// The parent columns as each database writes the apply and the clear: the
// mapping's attribute text added once, the first marker cut out.
TEST(SourceMappingJoinsGolden, ParentColumnsInEachDialect)
{
    // The two statements have the same frame on each database; the pieces of the dialect fill in
    // the tests for the marker and for empty text, the joining of texts and the cut.
    for (const DialectPieces& d : EveryDialect()) {
        // Both attribute texts are wrapped in COALESCE, because joining a NULL with || gives NULL
        // on databases that follow the SQL standard, and one missing text would then wipe out the
        // other.
        const std::wstring own = L"COALESCE(src.dc_attributes, '')";
        const std::wstring mapped = L"COALESCE(smc_attributes, '')";
        // The mapping's strategy is taken only if its join flag is 'Y', its attributes hold no
        // marker and its pre-join source is empty or the dimension's own table; otherwise the
        // column keeps its strategy. The attributes are joined only if the mapped text is not yet
        // there: own 'A;' and mapped 'B;' give 'A;B;', and a second apply finds 'B;' in it and
        // changes nothing. An empty mapped text adds nothing in either branch.
        const std::wstring apply =
            L"MERGE INTO meta.qx_dim_col tgt USING ( SELECT qx_dim_col.*, smc.*, CASE WHEN smc_join_flag = 'Y' AND " +
            d.MarkerAbsent(L"smc_attributes") + L" AND (" + d.Empty(L"smc_pre_join_source") +
            L" OR smc_pre_join_source = dt_table_name) THEN "
            L"smc_src_strategy ELSE dc_src_strategy END src_strategy FROM meta.qx_dim_col qx_dim_col JOIN "
            L"meta.qx_dim_tab ON dc_obj_key = dt_obj_key JOIN meta.qx_source_mapping_col smc ON dc_col_key = "
            L"smc_parent_col_key WHERE smc_source_mapping_key = 3 ) src ON (tgt.dc_obj_key = 7 AND tgt.dc_col_key = "
            L"src.dc_col_key) WHEN MATCHED THEN UPDATE SET dc_src_table = smc_src_table, dc_src_column = "
            L"smc_src_column, dc_transform_type = smc_transform_type, dc_transform_model = smc_transform_model, "
            L"dc_transform_code = smc_transform_code, dc_join_flag = smc_join_flag, dc_src_strategy = src_strategy, "
            L"dc_pre_join_source = smc_pre_join_source, dc_attributes = CASE WHEN " +
            d.position(mapped, own) + L" > 0 THEN src.dc_attributes ELSE " + d.concat(own, mapped) + L" END";
        // The clear takes no mapping key and decides from the dimension's own columns, which an
        // apply has filled. The strategy is worked out inside USING, so it sees the join flag,
        // attributes and pre-join source as they were before the UPDATE sets them. The marker has
        // 12 characters: in 'A;MANUAL_JOIN;B;' it starts at 3, so the cut keeps the first 2
        // characters and those from 15 on, giving 'A;B;'. The test for a position above 0 is
        // needed because without a marker the cut would ask for a length of -1.
        const std::wstring clear =
            L"MERGE INTO meta.qx_dim_col tgt USING ( SELECT qx_dim_col.*, CASE WHEN dc_join_flag = 'Y' AND " +
            d.MarkerAbsent(L"dc_attributes") + L" AND (" + d.Empty(L"dc_pre_join_source") +
            L" OR dc_pre_join_source = dt_table_name) THEN NULL ELSE "
            L"dc_src_strategy END src_strategy FROM meta.qx_dim_col qx_dim_col JOIN meta.qx_dim_tab ON dc_obj_key = "
            L"dt_obj_key WHERE dc_obj_key = 7 ) src ON (tgt.dc_obj_key = 7 AND tgt.dc_col_key = src.dc_col_key) WHEN "
            L"MATCHED THEN UPDATE SET dc_src_table = NULL, dc_src_column = NULL, dc_transform_type = NULL, "
            L"dc_transform_model = NULL, dc_transform_code = NULL, dc_join_flag = NULL, dc_src_strategy = "
            L"src_strategy, dc_pre_join_source = NULL, dc_attributes = CASE WHEN " +
            d.MarkerPosition(L"src.dc_attributes") + L" > 0 THEN " + d.cut(L"src.dc_attributes") +
            L" ELSE src.dc_attributes END";
        // Each call is expected to send exactly one statement. Type 6 selects qx_dim_col, 7 is the
        // object, and the 3 of the apply is the mapping.
        ExpectGoldenTexts<ISourceMappingParentColTable>(
            QX_CREATE(SourceMappingParentColTable),
            {
                {"ApplySourceMapping",
                 d.type,
                 [](ISourceMappingParentColTable& t) { t.ApplySourceMapping(6, 7, 3); },
                 {apply}},
                {"ClearSourceMapping",
                 d.type,
                 [](ISourceMappingParentColTable& t) { t.ClearSourceMapping(6, 7); },
                 {clear}},
            });
    }
}

// The parent table's steps run in one transaction, and each must find its row. The first answer of
// NoData ends the sequence: the later statements are not sent, the earlier ones are rolled back,
// and the method returns false instead of throwing.
TEST(SourceMappingJoinsGolden, ParentTableStepsStopAndRollBackAtTheFirstRowMissing)
{
    // The update of qx_dim_tab succeeds and the one of the 'P' row finds nothing. The list of
    // calls must end there with a rollback, which also takes back the NULLs already written to
    // qx_dim_tab.
    const auto clear = [](ISourceMappingParentTabTable& t) { EXPECT_FALSE(t.ClearSourceMapping(6, 7)); };
    const std::vector<std::wstring> calls =
        RecordedCalls<ISourceMappingParentTabTable>(DatabaseType::SqlServer, QX_CREATE(SourceMappingParentTabTable),
                                                    clear, {StatementResult::Success, StatementResult::NoData});
    EXPECT_EQ(calls,
              (std::vector<std::wstring> {
                  L"BeginTransaction",
                  L"Execute UPDATE meta.qx_dim_tab SET dt_build_key = NULL, dt_update_key = NULL, dt_gen_spec = "
                  L"NULL, dt_where = NULL WHERE dt_obj_key = 7;",
                  L"Execute UPDATE meta.qx_table_attributes SET ta_text_6 = NULL, ta_text_7 = NULL, ta_text_3 = "
                  L"NULL, ta_text_4 = NULL, ta_text_1 = NULL WHERE ta_obj_key = 7 AND ta_type = 'P';",
                  L"RollbackTransaction",
              }));

    // The source of the MERGE is filtered by the mapping's key and its parent object together.
    // Mapping 3 of another object gives an empty source, so no row is touched and the apply stops
    // at its first statement. The build and update keys are set to 0, not taken from the mapping.
    const auto apply = [](ISourceMappingParentTabTable& t) { EXPECT_FALSE(t.ApplySourceMapping(6, 7, 3)); };
    EXPECT_EQ(RecordedCalls<ISourceMappingParentTabTable>(DatabaseType::Oracle, QX_CREATE(SourceMappingParentTabTable),
                                                          apply, {StatementResult::NoData}),
              (std::vector<std::wstring> {
                  L"BeginTransaction",
                  L"Execute MERGE INTO meta.qx_dim_tab USING (SELECT * FROM meta.qx_source_mapping_tab WHERE "
                  L"smt_source_mapping_key = 3 AND smt_parent_obj_key = 7) src ON (dt_obj_key = 7) WHEN MATCHED THEN "
                  L"UPDATE SET dt_build_key = 0, dt_update_key = 0, dt_gen_spec = smt_gen_spec, dt_where = smt_where",
                  L"RollbackTransaction",
              }))
        << "the mapping must be the object's";

    // No answers are queued here and the apply runs to its end. The 8 recorded calls are the
    // begin, six executions and the commit, so a step added or dropped changes this number.
    EXPECT_EQ(RecordedCalls<ISourceMappingParentTabTable>(
                  DatabaseType::Oracle, QX_CREATE(SourceMappingParentTabTable),
                  [](ISourceMappingParentTabTable& t) { EXPECT_TRUE(t.ApplySourceMapping(6, 7, 3)); })
                  .size(),
              8u)
        << "six statements in one transaction";

    // The object type decides both the table and the column prefix: type 7 reads qx_stage_tab with
    // st_, where type 6 above works on qx_dim_tab with dt_. The second argument, 70, is the
    // object's key.
    ExpectGoldenTexts<ISourceMappingParentTabTable>(
        QX_CREATE(SourceMappingParentTabTable),
        {
            {"GetByObjectKey names the columns by the object table's prefix",
             DatabaseType::SqlServer,
             [](ISourceMappingParentTabTable& t) { t.GetByObjectKey(7, 70); },
             {L"SELECT st_obj_key, st_build_key, st_update_key FROM meta.qx_stage_tab WHERE st_obj_key = 70"}},
        });
}

// The mapping's name is compared through UPPER on both sides, the source table's name with oo_name
// as it stands. The outer join keeps a source column whose table is no known object, with a NULL
// oo_type_key.
TEST(SourceMappingJoinsGolden, SourceColumnsOfAMappingName)
{
    ExpectGoldenTexts<ISourceMappingSourceCol>(
        QX_CREATE(SourceMappingSourceCol),
        {
            {"GetBySourceMappingName",
             DatabaseType::Oracle,
             [](ISourceMappingSourceCol& t) { t.GetBySourceMappingName(L"O'Brien"); },
             {L"SELECT smc_src_table, smc_src_column, oo_type_key, smc_parent_col_key\nFROM "
              L"meta.qx_source_mapping_tab\nJOIN meta.qx_source_mapping_col ON smt_source_mapping_key = "
              L"smc_source_mapping_key\nLEFT OUTER JOIN meta.qx_obj_object ON oo_name = smc_src_table\nWHERE "
              L"UPPER(smt_table_name) = UPPER('O''Brien')"}},
        });
}

// The three kinds that list several classes have one for each database, in the order SQL Server,
// Db2, Teradata, Oracle, after a first entry of kRefused. The other kinds expect the same class
// wherever they can be built. A new database class has to be entered at its place in this order,
// as the entries are told apart by position.
TEST(SourceMappingJoinsGolden, ClassBuiltForEachRepositoryType)
{
    ExpectClassesBuilt({
        {QX_KIND(SourceMappingTabTable),
         {kRefused, typeid(SourceMappingTabTableSqlServer), typeid(SourceMappingTabTableDb2),
          typeid(SourceMappingTabTableTeradata), typeid(SourceMappingTabTableOracle)}},
        {QX_KIND(SourceMappingColTable),
         {kRefused, typeid(SourceMappingColTableSqlServer), typeid(SourceMappingColTableDb2),
          typeid(SourceMappingColTableTeradata), typeid(SourceMappingColTableOracle)}},
        {QX_KIND(SourceMappingParentColTable),
         {kRefused, typeid(SourceMappingParentColTableSqlServer), typeid(SourceMappingParentColTableDb2),
          typeid(SourceMappingParentColTableTeradata), typeid(SourceMappingParentColTableOracle)}},
        {QX_KIND(SourceMappingAttTable), OnEachDatabase(typeid(SourceMappingAttTable))},
        {QX_KIND(SourceMappingXatTable), OnEachDatabase(typeid(SourceMappingXatTable))},
        {QX_KIND(InsertImportedSourceMappingsJoin), OnEachDatabase(typeid(InsertImportedSourceMappingsJoin))},
        {QX_KIND(TasksForObjectAndSourceMappingsJoin), Everywhere(typeid(TasksForObjectAndSourceMappingsJoin))},
        {QX_KIND(SourceMappingEntityJoin), Everywhere(typeid(SourceMappingEntityJoin))},
        {QX_KIND(SourceMappingProceduresJoin), Everywhere(typeid(SourceMappingProceduresJoin))},
        {QX_KIND(SourceMappingTabVTable), Everywhere(typeid(SourceMappingTabVTable))},
        {QX_KIND(SourceMappingColVTable), Everywhere(typeid(SourceMappingColVTable))},
        {QX_KIND(SourceMappingAttVTable), Everywhere(typeid(SourceMappingAttVTable))},
        {QX_KIND(SourceMappingXatVTable), Everywhere(typeid(SourceMappingXatVTable))},
        {QX_KIND(SourceMappingParentTabTable), Everywhere(typeid(SourceMappingParentTabTable))},
        {QX_KIND(SourceMappingSourceCol), Everywhere(typeid(SourceMappingSourceCol))},
    });
}

}  // namespace
}  // namespace Quorix::Dao::Testing
