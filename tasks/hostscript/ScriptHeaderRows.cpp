#include "tasks/hostscript/ScriptHeaderRows.h"

#include <array>
#include <cstring>

#include "common/Format.h"
#include "common/LogLevel.h"
#include "tasks/TaskSteps.h"

using namespace Quorix::Odbc;

bool ReadScriptHeaderRows(TaskContext& context, const std::string& query, bool withSourceConnection,
                          TaskScriptHeader& header)
{
    std::array<char, 2> hostType {}, scriptType {}, loadType {}, typeLetter {};
    std::array<char, 257> workDirectory {};
    std::array<char, 65> languageName {};
    SQLINTEGER scriptKey = 0, loadKey = 0, connectionKey = 0, sourceConnectionKey = 0, languageKey = 0;
    std::array<SQLLEN, 11> indicators {};
    // The language's columns follow the source connection's key where the
    // query selects it.
    const SQLUSMALLINT language = withSourceConnection ? 9 : 8;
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
    if (withSourceConnection)
        bindNumber(8, &sourceConnectionKey);
    bindText(language, typeLetter.data(), typeLetter.size());
    bindNumber(language + 1, &languageKey);
    bindText(language + 2, languageName.data(), languageName.size());

    if (!SQL_SUCCEEDED(statement.ExecuteDirect(query))) {
        FailLookup(context, "Script header lookup error", "Could not find script in qx_wrk_task_scr_hdr Failed ");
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
            FailLookup(context, "Script header fetch lookup error",
                       "Could not fetch script in qx_wrk_task_scr_hdr Failed ");
            read = false;
            break;
        }
        header.hostType = textOf(1, hostType);
        header.scriptType = textOf(2, scriptType);
        header.loadType = textOf(3, loadType);
        header.workDirectory = textOf(4, workDirectory);
        header.scriptKey = numberOf(5, scriptKey);
        header.loadKey = numberOf(6, loadKey);
        header.connectionKey = numberOf(7, connectionKey);
        if (withSourceConnection)
            header.sourceConnectionKey = numberOf(8, sourceConnectionKey);
        header.languageType = MakeScriptType(textOf(language, typeLetter), numberOf(language + 1, languageKey),
                                             indicators[language] == SQL_NULL_DATA, textOf(language + 2, languageName));
    }
    ReleaseStatement(context);
    context.Log(LogLevel::Trace,
                Format("Task %d Host = %s, Script = %s, Load = %s, work = %s ", context.exchange.taskKey,
                       header.hostType.c_str(), header.scriptType.c_str(), header.loadType.c_str(),
                       header.workDirectory.c_str()));
    return read;
}
