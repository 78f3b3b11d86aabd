#pragma once

#include <cstdint>
#include <string>

// The task a job thread is working on, as the task exchange handed it out
// and the repository describes it. The job thread reads it once from the
// exchange's answer and keeps it; executors get it in their context, the
// target operations through their view, and every row of the task (audit,
// error, the error rows of failed repository calls) names the job and task
// it holds. Target actions leave their outcome in its result fields.
struct structQxlTask {
    static constexpr int32_t resultNotSet = -3;

    int32_t actionType = 0;
    int32_t objectKey = 0;
    int32_t sequence = 0;
    std::string jobName;
    std::string taskName;
    int32_t jobKey = 0;
    int32_t taskKey = 0;
    std::string resultMessage = "No Result Message";
    int32_t resultCode = resultNotSet;  // 1 done, -1 warnings, -2 failed
    int32_t jobThreadNumber = 0;
    int32_t objectType = -1;
};
