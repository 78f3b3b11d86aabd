#pragma once
// The update of a table on an Analysis Services tabular target through the
// tabular tool, reported as audit and error-log rows of the task.

#include "repository/CQxlMetaCom.h"

#include <cstdint>
#include <functional>
#include <string>

struct TabularUpdateTask {
    std::string jobName;
    std::string taskName;
    int32_t sequence = 0;
    int32_t jobThread = 0;
    int32_t jobKey = 0;
    int32_t taskKey = 0;
    // How long the tool may run before it is stopped.
    int32_t waitLimitMilliseconds = 300000;
};

// True when the tool ran and reported result code 1. Its audit lines and
// result message become audit rows, its detail lines (or the reason it did
// not run) error-log rows, all "I" on success and "E" otherwise; a row that
// cannot be written is logged through writeLog and skipped.
bool RunTabularUpdate(const TabularUpdateTask& task, CQxlMetaCom& metaCom, const structQxlObject& object,
                      const std::function<void(const std::string& text, int level)>& writeLog);
