// The texts of the script executor: the header queries of each kind of
// task and repository, and how a script's standard output is judged.

#include <gtest/gtest.h>

#include "tasks/hostscript/ScriptAuditFile.h"
#include "tasks/hostscript/ScriptHeader.h"

namespace {

ScriptHeaderRequest TaskRequest()
{
    ScriptHeaderRequest request;
    request.objectKey = 40;
    request.objectType = 3;
    request.jobKey = 7;
    request.taskKey = 12;
    request.sequence = 99;
    return request;
}

TEST(ScriptHeaderQuery, TaskHeaderRowOnEachRepositoryKind)
{
    ScriptHeaderRequest request = TaskRequest();
    EXPECT_EQ(BuildScriptHeaderQuery(request),
              "Select wtsh_host_type, wtsh_script_type, wtsh_load_type, wtsh_work_dir, wtsh_script_key, "
              "wtsh_load_key, wtsh_connect_key, wtsh_connect_key , sh_type, sh_script_language_key, sl_name "
              "from qx_wrk_task_scr_hdr left join qx_scr_header on sh_obj_key = wtsh_script_key "
              "left join qx_script_language on sl_key = sh_script_language_key "
              "where wtsh_job_key = 7 and wtsh_task_key = 12 and wtsh_sequence = 99;");

    request.objectType = 8;
    request.tablePrefix = "META.";
    EXPECT_EQ(BuildScriptHeaderQuery(request),
              "Select wtsh_host_type, wtsh_script_type, wtsh_load_type, wtsh_work_dir, wtsh_script_key, "
              "wtsh_load_key, wtsh_connect_key, lt_connect_key , sh_type, sh_script_language_key, sl_name "
              "from META.qx_wrk_task_scr_hdr left join META.qx_load_tab on lt_obj_key = wtsh_load_key "
              "left join META.qx_scr_header on sh_obj_key = wtsh_script_key "
              "left join META.qx_script_language on sl_key = sh_script_language_key "
              "where wtsh_job_key = 7 and wtsh_task_key = 12 and wtsh_sequence = 99;");

    request.tablePrefix.clear();
    request.oracle = true;
    EXPECT_EQ(BuildScriptHeaderQuery(request).back(), '9');
}

TEST(ScriptHeaderQuery, LoadTableScriptAndTheTargetAwareProcedure)
{
    ScriptHeaderRequest request = TaskRequest();
    request.objectType = 8;
    request.sourceScriptLoad = true;
    EXPECT_EQ(BuildScriptHeaderQuery(request),
              "Select dc_type, 'L', CASE WHEN sh_type = 'P' THEN 'P' ELSE '' END, dc_work_dir, lt_script_key, "
              "lt_obj_key, lt_connect_key, lt_connect_key , sh_type, sh_script_language_key, sl_name "
              "from qx_load_tab left join qx_scr_header on sh_obj_key = lt_script_key "
              "left join qx_dbc_connect on lt_connect_key = dc_obj_key "
              "left join qx_script_language on sh_script_language_key = sl_key where lt_obj_key = 40;");

    request.sourceScriptLoad = false;
    request.targetAware = true;
    const std::string query = BuildScriptHeaderQuery(request);
    EXPECT_NE(query.find("dc_work_dir, lt_procedure_key, lt_obj_key, sh_connect_key, lt_connect_key "),
              std::string::npos)
        << query;
    EXPECT_NE(query.find("left join qx_dbc_connect on sh_connect_key = dc_obj_key "), std::string::npos) << query;
}

TEST(ScriptHeaderQuery, TableProcedureScriptNamesTheObjectTypesTables)
{
    ScriptHeaderRequest request = TaskRequest();
    request.objectType = 5;  // fact table
    request.updateScript = true;
    request.customScript = true;
    request.sourceConnectionKey = 4;
    const std::string update = BuildScriptHeaderQuery(request);
    EXPECT_EQ(update.find("qx_ZA"), std::string::npos) << update;
    EXPECT_NE(update.find("Select dc_type, 'U', "), std::string::npos) << update;
    EXPECT_NE(update.find("_update_key, "), std::string::npos) << update;
    EXPECT_NE(update.find("sh_connect_key, 4, sh_type"), std::string::npos) << update;
    EXPECT_NE(update.find("_obj_key = 40;"), std::string::npos) << update;

    request.updateScript = false;
    EXPECT_NE(BuildScriptHeaderQuery(request).find("_build_key"), std::string::npos);
}

struct OutputCase {
    const char* name;
    std::vector<std::string> lines;
    std::int32_t status;
    std::string message;
    std::vector<std::string> auditLines;
};

TEST(ScriptOutput, StatusMessageAndAuditLines)
{
    const OutputCase cases[] = {
        {"nothing written", {}, -1, "Script ran but no return status", {}},
        {"echo off lines before the status", {"@echo off", "", "1", "Done"}, 1, "Done", {}},
        {"status only", {"1  \r"}, 1, "Script ran but no return status", {}},
        {"error with audit lines",
         {"-2", "it broke", "step 1", "", "it's step 2"},
         -2,
         "it broke",
         {"step 1", "it's step 2"}},
        {"echo off after the status is an ordinary line", {"-1", "warn", "echo off"}, -1, "warn", {"echo off"}},
        {"no number", {"OK", "fine"}, 0, "fine", {}},
    };
    for (const OutputCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ScriptAuditOutcome outcome = InterpretScriptOutput(c.lines);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(outcome.auditLines, c.auditLines);
    }
}

TEST(ScriptOutput, InvalidStatusNamesWhatTheScriptWrote)
{
    const ScriptAuditOutcome outcome = InterpretScriptOutput({"OK", "all fine"});
    EXPECT_FALSE(IsValidScriptStatus(outcome.status));
    EXPECT_EQ(InvalidReturnCodeMessage(outcome.returnStatusText, outcome.message), "Invalid return code OK. all fine");
    EXPECT_EQ(InvalidReturnCodeMessage(std::string(300, '7'), "tail"),
              "Invalid return code " + std::string(200, '7') + ". tail");
    EXPECT_EQ(InvalidReturnCodeMessage("7", std::string(300, 'm')).size(), 256u);
    for (std::int32_t status : {1, -1, -2, -3})
        EXPECT_TRUE(IsValidScriptStatus(status));
    EXPECT_FALSE(IsValidScriptStatus(2));
}

TEST(ScriptOutput, ErrorRowTextHasNoLineBreaks)
{
    EXPECT_EQ(ErrorRowText("a\rb\nc"), "a b c");
}

}  // namespace
