#include "tasks/export/ExportScriptHeader.h"

#include <array>
#include <cstring>

#include "common/Format.h"
#include "common/LogLevel.h"
#include "repository/RepositoryText.h"
#include "tasks/TaskSteps.h"

using namespace Quorix::Odbc;

namespace {

bool Fail(TaskContext& context, const char* logFormat, const char* message)
{
    const Quorix::Rdbms::SessionError error = StatementError(context);
    context.Log(LogLevel::Error, Format(logFormat, error.state.c_str(), error.message.c_str()));
    FailTask(context, message);
    return false;
}

}  // namespace

std::string ExportScriptHeaderQuery(const TaskContext& context)
{
    const TaskSettings& settings = context.settings;
    const std::string prefix = settings.repositoryType == RepositoryDb2 ? settings.metadataQualifier : "";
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
    return query + (settings.repositoryType == RepositoryOracle ? "" : ";");
}

bool ReadExportScriptHeader(TaskContext& context, ExportScriptHeader& header)
{
    ReleaseStatement(context);
    context.Log(LogLevel::Trace, Format("Task %d Locating script header ", context.exchange.taskKey));
    std::array<char, 2> hostType {}, scriptType {}, loadType {}, typeLetter {};
    std::array<char, 257> workDirectory {};
    std::array<char, 65> languageName {};
    SQLINTEGER scriptKey = 0, loadKey = 0, connectionKey = 0, languageKey = 0;
    std::array<SQLLEN, 10> indicators {};
    Quorix::Rdbms::SessionStatement& statement = context.statement;
    auto bindText = [&](SQLUSMALLINT column, char* buffer, SQLLEN size) {
        statement.BindColumn(column, SQL_C_CHAR, buffer, size, &indicators[column - 1]);
    };
    auto bindNumber = [&](SQLUSMALLINT column, SQLINTEGER* value) {
        statement.BindColumn(column, SQL_C_SLONG, value, sizeof *value, &indicators[column - 1]);
    };
    bindText(1, hostType.data(), hostType.size());
    bindText(2, scriptType.data(), scriptType.size());
    bindText(3, loadType.data(), loadType.size());
    bindText(4, workDirectory.data(), workDirectory.size());
    bindNumber(5, &scriptKey);
    bindNumber(6, &loadKey);
    bindNumber(7, &connectionKey);
    bindText(8, typeLetter.data(), typeLetter.size());
    bindNumber(9, &languageKey);
    bindText(10, languageName.data(), languageName.size());

    const std::string query = ExportScriptHeaderQuery(context);
    if (!SQL_SUCCEEDED(statement.ExecuteDirect(query))) {
        Fail(context, "Script header lookup error %s. %s", "Could not find script in qx_wrk_task_scr_hdr Failed ");
        context.writePlainLog(LogLevel::Error, query);
        ReleaseStatement(context);
        return false;
    }
    auto textOf = [&](int column, const auto& buffer) {
        return indicators[column - 1] == SQL_NULL_DATA
            ? std::string()
            : std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
    };
    auto numberOf = [&](int column, SQLINTEGER value) {
        return indicators[column - 1] == SQL_NULL_DATA ? 0 : static_cast<std::int32_t>(value);
    };
    bool read = true;
    for (;;) {
        const SQLRETURN rc = statement.Fetch();
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc)) {
            read = Fail(context, "Script header fetch lookup error %s. %s",
                        "Could not fetch script in qx_wrk_task_scr_hdr Failed ");
            break;
        }
        header.hostType = textOf(1, hostType);
        header.scriptType = textOf(2, scriptType);
        header.loadType = textOf(3, loadType);
        header.workDirectory = textOf(4, workDirectory);
        header.scriptKey = numberOf(5, scriptKey);
        header.loadKey = numberOf(6, loadKey);
        header.connectionKey = numberOf(7, connectionKey);
        header.languageType = MakeScriptType(textOf(8, typeLetter), numberOf(9, languageKey),
                                             indicators[8] == SQL_NULL_DATA, textOf(10, languageName));
    }
    ReleaseStatement(context);
    context.Log(LogLevel::Trace,
                Format("Task %d Host = %s, Script = %s, Load = %s, work = %s ", context.exchange.taskKey,
                       header.hostType.c_str(), header.scriptType.c_str(), header.loadType.c_str(),
                       header.workDirectory.c_str()));
    return read;
}
