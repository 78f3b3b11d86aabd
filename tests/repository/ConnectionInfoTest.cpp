/*
 * Checks how connection and target records are built from repository rows. A test scripts the rows
 * of qx_dbc_connect and qx_dbc_target, lets the reader look a record up, and compares the SQL sent
 * with the fields filled. Reading a target leads on to its connection, and reading a connection
 * leads on to the keys of its targets, so one call can send several statements. Failures are told
 * apart by the reader's last error text.
 */
#include "repository/PasswordDescrambling.h"
#include "tests/repository/ScriptedReaderTest.h"

#include <map>

using qxtest::Cell;
using qxtest::Null;
using qxtest::Row;
using testing::HasSubstr;
using testing::Not;

namespace {
// Rows are built in this order, and it has to match the column list of the SELECT checked below;
// moving one name would shift values into the wrong fields.
const std::vector<std::string> connectionColumns = {
    "dc_obj_key",         "dc_name",           "dc_type",           "dc_method",
    "dc_host_id",         "dc_dblink_id",      "dc_database_id",    "dc_odbc_source",
    "dc_extract_userid",  "dc_extract_pwd",    "dc_admin_userid",   "dc_admin_pwd",
    "dc_work_dir",        "dc_database_home",  "dc_pre_login_act",  "dc_login_prompt",
    "dc_password_prompt", "dc_post_login_act", "dc_command_prompt", "dc_telnet_attributes",
    "dc_attributes",      "dc_connect_string", "dc_server",         "dc_wizard_set_key",
    "dc_db_type_ind",     "dc_authentication"};

// A qx_dbc_connect row: the given columns, NULL elsewhere.
Row ConnectionRow(const std::map<std::string, Cell>& values)
{
    // A name in the map that is not one of the known columns is ignored without an error, so a
    // misspelt column shows up as NULL in the row.
    Row row;
    for (const auto& column : connectionColumns) {
        const auto value = values.find(column);
        row.push_back(value == values.end() ? Null : value->second);
    }
    return row;
}

// A counted text of the authentication text: key, three-digit length,
// separator, value.
std::string Counted(const std::string& key, const std::string& value)
{
    // Three digits and the null fill the four bytes, so values may have at most 999 characters.
    // For example, "TDWalletUser~=" with "walletuser" gives "TDWalletUser~=010;walletuser".
    char length[4];
    snprintf(length, sizeof length, "%03zu", value.size());
    return key + length + ";" + value;
}

// An attribute-text string value: key, "=", length, ";", value.
std::string AttributeValue(const std::string& key, const std::string& value)
{
    // The length has no leading zeros here, unlike in the authentication text: "DBPort~" with
    // "5432" gives "DBPort~=4;5432".
    return key + "=" + std::to_string(value.size()) + ";" + value;
}

class ConnectionInfo : public ScriptedReaderTest {
protected:
    // The password key outlives a single test, so it is cleared here; a key left behind would
    // change what the scrambled-password test sees.
    void TearDown() override { SetConnectionPasswordKey(std::nullopt); }

    void ScriptConnection(const std::map<std::string, Cell>& values)
    {
        odbc->On("FROM dbo.qx_dbc_connect").Columns(connectionColumns).Rows({ConnectionRow(values)});
    }

    // Returns the record even when the lookup is expected to fail, so that tests can check what
    // was filled in before the failure.
    structQxlConnection Read(int32_t key = 7, bool expected = true)
    {
        structQxlConnection connection;
        connection.connectionKey = key;
        EXPECT_EQ(meta->GetConnection(connection, false), expected) << meta->LastErrorText();
        return connection;
    }
};
}  // namespace

