// The index headers and columns, their versions and the hierarchies on the
// PostgreSQL fixture, in the Teradata dialect (whose time expressions
// PostgreSQL runs). Reads bind every column, so a column whose name, order
// or width is off fails here.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "DaoLib/ExtendedProperties/HieHeaderTable.h"
#include "DaoLib/ExtendedProperties/HieLinkTable.h"
#include "DaoLib/ExtendedProperties/IndexColTable.h"
#include "DaoLib/ExtendedProperties/IndexColVTable.h"
#include "DaoLib/ExtendedProperties/IndexHeaderTable.h"
#include "DaoLib/ExtendedProperties/IndexHeaderVTable.h"
#include "tests/DaoLib/FullWidthValues.h"
#include "tests/DaoLib/RepositoryOnPostgreSql.h"

namespace Quorix::Dao::Testing {
namespace {

// Shared ground of the tests below. They write through the table objects the factory creates and
// check what was stored with plain SQL through pg, so a mistake in a write can't be hidden by the
// same mistake in the matching read. In the expected Rows a null shows as the text NULL, an empty
// text as "" and a true condition as 1.
class IndexesAndHierarchiesOnPostgreSql : public RepositoryOnPostgreSql {
protected:
    // GoogleTest runs this before each test. The tests reuse keys such as 7, 70 and 71 and compare
    // whole tables, so they count on finding no rows left by another test.
    void SetUp() override { UseTables({"ExtendedProperties/indexes_and_hierarchies.sql"}); }

