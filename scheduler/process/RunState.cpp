#include "scheduler/process/RunState.h"

RunState& ProcessRunState()
{
    // Never destroyed: threads still running while the process ends read it.
    static RunState& runState = *new RunState;
    return runState;
}