TEST_F(ConnectionInfo, LooksUpByKeyByNameOrTheDataWarehouseInEveryDialect)
{
    const std::string columns =
        "SELECT dc_obj_key, dc_name, dc_type, dc_method, dc_host_id, dc_dblink_id, dc_database_id, dc_odbc_source, "
        "dc_extract_userid, dc_extract_pwd, dc_admin_userid, dc_admin_pwd, dc_work_dir, dc_database_home, "
        "dc_pre_login_act, dc_login_prompt, dc_password_prompt, dc_post_login_act, dc_command_prompt, "
        "dc_telnet_attributes, dc_attributes, dc_connect_string, dc_server, dc_wizard_set_key, dc_db_type_ind, "
        "dc_authentication FROM ";
    struct Case {
        int32_t repositoryType;
        int32_t key;
        std::string name;
        std::string expected;
    };
    // A key other than 0 is used for the lookup, then a name, and with neither the connection
    // marked as the data warehouse. Names are compared in upper case with quotes doubled, so
    // "o'Brien db" becomes 'O''BRIEN DB'. Repository type 5 has neither the "dbo." prefix nor the
    // closing semicolon.
    const Case cases[] = {
        {2, 7, "", columns + "dbo.qx_dbc_connect WHERE dc_obj_key = 7 ;"},
        {3, 0, "o'Brien db", columns + "dbo.qx_dbc_connect WHERE UPPER(dc_name) = 'O''BRIEN DB' ;"},
        {4, 0, "", columns + "dbo.qx_dbc_connect WHERE dc_attributes LIKE '%DataWarehouse;%' ;"},
        {5, 7, "", columns + "qx_dbc_connect WHERE dc_obj_key = 7 "},
    };
    for (const auto& c : cases) {
        // Clears the statements of the previous case, as OnlyStatementWith expects a single match.
        odbc->Reset();
        UseRepository(c.repositoryType);
        odbc->On("qx_dbc_connect").Columns(connectionColumns).Rows({ConnectionRow({{"dc_obj_key", 7}})});
        structQxlConnection connection;
        connection.connectionKey = c.key;
        connection.name = c.name;
        // The result is left unchecked because the statements sent are what counts. The target
        // lookup uses key 7 from the row that was read, even where the caller gave a name or
        // nothing.
        meta->GetConnection(connection, false);
        EXPECT_EQ(OnlyStatementWith("qx_dbc_connect"), c.expected);
        const std::string terminator = c.repositoryType == 5 ? "" : ";";
        EXPECT_EQ(OnlyStatementWith("qx_dbc_target"),
                  "SELECT dt_target_key FROM " + std::string(c.repositoryType == 5 ? "" : "dbo.") +
                      "qx_dbc_target WHERE dt_connect_key = 7 " + terminator);
    }
}

TEST_F(ConnectionInfo, FillsTheRecordFromTheLastRowAndCollectsTargets)
{
    // Two rows answer the lookup and the later one wins, so the key ends as 7 and the name as
    // "DWH".
    odbc->On("FROM dbo.qx_dbc_connect")
        .Columns(connectionColumns)
        .Rows({ConnectionRow({{"dc_obj_key", 6}, {"dc_name", "first"}}),
               ConnectionRow(
                   {{"dc_obj_key", 7},
                    {"dc_name", "DWH"},
                    {"dc_type", "D"},
                    {"dc_odbc_source", "dwh_dsn"},
                    {"dc_extract_userid", "loader"},
                    {"dc_extract_pwd", "plain-pw"},
                    {"dc_server", "db1.example"},
                    {"dc_telnet_attributes", "first entry;SSHPATH~=/usr/bin/ssh;more"},
                    {"dc_attributes", "DataWarehouse;" + AttributeValue("DBPort~", "5432") + "LoadPortStart~=5000;"},
                    {"dc_connect_string", "Provider=SQLNCLI11;Server=db1"},
                    {"dc_wizard_set_key", 3},
                    {"dc_db_type_ind", 2}})});
    // The NULL is skipped and the repeated 12 is stored once, leaving 11 and 12 in the set.
    odbc->On("FROM dbo.qx_dbc_target").Columns({"dt_target_key"}).Rows({{12}, {Null}, {11}, {12}});

    const auto connection = Read();
    EXPECT_EQ(connection.connectionKey, 7);
    EXPECT_EQ(connection.name, "DWH");
    EXPECT_EQ(connection.connectionType, 1);
    EXPECT_EQ(connection.dbType, 2);
    EXPECT_EQ(connection.wizardSetKey, 3);
    EXPECT_EQ(connection.server, "db1.example");
    EXPECT_EQ(connection.credentials.loginUser, "loader");
    EXPECT_EQ(connection.credentials.loginPassword, "plain-pw");
    EXPECT_EQ(connection.telnet.firstEntry, "first entry");
    EXPECT_EQ(connection.telnet.sshPath, "/usr/bin/ssh");
    EXPECT_TRUE(connection.attributes.isDataWarehouse);
    EXPECT_EQ(connection.attributes.dbPort, "5432");
    EXPECT_EQ(connection.attributes.loadPortStart, 5000);
    // The attributes give a start port but no end port, so the end takes the value of the start.
    EXPECT_EQ(connection.attributes.loadPortEnd, 5000);
    // A connect string that is plain provider text is filed as a whole under "OLEDB".
    EXPECT_EQ(connection.connectString.properties.at("OLEDB"), "Provider=SQLNCLI11;Server=db1");
    EXPECT_EQ(connection.targetKeys, (std::set<int32_t> {11, 12}));
}

