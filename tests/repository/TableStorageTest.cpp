/*
 * Checks how CQxlMetaCom gathers the storage settings of a table. The scripted ODBC back end
 * answers a statement by a fragment of its text, GetTableStorageProperties fills a
 * structQxlTableStorage from the answers, and the tests compare the fields and often the SQL that
 * was sent. Apart from the option parser test, which calls ParseStorageOptions directly, the tests
 * go through Read, so their answers have to be scripted before that call. The database type given
 * to Read belongs to the table and is separate from the repository's own type, which UseRepository
 * sets.
 */
#include "tests/repository/ScriptedReaderTest.h"

#include <map>

using qxtest::Cell;
using qxtest::Null;
using qxtest::Row;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;

namespace {
// Same order as the select list checked in MainRowAndItsStatement. StorageRow builds its cells by
// position in this list, so a new column must go in the same place in both.
const std::vector<std::string> storageColumns = {
    "initial_kb",   "next_kb",      "min_extents",     "max_extents", "pct_increase", "pct_free", "post_fix",
    "multiset_ind", "fallback_ind", "data_block_size", "attributes",  "indexspace",   "type_ind"};

// Columns missing from the map become Null. A name that is not in storageColumns is ignored
// without an error, so a misspelt one shows up as a Null cell.
Row StorageRow(const std::map<std::string, Cell>& values)
{
    Row row;
    for (const auto& column : storageColumns) {
        const auto value = values.find(column);
        row.push_back(value == values.end() ? Null : value->second);
    }
    return row;
}

class TableStorage : public ScriptedReaderTest {
protected:
    void ScriptStorage(const std::map<std::string, Cell>& values)
    {
        // The fragment leaves out the column prefix (ft_ for a fact table).
        odbc->On("_initial_kb").Columns(storageColumns).Rows({StorageRow(values)});
    }

    // Reads object 42 into a fresh structure and checks that the return value and the valid flag
    // agree with the expected outcome. The checks are EXPECTs, so the structure is returned even
    // after a mismatch and the caller's own checks still run.
    structQxlTableStorage Read(int32_t dbType, int32_t objectType = 5, bool primaryIndexDefault = false,
                               bool expected = true)
    {
        structQxlTableStorage storage;
        storage.dbType = dbType;
        storage.objectKey = 42;
        storage.objectType = objectType;
        EXPECT_EQ(meta->GetTableStorageProperties(storage, primaryIndexDefault), expected) << meta->LastErrorText();
        EXPECT_EQ(storage.valid, expected);
        return storage;
    }
};
}  // namespace

TEST_F(TableStorage, StorageOptions)
{
    struct Case {
        std::string options;
        std::function<void(const structQxlTableStorage&)> check;
    };
    const Case cases[] = {
        {"datacompression=zlib;compressionlevel=9;",
         [](const auto& s) {
             // The level is kept for zlib; the next case gives the same 9 with quicklz and expects
             // 0.
             EXPECT_EQ(s.dataCompression, "zlib");
             EXPECT_EQ(s.compressionLevel, 9);
         }},
        {"datacompression=quicklz;compressionlevel=9;", [](const auto& s) { EXPECT_EQ(s.compressionLevel, 0); }},
        {"Append=TRUE;Volatile=true;compress=TRx;vardecimal=FALSE;",
         [](const auto& s) {
             // Values are case sensitive: TRx is enough to switch compressRows on, while
             // lower-case true leaves volatileTable at 0.
             EXPECT_EQ(s.append, 1);
             EXPECT_EQ(s.volatileTable, 0);
             EXPECT_EQ(s.compressRows, 1);
             EXPECT_EQ(s.varDecimal, 0);
         }},
        {"IndexBuildLog=0005;abcdeXYZ;SeqOption=03;seqrest;",
         [](const auto& s) {
             // The option holds a length, and the text follows the semicolon: 0005 takes five
             // characters of abcdeXYZ, giving abcde. SeqOption does the same with a two-digit
             // length, so 03 takes seq from seqrest.
             EXPECT_EQ(s.indexBuildLog, "abcde");
             EXPECT_EQ(s.sequenceOption, "seq");
         }},
        {"orientation=column;IsPartitioned;Append=;",
         [](const auto& s) {
             // IsPartitioned counts by its presence, without a value, whereas Append with an empty
             // value is off.
             EXPECT_EQ(s.orientation, "column");
             EXPECT_EQ(s.partitioned, 1);
             EXPECT_EQ(s.append, 0);
         }},
        {"orientation=row", [](const auto& s) { EXPECT_EQ(s.orientation, ""); }},
    };
    for (const auto& c : cases) {
        structQxlTableStorage storage;
        storage.storageOptions = c.options;
        // Both flags start at 1 so that a 0 afterwards must come from the parser, as with the
        // empty Append.
        storage.partitioned = 1;
        storage.append = 1;
        CQxlMetaCom::ParseStorageOptions(storage);
        SCOPED_TRACE(c.options);
        c.check(storage);
    }
}

