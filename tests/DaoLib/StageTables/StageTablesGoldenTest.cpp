// The SQL texts of the stage tables and columns where the databases differ
// or a value's form can break the statement, and the class the factory
// builds for each kind.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DaoLib/StageTables/StageColNames.h"
#include "DaoLib/StageTables/StageColSourceTables.h"
#include "DaoLib/StageTables/StageColTable.h"
#include "DaoLib/StageTables/StageTabKeys.h"
#include "DaoLib/StageTables/StageTabTable.h"
#include "DaoLib/StageTables/TableSpaceTable.h"
#include "tests/DaoLib/ClassesBuilt.h"
#include "tests/DaoLib/TableGolden.h"

namespace Quorix::Dao::Testing {
namespace {

// n empty text literals, each followed by ", ".
std::wstring Empties(int n)
{
    std::wstring text;
    for (int i = 0; i < n; ++i)
        text += L"'', ";
    return text;
}

// The stage column's columns in row order, without sc_col_key.
const std::wstring kStageColColumns =
    L"sc_obj_key, sc_col_name, sc_display_name, sc_data_type, sc_nulls_flag, sc_numeric_flag, sc_additive_flag, "
    L"sc_attribute_flag, sc_format, sc_src_table, sc_src_column, sc_src_strategy, sc_order, sc_key_type, "
    L"sc_join_flag, sc_business_key_ind, sc_attributes, sc_transform_type, sc_transform_model, sc_transform_code, "
    L"sc_doc_1, sc_doc_2, sc_doc_3, sc_doc_4, sc_doc_5, sc_doc_6, sc_doc_7, sc_doc_8, sc_doc_9, sc_doc_10, "
    L"sc_doc_11, sc_doc_12, sc_doc_13, sc_doc_14, sc_doc_15, sc_doc_16, sc_primary_index_ind, sc_default_value, "
    L"sc_case_flag, sc_title, sc_compress_flag, sc_compress_value, sc_comments, sc_col_type, sc_update_flag, "
    L"sc_display_type, sc_pre_join_source, sc_ind_1";

// Fills the first and last written columns and one in the middle, so that a value shifted by one
// position shows up in the expected text. The quote in the name has to come out doubled both in
// the VALUES list and in Teradata's lookup by name.
StageColValues OBrienColumn()
{
    StageColValues values;
    values.sc_obj_key = 7;
    values.sc_col_key = 99;  // made by the database, never written
    values.sc_col_name = L"O'Brien";
    values.sc_order = 3;
    values.sc_ind_1 = L"Y";
    return values;
}

// The values of OBrienColumn: the object key, eleven texts, the order and
// thirty-five texts.
const std::wstring kOBrienValues = L"7, 'O''Brien', " + Empties(10) + L"3, " + Empties(34) + L"'Y'";

// Each database makes the column's key itself, so Insert has to fetch it afterwards without
// picking up a key that another session made at the same moment. The expected texts are listed in
// the order in which they must be sent.
TEST(StageTablesGolden, StageColInsertReadsBackThisSessionsKey)
{
    // The other three databases must hand back 42 as the new key; the Teradata case uses its own
    // lambda, which leaves the returned key unchecked.
    auto insert = [](IStageColTable& t) { EXPECT_EQ(t.Insert(OBrienColumn()), 42); };
    // Teradata: the key of the object's columns of that name that was not
    // there before the insert.
    const std::wstring alikeColumns =
        L"SELECT sc_col_key FROM meta.qx_stage_col WHERE sc_obj_key = 7 AND UPPER(sc_col_name) = UPPER('O''Brien')";
    // SQL Server and Db2 leave sc_col_key out of the column list, Teradata names it with NULL, and
    // Oracle fills it from the sequence. SQL Server then captures the key in the same batch
    // through OUTPUT, while IDENTITY_VAL_LOCAL and currval answer for the current session only.
    // Teradata runs the same SELECT before and after the insert, and the new key is the one that
    // only the second run returns; the write lock keeps other sessions from adding rows while it
    // is held.
    ExpectGoldenTexts<IStageColTable>(
        QX_CREATE(StageColTable),
        {
            {"Insert",
             DatabaseType::SqlServer,
             insert,
             {SqlServerKeyBatch(L"INSERT INTO meta.qx_stage_col (" + kStageColColumns +
                                L") OUTPUT INSERTED.sc_col_key INTO @QxNewKey VALUES (" + kOBrienValues + L")")}},
            {"Insert",
             DatabaseType::Db2,
             insert,
             {L"INSERT INTO meta.qx_stage_col (" + kStageColColumns + L") VALUES (" + kOBrienValues + L")",
              L"SELECT IDENTITY_VAL_LOCAL() FROM SYSIBM.SYSDUMMY1"}},
            {"Insert",
             DatabaseType::Teradata,
             [](IStageColTable& t) { t.Insert(OBrienColumn()); },
             {L"LOCKING TABLE meta.qx_stage_col FOR WRITE " + alikeColumns,
              L"INSERT INTO meta.qx_stage_col (sc_col_key, " + kStageColColumns + L") VALUES (NULL, " + kOBrienValues +
                  L")",
              alikeColumns}},
            {"Insert",
             DatabaseType::Oracle,
             insert,
             {L"INSERT INTO meta.qx_stage_col (sc_col_key, " + kStageColColumns +
                  L") VALUES (qx_stage_col_seq.nextval, " + kOBrienValues + L")",
              L"SELECT qx_stage_col_seq.currval FROM dual"}},
        });
}

TEST(StageTablesGolden, StageColListsOfKeysAndKeyTypes)
{
    // Rows are read with sc_col_key in second place, whereas the constant leaves it out. So substr
    // cuts off the leading "sc_obj_key, " (12 characters) and the text in front puts both keys
    // back in reading order.
    const std::wstring select =
        L"SELECT sc_obj_key, sc_col_key, " + kStageColColumns.substr(std::wstring(L"sc_obj_key, ").size());
    ExpectGoldenTexts<IStageColTable>(
        QX_CREATE(StageColTable),
        {
            {"GetByObjectKeyAndKeyTypes",
             kEveryDatabase,
             [](IStageColTable& t) {
                 // Key types are single characters and are compared without UPPER, so 'A' does not
                 // select 'a'. A key type that is itself a quote becomes ''''.
                 t.GetByObjectKeyAndKeyTypes(5, {L'A', L'\''});
             },
             {select + L" FROM meta.qx_stage_col WHERE sc_obj_key = 5 AND sc_key_type IN ('A','''')"}},
            {"GetByObjectKeyAndKeyTypes without key types sends nothing",
             kEveryDatabase,
             [](IStageColTable& t) {
                 // An empty list would produce IN (), so the call returns before sending anything.
                 // The caller still gets a usable row set that is empty and already at its end,
                 // not a null one.
                 RowSet<StageColTableRow> none = t.GetByObjectKeyAndKeyTypes(5, {});
                 EXPECT_TRUE(none->IsEmpty() && none->IsEnd());
             },
             {}},
            {"DeleteByKeys",
             kEveryDatabase,
             [](IStageColTable& t) {
                 // All keys go into one statement, in the caller's order. With no keys there is
                 // nothing to delete, and the next case expects true for that without a statement.
                 t.DeleteByKeys({4, 7, 9});
             },
             {L"DELETE FROM meta.qx_stage_col WHERE sc_col_key IN (4,7,9)"}},
            {"DeleteByKeys without keys sends nothing",
             kEveryDatabase,
             [](IStageColTable& t) { EXPECT_TRUE(t.DeleteByKeys({})); },
             {}},
            {"GetByName",
             kEveryDatabase,
             [](IStageColTable& t) { t.GetByObjectKeyAndName(5, L"O'Brien"); },
             {select + L" FROM meta.qx_stage_col WHERE sc_obj_key = 5 AND UPPER(sc_col_name) = UPPER('O''Brien')"}},
        });
}

// No key type or indicator selects the columns without one on every
// database, NULL among them, which is how Oracle keeps the empty text.
TEST(StageTablesGolden, NoKeyTypeOrIndicatorSelectsTheColumnsWithoutOneOnEveryDatabase)
{
    // Oracle stores '' as NULL, and a comparison with NULL is never true, so only IS NULL finds
    // such columns there. The other databases can hold both '' and NULL, and COALESCE folds the
    // two together. The braces mark where the column name goes.
    const std::pair<int32_t, std::wstring> noValue[] = {
        {DatabaseType::SqlServer, L"COALESCE({}, '') = ''"},
        {DatabaseType::Db2, L"COALESCE({}, '') = ''"},
        {DatabaseType::Teradata, L"COALESCE({}, '') = ''"},
        {DatabaseType::Oracle, L"{} IS NULL"},
    };
    for (const auto& [type, form] : noValue) {
        SCOPED_TRACE(type);
        const std::wstring pattern = form;
        const auto without = [&pattern](const std::wstring& column) {
            // Works on a copy, so the pattern keeps its braces for the next column. The 2 is the
            // length of "{}": with sc_key_type, Oracle's form becomes "sc_key_type IS NULL".
            std::wstring condition = pattern;
            return condition.replace(condition.find(L"{}"), 2, column);
        };
        // A new statement for each database starts with an empty record, so executed[0] is the
        // first call of this round.
        RecordingFactory factory(type);
        auto statement = std::make_shared<RecordingStatement>();
        std::shared_ptr<IStageColTable> columns = factory.CreateStageColTable(statement);
        columns->GetByKeyType(L"");
        columns->DeleteByKeyType(L"");
        columns->GetByBusinessKeyInd(L"");
        columns->DeleteByBusinessKeyInd(L"");
        // The contrast to the calls above: a key type that is given goes through the ordinary
        // comparison that ignores case.
        columns->DeleteByKeyType(L"b");
        // Oracle's statements are sent without the closing semicolon that the other three get.
        const std::wstring end = type == DatabaseType::Oracle ? L"" : L";";
        // One condition for each call above, in the same order, because the loop below pairs them
        // by index. A call added above needs its condition at the same place here.
        const std::wstring conditions[] = {without(L"sc_key_type"), without(L"sc_key_type"),
                                           without(L"sc_business_key_ind"), without(L"sc_business_key_ind"),
                                           L"UPPER(sc_key_type) = UPPER('b')"};
        // Stops the test on a different count, since the loop would otherwise read past the end of
        // the recorded statements.
        ASSERT_EQ(statement->executed.size(), std::size(conditions));
        // Compares the end only: the calls mix reads and deletes, and just their conditions matter
        // here. Because the text must end there, anything added after the condition fails as well.
        for (std::size_t i = 0; i < std::size(conditions); ++i)
            EXPECT_THAT(statement->executed[i], testing::EndsWith(L"WHERE " + conditions[i] + end));
    }
}

// The stage table's columns in row order up to st_pct_increase, and from
// st_author on.
const std::wstring kStageTabColumnsBeforeKeys =
    L"st_obj_key, st_table_name, st_short_name, st_schema, st_description, st_active, st_type_ind, st_created, "
    L"st_updated, st_tablespace, st_initial_kb, st_next_kb, st_min_extents, st_max_extents, st_pct_increase, ";
// The list is split where st_build_key and st_update_key stand in the row, so that a test can put
// the two columns in or leave them out.
const std::wstring kStageTabColumnsAfterKeys =
    L"st_author, st_dbcreated_dt, st_dbmodified_dt, st_post_fix, st_gen_spec, st_where, st_doc_1, st_doc_2, "
    L"st_doc_3, st_doc_4, st_doc_5, st_doc_6, st_doc_7, st_doc_8, st_attributes, st_pct_free, st_buffer_pool_ind, "
    L"st_doc_9, st_doc_10, st_doc_11, st_doc_12, st_doc_13, st_doc_14, st_doc_15, st_doc_16, "
    L"st_primary_index_unique, st_comments, st_multiset_ind, st_fallback_ind, st_data_block_size, st_tablespace2, "
    L"st_indexspace";

StageTabValues CustomerStage()
{
    // The two procedure keys are set although an insert must not write them: if 11 or 12 reached
    // the statement, the insert test would fail. The timestamps that are not set stay absent and
    // have to be written as NULL.
    StageTabValues values;
    values.st_obj_key = 7;
    values.st_table_name = L"Stage_Customer";
    values.st_created = Rdbms::TIMESTAMP_STRUCT {2020, 1, 31, 23, 59, 59, 0};
    values.st_initial_kb = 64;
    values.st_build_key = 11;
    values.st_update_key = 12;
    values.st_pct_free = 10;
    values.st_indexspace = L"IDX";
    return values;
}

// The values of CustomerStage up to st_pct_increase, with the given absent
// timestamp and the time of creation as the repository type writes it, and
// from st_author on.
std::wstring CustomerValuesBeforeKeys(const std::wstring& null, int32_t type)
{
    // In row order: the object key, the table name, five empty texts from st_short_name to
    // st_type_ind, the time of creation, the absent st_updated, an empty st_tablespace, then 64
    // for st_initial_kb and four zeros up to st_pct_increase.
    return L"7, 'Stage_Customer', " + Empties(5) + Stamp(type, *CustomerStage().st_created) + L", " + null +
        L", '', 64, 0, 0, 0, 0, ";
}
std::wstring CustomerValuesAfterKeys(const std::wstring& null)
{
    // In row order: st_author, the two absent database times, twelve empty texts from st_post_fix
    // to st_attributes, 10 for st_pct_free, fifteen more from st_buffer_pool_ind to
    // st_tablespace2, and st_indexspace. A column added to the table changes one of these counts.
    return L"'', " + null + L", " + null + L", " + Empties(12) + L"10, " + Empties(15) + L"'IDX'";
}

// A new stage table has no procedures yet, so the caller's st_build_key and st_update_key are
// ignored. SQL Server and Db2 leave both columns out of the statement, while Teradata and Oracle
// name them and write NULL.
TEST(StageTablesGolden, StageTabInsertLeavesTheProcedureKeysToTheDatabase)
{
    auto insert = [](IStageTabTable& t) { EXPECT_TRUE(t.Insert(CustomerStage())); };
    // The absent timestamp is a parameter because Db2 expects CAST(NULL AS TIMESTAMP) where SQL
    // Server takes a bare NULL.
    auto withoutKeys = [](const std::wstring& null, int32_t type) {
        return L"INSERT INTO meta.qx_stage_tab (" + kStageTabColumnsBeforeKeys + kStageTabColumnsAfterKeys +
            L") VALUES (" + CustomerValuesBeforeKeys(null, type) + CustomerValuesAfterKeys(null) + L")";
    };
    auto withNullKeys = [](int32_t type) {
        return L"INSERT INTO meta.qx_stage_tab (" + kStageTabColumnsBeforeKeys + L"st_build_key, st_update_key, " +
            kStageTabColumnsAfterKeys + L") VALUES (" + CustomerValuesBeforeKeys(L"NULL", type) + L"NULL, NULL, " +
            CustomerValuesAfterKeys(L"NULL") + L")";
    };
    ExpectGoldenTexts<IStageTabTable>(
        QX_CREATE(StageTabTable),
        {
            {"Insert", DatabaseType::SqlServer, insert, {withoutKeys(L"NULL", DatabaseType::SqlServer)}},
            {"Insert", DatabaseType::Db2, insert, {withoutKeys(L"CAST(NULL AS TIMESTAMP)", DatabaseType::Db2)}},
            {"Insert", DatabaseType::Teradata, insert, {withNullKeys(DatabaseType::Teradata)}},
            {"Insert", DatabaseType::Oracle, insert, {withNullKeys(DatabaseType::Oracle)}},
        });
}

// An update never assigns st_obj_key or the column it selects by, so the row keeps its identity
// even when the values carry another key. Unlike an insert, it does write the procedure keys.
TEST(StageTablesGolden, StageTabUpdatesWriteEveryColumnButTheirKeys)
{
    // Starts after st_table_name, because UpdateByTableName must not assign that column;
    // UpdateByBuildKey puts the name in front again. The gap before st_author is left for the
    // procedure keys, which differ between the two statements.
    const std::wstring assignmentsFromShortName =
        L"st_short_name = '', st_schema = '', st_description = '', st_active = '', st_type_ind = '', "
        L"st_created = '2020-01-31T23:59:59.000', st_updated = NULL, st_tablespace = '', st_initial_kb = 64, "
        L"st_next_kb = 0, st_min_extents = 0, st_max_extents = 0, st_pct_increase = 0, ";
    const std::wstring rest =
        L"st_author = '', st_dbcreated_dt = NULL, st_dbmodified_dt = NULL, st_post_fix = '', st_gen_spec = '', "
        L"st_where = '', st_doc_1 = '', st_doc_2 = '', st_doc_3 = '', st_doc_4 = '', st_doc_5 = '', st_doc_6 = '', "
        L"st_doc_7 = '', st_doc_8 = '', st_attributes = '', st_pct_free = 10, st_buffer_pool_ind = '', "
        L"st_doc_9 = '', st_doc_10 = '', st_doc_11 = '', st_doc_12 = '', st_doc_13 = '', st_doc_14 = '', "
        L"st_doc_15 = '', st_doc_16 = '', st_primary_index_unique = '', st_comments = '', st_multiset_ind = '', "
        L"st_fallback_ind = '', st_data_block_size = '', st_tablespace2 = '', st_indexspace = 'IDX'";
    // The first statement assigns both 11 and 12, as it selects by name. The second assigns only
    // st_update_key, and 11 appears in its WHERE clause instead.
    ExpectGoldenTexts<IStageTabTable>(
        QX_CREATE(StageTabTable),
        {
            {"UpdateByTableName",
             DatabaseType::SqlServer,
             [](IStageTabTable& t) { EXPECT_TRUE(t.UpdateByTableName(CustomerStage())); },
             {L"UPDATE meta.qx_stage_tab SET " + assignmentsFromShortName + L"st_build_key = 11, st_update_key = 12, " +
              rest + L" WHERE UPPER(st_table_name) = UPPER('Stage_Customer')"}},
            {"UpdateByBuildKey",
             DatabaseType::SqlServer,
             [](IStageTabTable& t) { t.UpdateByBuildKey(CustomerStage()); },
             {L"UPDATE meta.qx_stage_tab SET st_table_name = 'Stage_Customer', " + assignmentsFromShortName +
              L"st_update_key = 12, " + rest + L" WHERE st_build_key = 11"}},
        });
}

TEST(StageTablesGolden, TablespaceOfEachObjectType)
{
    struct Case {
        int32_t type;
        std::wstring statement;  // empty: none is sent
    };
    // The prefix p names both columns: "st" with qx_stage_tab gives SELECT st_tablespace ... WHERE
    // UPPER(st_table_name) = UPPER('O''Brien').
    auto lookup = [](const std::wstring& table, const std::wstring& p) {
        return L"SELECT " + p + L"_tablespace FROM meta." + table + L" WHERE UPPER(" + p +
            L"_table_name) = UPPER('O''Brien')";
    };
    // Type 10 is spelled out because an index is found by ih_index_name, which does not fit the
    // pattern of the lambda. The last four types have no statement, so the lookup must answer
    // without asking the database.
    const Case cases[] = {
        {5, lookup(L"qx_fact_tab", L"ft")},
        {6, lookup(L"qx_dim_tab", L"dt")},
        {7, lookup(L"qx_stage_tab", L"st")},
        {8, lookup(L"qx_load_tab", L"lt")},
        {9, lookup(L"qx_agg_tab", L"at")},
        {10, L"SELECT ih_tablespace FROM meta.qx_index_header WHERE UPPER(ih_index_name) = UPPER('O''Brien')"},
        {13, lookup(L"qx_export_tab", L"et")},
        {18, lookup(L"qx_view_tab", L"vt")},
        {20, lookup(L"qx_join_tab", L"jt")},
        {21, lookup(L"qx_retro_tab", L"rt")},
        {26, lookup(L"qx_ods_tab", L"ot")},
        {27, lookup(L"qx_normal_tab", L"nt")},
        {2, L""},
        {12, L""},
        {22, L""},
        {69, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("object type " + std::to_string(c.type));
        // Oracle adds no terminator, so the recorded text can be compared whole with the one in
        // the table.
        RecordingFactory factory(DatabaseType::Oracle);
        auto statement = std::make_shared<RecordingStatement>();
        // The row is supplied for every type, so a lookup that wrongly went to the database would
        // find a tablespace and fail the has_value check.
        statement->rows = {{std::wstring(L"USERS")}};
        std::optional<std::wstring> tablespace =
            factory.CreateTableSpaceTable(statement)->GetTablespace(c.type, L"O'Brien");
        if (c.statement.empty()) {
            EXPECT_FALSE(tablespace.has_value());
            EXPECT_TRUE(statement->executed.empty());
        } else {
            EXPECT_EQ(tablespace, L"USERS");
            EXPECT_EQ(statement->executed, std::vector<std::wstring> {c.statement});
            // The tablespace is read into a buffer that lives only as long as the call. A binding
            // left on the statement would make the next fetch write into memory that is no longer
            // there.
            EXPECT_TRUE(statement->bound.empty()) << "the call's buffer is gone";
        }
    }
}

TEST(StageTablesGolden, TablespaceOfATableWithoutOneIsEmptyAndOfNoTableAbsent)
{
    RecordingFactory factory(DatabaseType::SqlServer);
    auto statement = std::make_shared<RecordingStatement>();
    std::shared_ptr<ITableSpaceTable> tablespaces = factory.CreateTableSpaceTable(statement);
    // The monostate stands for a NULL column: one row is found, but it holds no tablespace.
    statement->rows = {{std::monostate {}}};
    EXPECT_EQ(tablespaces->GetTablespace(7, L"t"), std::wstring());
    // The first call has used up the only row, so the same lookup now finds no table. A caller can
    // thus tell a table without a tablespace, which gives an empty text, from a missing one, which
    // gives no value.
    EXPECT_FALSE(tablespaces->GetTablespace(7, L"t").has_value());
}

TEST(StageTablesGolden, SourceTablesOfAStageTableOnceEach)
{
    // DISTINCT is needed because several columns may load from the same source table. The inner
    // join drops source names that no object bears, and joining through UPPER lets the two
    // spellings differ in case.
    ExpectGoldenTexts<IStageColSourceTables>(
        QX_CREATE(StageColSourceTables),
        {{"GetByObjectKey",
          kEveryDatabase,
          [](IStageColSourceTables& t) { t.GetByObjectKey(-7); },
          {L"SELECT DISTINCT sc_src_table, oo_type_key FROM meta.qx_stage_col JOIN meta.qx_obj_object ON "
           L"UPPER(oo_name) = UPPER(sc_src_table) WHERE sc_obj_key = -7"}}});
}

TEST(StageTablesGolden, ClassBuiltForEachRepositoryType)
{
    // Each list goes by repository type, in the order refused, SQL Server, Db2, Teradata, Oracle,
    // so a class in the wrong place fails. Kinds marked Everywhere use a single class because
    // their statements are the same on every database.
    ExpectClassesBuilt({
        {QX_KIND(StageColTable),
         {kRefused, typeid(StageColTableSqlServer), typeid(StageColTableDb2), typeid(StageColTableTeradata),
          typeid(StageColTableOracle)}},
        {QX_KIND(StageTabTable),
         {kRefused, typeid(StageTabTableSqlServer), typeid(StageTabTableDb2), typeid(StageTabTableTeradata),
          typeid(StageTabTableOracle)}},
        {QX_KIND(StageColNames), Everywhere(typeid(StageColNames))},
        {QX_KIND(StageTabKeys), Everywhere(typeid(StageTabKeys))},
        {QX_KIND(StageColSourceTables), Everywhere(typeid(StageColSourceTables))},
        {QX_KIND(TableSpaceTable), Everywhere(typeid(TableSpaceTable))},
    });
}

}  // namespace
}  // namespace Quorix::Dao::Testing
