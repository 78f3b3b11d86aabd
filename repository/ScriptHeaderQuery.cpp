/*
 * Builds the SELECT texts that find a task's script header and its prepared lines.
 * BuildScriptHeaderQuery picks one of three sources, and all three select eleven columns in the
 * same order, so that one reader can bind them by position. The export queries leave out the
 * source connection and select ten. A change to one column list must therefore be made in its
 * sister queries and in the reader's column numbers.
 */
#include "repository/ScriptHeaderQuery.h"

#include "common/Format.h"
#include "common/MetaSqlPlaceholders.h"
#include "common/SqlDialectSpelling.h"

namespace {

constexpr std::int32_t LoadTableType = 8;

// Starts from the table's own row; the left joins keep that row when it has no script, connection
// or language, and those columns are then NULL. The table name qx_ZAAA_tab is written without the
// prefix, which PrepareMetaSql receives together with the object type.
std::string ProcedureScriptQuery(const ScriptHeaderRequest& request, const std::string& terminator)
{
    const std::string& prefix = request.tablePrefix;
    // With both flags set the update script wins; a custom script is found under the build key.
    const char* keyColumn = request.updateScript ? "qx_ZA_update_key" : "qx_ZA_build_key";
    // The source connection was resolved by the caller, so its key is selected as a constant to
    // fill column 8.
    std::string sql = "Select dc_type, 'U', CASE WHEN sh_type = 'P' THEN 'P' ELSE '' END, dc_work_dir, " +
        Format("%s, qx_ZA_obj_key, sh_connect_key, %d", keyColumn, request.sourceConnectionKey) +
        ", sh_type, sh_script_language_key, sl_name" + " from qx_ZAAA_tab left join " + prefix +
        Format("qx_scr_header on %s = sh_obj_key left join ", keyColumn) + prefix +
        "qx_dbc_connect on sh_connect_key = dc_obj_key left join " + prefix +
        "qx_script_language on sh_script_language_key = sl_key" +
        Format(" where qx_ZA_obj_key = %d", request.objectKey) + terminator;
    return PrepareMetaSql(sql, prefix, request.objectType, "TABLE");
}

std::string LoadTableScriptQuery(const ScriptHeaderRequest& request, const std::string& terminator)
{
    const std::string& prefix = request.tablePrefix;
    const std::string keyColumn = request.targetAware ? "lt_procedure_key" : "lt_script_key";
    // The flags choose script and connection apart from each other. A source script load alone
    // takes lt_script_key with lt_connect_key, a script load takes lt_script_key with
    // sh_connect_key, and a target-aware task takes lt_procedure_key with sh_connect_key.
    const std::string connectionColumn =
        request.scriptLoad || request.targetAware ? "sh_connect_key" : "lt_connect_key";
    // The script header has to be joined before the connection table, whose join condition may
    // name sh_connect_key. The load table's own connection always follows as column 8, the source
    // connection.
    return "Select dc_type, 'L', CASE WHEN sh_type = 'P' THEN 'P' ELSE '' END, dc_work_dir, " + keyColumn +
        ", lt_obj_key, " + connectionColumn + ", " + "lt_connect_key " + ", sh_type, sh_script_language_key, sl_name " +
        "from " + prefix + "qx_load_tab " + "left join " + prefix + "qx_scr_header on sh_obj_key = " + keyColumn +
        " left join " + prefix + "qx_dbc_connect on " + connectionColumn + " = dc_obj_key " + "left join " + prefix +
        "qx_script_language on sh_script_language_key = sl_key " + Format("where lt_obj_key = %d", request.objectKey) +
        terminator;
}

std::string TaskHeaderQuery(const ScriptHeaderRequest& request, const std::string& terminator)
{
    const std::string& prefix = request.tablePrefix;
    // For a load table the source connection comes from the table itself, joined by wtsh_load_key.
    // Other object types have no such join, so the task's own connection is selected a second time
    // to keep column 8 filled.
    const bool loadTable = request.objectType == LoadTableType;
    return "Select wtsh_host_type, wtsh_script_type, wtsh_load_type, " +
        std::string("wtsh_work_dir, wtsh_script_key, ") + "wtsh_load_key, wtsh_connect_key, " +
        (loadTable ? "lt_connect_key " : "wtsh_connect_key ") + ", sh_type, sh_script_language_key, sl_name " +
        "from " + prefix + "qx_wrk_task_scr_hdr " +
        (loadTable ? "left join " + prefix + "qx_load_tab on lt_obj_key = wtsh_load_key " : std::string()) +
        "left join " + prefix + "qx_scr_header on sh_obj_key = wtsh_script_key " + "left join " + prefix +
        "qx_script_language on sl_key = sh_script_language_key " + "where wtsh_job_key = " +
        Format("%d and wtsh_task_key = %d and wtsh_sequence = %d", request.jobKey, request.taskKey, request.sequence) +
        terminator;
}

}  // namespace

