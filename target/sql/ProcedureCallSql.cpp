/*
 * Builds the call a task sends to its procedure on the target, as finished text.
 * AnswersWithResultRows tells the two families of database apart: ResultRowCallText writes the
 * call as literals throughout, while OutputParameterCallText can leave two markers that must be
 * bound before the call runs. Both take the procedure's name from CalledName and escape the task's
 * texts before setting them between quotes.
 */
#include "target/sql/ProcedureCallSql.h"
#include "common/DatabaseTypes.h"

#include "common/Format.h"
#include "common/SqlQuoting.h"
#include "repository/ProcedureType.h"

namespace Quorix::TargetAccess {
namespace {

// The five leading arguments' texts of a result-row call.
std::string Identity(const structQxlTask& task, const char* format)
{
    // The format ends in a comma, so the caller must append at least one more argument. The format
    // supplies the quotes around both names, and escaping covers only what stands between them.
    return Format(format, task.sequence, EscapeSqlQuotes(task.jobName).c_str(), EscapeSqlQuotes(task.taskName).c_str(),
                  task.jobKey, task.taskKey);
}
}  // namespace

bool AnswersWithResultRows(int32_t databaseType)
{
    return databaseType == DatabaseType::Netezza || databaseType == DatabaseType::Greenplum ||
        databaseType == DatabaseType::ParAccel;
}

std::string CalledName(const structQxlProcedure& procedure)
{
    // Types without a case, Oracle and Netezza among them, call the procedure by its bare name.
    switch (procedure.dbType) {
    case DatabaseType::SqlServer:
    case DatabaseType::ParallelDataWarehouse:
    case DatabaseType::Greenplum:
    case DatabaseType::ParAccel: return procedure.fullName;
    case DatabaseType::Db2: return procedure.schema + "." + procedure.name;
    case DatabaseType::Teradata: return procedure.database + "." + procedure.name;
    default: return procedure.name;
    }
}

std::string ResultRowCallText(const structQxlProcedure& procedure, const structQxlTask& task)
{
    std::string arguments;
    if (procedure.dbType == DatabaseType::Netezza) {
        // Only values are sent, so their order in the parameter list decides which argument each
        // becomes. Values a and b give 'a','b'; with none, '' fills the place after the trailing
        // comma of Identity.
        for (const auto& [name, value] : procedure.parameters)
            arguments += (arguments.empty() ? "'" : ",'") + EscapeSqlQuotes(value) + "'";
        return "{call " + CalledName(procedure) + Identity(task, "(%d,'%s','%s',%d,%d,") +
            (arguments.empty() ? "''" : arguments) + ")}";
    }
    // Parameters p=1 and q=2 become ARRAY[['p','1'],['q','2']]. Without parameters one pair of
    // empty texts keeps the array from being empty.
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
    // This form has no markers, so nothing is bound and no output comes back through parameters.
    if (procedure.dbType == DatabaseType::Teradata && IsMacroProcedureType(procedure.type))
        return "{call " + CalledName(procedure) +
            Format("(%d, '%s','%s',%d, %d, '%s', %d)}", task.sequence, job.c_str(), name.c_str(), task.jobKey,
                   task.taskKey, EscapeSqlQuotes(task.resultMessage).c_str(), task.resultCode);
    if (procedure.dbType == DatabaseType::Teradata)
        return "call " + CalledName(procedure) +
            Format("(%d,'%s','%s',%d,%d,?, ?)", task.sequence, job.c_str(), name.c_str(), task.jobKey, task.taskKey);
    return "{call " + CalledName(procedure) +
        Format("(%d,'%s','%s',%d,%d,?,?)}", task.sequence, job.c_str(), name.c_str(), task.jobKey, task.taskKey);
}

}  // namespace Quorix::TargetAccess
