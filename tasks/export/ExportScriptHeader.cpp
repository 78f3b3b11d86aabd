#include "tasks/export/ExportScriptHeader.h"

#include "common/Format.h"
#include "common/LogLevel.h"
#include "tasks/TaskSteps.h"
#include "tasks/hostscript/ScriptHeaderRows.h"

std::string ExportScriptHeaderQuery(const TaskContext& context)
{
    const TaskSettings& settings = context.settings;
    const std::string prefix = RepositoryTablePrefix(settings);
    std::string query;
    if (context.taskFlags.exportObjectTask)
        query = "Select dc_type, 'L', CASE WHEN sh_type = 'P' THEN 'P' ELSE '' END, dc_work_dir, et_script_key, "
                "et_obj_key, et_connect_key , sh_type, sh_script_language_key, sl_name from " +
            prefix + "qx_export_tab left join " + prefix + "qx_dbc_connect on et_connect_key = dc_obj_key left join " +
            prefix + "qx_scr_header on et_script_key = sh_obj_key left join " + prefix +
            "qx_script_language on sh_script_language_key = sl_key where et_obj_key = " +
            std::to_string(context.object.objectKey);
    else
        query = "Select wtsh_host_type, wtsh_script_type, wtsh_load_type, wtsh_work_dir, wtsh_script_key, "
                "wtsh_load_key, wtsh_connect_key , sh_type, sh_script_language_key, sl_name from " +
            prefix + "qx_wrk_task_scr_hdr left join " + prefix +
            "qx_scr_header on sh_obj_key = wtsh_script_key left join " + prefix +
            "qx_script_language on sl_key = sh_script_language_key where wtsh_job_key = " +
            Format("%d and wtsh_task_key = %d and wtsh_sequence = %d", context.exchange.jobKey,
                   context.exchange.taskKey, context.sequence);
    return query + RepositoryStatementEnd(settings);
}

bool ReadExportScriptHeader(TaskContext& context, TaskScriptHeader& header)
{
    ReleaseStatement(context);
    context.Log(LogLevel::Trace, Format("Task %d Locating script header ", context.exchange.taskKey));
    return ReadScriptHeaderRows(context, ExportScriptHeaderQuery(context), false, header);
}
