/*
 * Checks how the texts stored with a connection are taken apart: credentials, attributes and
 * connect strings. Each test fills a plain struct, passes it to a parse method of `meta`, and
 * reads the results from other fields of the same struct. Values carry their own length, as in
 * `key~=5;value`, so much of the checking is about where a value ends and what a missing or
 * zero-length one gives. The descrambling key is set apart from `meta`, and has to be in place
 * before scrambled credentials are parsed.
 */
#include "repository/PasswordDescrambling.h"
#include "tests/repository/EditorScrambling.h"
#include "tests/repository/ScriptedReaderTest.h"

#include <cstdio>

using testing::ElementsAre;
using testing::Pair;

namespace {
// Exactly 32 characters, because the scrambling helper reads `key[i % 32]` and would run past the
// end of a shorter key.
const std::string testKey = "0123456789abcdefghijklmnopqrstuv";

// The editor's scrambling of a short value (no zero byte in the result for
// the values used here).
std::string Scrambled(const std::string& plain)
{
    // The count byte and the text are XORed with the keystream, so whether a zero byte turns up
    // depends on both the value and the key. If one does, the helper returns the form that starts
    // with "z", and the check below asks for another value.
    const std::string stored = qxtest::EditorScramble(plain, testKey);
    EXPECT_EQ(stored[0], 'q') << "pick another value";
    return stored;
}

// Builds one length-prefixed entry: key "JDBCUser~=" with "jdbc user" and "%03zu" gives
// "JDBCUser~=009;jdbc user". The caller picks the digits, three for credentials and four for
// connect strings.
std::string Counted(const std::string& key, const std::string& value, const char* lengthFormat)
{
    char length[8];
    snprintf(length, sizeof length, lengthFormat, value.size());
    return key + length + ";" + value;
}

class ConnectionTexts : public ScriptedReaderTest {
protected:
    // The key is set through a free function and not through the fixture, so without this it would
    // carry over into the next test.
    void TearDown() override { SetConnectionPasswordKey(std::nullopt); }
};
}  // namespace

TEST_F(ConnectionTexts, ScrambledLoginsAreDescrambledWithTheInstallationKey)
{
    ASSERT_EQ(SetConnectionPasswordKey(testKey), "");
    structQxlCredentials credentials;
    credentials.extractUser = "plain user";
    credentials.extractPassword = Scrambled("extract secret");
    credentials.adminUser = Scrambled("admin");
    credentials.adminPassword = "admin plain";
    // Only values whose SecMode entry is 01 are stored scrambled here; the plain user and the
    // admin password have no such entry and must come back unchanged. The wallet entry counts the
    // stored form, "q" plus count byte plus ten letters, so 012. A length of 000 gives an empty
    // JDBC password and leaves the "x" behind it alone.
    credentials.authentication = "ExtPwdSecMode~=01;AdminUserSecMode~=01;TDWalletStringSecMode~=01;" +
        Counted("TDWalletStr~=", Scrambled("wallet key"), "%03zu") + Counted("JDBCUser~=", "jdbc user", "%03zu") +
        "JDBCPwd~=000;x";
    ASSERT_TRUE(meta->ParseCredentials(2, credentials)) << meta->LastErrorText();
    EXPECT_EQ(credentials.plainExtractUser, "plain user");
    EXPECT_EQ(credentials.plainExtractPassword, "extract secret");
    EXPECT_EQ(credentials.plainAdminUser, "admin");
    EXPECT_EQ(credentials.plainAdminPassword, "admin plain");
    EXPECT_EQ(credentials.walletStringSecMode, 1);
    EXPECT_EQ(credentials.plainWalletString, "wallet key");
    EXPECT_EQ(credentials.walletReference, "$tdwallet(wallet key)");
    EXPECT_EQ(credentials.plainJdbcUser, "jdbc user");
    EXPECT_EQ(credentials.jdbcPassword, "");
    EXPECT_EQ(credentials.extractUserSecMode, 0);
}

