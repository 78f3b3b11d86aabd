// Parameter lookup over the scripted back end: the query of each
// repository dialect, the connection of its own, what failures leave, and
// where each value comes from.

#include "tests/fixtures/RecordedOrigins.h"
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

// With a context to write them, values are read with their comment, and
// the load tables' trigger prefixes of the text's names once for the text;
// each value reaches the context with its origin.
TEST_F(ParameterLookupTest, EachValueReachesItsContextWithItsOrigin)
{
    settings.metadataQualifier = "QXMETA.";
    const std::string prefixes = "SELECT COUNT(CASE WHEN UPPER(LTRIM(RTRIM(lt_trig_prefix))) = UPPER('it''s') THEN 1 "
                                 "END), COUNT(CASE WHEN UPPER(LTRIM(RTRIM(lt_trig_prefix))) = UPPER('area') THEN 1 "
                                 "END) FROM ";
    const std::string among = "qx_load_tab WHERE UPPER(LTRIM(RTRIM(lt_trig_prefix))) IN (UPPER('it''s'), "
                              "UPPER('area'))";
    struct Case {
        std::string system;
        std::string prefixes;
        std::string value;
    };
    const Case cases[] = {
        {"Microsoft SQL Server", prefixes + among + ";",
         "SELECT dss_parameter_value, dss_parameter_comments FROM dss_parameter WHERE UPPER(dss_parameter_name) = "
         "UPPER('it''s_0');"},
        {"DB2/LINUXX8664", prefixes + "QXMETA." + among + ";",
         "SELECT dss_parameter_value, dss_parameter_comments FROM QXMETA.dss_parameter WHERE "
         "UPPER(dss_parameter_name) = UPPER('it''s_0');"},
        {"Oracle", prefixes + among,
         "SELECT dss_parameter_value, dss_parameter_comments FROM dss_parameter WHERE UPPER(dss_parameter_name) = "
         "UPPER('it''s_0')"},
    };
    for (const Case& c : cases) {
        Connect(c.system);
        odbc.On("qx_load_tab").Rows({{1, 0}});
        odbc.On("UPPER('it''s_0')").Rows({{"2024-01-31", Null}});
        odbc.On("UPPER('area_2')").Rows({{"EU", Null}});
        odbc.On("UPPER('region')").Rows({{"North", "Set by the designers"}});
        qxtest::RecordedOrigins values;
        std::string text = "echo $Pregion$ $Pit's_0$ $Parea_2$ $Pit's_0$ $JOB_NAME$";
        ASSERT_TRUE(scheduler.ReplaceParameters(text, 4002, &values)) << c.system;
        EXPECT_EQ(text, "echo North 2024-01-31 EU 2024-01-31 $JOB_NAME$") << c.system;
        EXPECT_EQ(values.written,
                  (std::vector<std::pair<std::string, ValueOrigin>> {{"region", ValueOrigin::Job},
                                                                     {"it's_0", ValueOrigin::Outside},
                                                                     {"area_2", ValueOrigin::Job},
                                                                     {"it's_0", ValueOrigin::Outside}}))
            << c.system;
        EXPECT_THAT(odbc.Statements(), ::testing::Contains(c.value)) << c.system;
        const std::vector<std::string> counted = StatementsWith("qx_load_tab");
        EXPECT_THAT(counted, ElementsAre(c.prefixes)) << c.system;
        EXPECT_EQ(odbc.OpenHandles(SQL_HANDLE_STMT), 0u);
    }

    // Of several rows, one from outside makes the value one from outside.
    odbc.Reset();
    odbc.On("dss_parameter").Rows({{"a", Null}, {"b", "/in/s.csv loaded at 01/02/24 10:00:00 "}, {"c", Null}});
    std::string value;
    bool found = false;
    ValueOrigin origin = ValueOrigin::Job;
    scheduler.LookupDssParameter("note", value, found, &origin);
    EXPECT_EQ(value, "c");
    EXPECT_EQ(origin, ValueOrigin::Outside);
}

// Where the origin cannot be read, the value still is, and counts as from
// outside; the log says why.
TEST_F(ParameterLookupTest, OriginThatCannotBeReadIsOutside)
{
    Connect("Microsoft SQL Server");
    odbc.On("FROM qx_load_tab WHERE").Fails("42S02", "Invalid object name 'qx_load_tab'");
    odbc.On("dss_parameter").Rows({{"2024-01-31", Null}});
    std::string value;
    bool found = false;
    ValueOrigin origin = ValueOrigin::Job;
    scheduler.LookupDssParameter("SALES_0", value, found, &origin);
    EXPECT_EQ(value, "2024-01-31");
    EXPECT_TRUE(found);
    EXPECT_EQ(origin, ValueOrigin::Outside);
    EXPECT_TRUE(Logged("Parameter origin lookup error 42S02. Invalid object name 'qx_load_tab'"));
    EXPECT_EQ(odbc.OpenHandles(SQL_HANDLE_STMT), 0u);

    // The comment column missing: the value alone.
    odbc.Reset();
    odbc.On("dss_parameter_comments").Fails("42S22", "Invalid column name 'dss_parameter_comments'");
    odbc.On("dss_parameter").Rows({{"North"}});
    scheduler.LookupDssParameter("region", value, found, &origin);
    EXPECT_EQ(value, "North");
    EXPECT_EQ(origin, ValueOrigin::Outside);
    EXPECT_TRUE(Logged("Parameter origin lookup error 42S22. Invalid column name 'dss_parameter_comments'"));
    EXPECT_EQ(odbc.Statements().back(),
              "SELECT dss_parameter_value FROM dss_parameter WHERE UPPER(dss_parameter_name) = UPPER('region');");

    // An answer without its origin's columns.
    odbc.Reset();
    odbc.On("dss_parameter").Rows({{"North"}});
    scheduler.LookupDssParameter("region", value, found, &origin);
    EXPECT_EQ(value, "North");
    EXPECT_EQ(origin, ValueOrigin::Outside);
}

}  // namespace
