#pragma once
// An executor's whole context without a job thread: the task's work
// records, a repository access object linked both ways with target
// operations that report through a recording view, the thread's repository
// session and statement, the settings, a log kept in memory and a clock the
// test moves. Connects to the repository data source given: the scripted
// back end in unit tests, the sandbox in the others.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "common/Format.h"
#include "common/MetaConnectionSettings.h"
#include "repository/CQxlMetaCom.h"
#include "target/TargetOperations.h"
#include "tasks/TaskContext.h"
#include "tests/target/TargetTestSupport.h"

namespace qxtest {

class TaskHarness {
public:
    // repositoryType 2 SQL Server, 3 DB2, 4 Teradata, 5 Oracle.
    TaskHarness(const std::string& dataSource, const std::string& user, std::int32_t repositoryType)
        : context {
              .outputs = outputs,
              .task = view.jobContext,
              .exchange = exchange,
              .taskFlags = taskFlags,
              .object = object,
              .objectKeyField = objectKeyField,
              .metaCom = metaCom,
              .targetOperations = targetOperations,
              .session = session,
              .statement = statement,
              .settings = settings,
              .slotIndex = 0,
              .sequence = 42,
              .jobThread = 0,
              .writeLog = [this](int level,
                                 const std::string& text) { log.push_back(Format("%d 42/0 ", level) + text); },
              .writePlainLog = [this](int level,
                                      const std::string& text) { log.push_back(Format("%d ", level) + text); },
              .openFileWaitingForLock = [](std::FILE*&, const std::string&, const char*, std::int32_t, int,
                                           bool) { return false; },
              .replaceParameters = [this](std::string& text, std::size_t capacity,
                                          SubstitutedValueContext* values) { return replace(text, capacity, values); },
              .renameLoadedFiles = [](std::int32_t, std::int32_t, const std::string&, const std::string&,
                                      const std::string&, const std::string&, int) {},
              .tickMs = [this] { return nowMs; },
              .sleep = [this](std::chrono::milliseconds duration) { nowMs += duration.count(); },
              .stopping = [] { return false; },
              .taskStartTick = 1'000'000,
          }
    {
        InitialiseGlobalStatics(dataSource, user, "", "QxMeta", "", repositoryType, 1);
        settings.repositoryType = repositoryType;
        settings.user = user;
        settings.dataSource = dataSource;
        targetOperations.metaCom = &metaCom;
        metaCom.SetTargetOperations(&targetOperations);
        session.Allocate();
        session.connection.Connect(dataSource, user, "", 1);
        statement.Allocate(session.connection);
        exchange.jobName = "NIGHTLY";
        exchange.taskName = "load_sales";
        exchange.jobKey = 5;
        exchange.taskKey = 7;
        exchange.status = 1;
        current.jobName = exchange.jobName;
        current.taskName = exchange.taskName;
        current.sequence = 42;
        current.taskKey = exchange.taskKey;
        current.jobKey = exchange.jobKey;
        metaCom.NameErrorRowsAfter(&current);
    }

    // The log lines that contain the text.
    std::vector<std::string> Logged(const std::string& text) const
    {
        std::vector<std::string> found;
        for (const std::string& line : log)
            if (line.find(text) != std::string::npos)
                found.push_back(line);
        return found;
    }

    JobExecOutputs outputs;
    TaskExchangeState exchange;
    PerTaskFlags taskFlags;
    structQxlObject object;
    std::int32_t objectKeyField = 0;
    CQxlMetaCom metaCom;
    RecordingView view;
    // The task as the job thread would have read it from the exchange; the
    // view hands it to the target operations, as the job thread's does.
    structQxlTask& current = view.jobContext;
    Quorix::TargetAccess::TargetOperations targetOperations {&view};
    Quorix::Rdbms::Session session;
    Quorix::Rdbms::SessionStatement statement;
    TaskSettings settings;

    std::vector<std::string> log;
    std::int64_t nowMs = 1'000'000;
    std::function<bool(std::string&, std::size_t, SubstitutedValueContext*)> replace =
        [](std::string&, std::size_t, SubstitutedValueContext*) { return true; };

    TaskContext context;
};

}  // namespace qxtest
