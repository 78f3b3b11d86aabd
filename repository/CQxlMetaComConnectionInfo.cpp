/*
 * Loads connection and target records from the repository and expands their packed text columns
 * into single fields. GetTargetInfo reads a target and passes its connection key to GetConnection,
 * which reads the connection row, settles the database type, and then parses credentials,
 * attributes, connect string and telnet text in that order. The order matters: the type steers the
 * choice of login, and the login can become the default schema. Errors are left in lastErrorText,
 * and a false result can leave the record partly filled.
 */
#include "repository/CQxlMetaCom.h"

#include "common/DatabaseTypes.h"
#include "common/MetaConnectionSettings.h"
#include "common/SqlDialectTokens.h"
#include "common/SqlQuoting.h"
#include "common/StatusCodes.h"
#include "repository/RepositoryStatement.h"
#include "repository/RepositoryText.h"
#include "repository/WholeTextColumn.h"

namespace {

// Connection types by their letter index: M and A are analysis servers,
// U, W and H hosts rather than databases.
bool IsAnalysisConnection(int32_t type)
{
    return type == 5 || type == 6;
}

bool IsHostConnection(int32_t type)
{
    return type == 3 || type == 4 || type == 7;
}

// Leaves connectionKey and name alone, because GetConnection searches by them after the reset. The
// remaining fields are emptied so that nothing from an earlier use of the record survives; dbType
// starts as the repository's own type until a row replaces it.
void ResetConnection(structQxlConnection& connection, int32_t repositoryType)
{
    connection.dbTypeIndicator = 0;
    connection.connectionType = 0;
    connection.wizardSetKey = 0;
    connection.dbType = repositoryType;
    connection.targetKeys.clear();
    for (auto* text :
         {&connection.method, &connection.hostId, &connection.dblinkId, &connection.databaseId, &connection.odbcSource,
          &connection.workDir, &connection.databaseHome, &connection.preLoginAction, &connection.loginPrompt,
          &connection.passwordPrompt, &connection.postLoginAction, &connection.commandPrompt, &connection.server,
          &connection.telnet.text, &connection.attributes.text, &connection.connectString.text})
        text->clear();
    // The descrambled values and modes are not touched here; ParseCredentials resets those itself.
    auto& credentials = connection.credentials;
    for (auto* text :
         {&credentials.extractUser, &credentials.extractPassword, &credentials.adminUser, &credentials.adminPassword,
          &credentials.authentication, &credentials.loginUser, &credentials.loginPassword})
        text->clear();
}

// The row of qx_dbc_connect, bound in select order.
struct ConnectionRow {
    BoundInteger key;
    // The sizes include the terminator, so a 65 holds 64 characters.
    BoundText name {65}, type {2}, method {65}, hostId {65}, dblinkId {1025}, databaseId {1025}, odbcSource {65};
    BoundText extractUser {1025}, extractPassword {1025}, adminUser {1025}, adminPassword {1025};
    BoundText workDir {257}, databaseHome {257}, preLoginAction {65}, loginPrompt {65}, passwordPrompt {65};
    BoundText postLoginAction {65}, commandPrompt {65}, telnet {4001}, attributes {4001}, connectString {4001};
    BoundText server {4001};
    BoundInteger wizardSetKey, dbTypeIndicator;
    BoundText authentication {4001};

    // Column numbers come from the order of this list alone: the key is 1, the 22 texts are 2 to
    // 23, then wizardSetKey is 24, dbTypeIndicator 25 and authentication 26. A column added to the
    // select in GetConnection must be added at the same place here, or the values after it land in
    // the wrong fields.
    void Bind(RepositoryStatement& statement)
    {
        int column = 0;
        statement.Bind(++column, key);
        for (auto* text :
             {&name,         &type,           &method,          &hostId,         &dblinkId,        &databaseId,
              &odbcSource,   &extractUser,    &extractPassword, &adminUser,      &adminPassword,   &workDir,
              &databaseHome, &preLoginAction, &loginPrompt,     &passwordPrompt, &postLoginAction, &commandPrompt,
              &telnet,       &attributes,     &connectString,   &server})
            statement.Bind(++column, *text);
        statement.Bind(++column, wizardSetKey);
        statement.Bind(++column, dbTypeIndicator);
        statement.Bind(++column, authentication);
    }

