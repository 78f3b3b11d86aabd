// The CREATE TABLE text of every database type: the head with its table
// options, the columns laid out by the line width (80) and columns per line
// (3), and the tail of each database.

#include "target/sql/CreateTableSql.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Quorix::TargetAccess;

namespace {

ObjectColumn Column(std::string name, std::string type)
{
    ObjectColumn column;
    column.name = std::move(name);
    column.dataType = std::move(type);
    return column;
}

// Five columns; the Teradata attributes show only there.
std::vector<ObjectColumn> SalesColumns(int32_t databaseType)
{
    std::vector<ObjectColumn> columns = {Column("id", "INTEGER"), Column("region", "VARCHAR(20)"),
                                         Column("amount", "DECIMAL(10,2)"), Column("sold_on", "DATE"),
                                         Column("note", "VARCHAR(64)")};
    // These attributes are set for all database types. The expected texts of the others leave out
    // the case text, compression, format and title, so the cases also check that those are not
    // written there. The quote in "Sold's on" tests that it is doubled.
    columns[0].nullsFlag = "N";
    columns[1].defaultValue = "'X'";
    columns[1].caseText = "NOT CASESPECIFIC";
    columns[2].compress = true;
    columns[2].compressValue = "0";
    columns[3].format = "YYYY-MM-DD";
    columns[3].displayName = "Sold's on";
    // The same field is written as CHARACTER SET LATIN by type 4 and as COLLATE LATIN by type 11.
    if (databaseType == 4 || databaseType == 11)
        columns[4].characterSet = "LATIN";
    return columns;
}

// Builds the statement in three parts: head, laid-out columns and tail. The first column is
// flagged because it starts with two spaces where the later ones start with a comma. "<EOS>" is an
// easily seen end mark that shows where the tail puts the terminator.
std::string Statement(int32_t databaseType, const structQxlTableStorage& storage, const std::string& tablespace,
                      const std::string& indexSpace = "")
{
    std::vector<std::string> pieces;
    const auto columns = SalesColumns(databaseType);
    for (size_t index = 0; index < columns.size(); ++index)
        pieces.push_back(CreateTableColumn(databaseType, columns[index], index == 0, false));
    return CreateTableHead(databaseType, "dwh.fact_sales", storage) + LayOutColumns(pieces, 80, 3, false) +
        CreateTableTail(databaseType, storage, tablespace, indexSpace, "<EOS>");
}

const std::string plainHead = "CREATE TABLE dwh.fact_sales (\n";
// The first three columns take 21 + 32 + 22 = 75 characters. The fourth needs 14 more, which makes
// 89 and passes the width of 80, and the line already has its three columns.
const std::string plainColumns = "  id INTEGER NOT NULL, region VARCHAR(20) DEFAULT 'X', amount DECIMAL(10,2) \n"
                                 ", sold_on DATE, note VARCHAR(64)";

TEST(CreateTableText, EachDatabaseWritesItsOwnStatement)
{
    struct Case {
        const char* name;
        int32_t type;
        structQxlTableStorage storage;
        std::string tablespace;
        std::string indexSpace;
        std::string statement;
    };
    std::vector<Case> cases;
    {
        // The statement is left empty here and filled in once the storage options are set; the
        // storage starts from its defaults.
        Case c {"SQL Server", 2, {}, "fg1", "", ""};
        c.storage.dataCompression = "PAGE";
        c.statement = plainHead + plainColumns + ") \nON fg1 \nWITH ( DATA_COMPRESSION=PAGE ) \n<EOS>";
        cases.push_back(c);
    }
    {
        // The one case with an index space, which gets an INDEX IN line of its own after the
        // tablespace.
        Case c {"DB2", 3, {}, "ts1", "ix1", ""};
        c.storage.compressRows = 1;
        c.storage.postFix = "DISTRIBUTE BY HASH (id)";
        c.statement =
            plainHead + plainColumns + ") \n COMPRESS YES IN ts1 \nINDEX IN ix1 \nDISTRIBUTE BY HASH (id) \n<EOS>";
        cases.push_back(c);
    }
    {
        // Its attributes make every column after the second one too wide
        // for the line it would join.
        Case c {"Teradata", 4, {}, "ts", "", ""};
        c.storage.multiset = true;
        c.storage.pctFree = 75;
        // Mixed case and blanks at the ends are accepted: this is written as MAXIMUM
        // DATABLOCKSIZE.
        c.storage.dataBlockSize = " maximum ";
        c.storage.indexPresent = 1;
        c.storage.indexUnique = 1;
        c.storage.indexName = "pi_sales";
        c.storage.indexColumns = "id";
        // The first two columns take 21 + 49 = 70 characters, and the third with COMPRESS 0 needs
        // 33, which makes 103. Then 33 + 53 = 86 and 53 + 38 = 91 also pass 80, so the last three
        // columns stand alone. The tablespace "ts" is not written for this type.
        c.statement = "CREATE MULTISET TABLE dwh.fact_sales  \n, NO FALLBACK  \n, FREESPACE = 75 PERCENT \n, MAXIMUM "
                      "DATABLOCKSIZE (\n"
                      "  id INTEGER NOT NULL, region VARCHAR(20) NOT CASESPECIFIC DEFAULT 'X' \n"
                      ", amount DECIMAL(10,2) COMPRESS 0 \n"
                      ", sold_on DATE FORMAT 'YYYY-MM-DD' TITLE 'Sold''s on' \n"
                      ", note VARCHAR(64) CHARACTER SET LATIN ) \nUNIQUE PRIMARY INDEX pi_sales (id) \n<EOS>";
        cases.push_back(c);
    }
    {
        Case c {"Oracle", 5, {}, "users", "", ""};
        c.storage.pctFree = 10;
        c.storage.initialKb = 64;
        c.storage.nextKb = 64;
        c.storage.minExtents = 1;
        // The buffer pool keeps its spelling, unlike the Teradata block size, which is
        // upper-cased. PCTINCREASE 0 appears without any option being set for it.
        c.storage.bufferPool = "Keep";
        c.storage.postFix = "NOLOGGING";
        c.statement = plainHead + plainColumns +
            ") \n PCTFREE 10 \nTABLESPACE users \nSTORAGE ( INITIAL 64K  NEXT 64K  MINEXTENTS 1  "
            "PCTINCREASE 0  BUFFER_POOL Keep ) \nNOLOGGING \n<EOS>";
        cases.push_back(c);
    }
    {
        // Netezza takes the distribution letter as stored: "hash" is none.
        Case c {"Netezza", 6, {}, "ts", "", ""};
        c.storage.distributionType = "hash";
        c.storage.distributionColumns = "id";
        // These columns give the ORGANIZE ON clause, which does not depend on the distribution.
        // The distribution columns are dropped because no valid letter goes with them.
        c.storage.indicatorColumns = "region";
        c.statement = plainHead + plainColumns + ") \n ORGANIZE ON (region) \n<EOS>";
        cases.push_back(c);
    }
    {
        Case c {"Greenplum", 7, {}, "ts", "", ""};
        c.storage.append = 1;
        c.storage.orientation = "column";
        c.storage.dataCompression = "zlib";
        c.storage.compressionLevel = 5;
        // The same field has a different keyword in each database: FILLFACTOR here, PCTFREE for
        // Oracle and FREESPACE for Teradata.
        c.storage.pctFree = 80;
        // Spelled as a word, the distribution is accepted here, while type 6 above takes "hash" as
        // none.
        c.storage.distributionType = "Hash";
        c.storage.distributionColumns = "id";
        c.statement = plainHead + plainColumns +
            ") \n WITH (APPENDONLY = TRUE\n ,ORIENTATION = column\n ,COMPRESSTYPE = zlib\n ,COMPRESSLEVEL = 5\n "
            ",FILLFACTOR = 80 ) \nTABLESPACE ts \n DISTRIBUTED BY (id) \n<EOS>";
        cases.push_back(c);
    }
    {
        Case c {"ParAccel", 10, {}, "ts", "", ""};
        // The post fix is copied as it stands, on its own line after the tablespace.
        c.storage.postFix = "SORTKEY (id)";
        c.statement = plainHead + plainColumns + ") \nTABLESPACE ts \nSORTKEY (id) \n<EOS>";
        cases.push_back(c);
    }
    {
        // The parallel data warehouse upper-cases the distribution; its post
        // fix continues the WITH clause.
        Case c {"parallel data warehouse", 11, {}, "ts", "", ""};
        c.storage.distributionType = "round_robin";
        c.storage.postFix = "CLUSTERED COLUMNSTORE INDEX";
        c.statement = plainHead +
            "  id INTEGER NOT NULL, region VARCHAR(20) DEFAULT 'X', amount DECIMAL(10,2) \n"
            ", sold_on DATE, note VARCHAR(64) COLLATE LATIN ) \nWITH (DISTRIBUTION = ROUND_ROBIN \n     ,CLUSTERED "
            "COLUMNSTORE INDEX \n     ) \n<EOS>";
        cases.push_back(c);
    }
    {
        Case c {"other", 1, {}, "ts", "", ""};
        // A post fix of blanks counts as none and adds no empty line. The tablespace is not
        // written for this type either.
        c.storage.postFix = "   ";
        c.statement = plainHead + plainColumns + ") \n<EOS>";
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        // Adds the database's name to a failure, since all cases share one EXPECT.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Statement(c.type, c.storage, c.tablespace, c.indexSpace), c.statement);
    }
}

TEST(CreateTableText, TeradataTableOptions)
{
    struct Case {
        int32_t pctFree;
        bool fallback;
        std::string blockSize;
        std::string head;
    };
    // A percentage of -1 means unset. 0 is a real value and is written, and so is 75 in the test
    // above, but 76 is beyond the limit and is left out. The block size is either a keyword,
    // written in capitals, or a number after an equals sign.
    const Case cases[] = {
        {-1, false, "", "CREATE SET TABLE t  \n, NO FALLBACK (\n"},
        {76, true, "", "CREATE SET TABLE t  \n, FALLBACK(\n"},
        {0, false, "Minimum",
         "CREATE SET TABLE t  \n, NO FALLBACK  \n, FREESPACE = 0 PERCENT \n, MINIMUM DATABLOCKSIZE (\n"},
        {-1, false, "32768", "CREATE SET TABLE t  \n, NO FALLBACK  \n, DATABLOCKSIZE = 32768 (\n"},
    };
    for (const Case& c : cases) {
        structQxlTableStorage storage;
        storage.pctFree = c.pctFree;
        storage.fallback = c.fallback;
        storage.dataBlockSize = c.blockSize;
        EXPECT_EQ(CreateTableHead(4, "t", storage), c.head) << c.pctFree;
    }
    structQxlTableStorage noIndex;
    // A missing index is stated outright as NO PRIMARY INDEX instead of being left out.
    EXPECT_EQ(CreateTableTail(4, noIndex, "", "", ";"), ") \nNO PRIMARY INDEX \n;");
}

TEST(CreateTableText, DistributionAndBufferPoolSpellings)
{
    // One object serves all the checks below, so what a check sets stays for the next ones until
    // it is changed. The order of the lines matters.
    structQxlTableStorage storage;
    storage.distributionColumns = "id";
    storage.distributionType = "H";
    EXPECT_EQ(CreateTableTail(6, storage, "", "", ""), ") \n DISTRIBUTE ON HASH (id) \n");
    // A random distribution ignores the columns, which are still "id" from the checks before.
    storage.distributionType = "R";
    EXPECT_EQ(CreateTableTail(6, storage, "", "", ""), ") \n DISTRIBUTE ON RANDOM \n");
    // The percentage is still its default of 0, and no FILLFACTOR is written for it, while Oracle
    // below does write PCTFREE 0.
    EXPECT_EQ(CreateTableTail(7, storage, "", "", ""), ") \n WITH (APPENDONLY = FALSE ) \n DISTRIBUTED RANDOMLY \n");
    // Type 11 takes the lower-case word that type 6 does not recognise.
    storage.distributionType = "hash";
    EXPECT_EQ(CreateTableTail(11, storage, "", "", ""), ") \nWITH (DISTRIBUTION = HASH (id) \n     ) \n");
    storage.distributionType = "replicate";
    EXPECT_EQ(CreateTableTail(11, storage, "", "", ""), ") \nWITH (DISTRIBUTION = REPLICATE \n     ) \n");
    // Without a distribution the WITH clause holds only the post fix, and
    // without either there is none: the database refuses an empty one.
    storage.distributionType = "none";
    EXPECT_EQ(CreateTableTail(11, storage, "", "", ""), ") \n");
    storage.postFix = "HEAP";
    EXPECT_EQ(CreateTableTail(11, storage, "", "", ""), ") \nWITH (HEAP \n     ) \n");
    // Otherwise HEAP would show up at the end of the Oracle statements below.
    storage.postFix.clear();

    // "(none)" is treated like an empty name, so no BUFFER_POOL is written. The distribution that
    // is still set leaves no trace in the Oracle text.
    storage.bufferPool = "(none)";
    EXPECT_EQ(CreateTableTail(5, storage, "", "", ""), ") \n PCTFREE 0 \nSTORAGE ( PCTINCREASE 0 ) \n");
    // An unset percentage writes no PCTFREE, which Oracle takes only from
    // 0 to 99.
    storage.pctFree = -1;
    EXPECT_EQ(CreateTableTail(5, storage, "", "", ""), ") \nSTORAGE ( PCTINCREASE 0 ) \n");
}

TEST(CreateTableText, ColumnsLineUpByCountAndWidth)
{
    // Makes the columns c1, c2 and so on. They are so short that the width of 80 is never reached,
    // and the count alone breaks the lines.
    const auto pieces = [](int count) {
        std::vector<std::string> columns;
        for (int number = 1; number <= count; ++number)
            columns.push_back(CreateTableColumn(2, Column("c" + std::to_string(number), "INT"), number == 1, false));
        return columns;
    };
    // The first line holds three columns, each later one four.
    EXPECT_EQ(LayOutColumns(pieces(7), 80, 3, false), "  c1 INT, c2 INT, c3 INT \n, c4 INT, c5 INT, c6 INT, c7 INT");
    // The first two lines hold 3 + 4 = 7 columns, so the eighth is the first to need a third line.
    EXPECT_EQ(LayOutColumns(pieces(8), 80, 3, false),
              "  c1 INT, c2 INT, c3 INT \n, c4 INT, c5 INT, c6 INT, c7 INT \n, c8 INT");

    // A column wider than a line gets a line of its own, even the first.
    const std::string wide(85, 'w');
    // At 85 characters the column passes the width of 80 by itself. The line break before it
    // leaves a first line with a single space, and the short column after it starts a new line
    // too.
    EXPECT_EQ(LayOutColumns({wide, ", b INT"}, 80, 3, false), " \n" + wide + " \n, b INT");

    // With source comments every column ends its line.
    ObjectColumn sourced = Column("region", "VARCHAR(20)");
    // The source is written as an SQL comment, which runs to the end of its line. A column or the
    // closing bracket on the same line would become part of it, so the last column ends its line
    // as well.
    sourced.sourceTable = "stage_sales";
    sourced.sourceColumn = "area";
    // The first column has no source and so gets no comment, but its line still ends after it.
    const std::vector<std::string> commented = {CreateTableColumn(2, Column("id", "INT"), true, true),
                                                CreateTableColumn(2, sourced, false, true)};
    EXPECT_EQ(LayOutColumns(commented, 80, 3, true), "  id INT \n, region VARCHAR(20) -- stage_sales.area \n");
}

}  // namespace
