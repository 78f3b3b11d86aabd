/*
 * Expands the packed text columns of a connection into typed fields. Three notations occur: a key
 * followed by a number of fixed width, a key followed by a counted value, and attributes read
 * through GetAttributeString and its relatives. ParseCredentials also descrambles stored logins
 * through DescramblePassword and is the one parser here that can fail. ParseConnectionAttributes
 * reads the login user from the credentials, so it has to run after they are parsed and the login
 * is chosen.
 */
#include "repository/CQxlMetaCom.h"

#include "common/AttributeText.h"
#include "common/DatabaseTypes.h"
#include "common/DsnArchitecture.h"
#include "common/MetaConnectionSettings.h"
#include "common/StaticTables.h"
#include "repository/PasswordDescrambling.h"
#include "repository/RepositoryText.h"

#include <string_view>

namespace {
constexpr int32_t hostConnectionUnix = 3;
constexpr int32_t hostConnectionHadoop = 7;

// Strips blanks at both ends but no tabs or line ends; a text of blanks alone becomes empty.
std::string Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// The fixed-width number of `width` characters that follows the key; 0 when
// the key is absent or no number stands there.
int32_t FixedNumberAfter(std::string_view text, std::string_view key, size_t width)
{
    const auto at = text.find(key);
    if (at == std::string_view::npos)
        return 0;
    // For "DefODBCUser~=02;" with width 2 this reads "02" and gives 2. The offset is at most the
    // text's size, so substr cannot throw even if the key ends the text.
    return LeadingInteger(text.substr(at + key.size(), width));
}

// A value written as the key, a decimal length of `width` characters, one
// separator and the value: nothing when the key is absent, an empty text
// when the length is not a positive number; a value cut by the end of the
// text is taken as far as it goes.
std::optional<std::string> CountedValueAfter(std::string_view text, std::string_view key, size_t width)
{
    const auto at = text.find(key);
    if (at == std::string_view::npos)
        return std::nullopt;
    const auto lengthStart = at + key.size();
    const int32_t length = LeadingInteger(text.substr(lengthStart, width));
    // Worked through for "JDBCUser~=003:bob" with width 3: the key takes 10 characters, the length
    // "003" starts at 10, the separator stands at 13 and the value at 14. Counting lets a value
    // contain semicolons or key names of its own.
    const auto valueStart = lengthStart + width + 1;
    // substr throws when its start lies beyond the end, so a text that stops within the length is
    // answered as empty first.
    if (length <= 0 || valueStart > text.size())
        return std::string();
    return std::string(text.substr(valueStart, static_cast<size_t>(length)));
}

// For callers that need not tell a missing key from an empty value.
std::string CountedTextAfter(std::string_view text, std::string_view key, size_t width)
{
    return CountedValueAfter(text, key, width).value_or(std::string());
}

int32_t Architecture(std::string_view attributes, std::string_view key)
{
    // Falls back to 32 bit whenever ParseArchitecture yields no value.
    return ParseArchitecture(GetAttributeString(attributes, key, "")).value_or(DsnArchitecture32);
}

// Guesses the shell from the connection's name. With a Db2 or Oracle repository it is ksh unless
// the name contains LINUX, otherwise sh unless it contains UNIX; "Linux load" thus gives /bin/sh
// either way, as the name is compared in upper case.
std::string DefaultScriptShell(const std::string& connectionName, int32_t repositoryType)
{
    const auto name = ToUpperAscii(connectionName);
    if (repositoryType == DatabaseType::Db2 || repositoryType == DatabaseType::Oracle)
        return name.find("LINUX") != std::string::npos ? "/bin/sh" : "/bin/ksh";
    return name.find("UNIX") != std::string::npos ? "/bin/ksh" : "/bin/sh";
}
}  // namespace

// Returns nothing on failure and puts the reason into lastErrorText; on success lastErrorText is
// left as it was.
std::optional<std::string> CQxlMetaCom::DescramblePassword(const std::string& stored)
{
    const std::optional<std::string> key = ConnectionPasswordKey();
    auto result = DescrambleStoredValue(stored, key);
    if (!result.plain) {
        // A key file that could not give the key is named only now, when a
        // value needs it.
        const std::string problem = key ? std::string() : ConnectionPasswordKeyProblem();
        lastErrorText = problem.empty() ? result.error : problem;
    }
    // A member of a local is not moved by a plain return, so the move spares a copy of the
    // password.
    return std::move(result.plain);
}