    void CopyTo(structQxlConnection& connection) const
    {
        connection.connectionKey = key.Value();
        connection.name = name.Value();
        // The stored letter becomes the numeric index that IsAnalysisConnection and
        // IsHostConnection test.
        connection.connectionType = ParseConnectionType(type.Value());
        connection.method = method.Value();
        connection.hostId = hostId.Value();
        connection.dblinkId = dblinkId.Value();
        connection.databaseId = databaseId.Value();
        connection.odbcSource = odbcSource.Value();
        connection.credentials.extractUser = extractUser.Value();
        connection.credentials.extractPassword = extractPassword.Value();
        connection.credentials.adminUser = adminUser.Value();
        connection.credentials.adminPassword = adminPassword.Value();
        connection.workDir = workDir.Value();
        connection.databaseHome = databaseHome.Value();
        connection.preLoginAction = preLoginAction.Value();
        connection.loginPrompt = loginPrompt.Value();
        connection.passwordPrompt = passwordPrompt.Value();
        connection.postLoginAction = postLoginAction.Value();
        connection.commandPrompt = commandPrompt.Value();
        connection.telnet.text = telnet.Value();
        connection.attributes.text = attributes.Value();
        connection.connectString.text = connectString.Value();
        connection.server = server.Value();
        connection.wizardSetKey = wizardSetKey.Value();
        // Both fields start from the same stored indicator, which replaces the repository type set
        // by ResetConnection. GetConnection may then change dbType alone, so the two can differ
        // later.
        connection.dbTypeIndicator = connection.dbType = dbTypeIndicator.Value();
        connection.credentials.authentication = authentication.Value();
    }
};

// Splits a text such as "login;SSHPATH~=/usr/bin/ssh;" into firstEntry "login" and sshPath
// "/usr/bin/ssh". Without a semicolon both stay empty, even if the SSHPATH key is there.
void ParseTelnet(structQxlTelnetAttributes& telnet)
{
    telnet.firstEntry.clear();
    telnet.sshPath.clear();
    const auto semicolon = telnet.text.find(';');
    if (semicolon == std::string::npos)
        return;
    telnet.firstEntry = telnet.text.substr(0, semicolon);
    const std::string key = "SSHPATH~=";
    const auto at = telnet.text.find(key);
    if (at != std::string::npos) {
        const auto start = at + key.size();
        // With no closing semicolon find returns npos; npos minus start is still larger than the
        // rest of the text, so substr takes everything up to the end.
        telnet.sshPath = telnet.text.substr(start, telnet.text.find(';', start) - start);
    }
}
}  // namespace

