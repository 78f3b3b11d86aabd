/*
 * Tests the QXL_ variables that ScriptEnvironment collects for a script about the repository,
 * targets, sources, exports, parameters and directories. Most tests fill connection and object
 * structures, call one Add method and compare either the whole ordered list or the last value of a
 * name. Server details come from a fake lookup that records the connection it received, so a test
 * can also check what the builder changed before asking. The repository tests use scripted ODBC
 * rows instead, and one of them sets a process-wide password key that the fixture clears again.
 */
#include "tasks/ScriptEnvironment.h"

#include "common/MetaConnectionSettings.h"
#include "repository/CQxlMetaCom.h"
#include "repository/PasswordDescrambling.h"
#include "target/TargetOperations.h"
#include "tests/fixtures/ScriptedOdbcBackEnd.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using testing::ElementsAre;

namespace {

// Turns each variable into one line, "NAME=value" plus " (secret)" when flagged, so a single list
// comparison covers order, duplicates, values and secrecy.
std::vector<std::string> Describe(const ScriptEnvironment& environment)
{
    std::vector<std::string> lines;
    for (const ScriptVariable& variable : environment.Variables()) {
        lines.push_back(variable.Name + "=" + variable.Value + (variable.Secret ? " (secret)" : ""));
    }
    return lines;
}

// Tells a variable that is absent from one that is present with an empty value.
bool Has(const ScriptEnvironment& environment, const std::string& name)
{
    const auto& variables = environment.Variables();
    return std::any_of(variables.begin(), variables.end(),
                       [&](const ScriptVariable& variable) { return variable.Name == name; });
}

// Answers every lookup with the same details and keeps the connection
// records it was asked about.
class FakeTargetOperations : public Quorix::TargetAccess::ITargetOperations {
public:
    // The builders under test need only the lookup below, so the fake hands out no connection.
    bool GetConnection(int, int&, Quorix::Rdbms::SessionStatement*&) override { return false; }
    bool ReleaseConnection(int) override { return false; }
    bool ReportOdbcError(int, odbc::SQLRETURN, std::string, std::string, bool, bool, bool, bool, bool) override
    {
        return true;
    }
    bool GetServerAndDatabase(const structQxlConnection& connection, std::string& server, std::string& port,
                              std::string& database, std::string& user, std::string& password) override
    {
        // The list holds copies, so it shows the database id as the builder passed it, even if the
        // builder blanked it only for the lookup.
        asked.push_back(connection);
        server = "srv";
        port = "1433";
        // An empty id is answered with "asked_db" and any other id comes straight back. A result
        // of "asked_db" therefore proves that the builder asked without an id.
        database = connection.databaseId.empty() ? "asked_db" : connection.databaseId;
        // The lookup answers with the extract login. When a test sees another user, the builder
        // has replaced this answer.
        user = connection.credentials.plainExtractUser;
        password = connection.credentials.plainExtractPassword;
        return true;
    }