TEST_F(TableStorage, MainRowAndItsStatement)
{
    // pct_increase carries two percentages for Oracle: 10020 is 10 * 1000 + 20, expected back as
    // pctFree 10 and pctIncrease 20 although pct_free itself is Null.
    ScriptStorage({{"initial_kb", 64},
                   {"next_kb", 128},
                   {"pct_increase", 10020},
                   {"post_fix", "COMPRESS"},
                   {"multiset_ind", "Y"},
                   {"data_block_size", "32K"},
                   {"attributes", "Append=TRUE;"},
                   {"indexspace", "IDX01"}});
    const auto oracle = Read(5);
    EXPECT_EQ(oracle.initialKb, 64);
    EXPECT_EQ(oracle.pctFree, 10);
    EXPECT_EQ(oracle.pctIncrease, 20);
    EXPECT_EQ(oracle.postFix, "COMPRESS");
    EXPECT_TRUE(oracle.multiset);
    EXPECT_FALSE(oracle.fallback);
    EXPECT_EQ(oracle.dataBlockSize, "32K");
    EXPECT_EQ(oracle.append, 1);
    EXPECT_EQ(oracle.indexSpace, "IDX01");
    EXPECT_EQ(oracle.bufferPool, "(None)");
    // Checked while just one read has been made. The table is of type 5, yet the text keeps the
    // dbo. prefix and the closing semicolon of the repository's dialect. Spacing is compared too,
    // including the blank before the last comma.
    EXPECT_EQ(OnlyStatementWith("_initial_kb"),
              "SELECT ft_initial_kb, ft_next_kb, ft_min_extents, ft_max_extents, ft_pct_increase, ft_pct_free, "
              "ft_post_fix, ft_multiset_ind, ft_fallback_ind, ft_data_block_size, ft_attributes, ft_indexspace , "
              "ft_type_ind FROM dbo.qx_fact_tab WHERE ft_obj_key = 42 ;");
    EXPECT_EQ(OnlyStatementWith("ta_type = 'T'"),
              "SELECT ta_text_1, ta_text_2, ta_text_3, ta_text_4, ta_text_5 FROM dbo.qx_table_attributes WHERE "
              "ta_obj_key = 42 AND ta_type = 'T';");

    // With the same script pctFree depends on the table's database type: -1 for 3 and 4, 0 for 2,
    // and of these four types just 5 splits the packed value.
    EXPECT_EQ(Read(3).pctFree, -1);
    EXPECT_EQ(Read(4).pctFree, -1);
    EXPECT_EQ(Read(2).pctFree, 0);
}