// Looks the connection up by key if that is positive, else by name, else by the DataWarehouse flag
// in its attributes. The record is both input and output: key and name choose the row and are then
// overwritten from it.
bool CQxlMetaCom::GetConnection(structQxlConnection& connection, bool /*quiet*/)
{
    const auto settings = GetMetaSettings();
    ResetConnection(connection, settings->MetaDatabaseType);

    std::string condition;
    if (connection.connectionKey > 0)
        condition = "WHERE dc_obj_key = " + std::to_string(connection.connectionKey) + " ";
    else if (!connection.name.empty()) {
        // Both sides of the comparison are in upper case, so the name matches whatever its
        // spelling in the table. The stored spelling returns to the record with the row.
        connection.name = ToUpperAscii(connection.name);
        condition = "WHERE UPPER(dc_name) = " + QuoteSqlLiteral(connection.name) + " ";
    } else
        condition = "WHERE dc_attributes LIKE '%DataWarehouse;%' ";
    const std::string sql = ReplaceSqlDialectTokens(
        "SELECT dc_obj_key, dc_name, dc_type, dc_method, dc_host_id, dc_dblink_id, dc_database_id, dc_odbc_source, "
        "dc_extract_userid, dc_extract_pwd, dc_admin_userid, dc_admin_pwd, dc_work_dir, dc_database_home, "
        "dc_pre_login_act, dc_login_prompt, dc_password_prompt, dc_post_login_act, dc_command_prompt, "
        "dc_telnet_attributes, dc_attributes, dc_connect_string, dc_server, dc_wizard_set_key, dc_db_type_ind, "
        "dc_authentication FROM " +
            settings->MetaSchema + "qx_dbc_connect " + condition + settings->MetaStatementTerminator,
        settings->MetaDatabaseType);

    {
        // The block ends this statement's lifetime before the targets query below acquires its
        // own, so one call does not hold two slots at a time.
        RepositoryStatement statement(*this);
        if (!statement.Acquired() || !statement.Execute(sql, "Attempt to find object target info has failed!\n"))
            return false;
        // The row is read into the record only after the last fetch, so
        // that a failed fetch leaves no half-read secrets in buffers of the
        // record.
        ConnectionRow row;
        row.Bind(statement);
        bool anyRow = false;
        // Each fetched row overwrites the record, so if several match, the last one stays.
        for (;;) {
            const auto fetched = statement.Fetch("Attempt to read connection info has failed!\n");
            if (fetched == RepositoryStatement::Fetched::Failed)
                return false;
            if (fetched == RepositoryStatement::Fetched::NoData)
                break;
            anyRow = true;
            row.CopyTo(connection);
        }
        // No ODBC call failed here, so the reason has to be set by hand.
        if (!anyRow) {
            lastErrorText = "The specified connection could not be found.";
            return false;
        }
    }

    // An analysis server keeps a stored Tabular type; whatever else the row says becomes
    // Multidimensional, in the indicator too.
    if (IsAnalysisConnection(connection.connectionType) && connection.dbType != DatabaseType::Tabular)
        connection.dbTypeIndicator = connection.dbType = DatabaseType::Multidimensional;
    // For hosts only dbType changes; dbTypeIndicator keeps the stored number.
    if (IsHostConnection(connection.connectionType))
        connection.dbType = DatabaseType::Other;
    // A type still 0 falls back to the repository's type, so the parsing below works with a
    // concrete one.
    if (connection.dbType == 0)
        connection.dbType = settings->MetaDatabaseType;

    auto& credentials = connection.credentials;
    // ParseCredentials has already put the reason into lastErrorText; the connection name is set
    // in front of it. Attributes, connect string and targets are not filled in this case.
    if (!ParseCredentials(connection.dbType, credentials)) {
        lastErrorText = "Connection " + connection.name + ": " + lastErrorText;
        return false;
    }
    // Login 2 is the wallet login, which is kept for Teradata alone. Elsewhere 2 is lowered to 1,
    // and then 0 and 1 alike take the extract user and password below.
    if (credentials.defaultLogin == 2 && connection.dbType != DatabaseType::Teradata)
        credentials.defaultLogin = 1;
    if (credentials.defaultLogin == 2) {
        credentials.loginUser = credentials.plainWalletUser;
        credentials.loginPassword = credentials.walletReference;
    } else {
        credentials.loginUser = credentials.plainExtractUser;
        credentials.loginPassword = credentials.plainExtractPassword;
    }
    // Needs the dbType, connectionType and loginUser settled above, since the default schema and
    // script shell are derived from them.
    ParseConnectionAttributes(connection);
    ParseConnectString(connection.connectString);
    ParseTelnet(connection.telnet);

    // Uses the key from the fetched row, so it also holds when the search went by name or by flag.
    const std::string targetsSql = "SELECT dt_target_key FROM " + settings->MetaSchema + "qx_dbc_target " +
        "WHERE dt_connect_key = " + std::to_string(connection.connectionKey) + " " + settings->MetaStatementTerminator;
    RepositoryStatement statement(*this);
    if (!statement.Acquired())
        return false;
    // Here the column is bound before the execute, above after it; ODBC allows both, as long as
    // the bind precedes the fetch.
    BoundInteger targetKey;
    statement.Bind(1, targetKey);
    if (!statement.Execute(targetsSql, "Attempt to find object target info has failed!\n"))
        return false;
    for (;;) {
        const auto fetched = statement.Fetch("Attempt to read connection targets has failed!\n");
        if (fetched == RepositoryStatement::Fetched::Failed)
            return false;
        // Running out of rows is the successful way out. A connection without targets therefore
        // succeeds with an empty targetKeys.
        if (fetched == RepositoryStatement::Fetched::NoData)
            return true;
        if (!targetKey.IsNull())
            connection.targetKeys.insert(targetKey.Value());
    }
}