    std::vector<structQxlConnection> asked;
};

// Data source, database id and login all have different values, so an expected string shows which
// field it came from. Architecture 1 appears as 64 in the variables, and 0 as 32.
structQxlConnection Connection(int32_t databaseType)
{
    structQxlConnection connection;
    connection.connectionKey = 11;
    connection.dbType = databaseType;
    connection.odbcSource = "dwh_dsn";
    connection.databaseId = "dwh_id";
    connection.attributes.dsnArchitecture = 1;
    connection.credentials.plainExtractUser = "extract";
    connection.credentials.plainExtractPassword = "extract-pw";
    return connection;
}

// The wallet reference stands where a password would. The tests expect it to be used for type 4
// and ignored for type 3.
void AddWallet(structQxlConnection& connection)
{
    connection.credentials.plainWalletUser = "wallet";
    connection.credentials.walletReference = "$tdwallet(ref)";
}

// --- Repository connection -------------------------------------------------

TEST(ScriptEnvironmentMeta, ListsTheRepositoryConnectionInOrder)
{
    // The admin login wins over the configured one passed as arguments. With no metadata database,
    // type 2 falls back to the schema "dbo.".
    FakeTargetOperations target;
    structQxlConnection connection = Connection(2);
    connection.credentials.plainAdminUser = "admin";
    connection.credentials.plainAdminPassword = "admin-pw";
    ScriptEnvironment environment;
    environment.AddMetaVariables(connection, target, "", "configured", "configured-pw");
    EXPECT_THAT(Describe(environment),
                ElementsAre("QXL_META_DSN=dwh_dsn", "QXL_META_SERVER=srv", "QXL_META_DBID=dwh_id", "QXL_META_DB=dwh_id",
                            "QXL_META_SCHEMA=dbo.", "QXL_META_USER=admin (secret)", "QXL_META_PWD=admin-pw (secret)",
                            "QXL_META_DSN_ARCH=64"));
}

// One row of the table below: type, metadata database and the two login switches go in; the
// remaining strings are expected results.
struct MetaCase {
    const char* name;
    int32_t databaseType;
    std::string metadataDatabase;
    bool wallet;
    bool admin;
    std::string user;
    std::string password;
    std::string schema;
    // The id the lookup must receive. It is empty for types 4 and 5, while QXL_META_DBID still
    // shows the connection's own "dwh_id".
    std::string askedDatabaseId;
};

// The case's name, in test names and in failure reports.
void PrintTo(const MetaCase& c, std::ostream* out)
{
    *out << c.name;
}

class MetaVariables : public testing::TestWithParam<MetaCase> { };

TEST_P(MetaVariables, ChoosesLoginAndSchema)
{
    const MetaCase& c = GetParam();
    FakeTargetOperations target;
    structQxlConnection connection = Connection(c.databaseType);
    if (c.wallet) {
        AddWallet(connection);
    }
    if (c.admin) {
        connection.credentials.plainAdminUser = "admin";
        connection.credentials.plainAdminPassword = "admin-pw";
    }
    ScriptEnvironment environment;
    environment.AddMetaVariables(connection, target, c.metadataDatabase, "configured", "configured-pw");

    EXPECT_EQ(environment.LastValue("QXL_META_USER"), c.user);
    EXPECT_EQ(environment.LastValue("QXL_META_PWD"), c.password);
    EXPECT_EQ(environment.LastValue("QXL_META_SCHEMA"), c.schema);
    // This has to stop the test on a wrong count, because asked[0] on an empty list would be
    // undefined behaviour.
    ASSERT_EQ(target.asked.size(), 1u);
    EXPECT_EQ(target.asked[0].databaseId, c.askedDatabaseId);
    EXPECT_EQ(environment.LastValue("QXL_META_DBID"), "dwh_id");
}

// The login is taken in the order wallet (type 4 only), admin, configured. A metadata database
// gives the schema, "QxMeta" becoming "QxMeta.". Without one, type 2 uses "dbo.", type 5 the
// chosen user ("admin" becomes "admin."), type 4 the database looked up ("asked_db."), and types 3
// and 7 leave it empty. The row with both wallet and admin shows that the wallet goes first.
INSTANTIATE_TEST_SUITE_P(
    ByDatabaseType, MetaVariables,
    testing::Values(
        MetaCase {"SqlServerWithoutMetabase", 2, "", false, false, "configured", "configured-pw", "dbo.", "dwh_id"},
        MetaCase {"SqlServerWithMetabase", 2, "QxMeta", false, false, "configured", "configured-pw", "QxMeta.",
                  "dwh_id"},
        MetaCase {"OracleTakesTheUserAsSchema", 5, "", false, true, "admin", "admin-pw", "admin.", ""},
        MetaCase {"OracleWithMetabase", 5, "QxMeta", false, false, "configured", "configured-pw", "QxMeta.", ""},
        MetaCase {"TeradataWalletWinsAndDatabaseIsAsked", 4, "", true, true, "wallet", "$tdwallet(ref)", "asked_db.",
                  ""},
        MetaCase {"WalletCountsOnlyOnTeradata", 3, "", true, false, "configured", "configured-pw", "", "dwh_id"},
        MetaCase {"OtherTypesHaveNoDefaultSchema", 7, "", false, true, "admin", "admin-pw", "", "dwh_id"}),
    testing::PrintToStringParamName());

// --- Target ---------------------------------------------------------------

structQxlObject LoadObject(int32_t databaseType)
{
    // Every database-like field gets its own text, so the expected temporary database or asked id
    // names the field it was read from. The target key is left to the tests that need one.
    structQxlObject object;
    object.objectType = 8;
    object.connectionDbType = databaseType;
    object.targetDbType = databaseType;
    object.name = "load_sales";
    object.fullName = "dwh.stage.load_sales";
    object.schema = "stage";
    object.database = "object_db";
    object.tempDatabase = "object_temp";
    object.tablespace2 = "second_space";
    return object;
}

// Starts from the common connection but changes data source, id and architecture, so target values
// cannot be confused with those of a source. The extract login stays the same.
structQxlTarget Target(int32_t databaseType)
{
    structQxlTarget target;
    target.targetKey = 3;
    target.database = "target_db";
    target.attributes.tempDatabase = "target_temp";
    target.connection = Connection(databaseType);
    target.connection.odbcSource = "tgt_dsn";
    target.connection.databaseId = "tgt_id";
    target.connection.attributes.dsnArchitecture = 0;
    return target;
}

TEST(ScriptEnvironmentTarget, ListsTheObjectAndItsTargetInOrder)
{
    FakeTargetOperations operations;
    structQxlObject object = LoadObject(2);
    object.targetKey = 3;
    // A parent name takes the place of the object's own name: QXL_LOAD_TABLE is "sales", not
    // "load_sales", while the full name is unaffected.
    object.parentName = "sales";
    ScriptEnvironment environment;
    environment.AddTargetVariables(object, Target(2), nullptr, operations);
    EXPECT_THAT(Describe(environment),
                ElementsAre("QXL_LOAD_FULLNAME=dwh.stage.load_sales", "QXL_LOAD_TABLE=sales", "QXL_LOAD_SCHEMA=stage.",
                            "QXL_LOAD_DB=tgt_id", "QXL_TEMP_DB=", "QXL_TGT_DSN=tgt_dsn", "QXL_TGT_SERVER=srv",
                            "QXL_TGT_DBPORT=1433", "QXL_TGT_DBID=tgt_id", "QXL_TGT_USER=extract (secret)",
                            "QXL_TGT_PWD=extract-pw (secret)", "QXL_TGT_DSN_ARCH=32"));
}

// One row of the table below. The fields up to stageDatabase are input, and the last three are
// what the lookup and the variables must show.
struct TargetCase {
    const char* name;
    int32_t databaseType;
    bool objectHasTarget;
    std::string targetDatabase;
    int32_t loadMethod;  // 0: no load table
    std::string loadOptions;
    std::string targetTemp;
    std::string stageDatabase;
    std::string askedDatabaseId;
    std::string temporaryDatabase;
    // The expected schema ends in a dot for type 5, as it does for type 2 in the test above, but
    // not for types 4, 7 and 11.
    std::string schema;
};

// The case's name, in test names and in failure reports.
void PrintTo(const TargetCase& c, std::ostream* out)
{
    *out << c.name;
}

class TargetVariables : public testing::TestWithParam<TargetCase> { };

TEST_P(TargetVariables, TakeTheDatabaseIdentityAndTemporaryDatabaseByType)
{
    const TargetCase& c = GetParam();
    FakeTargetOperations operations;
    structQxlObject object = LoadObject(c.databaseType);
    // Key 0 marks an object without a target. For type 4 the lookup then gets the object's own
    // database, "object_db", instead of "target_db".
    object.targetKey = c.objectHasTarget ? 3 : 0;
    structQxlTarget target = Target(c.databaseType);
    target.database = c.targetDatabase;
    target.attributes.tempDatabase = c.targetTemp;
    target.connection.attributes.ssisStageDb = c.stageDatabase;
    structQxlLoadTable load;
    load.loadMethod = c.loadMethod;
    // The option text is only a switch in this table: exactly "PDWUSESTAGE=TR" sets the flag, and
    // any other text, including none, leaves it 0.
    load.loader.pdwUseStage = c.loadOptions == "PDWUSESTAGE=TR" ? 1 : 0;

    ScriptEnvironment environment;
    // Load method 0 passes a null pointer, which is how a caller says that no load table is
    // involved.
    environment.AddTargetVariables(object, target, c.loadMethod ? &load : nullptr, operations);

    ASSERT_EQ(operations.asked.size(), 1u);
    EXPECT_EQ(operations.asked[0].databaseId, c.askedDatabaseId);
    EXPECT_EQ(environment.LastValue("QXL_TEMP_DB"), c.temporaryDatabase);
    EXPECT_EQ(environment.LastValue("QXL_LOAD_SCHEMA"), c.schema);
    // The id variable keeps the connection's value in each row, even where the lookup was given
    // another database or none.
    EXPECT_EQ(environment.LastValue("QXL_TGT_DBID"), "tgt_id");
}

// Asked id: type 4 uses the target's or the object's database, type 5 none, type 7 the target's
// database or, if that is empty, the connection's id, and type 11 the connection's id. Temporary
// database: type 4 uses "object_temp", but with load method 6 the target's, falling back to the
// second tablespace. Type 11 fills it only with the stage flag set, from the stage database or
// else the database looked up, "tgt_id".
INSTANTIATE_TEST_SUITE_P(
    ByDatabaseType, TargetVariables,
    testing::Values(
        TargetCase {"TeradataWithTarget", 4, true, "target_db", 1, "", "target_temp", "", "target_db", "object_temp",
                    "stage"},
        TargetCase {"TeradataWithoutTarget", 4, false, "target_db", 0, "", "", "", "object_db", "object_temp", "stage"},
        TargetCase {"TeradataScriptLoadTakesTheTargetTemp", 4, true, "target_db", 6, "", "target_temp", "", "target_db",
                    "target_temp", "stage"},
        TargetCase {"TeradataScriptLoadFallsBackToSecondSpace", 4, true, "target_db", 6, "", "", "", "target_db",
                    "second_space", "stage"},
        TargetCase {"OracleAsksTheDatabase", 5, true, "target_db", 0, "", "", "", "", "", "stage."},
        TargetCase {"GreenplumTakesTheTargetDatabase", 7, true, "target_db", 0, "", "", "", "target_db", "", "stage"},
        TargetCase {"GreenplumKeepsItsOwnWithoutOne", 7, true, "", 0, "", "", "", "tgt_id", "", "stage"},
        TargetCase {"PdwStageDatabase", 11, true, "target_db", 1, "PDWUSESTAGE=TR", "", "stage_db", "tgt_id",
                    "stage_db", "stage"},
        TargetCase {"PdwStageDefaultsToTheLoadDatabase", 11, true, "target_db", 1, "PDWUSESTAGE=TR", "", "", "tgt_id",
                    "tgt_id", "stage"},
        TargetCase {"PdwWithoutStageOption", 11, true, "target_db", 1, "", "", "stage_db", "tgt_id", "", "stage"}),
    testing::PrintToStringParamName());

// The fake still answers "extract" and "extract-pw", so the wallet pair has to be applied over the
// lookup's result.
TEST(ScriptEnvironmentTarget, TeradataWalletReplacesTheLogin)
{
    FakeTargetOperations operations;
    structQxlTarget target = Target(4);
    AddWallet(target.connection);
    ScriptEnvironment environment;
    environment.AddTargetVariables(LoadObject(4), target, nullptr, operations);
    EXPECT_EQ(environment.LastValue("QXL_TGT_USER"), "wallet");
    EXPECT_EQ(environment.LastValue("QXL_TGT_PWD"), "$tdwallet(ref)");
}

// The real target operations on a connection without a data source: no
// lookup, no connection, the details empty but every variable present.
TEST(ScriptEnvironmentTarget, ConnectionWithoutDataSourceLeavesTheDetailsEmpty)
{
    Quorix::TargetAccess::EmptyViewBase view;
    Quorix::TargetAccess::TargetOperations operations(&view);
    structQxlTarget target = Target(2);
    // With the source name gone the lookup yields nothing, so QXL_LOAD_DB is empty. QXL_TGT_DBID
    // is still "tgt_id" because it comes from the connection. The empty login keeps its secret
    // flag.
    target.connection.odbcSource.clear();
    ScriptEnvironment environment;
    environment.AddTargetVariables(LoadObject(2), target, nullptr, operations);
    EXPECT_THAT(Describe(environment),
                ElementsAre("QXL_LOAD_FULLNAME=dwh.stage.load_sales", "QXL_LOAD_TABLE=load_sales",
                            "QXL_LOAD_SCHEMA=stage.", "QXL_LOAD_DB=", "QXL_TEMP_DB=", "QXL_TGT_DSN=", "QXL_TGT_SERVER=",
                            "QXL_TGT_DBPORT=", "QXL_TGT_DBID=tgt_id", "QXL_TGT_USER= (secret)", "QXL_TGT_PWD= (secret)",
                            "QXL_TGT_DSN_ARCH=32"));
    // The reason stays readable on the operations object; the builder itself neither throws nor
    // drops a variable.
    EXPECT_EQ(operations.lastErrorText, "No ODBC source string set");
}

// --- Sources and exports ---------------------------------------------------------

TEST(ScriptEnvironmentSource, ListsASourceConnectionInOrder)
{
    FakeTargetOperations operations;
    structQxlConnection source = Connection(5);
    structQxlLoadTable load;
    load.loadMethod = 1;
    // The source schema is passed on as stored, without the dot that a type 5 load or export
    // schema gets.
    load.sourceSchema = "crm";
    ScriptEnvironment environment;
    environment.AddSourceVariables(&load, source, operations);
    EXPECT_THAT(Describe(environment),
                ElementsAre("QXL_SRC_DSN=dwh_dsn", "QXL_SRC_SERVER=srv", "QXL_SRC_DBPORT=1433", "QXL_SRC_DBID=dwh_id",
                            "QXL_SRC_DB=asked_db", "QXL_SRC_SCHEMA=crm", "QXL_SRC_USER=extract (secret)",
                            "QXL_SRC_PWD=extract-pw (secret)", "QXL_SRC_DSN_ARCH=64"));
    ASSERT_EQ(operations.asked.size(), 1u);
    // Type 5 is asked without an id, which is why QXL_SRC_DB reads "asked_db" while QXL_SRC_DBID
    // keeps "dwh_id".
    EXPECT_EQ(operations.asked[0].databaseId, "");
}

TEST(ScriptEnvironmentSource, TeradataScriptLoadUsesItsOwnDataSourceAndUserId)
{
    FakeTargetOperations operations;
    structQxlConnection source = Connection(4);
    // Both settings differ from the connection's own, "dwh_dsn" and architecture 1, so the
    // expected "tpt_dsn" and 32 can only come from here.
    source.attributes.tptOdbcSource = "tpt_dsn";
    source.attributes.tptLoadScriptArchitecture = 0;
    AddWallet(source);
    structQxlLoadTable load;
    load.loadMethod = 6;
    ScriptEnvironment environment;
    environment.AddSourceVariables(&load, source, operations);
    EXPECT_THAT(Describe(environment),
                ElementsAre("QXL_SRC_DSN=tpt_dsn", "QXL_SRC_SERVER=srv", "QXL_SRC_DBPORT=1433", "QXL_SRC_DBID=dwh_id",
                            "QXL_SRC_DB=asked_db", "QXL_SRC_SCHEMA=", "QXL_SRC_USERID=wallet (secret)",
                            "QXL_SRC_USER=wallet (secret)", "QXL_SRC_PWD=$tdwallet(ref) (secret)",
                            "QXL_SRC_DSN_ARCH=32"));

    // Without a TptODBCSource~ the connection's own data source and
    // architecture stay; without a load table there is no user id.
    source.attributes.tptOdbcSource.clear();
    // A new environment for each variant keeps earlier values out, since repeated names are
    // appended and not replaced.
    ScriptEnvironment ownSource;
    ownSource.AddSourceVariables(&load, source, operations);
    EXPECT_EQ(ownSource.LastValue("QXL_SRC_DSN"), "dwh_dsn");
    EXPECT_EQ(ownSource.LastValue("QXL_SRC_DSN_ARCH"), "64");
    ScriptEnvironment noLoad;
    noLoad.AddSourceVariables(nullptr, source, operations);
    EXPECT_FALSE(Has(noLoad, "QXL_SRC_USERID"));
}

// Name and temporary database come from the export object, table and database from its source. The
// two are given different values here so that a swap would show, for example "export_temp" against
// "object_temp".
TEST(ScriptEnvironmentExport, ListsTheExportAndItsSourceInOrder)
{
    FakeTargetOperations operations;
    structQxlObject exportObject = LoadObject(4);
    exportObject.name = "export_sales";
    exportObject.tempDatabase = "export_temp";
    structQxlObject source = LoadObject(4);
    source.database = "source_db";
    ScriptEnvironment environment;
    environment.AddExportVariables(exportObject, source, Connection(4), operations);
    EXPECT_THAT(Describe(environment),
                ElementsAre("QXL_EXP_NAME=export_sales", "QXL_EXP_FULLNAME=dwh.stage.load_sales",
                            "QXL_EXP_TABLE=load_sales", "QXL_EXP_SCHEMA=stage", "QXL_EXP_DB=source_db",
                            "QXL_TEMP_DB=export_temp", "QXL_SRC_DSN=dwh_dsn", "QXL_SRC_SERVER=srv",
                            "QXL_SRC_DBPORT=1433", "QXL_SRC_DBID=dwh_id", "QXL_SRC_USER=extract (secret)",
                            "QXL_SRC_PWD=extract-pw (secret)", "QXL_SRC_DSN_ARCH=64"));
}

// For type 11 QXL_EXP_TABLE holds the full name, "dwh.stage.load_sales", and the bare "load_sales"
// moves to QXL_EXP_SIMPLENAME. The temporary database stays empty although the object has one.
// Type 5 adds no simple name and ends the schema with a dot.
TEST(ScriptEnvironmentExport, ParallelWarehouseSourcesAddTheSimpleName)
{
    FakeTargetOperations operations;
    structQxlObject source = LoadObject(11);
    ScriptEnvironment environment;
    environment.AddExportVariables(LoadObject(11), source, Connection(11), operations);
    EXPECT_EQ(environment.LastValue("QXL_EXP_SIMPLENAME"), "load_sales");
    EXPECT_EQ(environment.LastValue("QXL_EXP_TABLE"), "dwh.stage.load_sales");
    EXPECT_EQ(environment.LastValue("QXL_TEMP_DB"), "");

    ScriptEnvironment oracle;
    oracle.AddExportVariables(LoadObject(5), LoadObject(5), Connection(5), operations);
    EXPECT_FALSE(Has(oracle, "QXL_EXP_SIMPLENAME"));
    EXPECT_EQ(oracle.LastValue("QXL_EXP_SCHEMA"), "stage.");
}

// This builder takes no target operations, so server, port and database stay empty. The user and
// password come from the login fields, not from the extract login that Connection() also fills in.
// The export variables are listed too, all of them empty.
TEST(ScriptEnvironmentSource, TypeZConnectionsLookNothingUp)
{
    structQxlConnection connection = Connection(13);
    connection.credentials.loginUser = "chosen";
    connection.credentials.loginPassword = "chosen-pw";
    ScriptEnvironment environment;
    environment.AddConnectionSourceVariables(connection);
    EXPECT_THAT(Describe(environment),
                ElementsAre("QXL_EXP_NAME=", "QXL_EXP_FULLNAME=", "QXL_EXP_SIMPLENAME=", "QXL_EXP_TABLE=",
                            "QXL_EXP_SCHEMA=", "QXL_EXP_DB=", "QXL_TEMP_DB=", "QXL_SRC_DSN=dwh_dsn",
                            "QXL_SRC_SERVER=", "QXL_SRC_DBPORT=", "QXL_SRC_DBID=dwh_id",
                            "QXL_SRC_DB=", "QXL_SRC_SCHEMA=", "QXL_SRC_USER=chosen (secret)",
                            "QXL_SRC_PWD=chosen-pw (secret)", "QXL_SRC_DSN_ARCH=64"));
}

// --- Builders that read the repository ---------------------------------------

class ScriptEnvironmentRepository : public testing::Test {
protected:
    void SetUp() override
    {
        odbc = &qxtest::UseScriptedOdbc();
        InitialiseGlobalStatics("QxRepo", "qxuser", "secret", "QxMeta", "dbo.", 2, 1);
    }
    // The password key outlives a single test, so it is cleared here; otherwise later tests would
    // run with a key they never set.
    void TearDown() override { SetConnectionPasswordKey(std::nullopt); }

