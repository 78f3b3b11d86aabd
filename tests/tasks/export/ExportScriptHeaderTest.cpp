// The header of an export task: read from the task's work-table row, or
// from the export itself when a target-aware task on the export sent it.

#include <gtest/gtest.h>

#include "tasks/export/ExportScriptHeader.h"
#include "tests/fixtures/ScriptedOdbcBackEnd.h"
#include "tests/tasks/TaskHarness.h"

namespace {

// Compares the complete query text from ExportScriptHeaderQuery for both sources of the header.
// The flag exportObjectTask selects the source: the work table, found by job, task and sequence,
// or the export table, found by the object's key. Both forms select ten columns in matching order,
// so one reader can take either result.
TEST(ExportScriptHeaderTest, QueryFollowsTheTaskAndTheRepository)
{
    qxtest::UseScriptedOdbc();
    // Only the Db2 text qualifies its tables, and only the Oracle text ends without a semicolon.
    // The export form writes a fixed 'L' where the work table has wtsh_script_type, and derives
    // the next column from sh_type, giving P or an empty text.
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
    for (const auto& c : cases) {
        qxtest::TaskHarness task("QxRepo", "qxuser", c.repositoryType);
        // The qualifier is set in every case, so its absence from the SQL Server and Oracle texts
        // comes from the repository type and not from an empty setting.
        task.settings.metadataQualifier = "QXMETA.";
        task.taskFlags.exportObjectTask = c.exportObjectTask;
        // Key 44 shows up only in the export form. The 5, 7 and 42 of the work-table form are not
        // set here but come with the harness.
        task.object.objectKey = 44;
        EXPECT_EQ(ExportScriptHeaderQuery(task.context), c.expected);
    }
}

}  // namespace
