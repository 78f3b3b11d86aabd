// The choice of the cube program over the scripted repository: by the
// connection type of older cubes (a virtual cube's by its source cube), by
// the client version of OLAP objects, and whether the program is there.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/MetaConnectionSettings.h"
#include "tasks/cube/CubeToolSelection.h"
#include "tests/fixtures/ScriptedOdbcBackEnd.h"
#include "tests/scheduler/SchedulerTestSupport.h"

namespace {

using qxtest::Null;
using testing::Contains;
using testing::HasSubstr;

// Drives GetCubeToolName against scripted ODBC answers and a temporary folder of empty program
// files, so that no database or real cube program takes part. The fixture starts with repository
// type 2 and three tools in the folder. A test scripts answers by fragments of the expected
// statements, then Choose makes the call and leaves its results in tool and message. Scripted
// answers and the global repository settings both outlast a call, so the tests reset the answers
// between cases and call UseRepository again where the dialect changes.
constexpr const char* NoConnection = "Unable to determine which Quorix Cube tool to run for the object sales.\n\nCheck "
                                     "that a connection is chosen for this object.";

class CubeToolSelectionTest : public testing::Test {
protected:
    CubeToolSelectionTest() : odbc(qxtest::UseScriptedOdbc())
    {
        // The settings are global, and a test may leave another repository type behind. Setting
        // type 2 here gives each test the same start.
        UseRepository(2);
        // An empty file is enough for a tool to count as present. QxlCube12.exe is left out on
        // purpose, so that the client version 2014 case finds its tool missing.
        for (const char* tool : {"QxlCube9.exe", "QxlCube10.exe", "QxlCube13.exe"})
            programs.Write(tool, "");
    }

    void UseRepository(std::int32_t type)
    {
        // The type selects the SQL dialect, and the qualifier QXMETA. is what the expected
        // statements carry in front of their table names.
        InitialiseGlobalStatics("QxRepo", "qxuser", "pw", "QXMETA", "QXMETA.", type, 1);
    }

    bool Choose(std::int32_t objectKey = 44)
    {
        // Both results are emptied first, so that an expected empty text cannot be hidden by, or
        // mistaken for, what the previous call left.
        tool.clear();
        message.clear();
        return GetCubeToolName(1, "QxRepo", "qxuser", "pw", programs.Path() + "/", "sales", objectKey, tool, message);
    }

