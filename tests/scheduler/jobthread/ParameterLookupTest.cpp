// Parameter lookup over the scripted back end: the query of each
// repository dialect, the connection of its own, and what failures leave.

#include "tests/scheduler/ScriptedSchedulerTest.h"

namespace {

using qxtest::Null;
using ::testing::ElementsAre;
using namespace Quorix::Odbc;

class ParameterLookupTest : public ScriptedSchedulerTest {
protected:
    void Connect(const std::string& systemName)
    {
        UseDatabaseSystem("QXMETA", systemName, "1.0");
        ASSERT_TRUE(scheduler.ConnectODBC());
        odbc.Reset();
    }

    std::string Lookup(const std::string& name)
    {
        std::string value = "stale";
        found = true;
        scheduler.LookupDssParameter(name, value, found);
        return value;
    }

    bool found = false;
};

TEST_F(ParameterLookupTest, QueryOfEachRepositoryOnAConnectionOfItsOwn)
{
    settings.metadataQualifier = "QXMETA.";
    const std::pair<std::string, std::string> cases[] = {
        {"Microsoft SQL Server",
         "SELECT dss_parameter_value FROM dss_parameter WHERE UPPER(dss_parameter_name) = UPPER('it''s');"},
        {"DB2/LINUXX8664",
         "SELECT dss_parameter_value FROM QXMETA.dss_parameter WHERE UPPER(dss_parameter_name) = UPPER('it''s');"},
        {"Oracle", "SELECT dss_parameter_value FROM dss_parameter WHERE UPPER(dss_parameter_name) = UPPER('it''s')"},
    };
    for (const auto& [system, query] : cases) {
        Connect(system);
        odbc.On("dss_parameter").Rows({{"v"}});
        EXPECT_EQ(Lookup("it's"), "v") << system;
        EXPECT_TRUE(found);
        EXPECT_THAT(odbc.Statements(), ElementsAre(query));
        EXPECT_EQ(odbc.OpenHandles(SQL_HANDLE_STMT), 0u);
        // Only the main thread's connection stays open.
        EXPECT_EQ(odbc.OpenHandles(SQL_HANDLE_DBC), 1u);
    }
}

TEST_F(ParameterLookupTest, LastNonNullValueWinsAndNullAloneIsEmpty)
{
    Connect("Microsoft SQL Server");
    odbc.On("dss_parameter").Rows({{"first"}, {"second"}, {Null}});
    EXPECT_EQ(Lookup("p"), "second");
    EXPECT_TRUE(found);

    odbc.Reset();
    odbc.On("dss_parameter").Rows({{Null}});
    EXPECT_EQ(Lookup("p"), "");
    EXPECT_TRUE(found);

    odbc.Reset();
    odbc.On("dss_parameter").Rows({});
    EXPECT_EQ(Lookup("p"), "");
    EXPECT_FALSE(found);
}

TEST_F(ParameterLookupTest, EmptyOrOverlongNameIsNotLookedUp)
{
    Connect("Microsoft SQL Server");
    EXPECT_EQ(Lookup(""), "");
    EXPECT_FALSE(found);
    EXPECT_EQ(Lookup(std::string(4003, 'n')), "");
    EXPECT_FALSE(found);
    EXPECT_TRUE(odbc.Statements().empty());
}

TEST_F(ParameterLookupTest, FailuresAreLoggedAndLeaveTheTokenInPlace)
{
    Connect("Microsoft SQL Server");
    odbc.On("dss_parameter").Fails("42S02", "Invalid object name 'dss_parameter'");
    std::string text = "copy $Pdir$";
    EXPECT_TRUE(scheduler.ReplaceParameters(text, 4002));
    EXPECT_EQ(text, "copy $Pdir$");
    EXPECT_TRUE(Logged("Parameter lookup error 42S02. Invalid object name 'dss_parameter'"));

    // Rows read before a failed fetch stand.
    odbc.Reset();
    odbc.On("dss_parameter").Rows({{"/data"}, {"/other"}});
    odbc.OnCall("SQLFetch").Fails("HY000", "fetch broke").AfterCalls(1);
    EXPECT_EQ(Lookup("dir"), "/data");
    EXPECT_TRUE(found);
    EXPECT_TRUE(Logged("Parameter ( dss_parameter ) lookup error HY000. fetch broke"));

    odbc.Reset();
    odbc.OnCall("SQLConnectW").Fails("08001", "server gone");
    EXPECT_EQ(Lookup("dir"), "");
    EXPECT_FALSE(found);
    EXPECT_TRUE(Logged("ODBC Connection Error. 08001. server gone"));
    EXPECT_EQ(odbc.OpenHandles(SQL_HANDLE_DBC), 1u);
}

}  // namespace
