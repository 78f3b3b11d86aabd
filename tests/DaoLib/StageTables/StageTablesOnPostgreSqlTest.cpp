// The stage tables and columns on the PostgreSQL fixture, in the Teradata
// dialect (which PostgreSQL runs; the test schema gives a key inserted as
// NULL the next identity value, as a Teradata identity column does). Reads
// bind every column, so a column whose name, order or width is off fails
// here.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DaoLib/StageTables/StageColNames.h"
#include "DaoLib/StageTables/StageColSourceTables.h"
#include "DaoLib/StageTables/StageColTable.h"
#include "DaoLib/StageTables/StageTabKeys.h"
#include "DaoLib/StageTables/StageTabTable.h"
#include "DaoLib/StageTables/TableSpaceTable.h"
#include "tests/DaoLib/FullWidthValues.h"
#include "tests/DaoLib/RepositoryOnPostgreSql.h"

namespace Quorix::Dao::Testing {
namespace {

// SetUp runs before each test, so each one creates the rows it needs and relies on none from
// another test.
class StageTablesOnPostgreSql : public RepositoryOnPostgreSql {
protected:
    void SetUp() override { UseTables({"StageTables/stage_tables.sql"}); }
};

TEST_F(StageTablesOnPostgreSql, StageColumnKeepsEveryValueAtFullWidth)
{
    std::shared_ptr<IStageColTable> columns = factory->CreateStageColTable(nullptr);
    StageColValues values;
    FullWidthValues filler;
    // The macro walks the column list and fills each field of the local "values" through the local
    // "filler", which remembers what it wrote. Both names have to stay as they are, and a column
    // added to the list is covered without a change here.
    QX_STAGE_COL_COLUMNS(QX_FILL)

    const int32_t key = columns->Insert(values);
    RowSet<StageColTableRow> rows = columns->GetByKey(key);
    ASSERT_FALSE(rows->IsEmpty());
    EXPECT_EQ(rows->GetRow().sc_obj_key.GetValue(), values.sc_obj_key);
    // sc_col_key is left out of the comparison because the database made it; that GetByKey found
    // the row already confirms it.
    filler.ExpectRow(StageColTableRow::GetColumnDescriptors(rows->GetRow()), {L"sc_col_key"});

    // Update selects by sc_col_key and must not move a column to another object. The -1 would show
    // in the query below, which still expects the 1000 from the insert. The length of 4000 shows
    // that the last long text was not cut either.
    values.sc_obj_key = -1;
    values.sc_col_key = key;
    values.sc_display_name = L"Shown";
    EXPECT_TRUE(columns->Update(values));
    EXPECT_EQ(pg.Query("SELECT sc_obj_key, sc_display_name, length(sc_doc_16) FROM qx_stage_col"),
              (Rows {{"1000", "Shown", "4000"}}))
        << "the column keeps its object";
}

TEST_F(StageTablesOnPostgreSql, StageColumnKeysLookUpsAndDeletes)
{
    std::shared_ptr<IStageColTable> columns = factory->CreateStageColTable(nullptr);
    StageColValues values;
    values.sc_obj_key = 7;
    values.sc_col_name = L"O'Brien";
    values.sc_key_type = L"A";
    values.sc_business_key_ind = L"y";
    // The next insert uses the same object and a name that differs only in case, so both rows
    // match the lookup by which Teradata's Insert finds its new key. Returning the first match
    // would give the older key.
    const int32_t first = columns->Insert(values);
    values.sc_col_name = L"O'BRIEN";
    values.sc_key_type = L"b";
    values.sc_business_key_ind = L"";
    const int32_t second = columns->Insert(values);
    values.sc_obj_key = 8;
    values.sc_key_type = L"'";
    const int32_t third = columns->Insert(values);
    EXPECT_GT(first, 0);
    EXPECT_NE(second, first) << "the key of the row just inserted, not of the older one of that name";
    EXPECT_EQ(Numbers(columns->GetByObjectKeyAndName(7, L"o'brien"), &StageColTableRow::sc_col_key),
              (std::vector<int32_t> {first, second}));

    EXPECT_EQ(Numbers(columns->GetByName(L"o'brien"), &StageColTableRow::sc_col_key).size(), 3u);
    // Stored as "y" and found by "Y": the indicator ignores case, as does the key type in the next
    // check.
    EXPECT_EQ(Numbers(columns->GetByBusinessKeyInd(L"Y"), &StageColTableRow::sc_col_key), std::vector<int32_t> {first});
    EXPECT_EQ(Numbers(columns->GetByKeyType(L"B"), &StageColTableRow::sc_col_key), std::vector<int32_t> {second});
    // Insert wrote an empty text here, so NULL has to be set directly. Now the second column holds
    // '' and the third NULL, and a single call must find both.
    pg.Execute("UPDATE qx_stage_col SET sc_business_key_ind = NULL WHERE sc_obj_key = 8");
    EXPECT_EQ(Numbers(columns->GetByBusinessKeyInd(L""), &StageColTableRow::sc_col_key),
              (std::vector<int32_t> {second, third}))
        << "no indicator selects the columns without one, empty or NULL";
    EXPECT_FALSE(columns->DeleteByKeyType(L"")) << "every column has a key type";
    // Object 7 has the key types A and b. Only A is asked for, and the quote in the list belongs
    // to the column of object 8, so just the first column comes back.
    EXPECT_EQ(Numbers(columns->GetByObjectKeyAndKeyTypes(7, {L'A', L'\''}), &StageColTableRow::sc_col_key),
              std::vector<int32_t> {first})
        << "key types compare exactly, and the quote of object 8 stays a value";
    EXPECT_EQ(Numbers(columns->GetByObjectKeyAndKeyTypes(8, {L'\''}), &StageColTableRow::sc_col_key),
              std::vector<int32_t> {third});
    EXPECT_TRUE(columns->GetByObjectKeyAndKeyTypes(7, {})->IsEmpty());
    RowSet<StageColTableRow> none = columns->GetByKey(-5);
    EXPECT_TRUE(none->IsEmpty() && none->IsEnd());

    // No row has the key -5, so the update and the deletes that follow report false instead of
    // failing.
    values.sc_col_key = -5;
    EXPECT_FALSE(columns->Update(values));
    EXPECT_FALSE(columns->DeleteByKey(-5));
    EXPECT_FALSE(columns->DeleteByDisplayName(L"nobody"));
    // True means that at least one row went, so the unknown -5 does no harm. Repeating the call
    // with a key already deleted gives false, whereas an empty list counts as done and gives true.
    EXPECT_TRUE(columns->DeleteByKeys({first, third, -5}));
    EXPECT_FALSE(columns->DeleteByKeys({first}));
    EXPECT_TRUE(columns->DeleteByKeys({}));
    EXPECT_EQ(Numbers(columns->GetByObjectKey(7), &StageColTableRow::sc_col_key), std::vector<int32_t> {second});
    EXPECT_TRUE(columns->DeleteByObjectKey(7));
}

TEST_F(StageTablesOnPostgreSql, StageTableKeepsEveryValueAndLeavesProcedureKeysNull)
{
    std::shared_ptr<IStageTabTable> tables = factory->CreateStageTabTable(nullptr);
    StageTabValues values;
    FullWidthValues filler;
    // Fills the procedure keys as well, so finding them NULL afterwards proves that Insert ignored
    // the caller's values and not merely that none were given.
    QX_STAGE_TAB_COLUMNS(QX_FILL)
    values.st_updated.reset();

    EXPECT_TRUE(tables->Insert(values));
    RowSet<StageTabTableRow> rows = tables->GetByObjectKey(values.st_obj_key);
    ASSERT_FALSE(rows->IsEmpty());
    const StageTabTableRow& row = rows->GetRow();
    EXPECT_TRUE(row.st_build_key.IsNull() && row.st_update_key.IsNull());
    EXPECT_TRUE(row.st_updated.IsNull()) << "an absent timestamp is NULL";
    // These three columns differ from the filled values on purpose and are checked one by one
    // above; the others must come back unchanged.
    filler.ExpectRow(StageTabTableRow::GetColumnDescriptors(rows->GetRow()),
                     {L"st_build_key", L"st_update_key", L"st_updated"});
}

TEST_F(StageTablesOnPostgreSql, StageTableUpdatesKeepTheirKeysAndReportMisses)
{
    std::shared_ptr<IStageTabTable> tables = factory->CreateStageTabTable(nullptr);
    StageTabValues values;
    values.st_obj_key = 7;
    values.st_table_name = L"Stage_Customer";
    values.st_short_name = L"st_cust";
    values.st_type_ind = L"P";
    values.st_created = Rdbms::TIMESTAMP_STRUCT {2020, 1, 31, 23, 59, 59, 0};
    ASSERT_TRUE(tables->Insert(values));
    // The second row reuses the type indicator and the time of creation, which is why the search
    // by type finds two rows later on.
    values.st_obj_key = 8;
    values.st_table_name = L"Other";
    values.st_short_name = L"other";
    ASSERT_TRUE(tables->Insert(values));

    EXPECT_EQ(Numbers(tables->GetByTableName(L"STAGE_CUSTOMER"), &StageTabTableRow::st_obj_key),
              std::vector<int32_t> {7});
    EXPECT_EQ(Numbers(tables->GetByTypeIndicator(L"p"), &StageTabTableRow::st_obj_key).size(), 2u);
    RowSet<StageTabTableRow> none = tables->GetByObjectKey(99);
    EXPECT_TRUE(none->IsEmpty() && none->IsEnd());

    // The values still describe the second table, and an update writes nearly all columns, so the
    // names have to be set back before updating the first.
    values.st_obj_key = 7;
    values.st_table_name = L"Stage_Customer";
    values.st_short_name = L"st_cust";
    values.st_build_key = 31;
    values.st_update_key = 32;
    EXPECT_TRUE(tables->UpdateByObjectKey(values)) << "writes the procedure keys";
    // The object key 99 does not exist, and the name differs in case from the stored one. The
    // update still has to find the row by its name and leave its object key at 7.
    values.st_obj_key = 99;
    values.st_table_name = L"stage_customer";
    values.st_schema = L"dw";
    values.st_updated = Rdbms::TIMESTAMP_STRUCT {2021, 3, 7, 4, 5, 6, 0};
    EXPECT_TRUE(tables->UpdateByTableName(values));
    // UpdateByBuildKey finds the row through the 31 written earlier, so that value must stay while
    // the update key and the name change.
    values.st_update_key = 33;
    values.st_table_name = L"Renamed";
    EXPECT_TRUE(tables->UpdateByBuildKey(values));
    // The query shows a NULL as the text NULL and an empty text as "". The second row is listed
    // too, to show that none of the three updates touched it.
    EXPECT_EQ(pg.Query("SELECT st_obj_key, st_table_name, st_short_name, st_schema, st_updated, st_build_key,"
                       " st_update_key FROM qx_stage_tab ORDER BY st_obj_key"),
              (Rows {{"7", "Renamed", "st_cust", "dw", "2021-03-07 04:05:06", "31", "33"},
                     {"8", "Other", "other", "", "NULL", "NULL", "NULL"}}))
        << "each update keeps the object key and the column it selects by";

    // Matches the "other" of object 8 and copies the remaining values onto it, so both rows are
    // now called Renamed and share the procedure keys 31 and 33. The stored short name keeps its
    // lower case because the update does not write it.
    values.st_short_name = L"OTHER";
    EXPECT_TRUE(tables->UpdateByShortName(values));
    EXPECT_EQ(pg.Query("SELECT st_table_name, st_short_name FROM qx_stage_tab ORDER BY st_obj_key"),
              (Rows {{"Renamed", "st_cust"}, {"Renamed", "other"}}));
    values.st_update_key = 77;
    EXPECT_FALSE(tables->UpdateByUpdateKey(values));
    EXPECT_FALSE(tables->DeleteByBuildKey(77));
    // Removes object 7, so the delete by its object key finds nothing. Object 8 then goes by the
    // update key 33, which it received from UpdateByShortName above.
    EXPECT_TRUE(tables->DeleteByShortName(L"ST_CUST"));
    EXPECT_FALSE(tables->DeleteByObjectKey(7));
    EXPECT_TRUE(tables->DeleteByUpdateKey(33));
    EXPECT_TRUE(tables->GetByObjectKey(8)->IsEmpty());
}

TEST_F(StageTablesOnPostgreSql, LookUpsOverStageTablesAndObjects)
{
    std::shared_ptr<IStageTabKeys> keys = factory->CreateStageTabKeys(nullptr);
    // Asked before any row exists, to show that an empty table gives an empty row set already at
    // its end.
    RowSet<StageTabKeyRow> noKeys = keys->List();
    EXPECT_TRUE(noKeys->IsEmpty() && noKeys->IsEnd());

    // Src_Customer and SRC_CUSTOMER differ only in case and have the types 1 and 26, so one source
    // name leads to two objects. Object 9 gets a stage table and a column below but no row here,
    // which makes it drop out of the lookups that join the objects.
    pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key) VALUES (7, 'Stage_Customer', 7),"
               " (8, 'Stage_Order', 7), (20, 'Src_Customer', 1), (21, 'SRC_CUSTOMER', 26), (22, 'O''Src', 1)");
    pg.Execute("INSERT INTO qx_stage_tab (st_obj_key, st_table_name, st_tablespace) VALUES (7, 'Stage_Customer',"
               " 'USERS'), (8, 'Stage_Order', NULL), (9, 'Orphan', 'X')");
    pg.Execute("INSERT INTO qx_stage_col (sc_obj_key, sc_col_name, sc_src_table, sc_src_column) VALUES"
               " (7, 'id', 'src_customer', 'Cust_Id'), (7, 'id2', 'src_customer', 'CUST_ID'),"
               " (7, 'name', 'O''Src', 'o''name'), (7, 'other', 'Unknown', 'cust_id'), (9, 'id', 'x', 'cust_id')");