// Works in steps: reset the derived fields, take the stored values as plain, read the modes, then
// descramble those with mode 1. Returns false if one of them could not be descrambled.
bool CQxlMetaCom::ParseCredentials(int32_t /*databaseType*/, structQxlCredentials& credentials)
{
    auto& c = credentials;
    c.defaultLogin = 0;
    c.extractUserSecMode = c.extractPasswordSecMode = c.adminUserSecMode = c.adminPasswordSecMode = 0;
    c.walletUserSecMode = c.walletStringSecMode = c.jdbcUserSecMode = c.jdbcPasswordSecMode = 0;
    for (auto* text : {&c.walletUser, &c.walletString, &c.jdbcUser, &c.jdbcPassword, &c.plainWalletUser,
                       &c.plainWalletString, &c.walletReference, &c.plainJdbcUser, &c.plainJdbcPassword})
        text->clear();
    // A value with a mode other than 1 is used as stored, so the plain fields start as copies.
    c.plainExtractUser = c.extractUser;
    c.plainExtractPassword = c.extractPassword;
    c.plainAdminUser = c.adminUser;
    c.plainAdminPassword = c.adminPassword;

    const std::string_view text = c.authentication;
    // Without this text there are no modes and no wallet or JDBC values; the stored logins stand
    // as they are and defaultLogin remains 0.
    if (text.empty())
        return true;

    c.defaultLogin = FixedNumberAfter(text, "DefODBCUser~=", 2);
    c.plainWalletUser = c.walletUser = CountedTextAfter(text, "TDWalletUser~=", 3);
    c.plainWalletString = c.walletString = CountedTextAfter(text, "TDWalletStr~=", 3);
    // The "~=" belongs to the key: it keeps "JDBCUser~=" from matching inside "JDBCUserSecMode~=".
    c.plainJdbcUser = c.jdbcUser = CountedTextAfter(text, "JDBCUser~=", 3);
    c.plainJdbcPassword = c.jdbcPassword = CountedTextAfter(text, "JDBCPwd~=", 3);

    // Ties a mode key to the fields it governs. The members are references into the credentials,
    // so the loops below write straight into the caller's record.
    struct Scrambled {
        const char* modeKey;
        int32_t& mode;
        const std::string& stored;
        std::string& plain;
        const char* what;
    };
    const Scrambled values[] = {
        {"ExtUserSecMode~=", c.extractUserSecMode, c.extractUser, c.plainExtractUser, "extract user"},
        {"ExtPwdSecMode~=", c.extractPasswordSecMode, c.extractPassword, c.plainExtractPassword, "extract password"},
        {"AdminUserSecMode~=", c.adminUserSecMode, c.adminUser, c.plainAdminUser, "admin user"},
        {"AdminPwdSecMode~=", c.adminPasswordSecMode, c.adminPassword, c.plainAdminPassword, "admin password"},
        {"TDWalletUserSecMode~=", c.walletUserSecMode, c.walletUser, c.plainWalletUser, "wallet user"},
        {"TDWalletStringSecMode~=", c.walletStringSecMode, c.walletString, c.plainWalletString, "wallet string"},
        {"JDBCUserSecMode~=", c.jdbcUserSecMode, c.jdbcUser, c.plainJdbcUser, "JDBC user"},
        {"JDBCPwdSecMode~=", c.jdbcPasswordSecMode, c.jdbcPassword, c.plainJdbcPassword, "JDBC password"},
    };
    for (const auto& value : values)
        value.mode = FixedNumberAfter(text, value.modeKey, 2);

    // Never a garbage login: a value that cannot be descrambled stays
    // empty, and the reason names which value it was (not the value).
    std::string failure;
    // The loop goes on after a failure, so the other values are still descrambled; the first
    // failure is the one reported.
    for (const auto& value : values) {
        if (value.mode != 1)
            continue;
        auto plain = DescramblePassword(value.stored);
        value.plain = plain.value_or(std::string());
        // lastErrorText is copied at once, because the next failing value would overwrite it.
        if (!plain && failure.empty())
            failure = std::string("the stored ") + value.what + " cannot be descrambled: " + lastErrorText;
    }
    const bool allPlain = failure.empty();
    if (!allPlain)
        lastErrorText = failure;
    // A wallet string "prod" gives "$tdwallet(prod)". If a value failed, the reference stays
    // empty.
    if (allPlain && !c.plainWalletString.empty())
        c.walletReference = "$tdwallet(" + c.plainWalletString + ")";
    return allPlain;
}

