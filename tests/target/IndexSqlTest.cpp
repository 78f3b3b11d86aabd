// Index statements by database type: creating an index (or the primary-key
// constraint it stands for) with every clause its database takes, the
// statements after it, and dropping it; the keyword options it carries.

#include "target/sql/IndexSql.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Quorix::TargetAccess;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// The plain index most cases start from: neither unique nor clustered, with the other fields at
// their defaults.
IndexDefinition Index()
{
    IndexDefinition index;
    index.name = "ix_sales";
    index.indexType = "N";
    index.clustered = "N";
    return index;
}

IndexDefinition PrimaryKey()
{
    IndexDefinition index = Index();
    // Lower case on purpose: the flags must be understood in either case, as the repository rows
    // of other tests use "Y" and "A".
    index.unique = "y";
    index.keyType = "a";
    return index;
}

IndexStatementInput Input(int32_t databaseType, std::string columns = "id,region")
{
    IndexStatementInput input;
    input.databaseType = databaseType;
    input.referenceName = "dwh.fact_sales";
    input.qualifiedName = "dwh.ix_sales";
    input.columns = std::move(columns);
    return input;
}

std::string Create(const IndexDefinition& index, const IndexStatementInput& input)
{
    // Options travel as one text in the definition and are parsed here, so each case covers the
    // parser and the statement together.
    return CreateIndexStatement(index, ParseIndexOptions(index.options), input);
}

