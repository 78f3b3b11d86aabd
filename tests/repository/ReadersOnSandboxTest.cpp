// The repository readers against the sandbox repository (PostgreSQL taken
// for SQL Server) through the real driver manager and psqlODBC.
#include "common/MetaConnectionSettings.h"
#include "repository/CQxlMetaCom.h"
#include "repository/PasswordDescrambling.h"
#include "tests/repository/EditorScrambling.h"
#include "tests/sandbox/SandboxSession.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <memory>

using Quorix::SandboxTest::SandboxSession;
using testing::ElementsAre;
using testing::Pair;

namespace {
// EditorScramble and SetConnectionPasswordKey must both get this same key, otherwise the reader
// cannot recover the stored passwords.
const std::string testKey = "sandbox-key-0123456789-abcdefghi";

// A password as the repository editor stores it, under the test's own key.
std::string Scrambled(const std::string& plain)
{
    return qxtest::EditorScramble(plain, testKey);
}

// A SQL literal of a text that may hold any byte but zero.
std::string Literal(const std::string& text)
{
    // Doubling each single quote keeps the text inside one SQL literal: O'Brien becomes
    // 'O''Brien'. Other characters pass through unchanged.
    std::string literal = "'";
    for (const char c : text)
        literal += c == '\'' ? std::string("''") : std::string(1, c);
    return literal + "'";
}

std::time_t LocalNoon(int year, int month, int day)
{
    // The fields of tm count years from 1900 and months from 0, so 2026, 7, 1 is stored as 126, 6,
    // 1. A tm_isdst of -1 lets mktime work out daylight saving itself, and noon keeps an hour's
    // shift from moving the result to another day.
    std::tm local {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = 12;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// Gives each test a fresh sandbox session and a fresh reader. Tests write rows through the
// session, then read them back through meta. They first delete the rows under their own keys, so
// that rows from an earlier run do not clash with the inserts.
class ReadersOnSandbox : public testing::Test {
protected:
    void SetUp() override
    {
        session = std::make_unique<SandboxSession>();
        // These settings are global rather than part of the reader, so they are set again for each
        // test before the reader is built.
        InitialiseGlobalStatics("QxSandbox", "qxadmin", "", "QxSandbox_SQLS", "", 2, 1);
        meta = std::make_unique<CQxlMetaCom>();
    }

    // The password key outlives a single test. Clearing it here also covers a test that an ASSERT
    // ended early, since TearDown still runs then.
    void TearDown() override { SetConnectionPasswordKey(std::nullopt); }

    // Executes the statements one by one in the order given, so a DELETE listed first clears the
    // way for the INSERT after it.
    void Run(std::initializer_list<std::string> statements)
    {
        for (const auto& sql : statements)
            session->Execute(sql);
    }

    // Members are destroyed in reverse order of declaration, so the reader goes before the
    // session.
    std::unique_ptr<SandboxSession> session;
    std::unique_ptr<CQxlMetaCom> meta;
};
}  // namespace

TEST_F(ReadersOnSandbox, ConnectionWithScrambledCredentialsConnectStringAndAttributes)
{
    // An empty result means the key was accepted. The key has to be set before GetConnection,
    // which needs it to decode the password.
    ASSERT_EQ(SetConnectionPasswordKey(testKey), "");
    const std::string authentication = "DefODBCUser~=01;ExtPwdSecMode~=01;AdminUserSecMode~=00;";
    // The attribute texts mix two forms. Some values are preceded by their length and have no
    // separator after them: DBPort~=4;5432 takes four characters, and LoadPortStart follows at
    // once. Others, such as LoadPortStart~=7000;, run up to the semicolon. Changing a
    // length-prefixed value here means changing its count too. Both targets point to connection
    // 501.
    Run({"DELETE FROM qx_dbc_connect WHERE dc_obj_key = 501", "DELETE FROM qx_dbc_target WHERE dt_connect_key = 501",
         "INSERT INTO qx_dbc_connect (dc_obj_key, dc_name, dc_type, dc_odbc_source, dc_extract_userid, "
         "dc_extract_pwd, dc_admin_userid, dc_attributes, dc_connect_string, dc_telnet_attributes, dc_db_type_ind, "
         "dc_authentication) VALUES (501, 'O''Brien Sales', 'D', 'sales_dsn', 'loader', " +
             Literal(Scrambled("Pa$$ 'word'")) +
             ", 'admin', 'DBPort~=4;5432LoadPortStart~=7000;LoadPortEnd~=7010;OdbcDsnArch~=2;32', "
             "'JDBCCON=0020;jdbc:sqlserver://db1JDBCDRV=0004;mssq', 'host;SSHPATH~=/bin/ssh;', 2, " +
             Literal(authentication) + ")",
         "INSERT INTO qx_dbc_target (dt_target_key, dt_name, dt_connect_key, dt_database, dt_schema, "
         "dt_tgt_attributes) VALUES (501, 'Sales', 501, 'salesdb', 'dbo', 'TGTTEMPDB=scratch;'), "
         "(502, 'Sales archive', 501, 'archive', 'dbo', '')"});

    structQxlConnection connection;
    // Only the name is given, in lower case and with a quote in it. The lookup must therefore
    // ignore case and cope with the quote to find O'Brien Sales and fill in key 501.
    connection.name = "o'brien sales";
    ASSERT_TRUE(meta->GetConnection(connection, false)) << meta->LastErrorText();
    EXPECT_EQ(connection.connectionKey, 501);
    EXPECT_EQ(connection.dbType, 2);
    EXPECT_EQ(connection.odbcSource, "sales_dsn");
    EXPECT_EQ(connection.credentials.loginUser, "loader");
    // The plain password comes back after scrambling, quoting by Literal, storage and decoding;
    // its blank and quotes must survive all of these.
    EXPECT_EQ(connection.credentials.loginPassword, "Pa$$ 'word'");
    EXPECT_EQ(connection.credentials.plainAdminUser, "admin");
    EXPECT_EQ(connection.attributes.dbPort, "5432");
    EXPECT_EQ(connection.attributes.loadPortEnd, 7010);
    EXPECT_EQ(connection.attributes.dsnArchitecture, 0);
    // The length 0020 covers exactly the 20 characters of this address, so JDBCDRV straight after
    // it is read as the next entry and not as part of the value.
    EXPECT_EQ(connection.connectString.jdbcConnection, "jdbc:sqlserver://db1");
    EXPECT_EQ(connection.connectString.jdbcDriver, "mssq");
    // Both entries of the connect string were recognised, so nothing is left over as a further
    // property.
    EXPECT_TRUE(connection.connectString.properties.empty());
    EXPECT_EQ(connection.telnet.sshPath, "/bin/ssh");
    // Reading a connection also gathers the keys of the targets that refer to it, here both
    // inserted rows.
    EXPECT_EQ(connection.targetKeys, (std::set<int32_t> {501, 502}));

    structQxlTarget target;
    // The key alone is enough: the target brings its whole connection along, with the password
    // already decoded.
    target.targetKey = 501;
    ASSERT_TRUE(meta->GetTargetInfo(target)) << meta->LastErrorText();
    EXPECT_EQ(target.database, "salesdb");
    EXPECT_EQ(target.attributes.tempDatabase, "scratch");
    EXPECT_EQ(target.connection.credentials.loginPassword, "Pa$$ 'word'");

    // Without the key the scrambled password is refused, not guessed.
    SetConnectionPasswordKey(std::nullopt);
    // A new structure with only the key set, so nothing from the first read can hide the failure.
    structQxlConnection again;
    again.connectionKey = 501;
    EXPECT_FALSE(meta->GetConnection(again, false));
    // The caller gave no name, so the one in the message must come from the row: it was read
    // before its password was refused.
    EXPECT_NE(meta->LastErrorText().find("O'Brien Sales"), std::string::npos) << meta->LastErrorText();
}

TEST_F(ReadersOnSandbox, DataWarehouseConnectionAndLongPropertyDocument)
{
    // A target left at its default values resolves to the data warehouse connection, which the
    // sandbox already holds.
    structQxlTarget target;
    ASSERT_TRUE(meta->GetTargetInfo(target)) << meta->LastErrorText();
    EXPECT_EQ(target.connection.name, "Sandbox Repository");
    EXPECT_TRUE(target.connection.attributes.isDataWarehouse);

    // The document has 50,013 characters: 50,000 for the filler and 13 around it. A reader that
    // stops after one smaller buffer would return a shortened text.
    const std::string document = "{\"fields\":\"" + std::string(50000, 'f') + "\"}";
    // This INSERT names no columns, so its values must follow the column order of the table.
    Run({"DELETE FROM qx_object_attributes WHERE oat_obj_key = 501",
         "INSERT INTO qx_object_attributes VALUES (501, 'ConnectionProperties', " + Literal(document) + ")"});
    std::string json;
    ASSERT_TRUE(meta->GetConnectionPropertiesJson(501, json)) << meta->LastErrorText();
    EXPECT_EQ(json.size(), document.size());
    EXPECT_EQ(json, document);
}

TEST_F(ReadersOnSandbox, TableAttributesOfEachRequestKind)
{
    // Each text names its type and column, so a wrong choice shows in the result. Rows of types M
    // and Z sit under key 0 and belong to no single object, which is why they are deleted for all
    // keys. The O row is stored under the negated key, -511, yet is requested with 511.
    Run({"DELETE FROM qx_table_attributes WHERE ta_obj_key IN (511, -511) OR ta_type IN ('M', 'Z')",
         "INSERT INTO qx_table_attributes (ta_obj_key, ta_type, ta_text_1, ta_text_2, ta_text_3, ta_text_4, "
         "ta_text_5, ta_text_6, ta_text_7, ta_text_8, ta_text_10, ta_text_12, ta_ind_1, ta_val_1) VALUES "
         "(511, 'P', 'P1', 'P2', 'P3', 'P4', 'P5', 'P6', 'P7', NULL, NULL, NULL, NULL, NULL), "
         "(511, 'S', 'S1', NULL, NULL, NULL, 'S5', 'S6', 'S7', 'S8', NULL, 'S12', NULL, NULL), "
         "(511, 'A', 'A1', NULL, 'A3', NULL, NULL, NULL, NULL, NULL, 'A10', NULL, NULL, NULL), "
         "(511, 'D', 'D1', 'D2', 'D3', 'D4', 'D5', NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
         "(-511, 'O', 'O1', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
         "(511, 'B', 'B1', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
         "(511, 'T', 'T1', 'T2', NULL, NULL, 'T5', NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
         "(0, 'M', NULL, NULL, 'GO', NULL, NULL, NULL, NULL, NULL, 'M10', NULL, NULL, NULL), "
         "(511, 'C', NULL, 'C2', 'C3', NULL, 'C5', 'C6', NULL, NULL, NULL, NULL, NULL, NULL), "
         "(511, 'E', 'E1', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
         "(511, 'U', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'Y', NULL), "
         "(0, 'Z', 'newest', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 9), "
         "(0, 'Z', 'older', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 3)"});
    // Pairs a request number with the columns it should join in order. Request 3 takes ta_text_3
    // and ta_text_4 of the P row and gives P3P4; request 11 takes the first and third texts of the
    // A row. Requests 17 and 18 read the shared M row, and 23 returns the indicator ta_ind_1
    // instead of a text.
    const std::pair<int, std::string> cases[] = {
        {2, "P1"},      {3, "P3P4"}, {4, "S1"},    {5, "S5"},          {6, "S6"},    {7, "S7"},  {8, "S8"},
        {9, "P6P7"},    {10, "S12"}, {11, "A1A3"}, {12, "D1D2D3D4D5"}, {13, "A10"},  {14, "O1"}, {15, "B1"},
        {16, "T1T2T5"}, {17, "M10"}, {18, "GO"},   {19, "C2C3"},       {20, "C5C6"}, {21, "E1"}, {23, "Y"},
    };
    for (const auto& [request, expected] : cases) {
        std::string text;
        int found = 0;
        ASSERT_TRUE(meta->GetTableAttribute(511, request, text, found)) << request << ": " << meta->LastErrorText();
        EXPECT_EQ(found, 1) << request;
        EXPECT_EQ(text, expected) << request;
    }
    // The same value as request 18: ta_text_3 of the M row.
    EXPECT_EQ(meta->GetEndOfStatementToken(), "GO");
    int id = 0;
    std::string secret;
    // Of the two Z rows, the one with ta_val_1 of 9 is expected over the one with 3, and that
    // number comes back in id.
    ASSERT_TRUE(meta->GetSharedSecret(id, secret)) << meta->LastErrorText();
    EXPECT_EQ(id, 9);
    EXPECT_EQ(secret, "newest");

    Run({"DELETE FROM qx_source_mapping_att WHERE sma_source_mapping_key = 511",
         "DELETE FROM qx_source_mapping_xat WHERE smx_source_mapping_key = 511",
         "INSERT INTO qx_source_mapping_att (sma_source_mapping_key, sma_build_parameter) VALUES (511, 'build')",
         "INSERT INTO qx_source_mapping_xat (smx_source_mapping_key, smx_custom_where_extend_1, "
         "smx_custom_where_extend_2) VALUES (511, 'w1', 'w2')"});
    std::string text;
    ASSERT_TRUE(meta->GetSourceMappingAttribute(511, 2, text)) << meta->LastErrorText();
    EXPECT_EQ(text, "build");
    // Attribute 20 comes from the second table and joins its two columns. The string still holds
    // "build" at this point, so the result also shows that the reader replaces the text and does
    // not append to it.
    ASSERT_TRUE(meta->GetSourceMappingAttribute(511, 20, text)) << meta->LastErrorText();
    EXPECT_EQ(text, "w1w2");
}

TEST_F(ReadersOnSandbox, ColumnsWithJoinsAndRelationships)
{
    // Three columns cover a plain join, a manual join and no join flag. Join rows 521 to 523 link
    // the same two objects and differ in their column pairs, while 524 links object 521 to a
    // different table.
    Run({"DELETE FROM qx_fact_col WHERE fc_obj_key = 521",
         "DELETE FROM qx_table_joins WHERE tj_join_key BETWEEN 521 AND 529",
         "INSERT INTO qx_fact_col (fc_obj_key, fc_col_key, fc_col_name, fc_data_type, fc_order, fc_src_table, "
         "fc_src_column, fc_join_flag, fc_pre_join_source, fc_attributes, fc_case_flag, fc_transform_code) VALUES "
         "(521, 5211, ' sale_key ', 'integer', 1, 'stage_sales', 'id', 'Y', 'sales_fact', '', 'c', NULL), "
         "(521, 5212, 'region', 'varchar(20)', 2, 'stage_region', 'name', 'Y', 'stage_region', 'MANUAL_JOIN;', "
         "NULL, NULL), "
         "(521, 5213, 'region_code', 'char(2)', 3, 'stage_region', 'code', 'N', NULL, NULL, NULL, "
         "'upper(code) -- normalised')",
         "INSERT INTO qx_table_joins VALUES "
         "(521, 1, 3, 1, 1, 5, 521, 6, 522, 'sales_fact', 'region_dim', 5211, 5221, 'a1', 'b1'), "
         "(522, 2, 3, 1, 1, 5, 521, 6, 522, 'sales_fact', 'region_dim', 5212, 5222, 'a2', 'b2'), "
         "(523, 3, 3, 1, 1, 5, 521, 6, 522, 'sales_fact', 'region_dim', 5213, 5223, 'a3', 'b3'), "
         "(524, 1, 1, 2, 0, 6, 523, 5, 521, 'day_dim', 'sales_fact', 5231, 5211, 'd1', 'f1')"});
    structQxlObject object;
    object.objectKey = 521;
    object.objectType = 5;
    object.name = "sales_fact";
    auto list = std::make_unique<ObjectColumnList>();
    list->objectKey = 521;
    list->objectType = 5;
    ASSERT_TRUE(meta->GetColumnInfo(object, *list)) << meta->LastErrorText();
    ASSERT_EQ(list->count, 3);
    // The stored name has a blank on either side, which the reader trims. Columns are addressed
    // from 1, not 0.
    EXPECT_EQ(list->columns[1].name, "sale_key");
    EXPECT_EQ(list->columns[1].caseText, "CASESPECIFIC");
    EXPECT_EQ(list->columns[1].joinState, 1);
    EXPECT_EQ(list->columns[1].sourceReference, "stage_sales.id");
    EXPECT_EQ(list->columns[2].joinState, 2);
    EXPECT_EQ(list->columns[3].joinState, 2);
    // The third column has the join flag N, so its own state is 0, while joinState stays at 2 like
    // that of the column before it.
    EXPECT_EQ(list->columns[3].rowJoinState, 0);
    // A transformation takes the place of the table.column reference, and its trailing SQL comment
    // is cut off.
    EXPECT_EQ(list->columns[3].sourceReference, "upper(code)");

    std::vector<SpineRelationship> relationships;
    ASSERT_TRUE(meta->GetRelationships(522, relationships)) << meta->LastErrorText();
    // The three rows for this pair of objects fold into one relationship, known by the key of its
    // first row, with three join columns in row order.
    ASSERT_EQ(relationships.size(), 1u);
    EXPECT_EQ(relationships[0].relationshipKey, 521);
    ASSERT_EQ(relationships[0].joinColumns.size(), 3u);
    EXPECT_EQ(relationships[0].joinColumns[2].childColumn, "b3");

    ASSERT_TRUE(meta->GetRelationships(521, relationships)) << meta->LastErrorText();
    // Object 521 is on one side of the first relationship and on the other side of the second, and
    // both are found. The count of 2 shows that the earlier entry in the vector was replaced.
    ASSERT_EQ(relationships.size(), 2u);
    EXPECT_EQ(relationships[1].relationshipKey, 524);
    EXPECT_EQ(relationships[1].parentTable, "day_dim");
    EXPECT_EQ(relationships[1].joinColumns.size(), 1u);
}

TEST_F(ReadersOnSandbox, IndexesDueTodayAndTheirTimestamp)
{
    // ix_inactive differs from ix_daily only in ih_active and ix_primary only in its type, so each
    // shows one reason for exclusion. ix_predrop has the frequency Never but is still listed
    // because of its pre-drop flag.
    Run({"DELETE FROM qx_index_header WHERE ih_obj_key = 531",
         "INSERT INTO qx_index_header (ih_index_key, ih_obj_key, ih_index_name, ih_index_type, ih_active, "
         "ih_clustered_ind, ih_pre_drop_flag, ih_rebuild_freq) VALUES "
         "(5311, 531, 'ix_daily', 'S', 'Y', 'N', 'N', 'Daily'), "
         "(5312, 531, 'ix_start', 'S', 'Y', 'Y', 'N', 'Start Month'), "
         "(5313, 531, 'ix_end', 'S', 'Y', 'N', 'N', 'End Month'), "
         "(5314, 531, 'ix_inactive', 'S', 'N', 'N', 'N', 'Daily'), "
         "(5315, 531, 'ix_primary', 'P', 'Y', 'N', 'N', 'Daily'), "
         "(5316, 531, 'ix_predrop', 'S', 'Y', 'N', 'Y', 'Never')"});
    // The frequencies depend on the date, so the clock is fixed. On 1 July, Daily and Start Month
    // are due and End Month is not.
    meta->SetWallClock([] { return LocalNoon(2026, 7, 1); });
    TableIndexList list;
    list.key = 531;
    ASSERT_TRUE(meta->GetTableIndexes({}, false, list, false, true, true)) << meta->LastErrorText();
    EXPECT_EQ(list.count, 3);
    EXPECT_EQ(list.indexNames.front(), "ix_start") << "the clustered index comes first";
    // Only the clustered index has a checked position; the names are sorted in a copy so that the
    // order of the rest does not matter.
    std::vector<std::string> names = list.indexNames;
    std::sort(names.begin(), names.end());
    EXPECT_THAT(names, ElementsAre("ix_daily", "ix_predrop", "ix_start"));

    TableIndexList preDrop;
    preDrop.key = 531;
    // With the two flags swapped, only the index marked for dropping beforehand is returned.
    ASSERT_TRUE(meta->GetTableIndexes({}, false, preDrop, true, false, true));
    EXPECT_THAT(preDrop.indexKeys, ElementsAre(5316u));

    structQxlObject index;
    index.objectKey = 5312;
    index.objectType = 10;
    ASSERT_TRUE(meta->UpdateMetaTimestamps(index)) << meta->LastErrorText();
    // The session reads the column directly, so the check does not rely on the reader that wrote
    // it. The INSERT above leaves ih_rebuilt out.
    EXPECT_EQ(session->Scalar("SELECT ih_rebuilt IS NOT NULL FROM qx_index_header WHERE ih_index_key = 5312"), "1");
}

TEST_F(ReadersOnSandbox, FullStorageRecord)
{
    // The extended properties are numbered name and value pairs with length prefixes: QxTPN1 gives
    // the name comment (7) and QxTPV1 the value sales (5). Nothing separates them after the SQL
    // concatenation, so only the lengths show where each ends.
    Run({"DELETE FROM qx_fact_tab WHERE ft_obj_key = 541", "DELETE FROM qx_fact_col WHERE fc_obj_key = 541",
         "DELETE FROM qx_index_header WHERE ih_obj_key = 541", "DELETE FROM qx_table_attributes WHERE ta_obj_key = 541",
         "INSERT INTO qx_fact_tab (ft_obj_key, ft_initial_kb, ft_next_kb, ft_min_extents, ft_max_extents, "
         "ft_pct_increase, ft_pct_free, ft_post_fix, ft_multiset_ind, ft_fallback_ind, ft_data_block_size, "
         "ft_attributes, ft_indexspace, ft_type_ind, ft_primary_index_unique, ft_part_function, ft_part_scheme) "
         "VALUES (541, 64, 128, 1, 99, 0, NULL, 'WITH (FILLFACTOR = 80)', 'Y', 'N', '64K', "
         "'datacompression=PAGE;Append=TRUE;IndexBuildLog=0004;logx;', 'IDX', 'P', 'Y', ' pf_day ', 'ps_day')",
         "INSERT INTO qx_fact_col (fc_obj_key, fc_col_key, fc_col_name, fc_order, fc_primary_index_ind, fc_ind_1) "
         "VALUES (541, 5411, 'day_key', 1, 'Y', 'Y'), (541, 5412, 'amount', 2, 'N', NULL)",
         "INSERT INTO qx_table_attributes (ta_obj_key, ta_type, ta_text_1) VALUES "
         "(541, 'T', 'QxStoreForm~=7;PARQUETQxTPN1~=7;comment' || 'QxTPV1~=5;sales')"});
    structQxlTableStorage storage;
    // With 0 the reader fills in the database type itself, here 2; the later reads ask for a type
    // explicitly.
    storage.dbType = 0;
    storage.objectKey = 541;
    storage.objectType = 5;
    ASSERT_TRUE(meta->GetTableStorageProperties(storage, false)) << meta->LastErrorText();
    EXPECT_TRUE(storage.valid);
    EXPECT_EQ(storage.dbType, 2);
    EXPECT_EQ(storage.initialKb, 64);
    EXPECT_EQ(storage.nextKb, 128);
    EXPECT_EQ(storage.maxExtents, 99);
    // ft_pct_free is NULL in the row. It reads as 0 here but as -1 for type 4 below.
    EXPECT_EQ(storage.pctFree, 0);
    EXPECT_EQ(storage.postFix, "WITH (FILLFACTOR = 80)");
    EXPECT_TRUE(storage.multiset);
    EXPECT_FALSE(storage.fallback);
    EXPECT_EQ(storage.dataBlockSize, "64K");
    EXPECT_EQ(storage.dataCompression, "PAGE");
    EXPECT_EQ(storage.append, 1);
    EXPECT_EQ(storage.indexBuildLog, "logx");
    EXPECT_EQ(storage.indexSpace, "IDX");
    EXPECT_EQ(storage.partitioned, 1);
    EXPECT_EQ(storage.partitionFunction, "pf_day");
    EXPECT_EQ(storage.partitionScheme, "ps_day");
    EXPECT_EQ(storage.bufferPool, "(None)");
    EXPECT_EQ(storage.extended.storageFormat, "PARQUET");
    EXPECT_THAT(storage.extended.tableProperties, ElementsAre(Pair("comment", "sales")));

    // The same table for a Teradata target: its primary index from the
    // column flags; for Netezza: hash distribution and indicator columns.
    structQxlTableStorage teradata;
    teradata.dbType = 4;
    teradata.objectKey = 541;
    teradata.objectType = 5;
    ASSERT_TRUE(meta->GetTableStorageProperties(teradata, false)) << meta->LastErrorText();
    // The Y in ft_primary_index_unique makes the index unique, and only day_key is flagged as a
    // primary index column.
    EXPECT_EQ(teradata.indexKind, "Unique Primary Index (UPI)");
    EXPECT_EQ(teradata.indexColumns, "day_key");
    EXPECT_EQ(teradata.pctFree, -1);

    // The same column has another meaning for type 6, where H selects hash distribution. The
    // column flags stay as they were, and day_key is the only column that has them set.
    Run({"UPDATE qx_fact_tab SET ft_primary_index_unique = 'H' WHERE ft_obj_key = 541"});
    structQxlTableStorage netezza;
    netezza.dbType = 6;
    netezza.objectKey = 541;
    netezza.objectType = 5;
    ASSERT_TRUE(meta->GetTableStorageProperties(netezza, false)) << meta->LastErrorText();
    EXPECT_EQ(netezza.distributionType, "Hash");
    EXPECT_EQ(netezza.distributionColumns, "day_key");
    EXPECT_EQ(netezza.indicatorColumns, "day_key");
}
