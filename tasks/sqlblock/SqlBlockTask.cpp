#include "tasks/sqlblock/SqlBlockTask.h"

#include "common/Format.h"
#include "tasks/sqlblock/SqlBlockRunner.h"

void RunSqlBlockTask(TaskContext& context, std::int32_t resultCode)
{
    context.exchange.flag = Format("REJOIN%d", resultCode);
    SqlBlockRun run;
    run.resultCode = resultCode;
    run.objectType = context.task.objectType;
    run.objectKey = context.objectKeyField;
    context.stoppedEarly = !RunSqlBlock(context, run);
}
