#include "tasks/odbcload/OdbcLoadTask.h"

#include <exception>

#include "common/LogLevel.h"
#include "repository/RepositoryText.h"
#include "tasks/odbcload/OdbcLoad.h"

void RunOdbcLoadTask(TaskContext& context, std::int32_t)
{
    RunOdbcLoad(context);
}

void RunOdbcLoad(TaskContext& context)
{
    try {
        OdbcLoad load(context);
        load.Run();
    } catch (const std::exception& error) {
        // The load's handles are released by now; the task fails with why.
        const std::string message = std::string("ODBC load failed: ") + error.what();
        context.Log(LogLevel::Error, message);
        context.exchange.status = -2;
        context.exchange.message = CutTo(message, WorkAreaCapacity::ExchangeMessage);
    }
}