TEST_F(ConnectionInfo, DatabaseTypeFollowsTheConnectionType)
{
    struct Case {
        const char* letter;
        Cell typeIndicator;
        int32_t dbType;
        int32_t dbTypeIndicator;
    };
    // U, W and H give database type 1 and keep the indicator from the row, so U with 5 yields 1
    // and 5. M gives 9 for both, whatever the row says. A and O take the indicator for both. D
    // with a NULL indicator falls back to type 2 and indicator 0.
    const Case cases[] = {
        {"U", 5, 1, 5},    {"W", 2, 1, 2},    {"H", 8, 1, 8}, {"M", 2, 9, 9},
        {"A", 12, 12, 12}, {"D", Null, 2, 0}, {"O", 5, 5, 5},
    };
    for (const auto& c : cases) {
        odbc->Reset();
        ScriptConnection({{"dc_obj_key", 7}, {"dc_type", c.letter}, {"dc_db_type_ind", c.typeIndicator}});
        const auto connection = Read();
        EXPECT_EQ(connection.dbType, c.dbType) << c.letter;
        EXPECT_EQ(connection.dbTypeIndicator, c.dbTypeIndicator) << c.letter;
    }
}

TEST_F(ConnectionInfo, WalletLoginOnlyOnTeradata)
{
    // The same text is stored for both database types. For type 4 the wallet user is the login and
    // the wallet string is wrapped as "$tdwallet(dwh_pw)"; for type 2 the wallet entries and the
    // default login 02 are passed over in favour of the extract user.
    const std::string authentication =
        "DefODBCUser~=02;" + Counted("TDWalletUser~=", "walletuser") + Counted("TDWalletStr~=", "dwh_pw");
    for (const int32_t dbType : {4, 2}) {
        odbc->Reset();
        ScriptConnection({{"dc_obj_key", 7},
                          {"dc_type", "D"},
                          {"dc_db_type_ind", dbType},
                          {"dc_extract_userid", "extract"},
                          {"dc_extract_pwd", "extract-pw"},
                          {"dc_authentication", authentication}});
        const auto connection = Read();
        if (dbType == 4) {
            EXPECT_EQ(connection.credentials.defaultLogin, 2);
            EXPECT_EQ(connection.credentials.loginUser, "walletuser");
            EXPECT_EQ(connection.credentials.loginPassword, "$tdwallet(dwh_pw)");
        } else {
            EXPECT_EQ(connection.credentials.defaultLogin, 1);
            EXPECT_EQ(connection.credentials.loginUser, "extract");
            EXPECT_EQ(connection.credentials.loginPassword, "extract-pw");
        }
    }
}