TEST_F(TableStorage, PartitioningByTypeIndicatorAndDatabase)
{
    struct Case {
        std::string typeIndicator;
        std::string options;
        int32_t dbType;
        int32_t partitioned;
    };
    // Q and P mean partitioned on type 3, but Q does not on type 6. E overrules an IsPartitioned
    // option, while F lets the option stand.
    const Case cases[] = {
        {"Q", "", 3, 1}, {"P", "", 3, 1}, {"Q", "", 6, 0}, {"E", "IsPartitioned;", 3, 0}, {"F", "IsPartitioned;", 3, 1},
    };
    for (const auto& c : cases) {
        // The cases script the same fragment, so the previous answer has to go first.
        odbc->Reset();
        ScriptStorage({{"type_ind", c.typeIndicator}, {"attributes", c.options}});
        EXPECT_EQ(Read(c.dbType).partitioned, c.partitioned) << c.typeIndicator << " on " << c.dbType;
    }
}

TEST_F(TableStorage, SqlServerPartitionedTableReadsItsFunctionAndScheme)
{
    // The blanks and the line feed around the scripted names must be trimmed. A database type of 0
    // is replaced during the read, and the caller finds 2 in the same structure.
    ScriptStorage({{"type_ind", "P"}});
    odbc->On("_part_function").Columns({"f", "s"}).Rows({{" pf_day ", " ps_day\n"}});
    const auto storage = Read(0);
    EXPECT_EQ(storage.dbType, 2);
    EXPECT_EQ(storage.partitioned, 1);
    EXPECT_EQ(storage.partitionFunction, "pf_day");
    EXPECT_EQ(storage.partitionScheme, "ps_day");
    EXPECT_EQ(OnlyStatementWith("_part_function"),
              "SELECT ft_part_function, ft_part_scheme FROM dbo.qx_fact_tab WHERE ft_obj_key = 42 ;");
}

TEST_F(TableStorage, OracleDimensionBufferPool)
{
    // Object type 6 is read from qx_dim_tab with the dt_ prefix, and on this repository without
    // schema or semicolon. The lower-case code r is accepted for Recycle.
    UseRepository(5);
    odbc->On("_buffer_pool_ind").Columns({"b"}).Rows({{"r"}});
    EXPECT_EQ(Read(5, 6).bufferPool, "Recycle");
    EXPECT_EQ(OnlyStatementWith("_buffer_pool_ind"),
              "SELECT dt_buffer_pool_ind FROM qx_dim_tab WHERE dt_obj_key = 42 ");
}

TEST_F(TableStorage, TeradataPrimaryIndexKinds)
{
    // With no index scripted, the primaryIndexDefault argument decides between NOPI and NUPI.
    // These two reads come before the answers below, which would otherwise settle the kind.
    EXPECT_EQ(Read(4).indexKind, "No Primary Index (NOPI)");
    EXPECT_EQ(Read(4, 5, true).indexKind, "Non-Unique Primary Index (NUPI)");
    odbc->On("primary_index_unique").Columns({"u"}).Rows({{"Y"}});
    odbc->On("fc_col_name").Columns({"c"}).Rows({{"id"}});
    const auto storage = Read(4);
    EXPECT_EQ(storage.indexKind, "Unique Primary Index (UPI)");
    EXPECT_EQ(storage.indexColumns, "id");
}

TEST_F(TableStorage, DistributionAndIndicatorsOnNetezza)
{
    // The column that holds the unique flag on Teradata holds the distribution code here, H for
    // Hash.
    odbc->On("primary_index_unique").Columns({"d"}).Rows({{"H"}});
    odbc->On("_primary_index_ind").Columns({"c"}).Rows({{"k"}});
    odbc->On("_ind_1").Columns({"c"}).Rows({{"zone_a"}, {"zone_b"}});
    const auto storage = Read(6);
    EXPECT_EQ(storage.distributionType, "Hash");
    EXPECT_EQ(storage.distributionColumns, "k");
    EXPECT_EQ(storage.indicatorColumns, "zone_a,zone_b");
}

