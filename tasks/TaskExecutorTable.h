#pragma once
// Which result code of the task exchange names which kind of task, and the
// executor that runs each kind. Executors come with their own areas; a
// code whose executor this build lacks fails its task with a clear message.

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "tasks/TaskContext.h"

// Runs the task the thread was handed (the common preamble has run) and
// leaves its outcome in the thread's exchange: status and message, and a
// flag text of its own where it answers with another.
using TaskExecutor = std::function<void(TaskContext& context, std::int32_t resultCode)>;

// One kind of task: its result code, its name in messages, and the
// executor this build runs it with.
struct TaskKind {
    std::int32_t code;
    const char* name;
    // False for the kinds whose preamble leaves the object key alone.
    bool readsObjectKey;
    void (*run)(TaskContext& context, std::int32_t resultCode);
};

// The kind of task a result code names; nullptr for the codes that name no
// task (job end, idle wait, the ending codes and unexpected ones). Code 20
// is reached only by converting a target-aware task, never from the
// repository, so it is not among them.
const TaskKind* FindTaskKind(std::int32_t code);

class TaskExecutorTable {
public:
    void Set(std::int32_t code, TaskExecutor executor) { executors_[code] = std::move(executor); }
    // Nullptr when no executor runs this code.
    const TaskExecutor* Find(std::int32_t code) const;

private:
    std::map<std::int32_t, TaskExecutor> executors_;
};

// The executors of this build, those of the kinds FindTaskKind knows.
const TaskExecutorTable& BuiltInTaskExecutors();