TEST_F(ConnectionInfo, ScrambledLoginWithoutAKeyFailsNamingTheConnectionNotTheValue)
{
    // The admin password is split into two literals because a hex escape takes in all the hex
    // digits that follow: without the break, the A and D of "ADMIN" would become part of \x55.
    ScriptConnection({{"dc_obj_key", 7},
                      {"dc_name", "Sales DWH"},
                      {"dc_extract_userid", "loader"},
                      {"dc_extract_pwd", "q\x11\x22\x33SCRAMBLED"},
                      {"dc_admin_pwd",
                       "q\x44\x55"
                       "ADMIN"},
                      {"dc_authentication", "ExtPwdSecMode~=01;AdminPwdSecMode~=01;"}});
    // No key is set, so the passwords cannot be turned into plain text. The error has to say which
    // connection and which password are concerned without repeating the stored value, and the
    // password fields checked below stay empty.
    const auto connection = Read(7, false);
    EXPECT_THAT(meta->LastErrorText(), HasSubstr("Sales DWH"));
    EXPECT_THAT(meta->LastErrorText(), HasSubstr("extract password"));
    EXPECT_THAT(meta->LastErrorText(), Not(HasSubstr("SCRAMBLED")));
    EXPECT_EQ(connection.credentials.plainExtractPassword, "");
    EXPECT_EQ(connection.credentials.plainAdminPassword, "");
    EXPECT_EQ(connection.credentials.loginPassword, "");
}

TEST_F(ConnectionInfo, MissingConnectionAndFailedReads)
{
    // An empty result and a failed query are both reported as false; the text alone tells a
    // connection that does not exist from one that could not be read.
    odbc->On("FROM dbo.qx_dbc_connect").Columns(connectionColumns).Rows({});
    Read(7, false);
    EXPECT_EQ(meta->LastErrorText(), "The specified connection could not be found.");

    odbc->Reset();
    odbc->On("FROM dbo.qx_dbc_connect").Fails("42S02", "Invalid object name");
    Read(7, false);
    EXPECT_EQ(meta->LastErrorText(), "Attempt to find object target info has failed!\n");

    odbc->Reset();
    ScriptConnection({{"dc_obj_key", 7}, {"dc_name", "x"}});
    // The connection row is read before its targets, so a failure at this point still leaves the
    // name in the record although the call returns false.
    odbc->On("FROM dbo.qx_dbc_target").Fails("08S01", "Communication link failure");
    const auto connection = Read(7, false);
    EXPECT_EQ(meta->LastErrorText(), "Attempt to find object target info has failed!\n");
    EXPECT_EQ(connection.name, "x");
}

TEST_F(ConnectionInfo, TargetWithItsConnection)
{
    // The second column holds the key of the target's connection. Its 7 has to reappear in the
    // connection lookup, which shows that the connection is read through the target row and not
    // through the target key 3.
    odbc->On("FROM dbo.qx_dbc_target WHERE dt_target_key")
        .Columns({"dt_name", "key", "dt_database", "dt_schema", "dt_work_url", "dt_work_dir", "dt_tgt_attributes"})
        .Rows({{"Sales", 7, "salesdb", "dbo", "hdfs://x", "/work", "TGTOWNER=own;TGTENCAP=\"\";"}});
    ScriptConnection({{"dc_obj_key", 7}, {"dc_name", "Sales connection"}, {"dc_db_type_ind", 2}});

    structQxlTarget target;
    target.targetKey = 3;
    ASSERT_TRUE(meta->GetTargetInfo(target)) << meta->LastErrorText();
    EXPECT_EQ(OnlyStatementWith("dt_target_key = 3"),
              "SELECT dt_name, coalesce(dt_connect_key,0) , dt_database,dt_schema,dt_work_url, dt_work_dir, "
              "dt_tgt_attributes FROM dbo.qx_dbc_target WHERE dt_target_key = 3 ;");
    EXPECT_THAT(OnlyStatementWith("FROM dbo.qx_dbc_connect"), HasSubstr("WHERE dc_obj_key = 7 ;"));
    EXPECT_EQ(target.name, "Sales");
    EXPECT_EQ(target.database, "salesdb");
    EXPECT_EQ(target.workUrl, "hdfs://x");
    EXPECT_EQ(target.attributes.owner, "own");
    EXPECT_TRUE(target.attributes.QuotesIdentifiers());
    // The attributes name no temporary database, so the target's own database is used for it.
    EXPECT_EQ(target.attributes.tempDatabase, "salesdb");
    EXPECT_EQ(target.connection.name, "Sales connection");
}

