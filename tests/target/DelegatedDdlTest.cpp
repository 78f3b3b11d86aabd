/*
 * Runs TargetOperations through three helpers that work outside the target database: the template
 * engine that renders DDL, the VRN service reached over HTTP, and the MSAS Tabular tool. The
 * fixture sets the process settings and installs the makers for the first two, which stay set
 * until TearDown clears them. Scripted repository answers decide which template or service an
 * object gets. The tests then compare returned values with lastErrorText and outputText, where a
 * failed call leaves its cause.
 */
#include "http/TemplateEngineClientSupport.h"
#include "tasks/vrn/VrnServiceClientMaker.h"
#include "tests/fixtures/FakeVrnService.h"
#include "tests/target/ScriptedTarget.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

// Ends each line of outputText, so a message holding two lines must yield two markers.
const std::string marker = "{QX_EOS}";

class DelegatedDdl : public ScriptedTargetTest {
protected:
    void SetUp() override
    {
        ScriptedTargetTest::SetUp();
        // The operator's stand-in runs its template engine for this source.
        InitialiseGlobalStatics("good", "qxuser", "repo-pw", "QxMeta", "dbo.", 2, 1);
        Quorix::TemplateEngine::InstallClientSupportMaker();
        Quorix::VRN::InstallServiceClientMaker();
        // Polling every 5 ms keeps RunVrnOperation from slowing the test while it waits for its
        // task.
        linked->metaCom->SetVrnPollInterval(std::chrono::milliseconds(5));
    }
    void TearDown() override
    {
        // The makers are set through free functions and not held by the fixture, so they are
        // cleared here or the next test would inherit them.
        Quorix::TemplateEngine::SetClientSupportMaker(nullptr);
        Quorix::VRN::SetServiceClientMaker(nullptr);
    }

    std::string& Output() { return Operations().outputText; }

    qxtest::FakeVrnService vrn {"k3y", 9};
};

}  // namespace

TEST_F(DelegatedDdl, TemplatesAreLookedUpOnTheParentAndRenderedForTheObject)
{
    // Linked to key 40, the parent, and not to the index's own key 8: the template is found only
    // if the lookup goes through parentKey.
    LinkTemplate(40, "create_idx", "7");
    structQxlObject index;
    index.objectKey = 8;
    index.objectType = 10;
    index.parentKey = 40;
    index.parentType = 5;
    std::string ddl;
    DatabaseTypeDescriptor type = DatabaseTypeDescriptor::None;
    ASSERT_TRUE(Operations().EvaluateDdlTemplate(index, Quorix::TargetAccess::createIndexDdlOperation, ddl, type))
        << Operations().lastErrorText;
    EXPECT_THAT(ddl, StartsWith("rendered create_idx by "));
    // The engine is handed the index itself (key 8), although the template came from its parent
    // (key 40).
    EXPECT_THAT(ddl, HasSubstr(R"({"env":null,"index":{"_REF":"/objectsById/8"},"options":{"_REF":"/options"}})"));
    EXPECT_FALSE(type == DatabaseTypeDescriptor::None);
    EXPECT_EQ(Output(), "") << "the engine's lines are dropped on success";
    EXPECT_EQ(StatementsWith("ta_type = 'L'").size(), 1u);
    EXPECT_THAT(StatementsWith("ta_type = 'L'")[0], HasSubstr("ta_obj_key = 40"));

    // A DDL text that is not empty asks nothing.
    ddl = "given";
    // A preset text shows that the early return leaves lastErrorText alone; the lookup count of 1
    // from above must not grow either.
    Operations().lastErrorText = "kept";
    EXPECT_FALSE(Operations().EvaluateDdlTemplate(index, Quorix::TargetAccess::createIndexDdlOperation, ddl, type));
    EXPECT_EQ(Operations().lastErrorText, "kept");
    EXPECT_EQ(StatementsWith("ta_type = 'L'").size(), 1u);

    // Without a linked template the caller builds its own DDL.
    structQxlObject table;
    table.objectKey = 41;
    table.objectType = 5;
    ddl.clear();
    // False with an empty lastErrorText means there is no template; false with a text, as in the
    // next test, means the rendering failed. Callers need both to choose between building and
    // giving up.
    EXPECT_FALSE(Operations().EvaluateDdlTemplate(table, Quorix::TargetAccess::createDdlOperation, ddl, type));
    EXPECT_EQ(Operations().lastErrorText, "");
}

TEST_F(DelegatedDdl, AFailedRenderingPutsTheEnginesLinesIntoTheOutput)
{
    LinkTemplate(41, "fail-400");
    structQxlObject table;
    table.objectKey = 41;
    table.objectType = 5;
    std::string ddl;
    DatabaseTypeDescriptor type = DatabaseTypeDescriptor::None;
    EXPECT_FALSE(Operations().EvaluateDdlTemplate(table, Quorix::TargetAccess::createDdlOperation, ddl, type));
    EXPECT_EQ(Operations().lastErrorText, "evaluate: Template fail-400 failed");
    EXPECT_EQ(ddl, "");
    // The engine's lines begin with a process id that differs between runs, so just the two ends
    // of the output are compared.
    EXPECT_THAT(Output(), StartsWith("pid "));
    EXPECT_THAT(Output(), testing::EndsWith(marker));
}