    // One number column of every row, each number once.
    template <class Row, class Column> static std::set<int32_t> DistinctNumbers(RowSet<Row> rows, Column column)
    {
        // The row set is moved in and used up here. Turning the numbers into a set drops order and
        // repeats, which suits queries whose order is not promised. Where the order or the number
        // of rows matters, the tests call Numbers directly.
        const std::vector<int32_t> numbers = Numbers(std::move(rows), column);
        return std::set<int32_t>(numbers.begin(), numbers.end());
    }
};

TEST_F(IndexesAndHierarchiesOnPostgreSql, IndexHeaderInsertsOfDefaultAndWholeRows)
{
    std::shared_ptr<IIndexHeaderTable> headers = factory->CreateIndexHeaderTable(nullptr);
    // Three ways to insert with defaults: a table index gets an empty key type, a primary index
    // gets P, and the minimal insert leaves the checked columns null except the creation time. The
    // apostrophes in the third row show that quotes in text are stored as given.
    EXPECT_TRUE(headers->InsertTableIndex(7, 70, L"ix_sales", L"Sales"));
    EXPECT_TRUE(headers->InsertPrimaryIndex(7, 71, L"pk_sales", L"Sales"));
    EXPECT_TRUE(headers->InsertMinimal(8, 80, L"O'Min", L"O'Other"));
    // The creation time differs from run to run, so only its presence is compared. Sorting by the
    // first column, the index key, fixes the order of the expected rows.
    EXPECT_EQ(pg.Query("SELECT ih_index_key, ih_description, ih_index_type, ih_key_type, ih_foreign_flag,"
                       " ih_pre_drop_flag, ih_rebuild_freq, ih_pct_free, ih_pct_free2, ih_min_pct_used, ih_parallel,"
                       " ih_rebuilt, ih_created IS NOT NULL, ih_updated FROM qx_index_header ORDER BY 1"),
              (Rows {{"70", "Table Index", "C", "", "N", "N", "Never", "0", "0", "0", "0", "NULL", "1", "NULL"},
                     {"71", "Primary Index", "P", "P", "N", "N", "Never", "0", "0", "0", "0", "NULL", "1", "NULL"},
                     {"80", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "1",
                      "NULL"}}));

    // The lower-case p finds the stored P and leaves out index 70, whose key type is empty. With
    // nullopt in the next call the key type does not filter, so both indexes of object 7 come
    // back.
    EXPECT_EQ(Numbers(headers->GetByObjectKey(7, L'p'), &IndexHeaderTableRow::ih_index_key), std::vector<int32_t> {71});
    EXPECT_EQ(DistinctNumbers(headers->GetByObjectKey(7, std::nullopt), &IndexHeaderTableRow::ih_index_key),
              (std::set<int32_t> {70, 71}));
    RowSet<IndexHeaderTableRow> minimal = headers->GetByName(L"o'min");
    // A fatal check, because the lines after it read the current row, which an empty row set does
    // not have. A filled row set already stands on its first row, so no MoveNext comes first.
    ASSERT_FALSE(minimal->IsEmpty());
    EXPECT_EQ(Rdbms::ToWString(minimal->GetRow().ih_table), L"O'Other");
    EXPECT_TRUE(minimal->GetRow().ih_description.IsNull() && minimal->GetRow().ih_rebuilt.IsNull());
    // A key that matches nothing gives a row set that is both empty and at its end, not a null
    // pointer. Moving on from there throws.
    RowSet<IndexHeaderTableRow> none = headers->GetByKey(99);
    EXPECT_TRUE(none->IsEmpty() && none->IsEnd());
    EXPECT_THROW(none->MoveNext(), std::runtime_error);

    IndexHeaderValues values;
    FullWidthValues filler;
    // Gives the columns in the list a value through the filler, which ExpectRow later compares
    // with the row read back. The reset of ih_rebuilt has to come after this, or the fill would
    // give it a value again.
    QX_INDEX_HEADER_COLUMNS(QX_FILL)
    values.ih_rebuilt.reset();
    EXPECT_TRUE(headers->Insert(values));
    RowSet<IndexHeaderTableRow> rows = headers->GetByKey(values.ih_index_key);
    ASSERT_FALSE(rows->IsEmpty());
    EXPECT_TRUE(rows->GetRow().ih_rebuilt.IsNull()) << "an absent timestamp is NULL";
    // ih_rebuilt is left out of the comparison because it was reset after the fill; its null was
    // checked just above.
    filler.ExpectRow(IndexHeaderTableRow::GetColumnDescriptors(rows->GetRow()), {L"ih_rebuilt"});
    EXPECT_EQ(DistinctNumbers(headers->GetAll(), &IndexHeaderTableRow::ih_index_key),
              (std::set<int32_t> {70, 71, 80, values.ih_index_key}));
}

TEST_F(IndexesAndHierarchiesOnPostgreSql, IndexHeaderUpdatesRewriteOneIndex)
{
    std::shared_ptr<IIndexHeaderTable> headers = factory->CreateIndexHeaderTable(nullptr);
    ASSERT_TRUE(headers->InsertTableIndex(7, 70, L"ix_a", L"Sales"));
    ASSERT_TRUE(headers->InsertPrimaryIndex(7, 71, L"pk_sales", L"Sales"));
    ASSERT_TRUE(headers->InsertPrimaryIndex(8, 80, L"pk_other", L"Other"));
    // Runs the query anew on each call, so it shows the state at that moment. The rows are sorted
    // by index key: with keys 70, 71 and 80, element 1 is index 71.
    auto names = [&] {
        return pg.Query("SELECT ih_obj_key, ih_index_key, ih_index_name, ih_key_type, ih_description"
                        " FROM qx_index_header ORDER BY ih_index_key");
    };

    // One values object serves all the updates below, and fields that are not set again carry over
    // from one call to the next. Follow the calls in order to know what each one writes.
    IndexHeaderValues values;
    values.ih_obj_key = 7;
    values.ih_index_key = 70;
    values.ih_index_name = L"ix_b";
    values.ih_table = L"Sales";
    values.ih_description = L"it's";
    EXPECT_TRUE(headers->UpdateByObjectKey(values));
    EXPECT_EQ(names()[1], (std::vector<std::string> {"7", "71", "pk_sales", "P", "Primary Index"}))
        << "the object's other index keeps its values";
    // Index 70 exists but belongs to object 7, so object 99 matches no row and the update returns
    // false. UpdateByKey then succeeds with the same object key 99, and the final rows still show
    // 7: the object key in values is not written.
    values.ih_obj_key = 99;
    EXPECT_FALSE(headers->UpdateByObjectKey(values)) << "the object does not own the index";
    values.ih_index_name = L"ix_c";
    EXPECT_TRUE(headers->UpdateByKey(values)) << "any object key";
    // At this point ix_c exists only on object 7. The update for object 8 must therefore fail,
    // which shows that the name alone does not select.
    values.ih_obj_key = 8;
    values.ih_index_name = L"IX_C";
    values.ih_index_key = 72;
    values.ih_key_type = L"A";
    EXPECT_FALSE(headers->UpdateByName(values)) << "object 8 has no index of the name";
    // Gives object 8 an index of the same name, so the next update has a row it could wrongly
    // change. Index 81 must come out untouched.
    ASSERT_TRUE(headers->InsertTableIndex(8, 81, L"ix_c", L"Other"));
    values.ih_obj_key = 7;
    // IX_C matches the stored ix_c without regard to case. The row that was index 70 becomes index
    // 72 with key type A, while its name stays ix_c, since the selecting column is not rewritten.
    // Later steps depend on key 72.
    EXPECT_TRUE(headers->UpdateByName(values)) << "the name on the object selects; the index key is rewritten";
    values.ih_index_key = 71;
    values.ih_index_name = L"pk_b";
    values.ih_key_type = L"p";
    // Selects index 71 by the lower-case p. Its name becomes pk_b, but the key type stays an
    // upper-case P because it only selects.
    EXPECT_TRUE(headers->UpdateByKeyType(values));
    EXPECT_EQ(names(),
              (Rows {{"7", "71", "pk_b", "P", "it's"},
                     {"7", "72", "ix_c", "A", "it's"},
                     {"8", "80", "pk_other", "P", "Primary Index"},
                     {"8", "81", "ix_c", "", "Table Index"}}))
        << "each update keeps the object key and the column it selects by, and leaves the other indexes, "
           "another object's index of the same name among them";
    values.ih_index_key = 99;
    EXPECT_FALSE(headers->UpdateByKey(values));

    // Values at the edges: a description of 255 letters plus an apostrophe, 256 characters in all,
    // a negative number and a condition with quotes inside. A stored length of 257 would mean that
    // the apostrophe was doubled in the data.
    IndexHeaderProperties properties;
    properties.ih_index_name = L"ix_d";
    properties.ih_description = std::wstring(255, L'd') + L"'";
    properties.ih_initial_kb = 64;
    properties.ih_min_pct_used = -1;
    properties.ih_where = L"region = 'EU'";
    // The query ends just before the key, so the same columns can be read for index 72 and index
    // 71 by appending the number.
    const std::string contents = "SELECT ih_index_name, length(ih_description), ih_initial_kb, ih_min_pct_used,"
                                 " ih_where, ih_table FROM qx_index_header WHERE ih_index_key = ";
    EXPECT_TRUE(headers->UpdateProperties(72, properties));
    EXPECT_TRUE(headers->UpdatePropertiesQuoted(71, properties));
    EXPECT_EQ(pg.Query(contents + "72"), (Rows {{"ix_d", "256", "64", "-1", "region = 'EU'", "Sales"}}));
    // Row 72 has just been compared with literal values, so equality with it checks row 71 in full
    // as well.
    EXPECT_EQ(pg.Query(contents + "71"), pg.Query(contents + "72")) << "numbers bare or quoted, the same row";
    EXPECT_FALSE(headers->UpdatePropertiesQuoted(99, properties));

    // Both flag updates need the object key and the index key to match. A call that wrongly passed
    // would also show up as the name x in the rows read below.
    EXPECT_FALSE(headers->UpdateFlags(8, 72, L"x", L"Y", L"Y", 2)) << "index 72 belongs to object 7";
    EXPECT_FALSE(headers->UpdateFlagsAndOptions(8, 72, L"x", L"Y", L"Y", L"Y", L"o", 2));
    // The short form takes the name, the unique and active flags and the column count. The longer
    // one adds the clustered flag and the options, so only index 71 shows values in those two
    // columns.
    EXPECT_TRUE(headers->UpdateFlags(7, 72, L"ix_e", L"Y", L"N", 2));
    EXPECT_TRUE(headers->UpdateFlagsAndOptions(7, 71, L"pk_c", L"Y", L"Y", L"N", L"invisible='TRUE';", 3));
    EXPECT_EQ(pg.Query("SELECT ih_index_name, ih_unique, ih_active, ih_clustered_ind, ih_index_options,"
                       " ih_column_count FROM qx_index_header WHERE ih_obj_key = 7 ORDER BY ih_index_key"),
              (Rows {{"pk_c", "Y", "Y", "N", "invisible='TRUE';", "3"}, {"ix_e", "Y", "N", "", "", "2"}}));
}

TEST_F(IndexesAndHierarchiesOnPostgreSql, IndexHeaderDeletesLeaveTheColumns)
{
    std::shared_ptr<IIndexHeaderTable> headers = factory->CreateIndexHeaderTable(nullptr);
    for (int32_t key : {70, 71, 72, 73})
        ASSERT_TRUE(headers->InsertTableIndex(7, key, L"ix_" + std::to_wstring(key), L"Sales"));
    ASSERT_TRUE(headers->InsertPrimaryIndex(8, 80, L"pk_other", L"Other"));
    // InsertColumn returns the object key, here 7, so a result above 0 means success. This column
    // belongs to index 70, whose header is deleted below, and it must still be there at the end.
    ASSERT_GT(factory->CreateIndexColTable(nullptr)->InsertColumn(7, 70, L"Region", 1), 0);

    // The deletes take the headers away step by step: 70 by key, 71 by name in another case, 72 by
    // object and key, 80 by key type. Only 73 is left for DeleteByObjectKey(7), so changing the
    // order changes which calls find a row.
    EXPECT_FALSE(headers->DeleteByKey(99));
    EXPECT_TRUE(headers->DeleteByKey(70));
    EXPECT_TRUE(headers->DeleteByName(L"IX_71"));
    EXPECT_FALSE(headers->Delete(8, 72));
    EXPECT_TRUE(headers->Delete(7, 72));
    EXPECT_TRUE(headers->DeleteByKeyType(L"p"));
    // A second delete by the same condition finds nothing and returns false, so the result tells
    // whether a row was removed.
    EXPECT_FALSE(headers->DeleteByKeyType(L"p"));
    EXPECT_TRUE(headers->DeleteByObjectKey(7));
    EXPECT_FALSE(headers->DeleteByObjectKey(7));
    EXPECT_TRUE(headers->GetAll()->IsEmpty());
    EXPECT_EQ(pg.Query("SELECT ic_column FROM qx_index_col"), (Rows {{"Region"}}));
}

// A table index has no key type: an empty one, or NULL as Oracle keeps the
// empty text; selecting by no key type finds both.
TEST_F(IndexesAndHierarchiesOnPostgreSql, NoKeyTypeSelectsTheIndexesWithoutOneEmptyOrNull)
{
    std::shared_ptr<IIndexHeaderTable> headers = factory->CreateIndexHeaderTable(nullptr);
    ASSERT_TRUE(headers->InsertTableIndex(7, 70, L"ix_empty", L"Sales"));
    ASSERT_TRUE(headers->InsertPrimaryIndex(7, 71, L"pk_sales", L"Sales"));
    ASSERT_TRUE(headers->InsertMinimal(7, 72, L"ix_null", L"Sales"));
    // In SQL a null is not equal to an empty text, so a plain comparison would find index 70 and
    // miss index 72. Both must come back, and the primary index 71 must not.
    EXPECT_EQ(DistinctNumbers(headers->GetByKeyType(L""), &IndexHeaderTableRow::ih_index_key),
              (std::set<int32_t> {70, 72}));

    // The key type is left unset and so is empty. The update must reach index 72, whose stored key
    // type is null.
    IndexHeaderValues values;
    values.ih_index_key = 72;
    values.ih_index_name = L"ix_renamed";
    EXPECT_TRUE(headers->UpdateByKeyType(values));
    EXPECT_EQ(pg.Query("SELECT ih_index_name FROM qx_index_header WHERE ih_index_key = 72"), (Rows {{"ix_renamed"}}));

    // Removes index 70 with its empty key type and index 72 with its null one in a single call;
    // only the primary index remains.
    EXPECT_TRUE(headers->DeleteByKeyType(L""));
    EXPECT_EQ(pg.Query("SELECT ih_index_key FROM qx_index_header"), (Rows {{"71"}}));
}

TEST_F(IndexesAndHierarchiesOnPostgreSql, IndexesUsingAParameterByNameOrToken)
{
    // Rows 1 and 2 use the parameter, as the token $PLOAD_DATE$ and as the word parameter followed
    // by the name. Row 3 has the bare name, row 4 the token of a longer name, and row 5 an X where
    // the underscore would act as a wildcard in LIKE.
    pg.Execute("INSERT INTO qx_index_header (ih_obj_key, ih_index_key, ih_where, ih_index_options, ih_schema,"
               " ih_tablespace) VALUES"
               " (7, 1, 'day = $PLOAD_DATE$', NULL, NULL, NULL),"
               " (7, 2, NULL, 'the Parameter LOAD_DATE is used', NULL, NULL),"
               " (7, 3, NULL, NULL, 'LOAD_DATE', NULL),"
               " (7, 4, '$PLOAD_DATE_2$', NULL, NULL, NULL),"
               " (7, 5, '$PLOADXDATE$', NULL, NULL, 'parameter LOADXDATE'),"
               " (7, 6, '100% of $P$', NULL, NULL, NULL)");
    std::shared_ptr<IIndexHeaderTable> headers = factory->CreateIndexHeaderTable(nullptr);
    EXPECT_EQ(DistinctNumbers(headers->GetUsingParameter(L"LOAD_DATE"), &IndexHeaderTableRow::ih_index_key),
              (std::set<int32_t> {1, 2}))
        << "not the bare name, a longer name's token, nor a name the underscore would stand for";
    // The percent sign is searched for as itself. As a wildcard it would match the tokens in rows
    // 1, 4, 5 and 6; row 6 does contain a percent sign, but not in a token or after the word
    // parameter.
    EXPECT_TRUE(headers->GetUsingParameter(L"%")->IsEmpty());
    // With an empty name the search comes down to $P$, found in row 6, and the word parameter with
    // a space after it, found in rows 2 and 5.
    EXPECT_EQ(DistinctNumbers(headers->GetUsingParameter(L""), &IndexHeaderTableRow::ih_index_key),
              (std::set<int32_t> {2, 5, 6}));
}

TEST_F(IndexesAndHierarchiesOnPostgreSql, IndexHeaderVersionsReadAndDeleteEveryVersionUpdateOne)
{
    std::shared_ptr<IIndexHeaderVTable> versions = factory->CreateIndexHeaderVTable(nullptr);
    IndexHeaderVersionValues values;
    values.ih_obj_key = 7;
    values.ih_index_key = 70;
    values.ih_index_name = L"ix_sales";
    values.ih_key_type = L"P";
    values.ih_description = L"it's";
    for (int32_t version : {1, 2}) {
        values.ih_version_no = version;
        ASSERT_TRUE(versions->Insert(values));
    }
    // The loop leaves ih_version_no at 2, so index 71 is stored only as version 2. The expected
    // rows and the updates below rely on that.
    values.ih_index_key = 71;
    values.ih_index_name = L"ix_other";
    values.ih_key_type = L"";
    ASSERT_TRUE(versions->Insert(values));
    auto rows = [&] {
        return pg.Query("SELECT ih_version_no, ih_obj_key, ih_index_key, ih_index_name, ih_key_type, ih_description"
                        " FROM qx_index_header_v ORDER BY ih_index_key, ih_version_no");
    };

    // Two versions of index 70 give two rows, so object key 7 appears twice. A set would hide the
    // second one.
    EXPECT_EQ(Numbers(versions->GetByKey(70), &IndexHeaderVTableRow::ih_obj_key), (std::vector<int32_t> {7, 7}));
    EXPECT_EQ(DistinctNumbers(versions->GetByName(L"IX_SALES"), &IndexHeaderVTableRow::ih_version_no),
              (std::set<int32_t> {1, 2}));
    EXPECT_EQ(DistinctNumbers(versions->GetByKeyType(L"p"), &IndexHeaderVTableRow::ih_version_no),
              (std::set<int32_t> {1, 2}));
    EXPECT_EQ(DistinctNumbers(versions->GetByObjectKey(7), &IndexHeaderVTableRow::ih_index_key),
              (std::set<int32_t> {70, 71}));
    RowSet<IndexHeaderVTableRow> none = versions->GetByKey(99);
    EXPECT_TRUE(none->IsEmpty() && none->IsEnd());

    // Object key 99 owns nothing, yet the next three updates succeed: they select by version
    // together with key, name or key type. The rows read later still show object 7.
    values.ih_obj_key = 99;
    values.ih_index_key = 70;
    values.ih_version_no = 2;
    values.ih_index_name = L"ix_v2";
    values.ih_key_type = L"A";
    values.ih_description = L"second";
    EXPECT_TRUE(versions->UpdateByKey(values));
    values.ih_index_name = L"IX_V2";
    values.ih_description = L"by name";
    EXPECT_TRUE(versions->UpdateByName(values));
    // The lower-case a selects the stored A, which stays as it is, while the name from values,
    // IX_V2, ends up in the row.
    values.ih_key_type = L"a";
    values.ih_description = L"by key type";
    EXPECT_TRUE(versions->UpdateByKeyType(values));
    values.ih_obj_key = 7;
    // UpdateByObjectKey needs an existing version too. Object 7 and index 70 exist, but not as
    // version 3, so nothing changes.
    values.ih_version_no = 3;
    EXPECT_FALSE(versions->UpdateByObjectKey(values)) << "no version 3";
    values.ih_version_no = 2;
    values.ih_index_key = 71;
    values.ih_index_name = L"ix_other";
    values.ih_key_type = L"";
    values.ih_description = L"by object";
    EXPECT_TRUE(versions->UpdateByObjectKey(values));
    EXPECT_EQ(rows(),
              (Rows {{"1", "7", "70", "ix_sales", "P", "it's"},
                     {"2", "7", "70", "IX_V2", "A", "by key type"},
                     {"2", "7", "71", "ix_other", "", "by object"}}))
        << "each update rewrites its one version and keeps the object key";

    EXPECT_FALSE(versions->DeleteByName(L"nothing"));
    // Version 2 of index 70 now has key type A and version 1 still has the name ix_sales, so these
    // two deletes remove one version each. DeleteByKey(70) then finds nothing, and index 71 is
    // left for DeleteByObjectKey.
    EXPECT_TRUE(versions->DeleteByKeyType(L"a"));
    EXPECT_TRUE(versions->DeleteByName(L"IX_SALES"));
    EXPECT_FALSE(versions->DeleteByKey(70));
    EXPECT_TRUE(versions->DeleteByObjectKey(7));
    EXPECT_FALSE(versions->DeleteByObjectKey(7));
}

TEST_F(IndexesAndHierarchiesOnPostgreSql, IndexHeaderVersionKeepsEveryValueAtFullWidth)
{
    std::shared_ptr<IIndexHeaderVTable> versions = factory->CreateIndexHeaderVTable(nullptr);
    IndexHeaderVersionValues values;
    FullWidthValues filler;
    // Same pattern as for the current headers: fill the columns first, then clear ih_updated to
    // test a null timestamp next to full values.
    QX_INDEX_HEADER_V_COLUMNS(QX_FILL)
    values.ih_updated.reset();
    ASSERT_TRUE(versions->Insert(values));
    RowSet<IndexHeaderVTableRow> rows = versions->GetByKey(values.ih_index_key);
    ASSERT_FALSE(rows->IsEmpty());
    EXPECT_TRUE(rows->GetRow().ih_updated.IsNull()) << "an absent timestamp is NULL";
    filler.ExpectRow(IndexHeaderVTableRow::GetColumnDescriptors(rows->GetRow()), {L"ih_updated"});
}

TEST_F(IndexesAndHierarchiesOnPostgreSql, IndexColumnsInsertedReadInOrderAndChangedOneByOne)
{
    std::shared_ptr<IIndexColTable> columns = factory->CreateIndexColTable(nullptr);
    // The included column gets number 1 on purpose, so that the order with included columns last,
    // 2, 3, 1, differs from the plain order by number. The inserts return the object key they were
    // given.
    EXPECT_EQ(columns->InsertIncludedColumn(7, 70, L"Amount", 1), 7);
    EXPECT_EQ(columns->InsertColumn(7, 70, L"Region", 2), 7);
    EXPECT_EQ(columns->InsertForeignColumn(7, 70, L"Cust", 3, L"Customer", L"Id"), 7);
    EXPECT_EQ(columns->InsertForeignColumnRef(7, 71, L"Day", 1, L"Calendar", L"Day"), 7);
    EXPECT_EQ(columns->InsertColumnWithDefaults(8, 80, L"O'Col", 1), 8);
    EXPECT_EQ(pg.Query("SELECT ic_obj_key, ic_index_key, ic_column_no, ic_column, ic_foreign_table,"
                       " ic_foreign_column, ic_column_order, ic_include_flag FROM qx_index_col"
                       " ORDER BY ic_index_key, ic_column_no"),
              (Rows {{"7", "70", "1", "Amount", "NULL", "NULL", "ASC", "Y"},
                     {"7", "70", "2", "Region", "NULL", "NULL", "ASC", "N"},
                     {"7", "70", "3", "Cust", "Customer", "Id", "ASC", "N"},
                     {"7", "71", "1", "Day", "Calendar", "Day", "ASC", "N"},
                     {"8", "80", "1", "O'Col", "NULL", "NULL", "ASC", "N"}}))
        << "every insert keeps its keys; the columns it does not name take their defaults";

    EXPECT_EQ(Numbers(columns->GetByIndexKeyIncludedLast(70), &IndexColTableRow::ic_column_no),
              (std::vector<int32_t> {2, 3, 1}));
    EXPECT_EQ(Numbers(columns->GetByIndexKeyOrdered(70), &IndexColTableRow::ic_column_no),
              (std::vector<int32_t> {1, 2, 3}));
    EXPECT_EQ(DistinctNumbers(columns->GetByIndexKey(70), &IndexColTableRow::ic_column_no),
              (std::set<int32_t> {1, 2, 3}));
    // Three columns of index 70 and one of index 71 make four rows.
    EXPECT_EQ(Numbers(columns->GetByObjectKey(7), &IndexColTableRow::ic_index_key).size(), 4u);
    EXPECT_EQ(Numbers(columns->GetByObjectKeyAndColumnName(8, L"o'col"), &IndexColTableRow::ic_index_key),
              std::vector<int32_t> {80});
    RowSet<IndexColTableRow> none = columns->GetByIndexKey(99);
    EXPECT_TRUE(none->IsEmpty() && none->IsEnd());

    EXPECT_TRUE(columns->GetPrimaryIndexColumns(7)->IsEmpty()) << "no primary index header";
    // Index 72 has the highest key of object 7 but is of type B and has no columns. The result
    // must come from 71, the higher of the two of type P. Object 8 has only an index of type C and
    // so gets nothing.
    pg.Execute("INSERT INTO qx_index_header (ih_obj_key, ih_index_key, ih_index_type) VALUES"
               " (7, 70, 'P'), (7, 71, 'P'), (7, 72, 'B'), (8, 80, 'C')");
    EXPECT_EQ(Numbers(columns->GetPrimaryIndexColumns(7), &IndexColTableRow::ic_index_key), std::vector<int32_t> {71})
        << "of two primary indexes the one with the higher key";
    EXPECT_TRUE(columns->GetPrimaryIndexColumns(8)->IsEmpty());

    // ic_column_order is not set, so the updates write it as empty text, and the foreign table
    // O'Cust carries over to the second updated column. Both show in the rows expected below.
    IndexColValues values;
    values.ic_obj_key = 99;
    values.ic_index_key = 70;
    values.ic_column_no = 3;
    values.ic_column = L"Customer";
    values.ic_foreign_table = L"O'Cust";
    values.ic_include_flag = L"N";
    EXPECT_TRUE(columns->UpdateByIndexKey(values)) << "any object key";
    EXPECT_FALSE(columns->UpdateByObjectKey(values)) << "the object does not own the index";
    values.ic_obj_key = 7;
    values.ic_column_no = 2;
    values.ic_column = L"Area";
    EXPECT_TRUE(columns->UpdateByObjectKey(values));
    values.ic_column_no = 9;
    EXPECT_FALSE(columns->UpdateByIndexKey(values));
    EXPECT_EQ(pg.Query("SELECT ic_obj_key, ic_column_no, ic_column, ic_foreign_table, ic_column_order"
                       " FROM qx_index_col WHERE ic_obj_key = 7 ORDER BY ic_index_key, ic_column_no"),
              (Rows {{"7", "1", "Amount", "NULL", "ASC"},
                     {"7", "2", "Area", "O'Cust", ""},
                     {"7", "3", "Customer", "O'Cust", ""},
                     {"7", "1", "Day", "Calendar", "ASC"}}))
        << "each update rewrites its one column and keeps the keys";

    values.ic_obj_key = 7;
    values.ic_index_key = 71;
    values.ic_column_no = 1;
    // 63 letters plus an apostrophe make 64 characters, the same length as the foreign table name.
    // Reading them back through the row class would reveal a bound column too narrow for them.
    values.ic_column = std::wstring(63, L'c') + L"'";
    values.ic_foreign_table = std::wstring(64, L't');
    EXPECT_TRUE(columns->UpdateByIndexKey(values));
    RowSet<IndexColTableRow> read = columns->GetByIndexKey(71);
    const IndexColTableRow& longest = read->GetRow();
    EXPECT_EQ(Rdbms::ToWString(longest.ic_column), values.ic_column);
    EXPECT_EQ(Rdbms::ToWString(longest.ic_foreign_table), values.ic_foreign_table);

    EXPECT_FALSE(columns->DeleteByObjectKeyAndIndexKey(8, 70));
    EXPECT_TRUE(columns->DeleteByObjectKeyAndIndexKey(7, 70));
    EXPECT_EQ(DistinctNumbers(columns->GetByObjectKey(7), &IndexColTableRow::ic_index_key), std::set<int32_t> {71})
        << "the object's other index keeps its columns";
    // Index 80 belongs to object 8, so the deletes for object 7 have not touched it.
    EXPECT_TRUE(columns->DeleteByIndexKey(80));
    EXPECT_FALSE(columns->DeleteByIndexKey(80));
    EXPECT_TRUE(columns->DeleteByObjectKey(7));
    EXPECT_FALSE(columns->DeleteByObjectKey(7));
}

TEST_F(IndexesAndHierarchiesOnPostgreSql, IndexColumnKeepsEveryValueAtFullWidth)
{
    std::shared_ptr<IIndexColTable> columns = factory->CreateIndexColTable(nullptr);
    IndexColValues values;
    FullWidthValues filler;
    QX_INDEX_COL_COLUMNS(QX_FILL)
    EXPECT_EQ(columns->Insert(values), values.ic_obj_key);
    RowSet<IndexColTableRow> rows = columns->GetByIndexKey(values.ic_index_key);
    ASSERT_FALSE(rows->IsEmpty());
    // Nothing is left out here, since no value was reset after the fill.
    filler.ExpectRow(IndexColTableRow::GetColumnDescriptors(rows->GetRow()), {});
}

TEST_F(IndexesAndHierarchiesOnPostgreSql, IndexColumnVersionsReadAndDeleteEveryVersionUpdateOne)
{
    std::shared_ptr<IIndexColVTable> versions = factory->CreateIndexColVTable(nullptr);
    IndexColVersionValues values;
    values.ic_obj_key = 7;
    values.ic_index_key = 70;
    values.ic_column = L"Region";
    values.ic_include_flag = L"N";
    // Two versions with two columns each give four rows for index 70. Afterwards the version and
    // the column number both stand at 2, so the row for index 71 is version 2, column 2.
    for (int32_t version : {1, 2}) {
        for (int32_t position : {1, 2}) {
            values.ic_version_no = version;
            values.ic_column_no = position;
            EXPECT_EQ(versions->Insert(values), 7);
        }
    }
    values.ic_index_key = 71;
    EXPECT_EQ(versions->Insert(values), 7);
    auto rows = [&] {
        return pg.Query("SELECT ic_version_no, ic_obj_key, ic_index_key, ic_column_no, ic_column FROM qx_index_col_v"
                        " ORDER BY ic_index_key, ic_version_no, ic_column_no");
    };

    EXPECT_EQ(Numbers(versions->GetByIndexKey(70), &IndexColVTableRow::ic_version_no).size(), 4u);
    EXPECT_EQ(DistinctNumbers(versions->GetByObjectKey(7), &IndexColVTableRow::ic_index_key),
              (std::set<int32_t> {70, 71}));
    RowSet<IndexColVTableRow> none = versions->GetByIndexKey(99);
    EXPECT_TRUE(none->IsEmpty() && none->IsEnd());

    values.ic_obj_key = 99;
    values.ic_index_key = 70;
    values.ic_version_no = 2;
    values.ic_column_no = 1;
    values.ic_column = L"O'Area";
    EXPECT_TRUE(versions->UpdateByIndexKey(values)) << "any object key";
    // The same values that UpdateByIndexKey accepted fail here, because this update also compares
    // the object key and 99 does not own index 70.
    EXPECT_FALSE(versions->UpdateByObjectKey(values));
    values.ic_obj_key = 7;
    values.ic_version_no = 1;
    values.ic_column_no = 2;
    values.ic_column = L"Day";
    EXPECT_TRUE(versions->UpdateByObjectKey(values));
    values.ic_version_no = 3;
    EXPECT_FALSE(versions->UpdateByIndexKey(values)) << "no version 3";
    EXPECT_EQ(rows(),
              (Rows {{"1", "7", "70", "1", "Region"},
                     {"1", "7", "70", "2", "Day"},
                     {"2", "7", "70", "1", "O'Area"},
                     {"2", "7", "70", "2", "Region"},
                     {"2", "7", "71", "2", "Region"}}))
        << "each update rewrites one column of one version and keeps the keys";

    EXPECT_TRUE(versions->DeleteByIndexKey(70));
    EXPECT_FALSE(versions->DeleteByIndexKey(70));
    EXPECT_TRUE(versions->DeleteByObjectKey(7));
    EXPECT_FALSE(versions->DeleteByObjectKey(7));
}

TEST_F(IndexesAndHierarchiesOnPostgreSql, HierarchiesByKeyNameAndObjectAndTheLargestKey)
{
    std::shared_ptr<IHieHeaderTable> headers = factory->CreateHieHeaderTable(nullptr);
    // On an empty table the largest key is reported as 0, not as an error.
    EXPECT_EQ(headers->GetMaxHierarchyKey(), 0) << "no hierarchy yet";

    // Objects 8 and 9 have names that differ only in case, which makes a lookup by the name Other
    // ambiguous. Key 7 is inserted between 3 and 5, so the largest hierarchy key is not simply the
    // last one added.
    pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key) VALUES (7, 'Sales', 6), (8, 'Other', 6),"
               " (9, 'other', 6)");
    pg.Execute("INSERT INTO qx_hie_header (hh_hie_key, hh_obj_key, hh_name, hh_description) VALUES"
               " (3, 7, 'O''Region', 'it''s'), (7, 8, 'o''region', NULL), (5, 7, 'Calendar', NULL)");
    pg.Execute("INSERT INTO qx_hie_link (hl_hie_key, hl_obj_key, hl_child_col_key, hl_parent_col_key) VALUES"
               " (3, 7, 31, 32), (3, 7, 32, 33), (5, 7, 51, 52), (7, 8, 71, 72)");
    EXPECT_EQ(headers->GetMaxHierarchyKey(), 7);