TEST_F(ConnectionInfo, TargetKeyZeroGivesTheDataWarehouseConnection)
{
    ScriptConnection({{"dc_obj_key", 4}, {"dc_name", "DWH"}});
    structQxlTarget target;
    // A leftover name shows whether the record is cleared. With the target key at 0 no target row
    // is read, so nothing would overwrite the old value by chance.
    target.name = "stale";
    ASSERT_TRUE(meta->GetTargetInfo(target));
    EXPECT_TRUE(StatementsWith("WHERE dt_target_key").empty());
    EXPECT_THAT(OnlyStatementWith("FROM dbo.qx_dbc_connect"), HasSubstr("LIKE '%DataWarehouse;%'"));
    EXPECT_EQ(target.name, "");
    EXPECT_EQ(target.attributes.tempDatabase, "");
    EXPECT_EQ(target.connection.connectionKey, 4);

    // With a key other than 0 a missing target row is an error; there is no fall back to the data
    // warehouse connection.
    odbc->Reset();
    odbc->On("dt_target_key = 9").Columns({"dt_name"}).Rows({});
    target.targetKey = 9;
    EXPECT_FALSE(meta->GetTargetInfo(target));
    EXPECT_EQ(meta->LastErrorText(), "The specified target could not be found.");
}

TEST_F(ConnectionInfo, PropertyDocumentIsReadWholeHoweverLong)
{
    const std::string statement = "SELECT oat_att_values_json FROM dbo.qx_object_attributes WHERE oat_att_type = "
                                  "'ConnectionProperties' AND oat_obj_key = 5 ;";
    for (const int32_t repositoryType : {2, 5}) {
        odbc->Reset();
        UseRepository(repositoryType);
        // The document is 40008 characters long, 40000 of them the value, so that it exceeds the
        // first buffer. The reader then runs the statement a second time, which accounts for the
        // two statements expected below.
        const std::string document = "{\"p\":\"" + std::string(40000, 'v') + "\"}";
        // Both spellings of the table are scripted because repository type 5 leaves out the "dbo."
        // prefix and type 2 writes it.
        odbc->On("FROM qx_object_attributes").Columns({"json"}).Rows({{document}});
        odbc->On("FROM dbo.qx_object_attributes").Columns({"json"}).Rows({{document}});
        std::string json = "unchanged";
        ASSERT_TRUE(meta->GetConnectionPropertiesJson(5, json)) << meta->LastErrorText();
        EXPECT_EQ(json, document);
        EXPECT_EQ(StatementsWith("oat_att_values_json").size(), 2u) << "read again into a buffer that fits";
    }
    odbc->Reset();
    UseRepository(2);
    odbc->On("FROM dbo.qx_object_attributes").Columns({"json"}).Rows({});
    std::string json = "unchanged";
    // A missing document is not a failure: the call returns true and leaves the caller's text
    // untouched, so callers have to preset it. With nothing to fetch, the statement is sent once.
    EXPECT_TRUE(meta->GetConnectionPropertiesJson(5, json));
    EXPECT_EQ(json, "unchanged");
    EXPECT_EQ(OnlyStatementWith("oat_att_values_json"), statement);
}