TEST_F(DelegatedDdl, VrnCallsReachTheServiceAndReportIntoTheOutput)
{
    // Connection 5 alone gets a service; connection 6, used at the end, stays without one.
    ScriptVrnService(5, "127.0.0.1", vrn.Port());
    vrn.Answer("GET /vrn/rest/v1/object/12/ddl/DROP", {200, "application/json", R"(["DROP TABLE h.t"])", ""});
    vrn.Answer("POST /vrn/rest/v1/task",
               {200, "application/json", qxtest::JobReply(41, "C", {{"10:00", "created\nanalyzed", "I"}}), ""});
    structQxlObject table;
    table.connectionKey = 5;
    std::vector<std::string> statements;
    EXPECT_TRUE(Operations().GetVrnDropDdl(table, 12, statements)) << Operations().lastErrorText;
    EXPECT_THAT(statements, ElementsAre("DROP TABLE h.t"));
    EXPECT_TRUE(Operations().RunVrnOperation(5, 12, 2));
    // One log entry with a line break becomes two output lines, and each repeats the time and the
    // severity: "created\nanalyzed" gives "10:00: [I] created" and "10:00: [I] analyzed".
    EXPECT_EQ(Output(), "10:00: [I] created" + marker + "10:00: [I] analyzed" + marker);
    EXPECT_EQ(vrn.Unauthorized(), 0);

    Output().clear();
    // Nothing is scripted for object 13. The failed call must leave the caller's list as the call
    // for object 12 filled it.
    EXPECT_FALSE(Operations().GetVrnDropDdl(table, 13, statements));
    EXPECT_EQ(Output(), "get drop DDL: No such resource" + marker);
    EXPECT_THAT(statements, ElementsAre("DROP TABLE h.t"));

    Output().clear();
    table.connectionKey = 6;
    EXPECT_FALSE(Operations().RunVrnOperation(6, 12, 19));
    EXPECT_EQ(Output(), "VRN not configured: the connection's Hadoop attributes give no CP_VRN_Host" + marker);
}

TEST_F(DelegatedDdl, TabularToolOutcomesBecomeTheErrorBlockAndOutput)
{
    structQxlObject table;
    table.name = "WARN";
    structQxlTarget target;
    // The tool's repository settings come from InitialiseGlobalStatics in SetUp: "good", "dbo.", 2
    // and 1.
    MsasTabularTool tool = MakeTabularTool(table, target);
    EXPECT_EQ(tool.metaDsn, "good");
    EXPECT_EQ(tool.metaQualifier, "dbo.");
    EXPECT_EQ(tool.metaDatabaseType, 2);
    EXPECT_EQ(tool.dsnArchitecture, 1);
    Operations().ReportTabularToolResult(tool.Run("--check-table-exists", 300000), tool);
    EXPECT_TRUE(Operations().warning);
    EXPECT_EQ(Operations().lastReturnCode, -1);
    // The warning keeps its line end in lastErrorText, while the output replaces it with the
    // marker.
    EXPECT_EQ(Operations().lastErrorText, "w1\r\n");
    EXPECT_THAT(Output(), StartsWith("w1" + marker + "arg "));
    EXPECT_THAT(Output(), testing::EndsWith("Done with warnings" + marker));

    struct Case {
        int runState;
        std::string programDirectory;
        int32_t resultCode;
        std::string lastErrorText;
        std::string output;
    };
    // Run state 0 writes the audit lines, the detail lines and then the result message. States 1
    // to 3 write one message to both texts. State 9 has no message, so the text "stale" survives
    // and the output stays empty.
    const Case cases[] = {
        {0, "", 1, "", "audit" + marker + "detail" + marker + "done" + marker},
        {1, "", 0, "The Quorix MSAS Tabular executable exited with the code 3. Wait error code 4.",
         "The Quorix MSAS Tabular executable exited with the code 3. Wait error code 4." + marker},
        {2, "", 0, "Unable to extract tabular metadata from the Data Warehouse due to a missing required parameter.",
         "Unable to extract tabular metadata from the Data Warehouse due to a missing required parameter." + marker},
        {3, "", 0,
         "The Quorix MSAS Tabular executable was not found. Looked in the process's current working directory.",
         "The Quorix MSAS Tabular executable was not found. Looked in the process's current working directory." +
             marker},
        {3, "/opt/qx/", 0, "The Quorix MSAS Tabular executable was not found. Looked in the /opt/qx/ directory.",
         "The Quorix MSAS Tabular executable was not found. Looked in the /opt/qx/ directory." + marker},
        {9, "", 0, "stale", ""},
    };
    for (const auto& c : cases) {
        MsasTabularTool ran(table, target);
        ran.programDirectory = c.programDirectory;
        ran.exitCode = 3;
        ran.waitError = 4;
        ran.resultCode = c.resultCode;
        ran.resultMessage = "done";
        ran.auditLines = {"audit"};
        ran.detailLines = {"detail"};
        Output().clear();
        Operations().lastErrorText = "stale";
        // Set before each call to prove that the report clears it; the return code is 0 for run
        // state 0 and -1 for the others.
        Operations().warning = true;
        Operations().ReportTabularToolResult(c.runState, ran);
        EXPECT_EQ(Operations().lastReturnCode, c.runState == 0 ? 0 : -1) << c.runState;
        EXPECT_FALSE(Operations().warning);
        EXPECT_EQ(Operations().lastErrorText, c.lastErrorText) << c.runState;
        EXPECT_EQ(Output(), c.output) << c.runState;
    }
}