TEST_F(ConnectionTexts, KeyFileThatGaveNoKeyIsNamedOnlyWhenAValueNeedsTheKey)
{
    const std::string keyFile = "/nonexistent/QxlSched.keys";
    // Loading fails at once with a text, yet parsing complains only when a value marked as
    // scrambled turns up. Connections with plain passwords therefore keep working without a key
    // file.
    EXPECT_NE(LoadConnectionPasswordKey(keyFile), "");
    structQxlCredentials plain;
    plain.extractPassword = "not scrambled";
    plain.authentication = "ExtPwdSecMode~=00;x";
    EXPECT_TRUE(meta->ParseCredentials(2, plain)) << meta->LastErrorText();

    structQxlCredentials scrambled;
    scrambled.extractPassword = "q-stored-value";
    scrambled.authentication = "ExtPwdSecMode~=01;x";
    EXPECT_FALSE(meta->ParseCredentials(2, scrambled));
    // Position 0 means that the message must begin with this text, which joins the value that
    // failed to the reason the key could not be loaded.
    EXPECT_EQ(meta->LastErrorText().find("the stored extract password cannot be descrambled: Cannot open key file " +
                                         keyFile),
              0u)
        << meta->LastErrorText();
}

TEST_F(ConnectionTexts, ScriptShellDependsOnTheNameAndTheRepository)
{
    struct Case {
        int32_t repositoryType;
        int32_t connectionType;
        std::string name;
        std::string attributes;
        std::string shell;
    };
    // "unix" and "linux" are found anywhere in the name and in any letter case. An explicit
    // ScriptShell entry wins over the name, as the "unix" row with /bin/bash shows. Connection
    // types 4 and 1 get no shell, even when type 4 has the entry.
    const Case cases[] = {
        {2, 3, "my Unix box", "", "/bin/ksh"},
        {2, 3, "linux box", "", "/bin/sh"},
        {5, 3, "my unix box", "", "/bin/ksh"},
        {5, 7, "hadoop LinuX edge", "", "/bin/sh"},
        {3, 3, "anything", "ScriptShell~=9;/bin/bash", "/bin/bash"},
        {2, 3, "unix", "ScriptShell~=9;/bin/bash", "/bin/bash"},
        {2, 4, "unix", "ScriptShell~=9;/bin/bash", ""},
        {2, 1, "unix", "", ""},
    };
    for (const auto& c : cases) {
        UseRepository(c.repositoryType);
        structQxlConnection connection;
        connection.connectionType = c.connectionType;
        connection.name = c.name;
        connection.attributes.text = c.attributes;
        // A leftover value proves that the parser overwrites the field even when the answer is an
        // empty shell.
        connection.attributes.scriptShell = "stale";
        meta->ParseConnectionAttributes(connection);
        EXPECT_EQ(connection.attributes.scriptShell, c.shell) << c.repositoryType << " " << c.name;
    }
}

TEST_F(ConnectionTexts, DefaultSchemaByDatabaseType)
{
    struct Case {
        int32_t dbType;
        std::string odbcSource;
        std::string attributes;
        std::string schema;
    };
    // Without a DefSch entry the schema follows from the database type, and may be the login user,
    // a fixed name or nothing. With an entry the stored text decides: "DefSch~=0;" means an empty
    // schema and does not fall back to LOGIN.
    const Case cases[] = {
        {5, "ora", "", "LOGIN"},
        {3, "QxRepo", "", "QxMeta"},
        {4, "other", "", "LOGIN"},
        {2, "QxRepo", "", ""},
        {5, "ora", "DefSch~=5;sales", "sales"},
        {5, "ora", "DefSch~=0;", ""},
    };
    for (const auto& c : cases) {
        structQxlConnection connection;
        connection.dbType = c.dbType;
        connection.odbcSource = c.odbcSource;
        connection.credentials.loginUser = "LOGIN";
        connection.attributes.text = c.attributes;
        meta->ParseConnectionAttributes(connection);
        EXPECT_EQ(connection.attributes.defaultSchema, c.schema) << c.dbType << " " << c.attributes;
    }
}