    // Collected in a set because the test does not depend on the order of the rows. The 9 is
    // expected as well: the list of keys needs no object row.
    std::set<int32_t> stageKeys;
    for (const StageTabKeyRow& row : keys->List())
        stageKeys.insert(row.st_obj_key.GetValue());
    EXPECT_EQ(stageKeys, (std::set<int32_t> {7, 8, 9}));

    std::shared_ptr<IStageColNames> names = factory->CreateStageColNames(nullptr);
    // A multiset ignores the order but keeps duplicates, so a column returned twice would fail the
    // comparison.
    std::multiset<std::wstring> loaded;
    // The source column is compared without regard to case, so Cust_Id and CUST_ID both match. The
    // column "other" counts too, although its source table Unknown is no object: the name and type
    // returned are those of the stage table.
    for (const StageColNameRow& row : names->GetBySourceColumn(7, L"cust_id")) {
        EXPECT_EQ(row.oo_type_key.GetValue(), 7);
        EXPECT_EQ(Rdbms::ToWString(row.oo_name), L"Stage_Customer");
        loaded.insert(Rdbms::ToWString(row.sc_col_name));
    }
    EXPECT_EQ(loaded, (std::multiset<std::wstring> {L"id", L"id2", L"other"}));
    EXPECT_EQ(Texts(names->GetBySourceColumn(7, L"O'NAME"), &StageColNameRow::sc_col_name),
              std::vector<std::wstring> {L"name"});
    EXPECT_TRUE(names->GetBySourceColumn(9, L"cust_id")->IsEmpty()) << "object 9 has no object row";