std::string BuildScriptHeaderQuery(const ScriptHeaderRequest& request)
{
    // Oracle refuses a closing semicolon in a statement sent through a driver.
    const std::string terminator = request.oracle ? "" : ";";
    // The order decides when several flags are set: a target-aware request that also has
    // updateScript or customScript reads the procedure script, not the load table.
    if (ReadsProcedureScriptHeader(request))
        return ProcedureScriptQuery(request, terminator);
    if (request.sourceScriptLoad || request.scriptLoad || request.targetAware)
        return LoadTableScriptQuery(request, terminator);
    return TaskHeaderQuery(request, terminator);
}

std::string ExportScriptHeaderQuery(const std::string& tablePrefix, std::int32_t repositoryType, bool exportObject,
                                    std::int32_t exportKey, std::int32_t jobKey, std::int32_t taskKey,
                                    std::int32_t sequence)
{
    const std::string& prefix = tablePrefix;
    std::string query;
    // The export key is used only by the first query, and the job, task and sequence only by the
    // second. Both go straight from the connection key to the language, which therefore starts at
    // column 8.
    if (exportObject)
        query = "Select dc_type, 'L', CASE WHEN sh_type = 'P' THEN 'P' ELSE '' END, dc_work_dir, et_script_key, "
                "et_obj_key, et_connect_key , sh_type, sh_script_language_key, sl_name from " +
            prefix + "qx_export_tab left join " + prefix + "qx_dbc_connect on et_connect_key = dc_obj_key left join " +
            prefix + "qx_scr_header on et_script_key = sh_obj_key left join " + prefix +
            "qx_script_language on sh_script_language_key = sl_key where et_obj_key = " + std::to_string(exportKey);
    else
        query = "Select wtsh_host_type, wtsh_script_type, wtsh_load_type, wtsh_work_dir, wtsh_script_key, "
                "wtsh_load_key, wtsh_connect_key , sh_type, sh_script_language_key, sl_name from " +
            prefix + "qx_wrk_task_scr_hdr left join " + prefix +
            "qx_scr_header on sh_obj_key = wtsh_script_key left join " + prefix +
            "qx_script_language on sl_key = sh_script_language_key where wtsh_job_key = " +
            Format("%d and wtsh_task_key = %d and wtsh_sequence = %d", jobKey, taskKey, sequence);
    return query + StatementEnd(repositoryType);
}

std::string TaskScriptLinesQuery(const std::string& tablePrefix, std::int32_t repositoryType, std::int32_t jobKey,
                                 std::int32_t taskKey, std::int32_t sequence)
{
    // The sort by line number is what puts the script in order; without it the database may return
    // the lines in any order.
    return "Select wtsl_line from " + tablePrefix + "qx_wrk_task_scr_line " +
        Format("where wtsl_job_key = %d and wtsl_task_key = %d and wtsl_sequence = %d", jobKey, taskKey, sequence) +
        " order by wtsl_line_no" + StatementEnd(repositoryType);
}