TEST_F(ConnectionTexts, AttributeKeys)
{
    structQxlConnection connection;
    // The two architecture entries touch without a separator, since the length 2 already ends
    // "64". The port range is stored backwards, 5000 to 4000, and the end is raised to the start.
    // An architecture of 64 becomes 1, and 31 becomes 0.
    connection.attributes.text = "Notes~=5;hello;LoadPortStart~=5000;LoadPortEnd~=4000;DoNotCreateIndexes;"
                                 "CreateProcsInTableTgt;SSISUSECOLNAME=TRUE;OdbcDsnArch~=2;64"
                                 "TptLoadScriptArch~=2;31";
    meta->ParseConnectionAttributes(connection);
    const auto& a = connection.attributes;
    EXPECT_EQ(a.notes, "hello");
    EXPECT_FALSE(a.isDataWarehouse);
    EXPECT_EQ(a.loadPortStart, 5000);
    EXPECT_EQ(a.loadPortEnd, 5000);
    EXPECT_FALSE(a.createIndexes);
    EXPECT_TRUE(a.createProcsInTableTarget);
    EXPECT_TRUE(a.ssisUseColumnName);
    EXPECT_EQ(a.dsnArchitecture, 1);
    EXPECT_EQ(a.tptLoadScriptArchitecture, 0);

    // `a` is a reference into the connection, so the checks below see the second parse. An empty
    // text must bring back the defaults and keep nothing of the first one.
    connection.attributes.text = "";
    meta->ParseConnectionAttributes(connection);
    EXPECT_EQ(a.loadPortStart, -1);
    EXPECT_EQ(a.loadPortEnd, -1);
    EXPECT_TRUE(a.createIndexes);
}

TEST_F(ConnectionTexts, ConnectStrings)
{
    structQxlConnectString s;
    // A text with none of the known keys is taken whole, trimmed, as the single OLEDB property.
    s.text = "  Provider=MSOLAP;Data Source=x  ";
    meta->ParseConnectString(s);
    EXPECT_THAT(s.properties, ElementsAre(Pair("OLEDB", "Provider=MSOLAP;Data Source=x")));

    // The length counts the blanks around the value, here 0019 for 17 characters and two blanks;
    // trimming comes after the cut. The OLEDB property of the parse before must be gone.
    s.text = Counted("JDBCCON=", " jdbc:teradata://h ", "%04zu") + Counted("JDBCDRV=", "com.td.Driver", "%04zu");
    meta->ParseConnectString(s);
    EXPECT_TRUE(s.properties.empty());
    EXPECT_EQ(s.jdbcConnection, "jdbc:teradata://h");
    EXPECT_EQ(s.jdbcDriver, "com.td.Driver");

    // Numbered SSISCON entries hold a name and a value split at the colon, so the 13 characters
    // "Stage:Server1" give one pair. "nocolon;x" has no colon and gives none, and its semicolon
    // does not end it because the length is 9. SSISCON4, with no SSISCON3 before it, adds no pair
    // either.
    s.text = Counted("SSASCON=", " Data Source=olap ", "%04zu") + Counted("SSISCON=", "Provider=SQLNCLI", "%04zu") +
        "SSISCON1=13;Stage:Server1SSISCON2=9;nocolon;xSSISCON4=6;Late:x";
    meta->ParseConnectString(s);
    EXPECT_EQ(s.ssasConnection, "Data Source=olap");
    EXPECT_EQ(s.jdbcConnection, "");
    EXPECT_THAT(s.properties, ElementsAre(Pair("OLEDB", "Provider=SQLNCLI"), Pair("Stage", "Server1")));
}
