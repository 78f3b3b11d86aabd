#pragma once

#include <cstdint>
#include <string>

// The task a scheduler thread is working on. The job thread fills it, the
// target operations read copies of it, and the error rows written for failed
// repository calls take their job and task context from it.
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