    std::shared_ptr<IStageColSourceTables> sources = factory->CreateStageColSourceTables(nullptr);
    std::multiset<std::pair<std::wstring, int32_t>> known;
    // src_customer appears once for each of its two types although two columns load from it, and
    // Unknown is missing because no object has that name.
    for (const StageColSourceTableRow& row : sources->GetByObjectKey(7))
        known.insert({Rdbms::ToWString(row.sc_src_table), row.oo_type_key.GetValue()});
    EXPECT_EQ(
        known,
        (std::multiset<std::pair<std::wstring, int32_t>> {{L"src_customer", 1}, {L"src_customer", 26}, {L"O'Src", 1}}))
        << "one row per source table and type, as the column writes the name, though several columns load from it";
    EXPECT_TRUE(sources->GetByObjectKey(9)->IsEmpty());

    std::shared_ptr<ITableSpaceTable> tablespaces = factory->CreateTableSpaceTable(nullptr);
    // The name is found in any case. A missing table gives no value, and so does type 12 in the
    // last check, although a stage table of that name exists.
    EXPECT_EQ(tablespaces->GetTablespace(7, L"STAGE_customer"), L"USERS");
    EXPECT_EQ(tablespaces->GetTablespace(7, L"Stage_Order"), L"") << "a NULL tablespace is an empty text";
    EXPECT_FALSE(tablespaces->GetTablespace(7, L"O'Nothing").has_value());
    EXPECT_FALSE(tablespaces->GetTablespace(12, L"Stage_Customer").has_value());
}

}  // namespace
}  // namespace Quorix::Dao::Testing