    qxtest::ScriptedOdbcBackEnd& odbc;
    TempFolder programs;
    std::string tool;
    std::string message;
};

TEST_F(CubeToolSelectionTest, ToolFollowsObjectTypeAndConnection)
{
    // When chosen is false, tool stays empty even if a name was worked out; such a name reaches
    // the user only through message.
    struct Case {
        const char* name;
        std::function<void(qxtest::ScriptedOdbcBackEnd&)> script;
        bool chosen;
        const char* tool;
        const char* message;
    };
    // The object type decides the next query: 23 and 24 lead to the OLAP tables and the client
    // version, 15 and 16 to the cube row and the connection type. Types 5 and 34 lead to no tool
    // and, like a missing object or a failed connection, to no message either.
    const Case cases[] = {
        {"OLAP cube naming no client version",
         [](auto& o) {
             o.On("oo_obj_key = 44").Rows({{23}});
             // Each attribute is a name, the length of its value and the value, as in 3;abc and
             // 4;2016. No client version is among these, so the choice falls back to
             // QxlCube10.exe.
             o.On("qx_olap_cube").Rows({{"Server~=3;abc"}});
         },
         true, "QxlCube10.exe", ""},
        {"OLAP cube whose connection has no attributes",
         [](auto& o) {
             o.On("oo_obj_key = 44").Rows({{23}});
             // A null attribute column still proves that a connection row exists, so the fallback
             // tool is chosen. Having no row at all is the different case of a missing connection.
             o.On("qx_olap_cube").Rows({{Null}});
         },
         true, "QxlCube10.exe", ""},
        {"OLAP dimension of client version 2016",
         [](auto& o) {
             o.On("oo_obj_key = 44").Rows({{24}});
             o.On("qx_olap_dim").Rows({{"MsasDbClientVersion~=4;2016"}});
         },
         true, "QxlCube13.exe", ""},
        {"OLAP cube without a connection",
         [](auto& o) {
             o.On("oo_obj_key = 44").Rows({{23}});
             o.On("qx_olap_cube").Rows({});
         },
         false, "", NoConnection},
        {"OLAP dimension of client version 2014, whose tool is missing",
         [](auto& o) {
             o.On("oo_obj_key = 44").Rows({{24}});
             // Version 2014 maps to QxlCube12.exe, which the fixture did not write, so the name
             // appears in the message while tool remains empty.
             o.On("qx_olap_dim").Rows({{"MsasDbClientVersion~=4;2014"}});
         },
         false, "",
         "The Cube tool QxlCube12.exe required by the object sales is missing. Please repair your installation."},
        {"cube on a multidimensional connection",
         [](auto& o) {
             o.On("oo_obj_key = 44").Rows({{15}});
             o.On("SELECT ct_gen_spec").Rows({{"cube", Null}});
             o.On("SELECT dc_type").Rows({{"M"}});
         },
         true, "QxlCube9.exe", ""},
        {"cube on another connection needs the removed tool",
         [](auto& o) {
             o.On("oo_obj_key = 44").Rows({{15}});
             // Source cubes alone do not make a cube virtual: with a null first column the list
             // a,b is ignored and the cube's own connection type is read.
             o.On("SELECT ct_gen_spec").Rows({{Null, "a,b"}});
             o.On("SELECT dc_type").Rows({{"O"}});
         },
         false, "", "The object sales requires an obsolete Cube tool (QxlCube.exe), which has been removed."},
        {"cube whose connection has no type",
         [](auto& o) {
             o.On("oo_obj_key = 44").Rows({{16}});
             o.On("SELECT ct_gen_spec").Rows({{"cube", Null}});
             // A null connection type is reported like a missing connection, with the same
             // message.
             o.On("SELECT dc_type").Rows({{Null}});
         },
         false, "", NoConnection},
        {"cube without a cube row",
         [](auto& o) {
             o.On("oo_obj_key = 44").Rows({{15}});
             // Without its cube row the call fails silently, unlike the OLAP cube without a
             // connection row, which gets the message.
             o.On("SELECT ct_gen_spec").Rows({});
         },
         false, "", ""},
        {"a fact table is no cube", [](auto& o) { o.On("oo_obj_key = 44").Rows({{5}}); }, false, "", ""},
        {"a type beyond the known ones", [](auto& o) { o.On("oo_obj_key = 44").Rows({{34}}); }, false, "", ""},
        {"an unknown object", [](auto& o) { o.On("oo_obj_key = 44").Rows({}); }, false, "", ""},
        {"the repository cannot be reached", [](auto& o) { o.OnCall("SQLConnectW").Fails("08001", "no server"); },
         false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the fragment for key 44, so the former case's answer must go before the
        // new one is scripted.
        odbc.Reset();
        c.script(odbc);
        EXPECT_EQ(Choose(), c.chosen);
        EXPECT_EQ(tool, c.tool);
        EXPECT_EQ(message, c.message);
        // The connection and environment handles must be released on every path tried here,
        // including the one where connecting itself fails.
        EXPECT_EQ(odbc.OpenHandles(Quorix::Odbc::SQL_HANDLE_DBC), 0u);
        EXPECT_EQ(odbc.OpenHandles(Quorix::Odbc::SQL_HANDLE_ENV), 0u);
    }
}

TEST_F(CubeToolSelectionTest, QueriesOfEachDialect)
{
    odbc.On("oo_obj_key = 44").Rows({{23}});
    odbc.On("qx_olap_cube").Rows({{""}});
    ASSERT_TRUE(Choose());
    // ElementsAre fixes the whole exchange: two statements and no more, the object type first
    // because it names the table of the second.
    EXPECT_THAT(odbc.Statements(),
                testing::ElementsAre("SELECT oo_type_key FROM QXMETA.qx_obj_object WHERE oo_obj_key = 44;",
                                     "SELECT dc_attributes FROM QXMETA.qx_olap_cube, QXMETA.qx_dbc_connect WHERE "
                                     "dc_obj_key = oc_connect_key AND oc_obj_key = 44;"));
    EXPECT_THAT(odbc.Trace(), Contains("SQLConnectW QxRepo qxuser"));

    // This also drops the statements recorded so far, so the checks below see only those of the
    // second dialect.
    odbc.Reset();
    UseRepository(5);
    odbc.On("oo_obj_key = 44").Rows({{24}});
    odbc.On("qx_olap_dim").Rows({{""}});
    ASSERT_TRUE(Choose());
    // Type 5 ends its statement without a semicolon, where type 2 writes one. Contains compares
    // whole statements, so an added semicolon would fail here.
    EXPECT_THAT(odbc.Statements(),
                Contains("SELECT dc_attributes FROM QXMETA.qx_olap_dim, QXMETA.qx_dbc_connect WHERE "
                         "dc_obj_key = od_connect_key AND od_obj_key = 44"));
}

TEST_F(CubeToolSelectionTest, VirtualCubeTakesTheConnectionOfItsFirstSourceCube)
{
    struct Case {
        std::int32_t repositoryType;
        const char* lookup;
    };
    // Both dialects trim and upper-case the two sides of the comparison, so blanks and letter case
    // in a source cube's name do not matter; only the trimming functions differ.
    const Case cases[] = {
        {2,
         "SELECT oo_obj_key FROM QXMETA.qx_obj_object WHERE LTRIM(RTRIM(UPPER(oo_name))) = "
         "LTRIM(RTRIM(UPPER(' Sales''s cube ')));"},
        {4,
         "SELECT oo_obj_key FROM QXMETA.qx_obj_object WHERE UPPER(TRIM(BOTH FROM oo_name)) = UPPER(TRIM(BOTH "
         "FROM ' Sales''s cube '));"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.repositoryType);
        odbc.Reset();
        UseRepository(c.repositoryType);
        odbc.On("oo_obj_key = 44").Rows({{16}});
        // The source is the text before the first comma, so other is never looked up. Its blanks
        // are passed on for the SQL to trim, and its quote is doubled, giving ' Sales''s cube ' in
        // the statement.
        odbc.On("SELECT ct_gen_spec").Rows({{"VIRTUAL cube", " Sales's cube ,other"}});
        odbc.On("oo_name").Rows({{61}});
        // Key 61 came from the lookup by name. This answer is reached only if the connection is
        // asked for the source cube and not for 44.
        odbc.On("ct_obj_key = 61").Rows({{"M"}});
        ASSERT_TRUE(Choose());
        EXPECT_EQ(tool, "QxlCube9.exe");
        EXPECT_THAT(odbc.Statements(), Contains(c.lookup));
    }

    // A source cube that is not there leaves no tool and no message.
    odbc.Reset();
    // The repository is still of type 4 from the last round of the loop; Reset clears answers, not
    // the global settings.
    odbc.On("oo_obj_key = 44").Rows({{16}});
    // The short text virt already counts as virtual, so the lookup by name is made and finds
    // nothing.
    odbc.On("SELECT ct_gen_spec").Rows({{"virt", "gone"}});
    odbc.On("oo_name").Rows({});
    EXPECT_FALSE(Choose());
    EXPECT_EQ(message, "");

    // Without source cubes a virtual cube is taken for a cube of its own.
    odbc.Reset();
    odbc.On("oo_obj_key = 44").Rows({{16}});
    odbc.On("SELECT ct_gen_spec").Rows({{"virtual", ""}});
    odbc.On("ct_obj_key = 44;").Rows({{"M"}});
    ASSERT_TRUE(Choose());
    EXPECT_THAT(odbc.Statements(), Contains(HasSubstr("dc_obj_key = ct_connect_key AND ct_obj_key = 44;")));
}

}  // namespace