// Reads the SSAS, SSIS and JDBC parts from the text. A text with none of the known keys is taken
// whole as the OLEDB connection string.
void CQxlMetaCom::ParseConnectString(structQxlConnectString& connectString)
{
    auto& s = connectString;
    s.properties.clear();
    s.ssasConnection.clear();
    s.jdbcConnection.clear();
    s.jdbcDriver.clear();
    const std::string_view text = s.text;
    bool found = false;

    if (const auto ssas = CountedValueAfter(text, "SSASCON=", 4)) {
        found = true;
        if (!ssas->empty())
            s.ssasConnection = Trim(*ssas);
    }
    if (const auto oleDb = CountedValueAfter(text, "SSISCON=", 4)) {
        found = true;
        if (!oleDb->empty())
            s.properties["OLEDB"] = Trim(*oleDb);
    }
    // Numbered entries count up from 1 and end at the first missing or empty one: with SSISCON1
    // and SSISCON3 but no SSISCON2, only the first is read.
    for (unsigned n = 1;; ++n) {
        const auto value = GetAttributeString(text, "SSISCON" + std::to_string(n), "");
        if (value.empty())
            break;
        found = true;
        const auto colon = value.find(':');
        // Splits at the first colon, so "OLEDB:Server=a:1" gives the property OLEDB with
        // "Server=a:1". An entry without a colon adds no property but still counts as found.
        if (colon != std::string::npos)
            s.properties[value.substr(0, colon)] = value.substr(colon + 1);
    }
    if (const auto jdbc = CountedValueAfter(text, "JDBCCON=", 4)) {
        found = true;
        if (!jdbc->empty())
            s.jdbcConnection = Trim(*jdbc);
    }
    if (const auto driver = CountedValueAfter(text, "JDBCDRV=", 4)) {
        // A driver key alone also rules out the fallback, since that hangs on the else branch.
        if (!driver->empty())
            s.jdbcDriver = Trim(*driver);
    } else if (!found)
        s.properties["OLEDB"] = Trim(text);
}

// Expects name, connectionType, dbType, odbcSource and the chosen login to be set already.
void CQxlMetaCom::ParseConnectionAttributes(structQxlConnection& connection)
{
    auto& a = connection.attributes;
    const std::string_view text = a.text;
    auto textOf = [text](std::string_view key) { return GetAttributeString(text, key, ""); };

    a.isDataWarehouse = HasAttributeFlag(text, "DataWarehouse");
    a.notes = textOf("Notes~");
    a.defaultLoad = textOf("DefLoad~");
    a.defaultLoadScriptConnection = textOf("DefLoadScriptCon~");
    a.defaultUpdateScriptConnection = textOf("DefUpdateScriptCon~");
    a.defaultPreLoadAction = textOf("DefPreLoadAct~");
    a.displayDataSql = textOf("DisplayDataSQL~");
    a.rowCountSql = textOf("RowCountSQL~");
    a.rowCountSqlBulk = textOf("RowCountSQLBulk~");
    a.dropTableSql = textOf("DropTableSQL~");
    a.dropViewSql = textOf("DropViewSQL~");
    a.truncateSql = textOf("TruncateSQL~");
    a.dbServer = textOf("DBServer~");
    a.dbPort = textOf("DBPort~");
    a.functionSet = textOf("FuncSet~");
    a.loadHosts = textOf("LoadHosts~");
    a.loadPortStart = GetAttributeInt(text, "LoadPortStart~", -1);
    // The end is raised to the start if it is missing or smaller: a start of 5000 without an end
    // gives max(-1, 5000), a range of one port. With neither given both are -1.
    a.loadPortEnd = std::max(GetAttributeInt(text, "LoadPortEnd~", -1), a.loadPortStart);

    const auto settings = GetMetaSettings();
    // An explicit default schema wins. Otherwise Oracle takes the login user, and Db2 and Teradata
    // take the repository's database if the connection uses the repository's own DSN, else the
    // login user.
    if (HasAttributeValue(text, "DefSch~"))
        a.defaultSchema = textOf("DefSch~");
    else if (connection.dbType == DatabaseType::Oracle)
        a.defaultSchema = connection.credentials.loginUser;
    else if (connection.dbType == DatabaseType::Db2 || connection.dbType == DatabaseType::Teradata)
        a.defaultSchema =
            connection.odbcSource == settings->MetaDsn ? settings->MetaDatabase : connection.credentials.loginUser;
    else
        a.defaultSchema.clear();

    a.ssisStageDb = textOf("SSISStageDB~");
    a.ssisUseColumnName = HasAttributeFlag(text, "SSISUSECOLNAME=TRUE");
    a.scriptShell.clear();
    // The third host type, 4, gets no script shell.
    if (connection.connectionType == hostConnectionUnix || connection.connectionType == hostConnectionHadoop)
        a.scriptShell =
            GetAttributeString(text, "ScriptShell~", DefaultScriptShell(connection.name, settings->MetaDatabaseType));
    a.tptHadoopHost = textOf("TPTHadoopHost~");
    a.tptOdbcSource = textOf("TptODBCSource~");
    a.msasDbClientVersion = textOf("MsasDbClientVersion~");
    // The stored flag is negative, so indexes are created when it is absent.
    a.createIndexes = !HasAttributeFlag(text, ConnectionFlagDoNotCreateIndexes);
    a.createProcsInTableTarget = HasAttributeFlag(text, ConnectionFlagCreateProcsInTableTgt);
    a.dsnArchitecture = Architecture(text, "OdbcDsnArch~");
    a.tptLoadScriptArchitecture = Architecture(text, "TptLoadScriptArch~");
}