    qxtest::ScriptedOdbcBackEnd* odbc = nullptr;
};

// Names are compared without regard to case. An exact match takes the next number in row order,
// starting at 0, and a longer name contributes what follows the underscore, so "load_sales_DATE"
// becomes QXL_PARAM_DATE. The rejected row uses up no number, which is why "first" is QXL_PARAM1.
TEST_F(ScriptEnvironmentRepository, NumbersParametersNamedLikeTheObjectAndSuffixesTheOthers)
{
    // "_" matches any character in the repository's LIKE: LOADXSALES_DAY
    // is no parameter of LOAD_SALES.
    odbc->On("FROM dbo.dss_parameter")
        .Rows({{"LOAD_SALES", "second"},
               {"LOADXSALES_DAY", "no"},
               {"Load_Sales", "first"},
               {"load_sales_DATE", "2024-01-01"}});
    CQxlMetaCom repository;
    structQxlObject object;
    object.name = "Load_Sales";
    ScriptEnvironment environment;
    environment.AddParameterVariables(object, repository);
    EXPECT_THAT(Describe(environment),
                ElementsAre("QXL_PARAM0=second", "QXL_PARAM1=first", "QXL_PARAM_DATE=2024-01-01"));
    EXPECT_THAT(odbc->Statements(), ElementsAre(testing::HasSubstr("LIKE UPPER(LTRIM(RTRIM('Load_Sales%')))")));
}

TEST_F(ScriptEnvironmentRepository, ParametersOfASourceMappingFollowItsTable)
{
    odbc->On("FROM dbo.dss_parameter").Rows({{"sales_KEEP", "1"}});
    CQxlMetaCom repository;
    structQxlObject object;
    object.name = "mapping_7";
    // When a parent name is set, it replaces "mapping_7" both in the query pattern and in the
    // prefix cut from "sales_KEEP".
    object.parentName = "sales";
    ScriptEnvironment environment;
    environment.AddParameterVariables(object, repository);
    EXPECT_THAT(Describe(environment), ElementsAre("QXL_PARAM_KEEP=1"));
    EXPECT_THAT(odbc->Statements(), ElementsAre(testing::HasSubstr("'sales%'")));
}

TEST_F(ScriptEnvironmentRepository, SourceConfigFieldsAreSecretWhenEncryptedOrMasked)
{
    // The key must be accepted before any field is added, as the encrypted values cannot be read
    // without it. An empty result means that it was taken.
    ASSERT_EQ(SetConnectionPasswordKey("Kx7#pQ2!mZ9@wR4$tY6%uI8^oP0&aS1*"), "");
    // Token and Upper are secret through their encryption, Key through the list of masked names
    // passed below. Region is neither and stays plain. Hidden has false as its last member and
    // produces no variable.
    std::vector<SourceConfigField> fields = {
        {L"Token", L"qJ\x08YE\x1bS", L"quorix", true},
        {L"Key", L"stored", L"none", true},
        {L"Region", L"eu", L"none", true},
        {L"Upper", L"qJ\x08YE\x1bS", L"QUORIX", true},
        {L"Hidden", L"x", L"none", false},
    };
    CQxlMetaCom repository;
    ScriptEnvironment environment;
    environment.AddSourceConfigVariables(fields, repository, {L"Key"});
    // "QUORIX" in capitals is the same encryption: descrambled and secret,
    // never taken for plain text.
    EXPECT_THAT(Describe(environment),
                ElementsAre("QXL_SRCCFG_Token=t0k3n (secret)", "QXL_SRCCFG_Key=stored (secret)", "QXL_SRCCFG_Region=eu",
                            "QXL_SRCCFG_Upper=t0k3n (secret)"));

    // Without the key nothing is guessed: the variable stays, empty.
    SetConnectionPasswordKey(std::nullopt);
    ScriptEnvironment withoutKey;
    // The list of masked names is empty here, so the secret flag comes from the encryption alone
    // and holds even when the value cannot be read.
    withoutKey.AddSourceConfigVariables({fields[0]}, repository, {});
    EXPECT_THAT(Describe(withoutKey), ElementsAre("QXL_SRCCFG_Token= (secret)"));
}

// --- Builders without lookups ------------------------------------------------------

TEST(ScriptEnvironment, MarksCredentialsSecretAndKeepsDuplicatesInOrder)
{
    ScriptEnvironment environment;
    environment.AddServerVariables("srv", "db", "meta", "admin", "pw");
    environment.AddEmptyTargetVariables("tu", "tp");
    environment.AddEmptyExportAndSourceVariables("su", "sp");
    std::vector<std::string> lines = Describe(environment);
    // The metadata database gains a dot, "meta" becoming "meta.", while server and database are
    // passed on unchanged.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
              (std::vector<std::string> {"QXL_SERVER=srv", "QXL_DATABASE=db", "QXL_METABASE=meta.",
                                         "QXL_USER=admin (secret)", "QXL_PWD=pw (secret)"}));
    // Five server variables take indexes 0 to 4 and twelve target variables 5 to 16, so index 16
    // is the last of the target block. Both empty blocks report architecture 32.
    EXPECT_EQ(lines[16], "QXL_TGT_DSN_ARCH=32");
    EXPECT_EQ(lines.back(), "QXL_SRC_DSN_ARCH=32");
    // The target block and the export block each add an empty QXL_TEMP_DB, and neither replaces
    // the other. The count of six secrets below is one user and one password from each of the
    // three calls.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "QXL_TEMP_DB="), 2);
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.ends_with("(secret)"); }),
        6);

    // An empty metadata database must stay empty and not turn into a lone dot.
    ScriptEnvironment noMetabase;
    noMetabase.AddServerVariables("srv", "db", "", "", "");
    EXPECT_EQ(noMetabase.LastValue("QXL_METABASE"), "");
}

TEST(ScriptEnvironment, DirectoriesEndWithTheProgramFolder)
{
    ScriptEnvironment environment;
    environment.AddDirectoryVariables("/var/qx/work/");
    std::string binDirectory = environment.LastValue("QXL_BINDIR");
    // back() on an empty string is undefined, so the test has to stop here if the program folder
    // is missing.
    ASSERT_FALSE(binDirectory.empty());
    EXPECT_EQ(binDirectory.back(), '/');
    // The work directory is handed on exactly as given, with its closing slash neither doubled nor
    // removed.
    EXPECT_EQ(environment.LastValue("QXL_WORKDIR"), "/var/qx/work/");
}

}  // namespace