// Fills the target named by targetKey together with its connection. With a key of 0 or less no
// target row is read, the connection key stays 0 and the name empty, and GetConnection then picks
// the data warehouse connection.
bool CQxlMetaCom::GetTargetInfo(structQxlTarget& target)
{
    for (auto* text :
         {&target.name, &target.database, &target.schema, &target.workUrl, &target.workDir, &target.attributes.text})
        text->clear();
    // A name left over from earlier use would steer the search in GetConnection when the key is 0,
    // so it is cleared as well.
    target.connection.connectionKey = 0;
    target.connection.name.clear();

    if (target.targetKey > 0) {
        const auto settings = GetMetaSettings();
        // A target without a connection key yields 0 through the coalesce and so also ends at the
        // data warehouse connection. The token is replaced to suit the repository's database type.
        const std::string sql = ReplaceSqlDialectTokens(
            "SELECT dt_name, %QXCOALESCE%(dt_connect_key,0) , dt_database,dt_schema,dt_work_url, dt_work_dir, "
            "dt_tgt_attributes FROM " +
                settings->MetaSchema + "qx_dbc_target WHERE dt_target_key = " + std::to_string(target.targetKey) + " " +
                settings->MetaStatementTerminator,
            settings->MetaDatabaseType);
        RepositoryStatement statement(*this);
        if (!statement.Acquired() || !statement.Execute(sql, "Attempt to find object target info has failed!\n"))
            return false;
        BoundText name(65), database(1025), schema(1025), workUrl(1025), workDir(1025), attributes(4001);
        BoundInteger connectionKey;
        statement.Bind(1, name);
        statement.Bind(2, connectionKey);
        statement.Bind(3, database);
        statement.Bind(4, schema);
        statement.Bind(5, workUrl);
        statement.Bind(6, workDir);
        statement.Bind(7, attributes);
        bool anyRow = false;
        for (;;) {
            const auto fetched = statement.Fetch("Attempt to read target info has failed!\n");
            if (fetched == RepositoryStatement::Fetched::Failed)
                return false;
            if (fetched == RepositoryStatement::Fetched::NoData)
                break;
            anyRow = true;
            target.connection.connectionKey = connectionKey.Value();
            target.name = name.Value();
            target.database = database.Value();
            target.schema = schema.Value();
            target.workUrl = workUrl.Value();
            target.workDir = workDir.Value();
            target.attributes.text = attributes.Value();
        }
        if (!anyRow) {
            lastErrorText = "The specified target could not be found.";
            return false;
        }
    }

    // Runs before GetConnection, and also on the empty text of a target that was not read.
    ParseTargetAttributes(target.attributes);
    if (!GetConnection(target.connection, false))
        return false;
    // Without a temp database of its own the target uses its normal database; this stays empty if
    // that one is empty too.
    if (target.attributes.tempDatabase.empty())
        target.attributes.tempDatabase = target.database;
    return true;
}

// Reads the first stored property document of a connection. A connection without a document is no
// error: the call returns true and leaves json as the caller passed it, so a caller that must tell
// the cases apart should pass in an empty string.
bool CQxlMetaCom::GetConnectionPropertiesJson(int objectKey, std::string& json)
{
    const auto settings = GetMetaSettings();
    const std::string sql = "SELECT oat_att_values_json FROM " + settings->MetaSchema + "qx_object_attributes " +
        "WHERE oat_att_type = 'ConnectionProperties' AND oat_obj_key = " + std::to_string(objectKey) + " " +
        settings->MetaStatementTerminator;
    RepositoryStatement statement(*this);
    if (!statement.Acquired())
        return false;
    WholeTextColumn document(settings->MetaDatabaseType == DatabaseType::Oracle ? 4000 : 32000);
    switch (document.ReadFirstRow(statement, *this, sql, "property document of connection " + std::to_string(objectKey),
                                  "Attempt to find connection properties has failed!\n",
                                  "Attempt to read connection properties has failed!\n")) {
    case WholeTextColumn::Result::Failed: return false;
    case WholeTextColumn::Result::NoRow: return true;
    case WholeTextColumn::Result::Row: json = document.Value(); return true;
    }
    return false;
}
