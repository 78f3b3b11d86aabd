#pragma once

#include "repository/structQxlTargetAttributes.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

// The decoded texts of a repository connection (qx_dbc_connect) and of a
// target on it (qx_dbc_target). Plain copyable values.

// The telnet text: its first entry and the ssh path.
struct structQxlTelnetAttributes {
    std::string text;
    std::string firstEntry;
    std::string sshPath;
};

// The connection's attribute text with its tuning keys.
struct structQxlConnectionAttributes {
    std::string text;
    bool isDataWarehouse = false;
    std::string notes;
    std::string defaultLoad;
    std::string defaultLoadScriptConnection;
    std::string defaultUpdateScriptConnection;
    std::string defaultPreLoadAction;
    std::string displayDataSql;
    std::string rowCountSql;
    std::string rowCountSqlBulk;
    std::string dropTableSql;
    std::string dropViewSql;
    std::string truncateSql;
    std::string dbServer;
    std::string dbPort;
    std::string functionSet;
    std::string loadHosts;
    int32_t loadPortStart = 0;
    int32_t loadPortEnd = 0;
    std::string defaultSchema;
    std::string ssisStageDb;
    bool ssisUseColumnName = false;
    std::string scriptShell;
    std::string tptHadoopHost;
    std::string tptOdbcSource;
    std::string msasDbClientVersion;
    bool createIndexes = true;
    bool createProcsInTableTarget = false;
    int32_t dsnArchitecture = 0;
    int32_t tptLoadScriptArchitecture = 0;
};

// The connect-string text: OLE DB and named Integration Services
// connections, the Analysis Services and JDBC connections.
struct structQxlConnectString {
    std::string text;
    std::map<std::string, std::string> properties;  // "OLEDB" and named connections
    std::string ssasConnection;
    std::string jdbcConnection;
    std::string jdbcDriver;
};

// The logins of a connection: the stored values, the security modes that
// say which of them are scrambled, and their plain forms. loginUser and
// loginPassword are the login to connect with.
struct structQxlCredentials {
    std::string extractUser;
    std::string extractPassword;
    std::string adminUser;
    std::string adminPassword;
    std::string walletUser;
    std::string walletString;
    std::string jdbcUser;
    std::string jdbcPassword;
    std::string authentication;
    int32_t defaultLogin = 0;
    int32_t extractUserSecMode = 0;
    int32_t extractPasswordSecMode = 0;
    int32_t adminUserSecMode = 0;
    int32_t adminPasswordSecMode = 0;
    int32_t walletUserSecMode = 0;
    int32_t walletStringSecMode = 0;
    int32_t jdbcUserSecMode = 0;
    int32_t jdbcPasswordSecMode = 0;
    std::string loginUser;
    std::string loginPassword;
    std::string plainExtractUser;
    std::string plainExtractPassword;
    std::string plainAdminUser;
    std::string plainAdminPassword;
    std::string plainWalletUser;
    std::string plainWalletString;
    std::string walletReference;
    std::string plainJdbcUser;
    std::string plainJdbcPassword;
};

struct structQxlConnection {
    int32_t connectionKey = 0;
    int32_t connectionType = 0;  // index of the dc_type letter (ParseConnectionType)
    int32_t wizardSetKey = 0;
    int32_t dbTypeIndicator = 0;
    int32_t dbType = 0;
    std::set<int32_t> targetKeys;
    std::string name;
    std::string method;
    std::string hostId;
    std::string dblinkId;
    std::string databaseId;
    std::string odbcSource;
    std::string workDir;
    std::string databaseHome;
    std::string preLoginAction;
    std::string loginPrompt;
    std::string passwordPrompt;
    std::string postLoginAction;
    std::string commandPrompt;
    std::string server;
    structQxlTelnetAttributes telnet;
    structQxlConnectionAttributes attributes;
    structQxlConnectString connectString;
    structQxlCredentials credentials;
};

struct structQxlTarget {
    int32_t targetKey = 0;
    std::string name;
    std::string database;
    std::string schema;
    std::string workUrl;
    std::string workDir;
    structQxlTargetAttributes attributes;
    structQxlConnection connection;
};