TEST(IndexSql, CreateStatementsByDatabase)
{
    struct Case {
        const char* name;
        IndexDefinition index;
        IndexStatementInput input;
        std::string statement;
    };
    // A case keeps its own copy of the index and the input. The blocks below therefore change one
    // variable step by step, and a case inherits what the earlier ones set.
    std::vector<Case> cases;
    {
        // A primary key constraint takes neither included columns nor a
        // filter.
        IndexDefinition key = PrimaryKey();
        key.where = "amount > 0";
        IndexStatementInput input = Input(2);
        input.includedColumns = "note";
        cases.push_back({"SQL Server primary key", key, input,
                         "ALTER TABLE dwh.fact_sales ADD CONSTRAINT ix_sales PRIMARY KEY NONCLUSTERED (id,region) WITH "
                         "(SORT_IN_TEMPDB = OFF)"});
    }
    cases.push_back({"Greenplum has no such constraint", PrimaryKey(), Input(7),
                     "CREATE UNIQUE INDEX ix_sales ON dwh.fact_sales USING BTREE (id,region)"});
    {
        IndexDefinition index = Index();
        // A filter that already begins with "where" is used as it stands, blanks included, hence
        // the two blanks in the expected text. The bare "amount > 0" of the next case gets WHERE
        // and parentheses.
        index.where = "  where amount > 0 ";
        index.options = "sortintemp=TR;datacompression=PAGE;";
        index.parallel = 4;
        index.pctFree = 80;
        index.tablespace = "fg1";
        IndexStatementInput input = Input(2);
        input.includedColumns = "note";
        cases.push_back({"SQL Server with filter and options", index, input,
                         "CREATE NONCLUSTERED INDEX ix_sales ON dwh.fact_sales (id,region) INCLUDE (note)  where "
                         "amount > 0 WITH (SORT_IN_TEMPDB = ON, DATA_COMPRESSION=PAGE, MAXDOP = 4, FILLFACTOR = 80) "
                         "ON fg1"});
        index.where = "amount > 0";
        // The number after buildopts is the length of the text that follows: "ONLINE = ON,
        // PAD_INDEX" has 22 characters. Reading by length lets the text hold characters the option
        // list itself uses.
        index.options = "buildopts=0022;ONLINE = ON, PAD_INDEX;datacompression=ROW;";
        // Zero means not given for SQL Server, so MAXDOP and FILLFACTOR both disappear from the
        // statement.
        index.parallel = 0;
        index.pctFree = 0;
        cases.push_back({"SQL Server with a bare filter and build options", index, Input(2),
                         "CREATE NONCLUSTERED INDEX ix_sales ON dwh.fact_sales (id,region) WHERE (amount > 0) WITH "
                         "(SORT_IN_TEMPDB = OFF, ONLINE = ON, PAD_INDEX, DATA_COMPRESSION=ROW) ON fg1"});
        // The filter from the case before is still set and must be left out, as SQL Server allows
        // one on nonclustered indexes only.
        index.clustered = "Y";
        cases.push_back({"a clustered index has no filter", index, Input(2),
                         "CREATE CLUSTERED INDEX ix_sales ON dwh.fact_sales (id,region) WITH (SORT_IN_TEMPDB = OFF, "
                         "ONLINE = ON, PAD_INDEX, DATA_COMPRESSION=ROW) ON fg1"});
    }
    {
        IndexDefinition index = Index();
        index.clustered = "Y";
        // The last option needs no closing semicolon. For a columnstore the usual SORT_IN_TEMPDB
        // clause goes away, and MAXDOP is written for SQL Server (2) but not for type 11.
        index.options = "columnstore=TR";
        index.parallel = 2;
        cases.push_back({"SQL Server clustered columnstore takes no column list", index, Input(2),
                         "CREATE CLUSTERED COLUMNSTORE INDEX ix_sales ON dwh.fact_sales WITH ( MAXDOP = 2 )"});
        cases.push_back({"parallel data warehouse clustered columnstore has none", index, Input(11),
                         "CREATE CLUSTERED COLUMNSTORE INDEX ix_sales ON dwh.fact_sales"});
        index.clustered = "N";
        IndexStatementInput input = Input(2);
        input.includedColumns = "note";
        cases.push_back({"SQL Server nonclustered columnstore includes nothing", index, input,
                         "CREATE COLUMNSTORE INDEX ix_sales ON dwh.fact_sales (id,region) WITH ( MAXDOP = 2 )"});
    }
    {
        IndexDefinition index = Index();
        index.indexType = "B";
        index.parallel = 4;
        index.tablespace = "users";
        index.options = "invisible=TRUE;compute_stats;compressed=2;";
        // Above 1000 this number carries two values: 5020 is 5 * 1000 + 20, giving PCTFREE 5 and
        // PCTINCREASE 20. The packed 5 wins over the pctFree of 10 set on the next line.
        index.pctIncrease = 5020;
        index.pctFree = 10;
        index.initialKb = 64;
        index.nextKb = 64;
        index.bufferPool = "k";
        // Oracle refuses prefix compression on a bitmap index.
        cases.push_back({"Oracle bitmap with its storage", index, Input(5, "id"),
                         "CREATE BITMAP INDEX dwh.ix_sales ON dwh.fact_sales (id) NOLOGGING PARALLEL 4 TABLESPACE "
                         "users INVISIBLE COMPUTE STATISTICS PCTFREE 5  STORAGE (INITIAL 64K NEXT 64K "
                         "PCTINCREASE 20 BUFFER_POOL KEEP )"});
        index.indexType = "N";
        // Each extent count is written only when it is not zero, so the minimum and the maximum
        // can appear without each other.
        index.minExtents = 1;
        cases.push_back({"Oracle compressed index without a largest extent count", index, Input(5, "id"),
                         "CREATE INDEX dwh.ix_sales ON dwh.fact_sales (id) NOLOGGING PARALLEL 4 TABLESPACE "
                         "users INVISIBLE COMPUTE STATISTICS COMPRESS 2 PCTFREE 5  STORAGE (INITIAL 64K NEXT 64K "
                         "MINEXTENTS 1 PCTINCREASE 20 BUFFER_POOL KEEP )"});
        index.minExtents = 0;
        index.maxExtents = 50;
        cases.push_back({"Oracle largest extent count alone", index, Input(5, "id"),
                         "CREATE INDEX dwh.ix_sales ON dwh.fact_sales (id) NOLOGGING PARALLEL 4 TABLESPACE "
                         "users INVISIBLE COMPUTE STATISTICS COMPRESS 2 PCTFREE 5  STORAGE (INITIAL 64K NEXT 64K "
                         "MAXEXTENTS 50 PCTINCREASE 20 BUFFER_POOL KEEP )"});
        index.indexType = "B";
        index.maxExtents = 0;
        // Exactly 1000 is not split. PCTINCREASE stays 1000, and PCTFREE comes from the pctFree of
        // 10 again.
        index.pctIncrease = 1000;
        index.options = "compressed=x;";
        index.initialKb = 0;
        index.nextKb = 0;
        index.bufferPool.clear();
        // A degree of 1 gives PARALLEL without a number, where 4 gave PARALLEL 4.
        index.parallel = 1;
        cases.push_back({"Oracle percent increase 1000 stays whole", index, Input(5, "id"),
                         "CREATE BITMAP INDEX dwh.ix_sales ON dwh.fact_sales (id) NOLOGGING PARALLEL TABLESPACE users "
                         "PCTFREE 10  STORAGE (PCTINCREASE 1000 )"});
    }
    cases.push_back({"Oracle primary key", PrimaryKey(), Input(5, "id"),
                     "ALTER TABLE dwh.fact_sales ADD CONSTRAINT ix_sales PRIMARY KEY (id) USING INDEX PCTFREE 0  "
                     "STORAGE (PCTINCREASE 0 )"});
    {
        IndexDefinition index = PrimaryKey();
        // Partitions turn the primary key into a CREATE UNIQUE INDEX, and type "L" adds LOCAL with
        // the partition names. DropIndexStatement has to know this too, since there is no
        // constraint to drop.
        index.partitionType = "L";
        index.partitions = {"P1", "P2"};
        cases.push_back({"Oracle partitioned primary key is a local unique index", index, Input(5, "id"),
                         "CREATE UNIQUE INDEX dwh.ix_sales ON dwh.fact_sales (id) NOLOGGING PCTFREE 0  STORAGE "
                         "(PCTINCREASE 0 )LOCAL ( PARTITION P1 , PARTITION P2  )"});
        // The partitions are the table's: a global index takes none of them.
        index.partitionType = "G";
        cases.push_back({"Oracle partitioned table's global index has one partition", index, Input(5, "id"),
                         "CREATE UNIQUE INDEX dwh.ix_sales ON dwh.fact_sales (id) NOLOGGING PCTFREE 0  STORAGE "
                         "(PCTINCREASE 0 )"});
    }
    {
        IndexDefinition index = Index();
        index.clustered = "Y";
        // For DB2 zero is a real value and is written as PCTFREE 0; a negative number means not
        // given. This differs from SQL Server, where zero leaves the clause out.
        index.pctFree = 0;
        index.pctFree2 = -1;
        index.minPctUsed = 10;
        // The length 18 covers "COLLECT STATISTICS" exactly.
        index.options = "create_stats=0018;COLLECT STATISTICS";
        cases.push_back({"DB2", index, Input(3, "id"),
                         "CREATE INDEX dwh.ix_sales ON dwh.fact_sales (id) CLUSTER PCTFREE 0 MINPCTUSED 10 COLLECT "
                         "STATISTICS"});
        index.pctFree = -1;
        index.minPctUsed = -1;
        index.options.clear();
        cases.push_back({"DB2 without free-space values", index, Input(3, "id"),
                         "CREATE INDEX dwh.ix_sales ON dwh.fact_sales (id) CLUSTER"});
    }
    {
        IndexDefinition index = Index();
        index.indexType = "H";
        // BY and ORDER BY name columns of the index's own list; ORDER BY
        // takes VALUES or HASH with one column, or alone for the first.
        const IndexStatementInput input = Input(4, "id,sold_on,hash_no");
        const std::string head = "CREATE HASH INDEX dwh.ix_sales (id,sold_on,hash_no) ON dwh.fact_sales ";
        index.hashPartition = "id";
        index.hashOrderBy = "sold_on";
        cases.push_back({"Teradata hash index", index, input, head + "BY (id) ORDER BY (sold_on)"});
        // Pairs of stored text and expected clause. Blanks around the text are trimmed, a column
        // gets parentheses when it has none, and the keyword keeps the case it was typed in.
        const std::pair<const char*, const char*> orders[] = {
            {"values sold_on", "ORDER BY values (sold_on)"},
            {"HASH(id)", "ORDER BY HASH (id)"},
            {" VALUES ", "ORDER BY VALUES"},
            {"hash", "ORDER BY hash"},
            {"(sold_on)", "ORDER BY (sold_on)"},
            {"hash_no", "ORDER BY (hash_no)"},
        };
        index.hashPartition.clear();
        for (const auto& [orderBy, clause] : orders) {
            index.hashOrderBy = orderBy;
            cases.push_back({"Teradata hash index ordered", index, input, head + clause});
        }
        // Parentheses already present are not doubled, and the outer blanks go away.
        index.hashPartition = " (id, sold_on) ";
        index.hashOrderBy = "VALUES";
        cases.push_back({"Teradata hash index by its columns ordered by values", index, input,
                         head + "BY (id, sold_on) ORDER BY VALUES"});
        // An ordinary Teradata index has its column list before ON and an unqualified name, unlike
        // the hash index.
        cases.push_back({"Teradata index", Index(), Input(4, "id"), "CREATE INDEX ix_sales (id) ON dwh.fact_sales"});
    }
    {
        IndexDefinition index = Index();
        index.pctFree = 70;
        index.where = "amount > 0";
        index.tablespace = "fast";
        cases.push_back({"Greenplum filtered", index, Input(7, "id"),
                         "CREATE INDEX ix_sales ON dwh.fact_sales USING BTREE (id) WITH ( FILLFACTOR = 70 ) TABLESPACE "
                         "fast WHERE (amount > 0)"});
        // The expression's length is 11, and it takes the place of the empty column list. The
        // filter and fill factor are still set from the Greenplum case, but type 10 writes
        // neither.
        index.options = "function_index=0011;upper(note)";
        cases.push_back({"function index text stands in for no columns", index, Input(10, ""),
                         "CREATE INDEX ix_sales ON dwh.fact_sales (upper(note)) TABLESPACE fast"});
    }
    // An empty statement is how the builder refuses; a caller has to check for it before running
    // anything.
    cases.push_back({"no columns", Index(), Input(10, ""), ""});
    {
        // Only a columnstore index is created without key columns; any
        // other index without them is refused by every database.
        IndexDefinition index = Index();
        index.clustered = "Y";
        for (const int32_t type : {2, 3, 7, 10})
            cases.push_back({"clustered without columns", index, Input(type, ""), ""});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Create(c.index, c.input), c.statement);
    }
}

