// The repository reads of the target operations: an index's header and
// columns, an object's descriptions and a view's alias rows, over the
// scripted back end.

#include "repository/IndexDefinitionReads.h"
#include "repository/ObjectDescriptionReads.h"
#include "repository/TargetObjectQueries.h"
#include "repository/ViewAliasReads.h"
#include "tests/repository/ScriptedReaderTest.h"

#include <functional>

using qxtest::Null;
using qxtest::Row;
using testing::ElementsAre;
using testing::StartsWith;

namespace {
using TargetObjectReads = ScriptedReaderTest;

// A fact table (type 5), whose descriptions are in qx_fact_tab and
// qx_fact_col.
structQxlObject FactTable()
{
    structQxlObject table;
    table.objectKey = 501;
    table.objectType = 5;
    return table;
}

TEST_F(TargetObjectReads, IndexHeaderRowsKeepUnsetPercentagesAndCutLongTexts)
{
    // name, table, type, key type, foreign, unique, tablespace, initial, next,
    // min and max extents, increase, partition type, parallel, clustered,
    // options, buffer pool, pct free, hash partition, hash order, pct free 2,
    // min pct used, where, active.
    const Row created = {"ix_sales",
                         42,
                         "B",
                         "A",
                         "N",
                         "Y",
                         "ts_index",
                         Null,
                         64,
                         Null,
                         Null,
                         5,
                         "H",
                         4,
                         "Y",
                         "ONLINE",
                         "K",
                         Null,
                         "",
                         "",
                         30,
                         Null,
                         std::string(4100, 'w'),
                         "Y"};
    // The blank after the key ends it, so the fragment fits key 9 but not a longer key such as 90.
    odbc->On("qx_index_header WHERE ih_index_key = 9 ").Rows({created});
    IndexHeaderReader reader(*meta);
    // The flag picks the select list: true reads the 24 columns of a create, false the short list
    // of a drop.
    ASSERT_EQ(reader.Open(9, true), RepositoryRead::Read);
    IndexHeaderRow row;
    ASSERT_EQ(reader.Next(row), IndexHeaderReader::Fetched::Row);
    EXPECT_EQ(row.name, "ix_sales");
    EXPECT_EQ(row.tableKey, 42);
    EXPECT_EQ(row.tablespace, "ts_index");
    // A Null size reads as 0, but a Null percentage stays nullopt, so a caller can tell an unset
    // percentage from a stored 0.
    EXPECT_EQ(row.initialKb, 0);
    EXPECT_EQ(row.nextKb, 64);
    EXPECT_EQ(row.partitionType, "H");
    EXPECT_EQ(row.options, "ONLINE");
    EXPECT_EQ(row.pctFree, std::nullopt);
    EXPECT_EQ(row.pctFree2, 30);
    EXPECT_EQ(row.minPctUsed, std::nullopt);
    // The stored text has 4100 characters and is cut to 4000.
    EXPECT_EQ(row.where, std::string(4000, 'w'));
    EXPECT_EQ(row.active, "Y");
    EXPECT_EQ(reader.Next(row), IndexHeaderReader::Fetched::End);
    reader.Close();
    // The select list has the order of the cells in created, so a column added to one needs its
    // cell at the same place in the other. The coalesce makes an index without an active flag read
    // as N.
    EXPECT_EQ(OnlyStatementWith("qx_index_header"),
              "SELECT ih_index_name, ih_obj_key, ih_index_type, ih_key_type, ih_foreign_flag, ih_unique, "
              "ih_tablespace, ih_initial_kb, ih_next_kb, ih_min_extents, ih_max_extents, ih_pct_increase, "
              "ih_partition_type, ih_parallel, ih_clustered_ind, ih_index_options, ih_buffer_pool_ind, ih_pct_free, "
              "ih_index_partition, ih_index_order_by, ih_pct_free2, ih_min_pct_used, ih_where, "
              "coalesce(ih_active,'N') FROM  dbo.qx_index_header WHERE ih_index_key = 9 ;");

    // A drop reads the leading columns, the partition type and the flag.
    odbc->On("qx_index_header WHERE ih_index_key = 10 ").Rows({{"ix_old", 42, "B", "A", "N", "N", "R", "N"}});
    IndexHeaderReader dropping(*meta);
    ASSERT_EQ(dropping.Open(10, false), RepositoryRead::Read);
    ASSERT_EQ(dropping.Next(row), IndexHeaderReader::Fetched::Row);
    // In the short list the seventh cell is the partition type; in the full list that place
    // belongs to the tablespace.
    EXPECT_EQ(row.partitionType, "R");
    EXPECT_EQ(row.active, "N");
    // The row still held ts_index from the first reader. Finding it empty shows that Next also
    // resets the fields its select list does not fill.
    EXPECT_EQ(row.tablespace, "");
    EXPECT_EQ(row.pctFree, std::nullopt);
}

TEST_F(TargetObjectReads, IndexHeaderStatementStaysOpenUntilClosed)
{
    // Two rows for one key leave a row to fetch after the lookup in between, which proves that the
    // open result survived it.
    odbc->On("qx_index_header WHERE ih_index_key = 9 ").Rows({{"ix_sales", 42}, {"ix_sales", 43}});
    {
        IndexHeaderReader reader(*meta);
        ASSERT_EQ(reader.Open(9, false), RepositoryRead::Read);
        IndexHeaderRow row;
        ASSERT_EQ(reader.Next(row), IndexHeaderReader::Fetched::Row);
        // A lookup between two rows runs on a statement of its own.
        EXPECT_EQ(meta->StatementsInUse(), 1u);
        std::vector<std::string> names;
        // No index columns are scripted: an empty result counts as Read, not as a failure.
        EXPECT_EQ(ReadIndexColumnNames(*meta, 9, false, false, names), RepositoryRead::Read);
        ASSERT_EQ(reader.Next(row), IndexHeaderReader::Fetched::Row);
        EXPECT_EQ(row.tableKey, 43);
        reader.Close();
        // Close itself gives the statement back, without waiting for the destructor.
        EXPECT_EQ(meta->StatementsInUse(), 0u);
    }
    // Destroying a reader that was already closed must leave the count at 0.
    EXPECT_EQ(meta->StatementsInUse(), 0u);
}

// Each read's failures: the statement that fails names the read, and a
// read that cannot get a statement runs nothing.
TEST_F(TargetObjectReads, FailuresNameTheRead)
{
    // The fragment names the statement to fail. findMessage is expected when that statement fails,
    // readMessage when it runs but the fetch fails. The read function reduces its operation to a
    // RepositoryRead so that one loop can test them all.
    struct Case {
        std::string fragment;
        std::string findMessage;
        std::string readMessage;
        std::function<RepositoryRead(CQxlMetaCom&)> read;
    };
    const std::vector<Case> cases = {
        {"qx_index_header", "Attempt to find index header has failed!\n", "Attempt to read index header has failed!\n",
         [](CQxlMetaCom& meta) {
             // The reader works in two steps, so its results are folded into one: a failed
             // statement or an empty pool shows in Open, a failed fetch in Next.
             IndexHeaderReader reader(meta);
             const RepositoryRead opened = reader.Open(9, true);
             IndexHeaderRow row;
             if (opened != RepositoryRead::Read)
                 return opened;
             // End counts as Read here, since a missing row is not a failure.
             return reader.Next(row) == IndexHeaderReader::Fetched::Failed ? RepositoryRead::Failed
                                                                           : RepositoryRead::Read;
         }},
        {"qx_index_col", "Attempt to find index columns has failed!\n", "Attempt to read index columns has failed!\n",
         [](CQxlMetaCom& meta) {
             std::vector<std::string> names;
             return ReadIndexColumnNames(meta, 9, true, false, names);
         }},
        {"qx_index_col", "Attempt to find index include columns has failed!\n",
         "Attempt to read index include columns has failed!\n",
         [](CQxlMetaCom& meta) {
             // The last argument asks for the include columns. They come from the same table as
             // the key columns, so just the messages tell the two reads apart.
             std::vector<std::string> names;
             return ReadIndexColumnNames(meta, 9, true, true, names);
         }},
        {"qx_fact_tab", "Attempt to find object description has failed!\n",
         "Attempt to read object description has failed!\n",
         [](CQxlMetaCom& meta) {
             std::string description;
             return ReadObjectDescription(meta, FactTable(), description);
         }},
        {"qx_fact_col", "Attempt to find object description has failed!\n",
         "Attempt to read object description has failed!\n",
         [](CQxlMetaCom& meta) {
             // Shares both messages with the object description above; the fragment qx_fact_col is
             // what separates the two cases.
             std::vector<ColumnDescription> columns;
             return ReadColumnDescriptions(meta, FactTable(), columns);
         }},
        {"qx_view_repl", "Attempt to find Views has failed!\n", "Attempt to fetch Views has failed!\n",
         [](CQxlMetaCom& meta) {
             std::vector<ViewAlias> aliases;
             return ReadViewAliases(meta, 18, aliases);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.findMessage);
        // A fresh back end and repository for each of the three stages, so that neither a scripted
        // failure nor a used-up pool reaches the next one.
        odbc = &qxtest::UseScriptedOdbc();
        UseRepository(2);
        odbc->On(c.fragment).Fails("42S02", "Invalid object name");
        EXPECT_EQ(c.read(*meta), RepositoryRead::Failed);
        // Only the start is compared, which leaves room for the driver's own text after the
        // message.
        EXPECT_THAT(meta->LastErrorText(), StartsWith(c.findMessage));

        odbc = &qxtest::UseScriptedOdbc();
        UseRepository(2);
        // Scripted by call instead of by fragment: the statement itself succeeds and the failure
        // comes with the first fetch.
        odbc->OnCall("SQLFetch").Fails("08S01", "link failure");
        EXPECT_EQ(c.read(*meta), RepositoryRead::Failed);
        EXPECT_THAT(meta->LastErrorText(), StartsWith(c.readMessage));
        // A failed fetch must still give its statement back, or repeated failures would drain the
        // pool.
        EXPECT_EQ(meta->StatementsInUse(), 0u);

        odbc = &qxtest::UseScriptedOdbc();
        UseRepository(2);
        int32_t slot = 0;
        Quorix::Rdbms::SessionStatement* statement = nullptr;
        // Takes the whole pool. The handles are overwritten and not released here; the next case
        // begins with a new repository.
        for (int taken = 0; taken < CQxlMetaCom::poolSize; ++taken)
            ASSERT_TRUE(meta->AcquireStatement(slot, statement));
        EXPECT_EQ(c.read(*meta), RepositoryRead::NoStatement);
        // The lack of a statement has to be noticed before anything is sent, and it is reported as
        // NoStatement, apart from Failed.
        EXPECT_TRUE(StatementsWith(c.fragment).empty());
    }
}

TEST_F(TargetObjectReads, ViewAliasRowsInTheirOrder)
{
    // Called directly with the schema prefix and the terminator as arguments. The left joins keep
    // an alias whose target or connection is missing. Name and key follow vr_order in the sort, so
    // aliases with equal order numbers still come in a fixed sequence.
    EXPECT_EQ(ViewAliasQuery("dbo.", 42, ";"),
              "SELECT vr_repl_key, vr_view_name, vr_target_key, vr_database, vr_schema, vr_description, vr_active, "
              "vr_order, vr_view_where, vr_type_ind, vr_attributes, vr_lock_mode, dc_obj_key , dt_database, "
              "dt_schema FROM dbo.qx_view_repl LEFT JOIN dbo.qx_dbc_target ON dt_target_key = vr_target_key LEFT "
              "JOIN dbo.qx_dbc_connect ON dc_obj_key = dt_connect_key  WHERE vr_obj_key = 42 ORDER BY vr_order, "
              "vr_view_name, vr_repl_key ;");

    // key, name, target, database, schema, description, active, order,
    // where, type, attributes, lock mode, connection, target database and
    // schema.
    odbc->On("WHERE vr_obj_key = 42 ")
        .Rows({{7, "sales_a", 3, "rep", "dbo", "d", "Y", 1, "WHERE x = 1", "G", "", "ACCESS", 12, "tgt_db", "tgt"},
               {Null, "sales_b", Null, Null, Null, Null, Null, 2, Null, Null, Null, std::string(30, 'L'), Null, Null,
                Null}});
    std::vector<ViewAlias> aliases;
    ASSERT_EQ(ReadViewAliases(*meta, 42, aliases), RepositoryRead::Read);
    ASSERT_EQ(aliases.size(), 2u);
    EXPECT_EQ(aliases[0].key, 7);
    EXPECT_EQ(aliases[0].where, "WHERE x = 1");
    // Comes from the joined connection row, not from the alias row itself.
    EXPECT_EQ(aliases[0].connectionKey, 12);
    EXPECT_EQ(aliases[0].targetSchema, "tgt");
    // An alias row without a key reads -1, its lock mode cut to 23.
    EXPECT_EQ(aliases[1].key, -1);
    // Unlike the alias key, a Null target key reads as 0, and Null texts read as empty.
    EXPECT_EQ(aliases[1].targetKey, 0);
    EXPECT_EQ(aliases[1].database, "");
    EXPECT_EQ(aliases[1].lockMode, std::string(23, 'L'));
}

}  // namespace