TEST_F(TableStorage, ExtendedAttributesAndTableProperties)
{
    // An attribute is either a bare flag, name~; or name~=length;text, so QxExtLocn~=9; takes the
    // nine characters of /data/ext. QxClustBuck is different: its 8 is the value itself. The
    // property list ends at the first empty name, so the zero length of QxTPN3 keeps tp_d out of
    // the result although it is present.
    odbc->On("ta_type = 'T'")
        .Columns({"1", "2", "3", "4", "5"})
        .Rows({{"QxExternal~;QxExtLocn~=9;/data/ext", "QxClust~;QxClustBuck~=8;QxNonNative~;",
                "QxTPN1~=4;tp_aQxTPV1~=1;xQxTPN2~=4;tp_bQxTPV2~=1;y", "QxTPN3~=0;QxTPN4~=4;tp_dQxTPV4~=1;z",
                "QxFileForm~=7;PARQUET"}});
    const auto storage = Read(2, 18);
    const auto& e = storage.extended;
    EXPECT_EQ(e.external, 1);
    EXPECT_EQ(e.externalLocation, "/data/ext");
    EXPECT_EQ(e.clustered, 1);
    EXPECT_EQ(e.bucketCount, 8);
    EXPECT_EQ(e.skewed, 0);
    EXPECT_EQ(e.native, 0);
    EXPECT_EQ(e.fileFormat, "PARQUET");
    EXPECT_THAT(e.tableProperties, ElementsAre(Pair("tp_a", "x"), Pair("tp_b", "y")));
    EXPECT_TRUE(StatementsWith("_initial_kb").empty()) << "a view has no storage row";
}

TEST_F(TableStorage, OnlyTablesAndViews)
{
    // Object types 1 and 10 are refused by their type alone, before a statement is sent.
    Read(2, 1, false, false);
    Read(2, 10, false, false);
    EXPECT_TRUE(odbc->Statements().empty());
}

TEST_F(TableStorage, FailedStepFailsTheWhole)
{
    // The attributes are read before the storage row, so their failure must prevent the second
    // statement.
    odbc->On("ta_type = 'T'").Fails("08S01", "gone");
    Read(2, 5, false, false);
    EXPECT_TRUE(StatementsWith("_initial_kb").empty());

    // Clears the first failure so that this read gets as far as the storage row.
    odbc->Reset();
    odbc->On("_initial_kb").Fails("42S22", "invalid column");
    Read(2, 5, false, false);
    EXPECT_EQ(meta->LastErrorText(), "Attempt to find table storage properties has failed!\n");
}

TEST_F(TableStorage, HiveColumnListsInPositionOrder)
{
    odbc->On("ta_type = 'T'").Columns({"1", "2", "3", "4", "5"}).Rows({{"QxClust~;QxSkew~;", "", "", "", ""}});
    odbc->On("SELECT oo_obj_key")
        .Columns({"k", "n", "t", "tk", "ck", "db", "d", "s", "di", "ta"})
        .Rows({{42, "hive_tab", 5, 0, 0, 8, "", "", "", ""}});
    const std::vector<std::string> columnNames = {
        "col_key",    "col_name",      "data_type",      "nulls_flag",     "format",       "display_name",
        "case_flag",  "compress_flag", "compress_value", "default_value",  "numeric_flag", "src_table",
        "src_column", "src_strategy",  "transform_type", "transform_code", "attributes"};
    // Fills positions 1 and 16, which are col_name and attributes in columnNames; the other cells
    // stay Null.
    auto column = [](const std::string& name, const std::string& attributes) {
        Row row(40, Null);
        row[1] = name;
        row[16] = attributes;
        return row;
    };
    // The number after QxClust~= is the position in the cluster list: b and c share 1 and keep
    // their column order, then a follows with 2, giving b,c,a. QxPartFlag has no number, so the
    // partition columns stay in column order.
    odbc->On("_col_key")
        .Columns(columnNames)
        .Rows({column("a", "QxClust~=2;QxPartFlag~;"), column("b", "QxClust~=1;QxSkew~=1;"),
               column("c", "QxClust~=1;QxClustSort~=3;QxPartFlag~;"), column("d", "")});
    const auto storage = Read(8);
    EXPECT_EQ(storage.clusterColumns, "b,c,a");
    EXPECT_EQ(storage.sortColumns, "c");
    EXPECT_EQ(storage.skewColumns, "b");
    EXPECT_EQ(storage.partitionColumns, "a,c");
}