TEST(IndexSql, StatementsAfterTheCreate)
{
    IndexDefinition key = PrimaryKey();
    key.parallel = 3;
    EXPECT_THAT(CreateIndexFollowUps(key, Input(5)), ElementsAre("ALTER INDEX dwh.ix_sales NOLOGGING PARALLEL 3"));
    // A partitioned key is created by CREATE INDEX, which carries NOLOGGING itself, so no ALTER
    // INDEX follows.
    key.partitions = {"P1"};
    EXPECT_THAT(CreateIndexFollowUps(key, Input(5)), IsEmpty());
    IndexDefinition clustered = Index();
    clustered.clustered = "y";
    // Greenplum's CREATE INDEX has no clause for clustering, so the table is altered afterwards;
    // type 10 gets no such statement for the same definition.
    EXPECT_THAT(CreateIndexFollowUps(clustered, Input(7)),
                ElementsAre("ALTER TABLE dwh.fact_sales CLUSTER ON ix_sales"));
    EXPECT_THAT(CreateIndexFollowUps(clustered, Input(10)), IsEmpty());
}

TEST(IndexSql, DropStatementsByDatabase)
{
    structQxlObject table;
    table.name = "fact_sales";
    table.schema = "dwh";
    table.referenceName = "dwh.fact_sales";
    table.schemaName = "dwh.fact_sales";
    table.terminator = ";";
    struct Case {
        int32_t type;
        IndexDefinition index;
        std::string statement;
    };
    IndexDefinition partitionedKey = PrimaryKey();
    // Created as an index and not as a constraint, so on Oracle it has to be dropped as an index.
    partitionedKey.partitions = {"P1"};
    IndexDefinition hash = Index();
    hash.indexType = "H";
    // The drop must mirror the create: a primary key is a constraint on types 2 and 5 but a unique
    // index on Greenplum (7), and a Teradata hash index keeps its qualified name.
    const Case cases[] = {
        {2, PrimaryKey(), "ALTER TABLE dwh.fact_sales DROP CONSTRAINT ix_sales ;"},
        {2, Index(), "DROP INDEX dwh.fact_sales.ix_sales ;"},
        {7, PrimaryKey(), "DROP INDEX dwh.ix_sales ;"},
        {5, PrimaryKey(), "ALTER TABLE dwh.fact_sales DROP CONSTRAINT ix_sales ;"},
        {5, partitionedKey, "DROP INDEX dwh.ix_sales ;"},
        {4, hash, "DROP HASH INDEX dwh.ix_sales ;"},
        {4, Index(), "DROP INDEX ix_sales ON dwh.fact_sales ;"},
        {11, Index(), "DROP INDEX ix_sales ON dwh.fact_sales ;"},
        {13, Index(), "DROP INDEX dwh.ix_sales ;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        table.targetDbType = c.type;
        EXPECT_EQ(DropIndexStatement(c.index, table), c.statement);
    }
    EXPECT_EQ(QualifiedIndexName(table, "ix_sales"), "dwh.ix_sales");
}

TEST(IndexSql, OnlyTheTableNameGivesWayToTheIndexName)
{
    // A schema whose name holds the table's name must stay, or the index is
    // made or dropped in another schema.
    structQxlObject table;
    table.name = "sales";
    table.targetDbType = 5;
    // Only the last part of the reference is replaced. A plain search for "sales" would hit the
    // schema first and turn dw_sales.sales into dw_ix_sales.sales.
    for (const auto& [reference, qualified] : std::vector<std::pair<std::string, std::string>> {
             {"dw_sales.sales", "dw_sales.ix_sales"},
             {"sales.sales", "sales.ix_sales"},
             {"\"SALES\".sales", "\"SALES\".ix_sales"},
             {"sales", "ix_sales"},
         }) {
        SCOPED_TRACE(reference);
        table.referenceName = reference;
        EXPECT_EQ(QualifiedIndexName(table, "ix_sales"), qualified);
    }
    table.referenceName = "dw_sales.sales";
    // This table has no terminator, but the blank before its place remains.
    EXPECT_EQ(DropIndexStatement(Index(), table), "DROP INDEX dw_sales.ix_sales ");
}

TEST(IndexSql, OptionsAreReadByTheirFirstKeyword)
{
    // The first option takes five characters, "lower", and skips the rest up to the next keyword.
    // The length 99 runs past the end, so buildopts swallows "datacompression=;" as well, and that
    // option is never read as its own.
    const IndexOptions options = ParseIndexOptions("function_index=0005;lower(x) rest;compressed=-1;"
                                                   "buildopts=0099;ONLINE = ON;datacompression=;");
    EXPECT_EQ(options.functionIndex, "lower");
    // A separate flag tells whether the option was given, because its number can be -1 as here.
    EXPECT_TRUE(options.compressedGiven);
    EXPECT_EQ(options.compressed, -1);
    // A length beyond the text takes what is there.
    EXPECT_EQ(options.buildOptions, "ONLINE = ON;datacompression=;");
    EXPECT_EQ(options.dataCompression, "");
    EXPECT_FALSE(options.columnstore);
    // A length that is not a number yields no text at all, even though "x" follows.
    EXPECT_EQ(ParseIndexOptions("create_stats=abcd;x").createStats, "");
    EXPECT_FALSE(ParseIndexOptions("").compressedGiven);
}

}  // namespace
