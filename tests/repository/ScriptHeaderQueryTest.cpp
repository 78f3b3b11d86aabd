// The statements that read a task's script header: the header queries of
// each kind of task and repository, and an export task's header, read from
// the task's work-table row or from the export itself when a target-aware
// task on the export sent it.

#include <gtest/gtest.h>

#include "common/DatabaseTypes.h"
#include "repository/RepositoryDialect.h"
#include "repository/ScriptHeaderQuery.h"

namespace {

// A request for a plain task. Its numbers all differ, so each one in an expected statement can be
// traced to its field: object 40, job 7, task 12, sequence 99.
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
    // The connection key is selected twice here. The second one fills the place that the load
    // table's own connection key takes for object type 8, so both statements return eleven columns
    // in the same order.
    EXPECT_EQ(BuildScriptHeaderQuery(request),
              "Select wtsh_host_type, wtsh_script_type, wtsh_load_type, wtsh_work_dir, wtsh_script_key, "
              "wtsh_load_key, wtsh_connect_key, wtsh_connect_key , sh_type, sh_script_language_key, sl_name "
              "from qx_wrk_task_scr_hdr left join qx_scr_header on sh_obj_key = wtsh_script_key "
              "left join qx_script_language on sl_key = sh_script_language_key "
              "where wtsh_job_key = 7 and wtsh_task_key = 12 and wtsh_sequence = 99;");

    // Object type 8 adds the load table to the joins, reached through the load key of the
    // work-table row, and reads lt_connect_key from it.
    request.objectType = 8;
    // The prefix brings its own dot and is put in front of every table name, while column names
    // stay bare.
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
    // On Oracle the statement has no closing semicolon, so its last character is the final digit
    // of sequence 99.
    EXPECT_EQ(BuildScriptHeaderQuery(request).back(), '9');
}

TEST(ScriptHeaderQuery, LoadTableScriptAndTheTargetAwareProcedure)
{
    ScriptHeaderRequest request = TaskRequest();
    request.objectType = 8;
    // A source script load is read from the load table by object key 40. Job, task and sequence
    // don't appear in the statement, and the script type is worked out from sh_type, where "P"
    // stays "P" and other values become empty.
    request.sourceScriptLoad = true;
    EXPECT_EQ(BuildScriptHeaderQuery(request),
              "Select dc_type, 'L', CASE WHEN sh_type = 'P' THEN 'P' ELSE '' END, dc_work_dir, lt_script_key, "
              "lt_obj_key, lt_connect_key, lt_connect_key , sh_type, sh_script_language_key, sl_name "
              "from qx_load_tab left join qx_scr_header on sh_obj_key = lt_script_key "
              "left join qx_dbc_connect on lt_connect_key = dc_obj_key "
              "left join qx_script_language on sh_script_language_key = sl_key where lt_obj_key = 40;");

    request.sourceScriptLoad = false;
    // The target-aware form reads the procedure key in place of the script key. It also takes the
    // connection from the script header instead of the load table, and the join to the connection
    // table must follow that change.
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
    // The checks look for fragments instead of the whole text, as this statement depends on the
    // object type.
    request.objectType = 5;  // fact table
    request.updateScript = true;
    request.customScript = true;
    request.sourceConnectionKey = 4;
    const std::string update = BuildScriptHeaderQuery(request);
    // The text "qx_ZA" must not be left in the finished statement.
    EXPECT_EQ(update.find("qx_ZA"), std::string::npos) << update;
    EXPECT_NE(update.find("Select dc_type, 'U', "), std::string::npos) << update;
    EXPECT_NE(update.find("_update_key, "), std::string::npos) << update;
    // The source connection key is written into the column list as the constant 4, directly after
    // the script's own connection key.
    EXPECT_NE(update.find("sh_connect_key, 4, sh_type"), std::string::npos) << update;
    EXPECT_NE(update.find("_obj_key = 40;"), std::string::npos) << update;

    // Just the update flag changes, which moves the statement from the update key to the build
    // key; the custom script flag stays on.
    request.updateScript = false;
    EXPECT_NE(BuildScriptHeaderQuery(request).find("_build_key"), std::string::npos);
}

TEST(ExportScriptHeaderTest, QueryFollowsTheTaskAndTheRepository)
{
    // The flag chooses the source of the header. False reads the work-table row by job 5, task 7
    // and sequence 42; true reads the export itself by object key 44. Both return ten columns, one
    // fewer than the task header, because the connection key is listed once.
    const struct {
        std::int32_t repositoryType;
        bool exportObjectTask;
        std::string expected;
    } cases[] = {
        {DatabaseType::SqlServer, false,
         "Select wtsh_host_type, wtsh_script_type, wtsh_load_type, wtsh_work_dir, wtsh_script_key, wtsh_load_key, "
         "wtsh_connect_key , sh_type, sh_script_language_key, sl_name from qx_wrk_task_scr_hdr left join "
         "qx_scr_header on sh_obj_key = wtsh_script_key left join qx_script_language on sl_key = "
         "sh_script_language_key where wtsh_job_key = 5 and wtsh_task_key = 7 and wtsh_sequence = 42;"},
        {DatabaseType::Db2, true,
         "Select dc_type, 'L', CASE WHEN sh_type = 'P' THEN 'P' ELSE '' END, dc_work_dir, et_script_key, et_obj_key, "
         "et_connect_key , sh_type, sh_script_language_key, sl_name from QXMETA.qx_export_tab left join "
         "QXMETA.qx_dbc_connect on et_connect_key = dc_obj_key left join QXMETA.qx_scr_header on et_script_key = "
         "sh_obj_key left join QXMETA.qx_script_language on sh_script_language_key = sl_key where et_obj_key = 44;"},
        {DatabaseType::Oracle, true,
         "Select dc_type, 'L', CASE WHEN sh_type = 'P' THEN 'P' ELSE '' END, dc_work_dir, et_script_key, et_obj_key, "
         "et_connect_key , sh_type, sh_script_language_key, sl_name from qx_export_tab left join qx_dbc_connect on "
         "et_connect_key = dc_obj_key left join qx_scr_header on et_script_key = sh_obj_key left join "
         "qx_script_language on sh_script_language_key = sl_key where et_obj_key = 44"},
    };
    // The same prefix is offered for each repository type, yet just the DB2 statement is expected
    // to carry it. The Oracle statement also differs by having no closing semicolon.
    for (const auto& c : cases)
        EXPECT_EQ(ExportScriptHeaderQuery(RepositoryTablePrefix(c.repositoryType, "QXMETA."), c.repositoryType,
                                          c.exportObjectTask, 44, 5, 7, 42),
                  c.expected);
}

}  // namespace