    EXPECT_EQ(DistinctNumbers(headers->GetByName(L"O'REGION"), &HieHeaderTableRow::hh_hie_key),
              (std::set<int32_t> {3, 7}));
    // Hierarchies 3 and 7 have the same name apart from case. The object name Sales narrows them
    // to hierarchy 3.
    RowSet<HieHeaderTableRow> ofSales = headers->GetByObjectNameAndHierarchyName(L"SALES", L"o'region");
    ASSERT_FALSE(ofSales->IsEmpty());
    EXPECT_EQ(ofSales->GetRow().hh_hie_key.GetValue(), 3);
    EXPECT_EQ(Rdbms::ToWString(ofSales->GetRow().hh_description), L"it's");
    EXPECT_TRUE(headers->GetByObjectNameAndHierarchyName(L"Nobody", L"O'Region")->IsEmpty());
    // Without regard to case, Other fits objects 8 and 9. The call throws even though only object
    // 8 has a hierarchy, whereas an unknown object name, as above, just gives an empty row set.
    EXPECT_ANY_THROW(headers->GetByObjectNameAndHierarchyName(L"Other", L"O'Region"))
        << "two objects of that name: the database refuses";
    EXPECT_EQ(DistinctNumbers(headers->GetByObjectKey(7), &HieHeaderTableRow::hh_hie_key), (std::set<int32_t> {3, 5}));
    EXPECT_EQ(Numbers(headers->GetByKey(5), &HieHeaderTableRow::hh_obj_key), std::vector<int32_t> {7});
    RowSet<HieHeaderTableRow> none = headers->GetByKey(99);
    EXPECT_TRUE(none->IsEmpty() && none->IsEnd());

    std::shared_ptr<IHieLinkTable> links = factory->CreateHieLinkTable(nullptr);
    EXPECT_EQ(DistinctNumbers(links->GetByHierarchyKey(3), &HieLinkTableRow::hl_child_col_key),
              (std::set<int32_t> {31, 32}));
    // Parents 32 and 33 come from hierarchy 3 and 52 from hierarchy 5, both of object 7. Parent 72
    // belongs to object 8 and must not appear.
    EXPECT_EQ(DistinctNumbers(links->GetByObjectKey(7), &HieLinkTableRow::hl_parent_col_key),
              (std::set<int32_t> {32, 33, 52}));
    EXPECT_TRUE(links->GetByObjectKey(99)->IsEmpty());
}

}  // namespace
}  // namespace Quorix::Dao::Testing
