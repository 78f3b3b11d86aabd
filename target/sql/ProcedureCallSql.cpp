#include "target/sql/ProcedureCallSql.h"

#include "common/Format.h"
#include "common/SqlQuoting.h"
#include "repository/ProcedureType.h"

namespace Quorix::TargetAccess {
namespace {
constexpr int32_t sqlServer = 2;
constexpr int32_t db2 = 3;
constexpr int32_t teradata = 4;
constexpr int32_t netezza = 6;
constexpr int32_t greenplum = 7;
constexpr int32_t parAccel = 10;
constexpr int32_t parallelDataWarehouse = 11;

// The five leading arguments' texts of a result-row call.
std::string Identity(const structQxlTask& task, const char* format)
{
    return Format(format, task.sequence, EscapeSqlQuotes(task.jobName).c_str(), EscapeSqlQuotes(task.taskName).c_str(),
                  task.jobKey, task.taskKey);
}
}  // namespace

bool AnswersWithResultRows(int32_t databaseType)
{
    return databaseType == netezza || databaseType == greenplum || databaseType == parAccel;
}

std::string CalledName(const structQxlProcedure& procedure)
{
    switch (procedure.dbType) {
    case sqlServer:
    case parallelDataWarehouse:
    case greenplum:
    case parAccel: return procedure.fullName;
    case db2: return procedure.schema + "." + procedure.name;
    case teradata: return procedure.database + "." + procedure.name;
    default: return procedure.name;
    }
}

std::string ResultRowCallText(const structQxlProcedure& procedure, const structQxlTask& task)
{
    std::string arguments;
    if (procedure.dbType == netezza) {
        for (const auto& [name, value] : procedure.parameters)
            arguments += (arguments.empty() ? "'" : ",'") + EscapeSqlQuotes(value) + "'";
        return "{call " + CalledName(procedure) + Identity(task, "(%d,'%s','%s',%d,%d,") +
            (arguments.empty() ? "''" : arguments) + ")}";
    }
    for (const auto& [name, value] : procedure.parameters)
        arguments += std::string(arguments.empty() ? "" : ",") + "['" + EscapeSqlQuotes(name) + "','" +
            EscapeSqlQuotes(value) + "']";
    return "{call " + CalledName(procedure) + Identity(task, "(%d,'%s','%s',%d,%d,") + "ARRAY[" +
        (arguments.empty() ? "['','']" : arguments) + "],'" + EscapeSqlQuotes(task.resultMessage) + "'," +
        std::to_string(task.resultCode) + ")}";
}

std::string OutputParameterCallText(const structQxlProcedure& procedure, const structQxlTask& task)
{
    const std::string job = EscapeSqlQuotes(task.jobName);
    const std::string name = EscapeSqlQuotes(task.taskName);
    if (procedure.dbType == teradata && IsMacroProcedureType(procedure.type))
        return "{call " + CalledName(procedure) +
            Format("(%d, '%s','%s',%d, %d, '%s', %d)}", task.sequence, job.c_str(), name.c_str(), task.jobKey,
                   task.taskKey, EscapeSqlQuotes(task.resultMessage).c_str(), task.resultCode);
    if (procedure.dbType == teradata)
        return "call " + CalledName(procedure) +
            Format("(%d,'%s','%s',%d,%d,?, ?)", task.sequence, job.c_str(), name.c_str(), task.jobKey, task.taskKey);
    return "{call " + CalledName(procedure) +
        Format("(%d,'%s','%s',%d,%d,?,?)}", task.sequence, job.c_str(), name.c_str(), task.jobKey, task.taskKey);
}

}  // namespace Quorix::TargetAccess
