#pragma once
// A script executor's whole context without a job thread: the task's work
// records, a repository access object, the thread's repository session and
// statement, the settings, a log kept in memory, a clock whose sleeps pass
// at once, and the scheduler's file services done plainly (renames only
// recorded). Connects to the data source given: the scripted back end in
// unit tests, the sandbox in the others. With reportThroughRepository the
// target operations are the job thread's: linked to the repository access
// object, their reports written as its rows.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "common/Format.h"
#include "common/MetaConnectionSettings.h"
#include "platform/OwnFile.h"
#include "repository/CQxlMetaCom.h"
#include "target/IView.h"
#include "target/SchedulerView.h"
#include "target/TargetOperations.h"
#include "tasks/hostscript/ScriptTaskContext.h"

namespace qxtest {

struct RenameCall {
    std::string sourceDirectory, sourceFileName, targetDirectory, targetPattern;
    int triggerFlag;
};

class ScriptTaskHarness {
public:
    // repositoryType 2 SQL Server, 3 DB2, 4 Teradata, 5 Oracle; the
    // qualifier is the metadata database with its dot.
    ScriptTaskHarness(const std::string& dataSource, const std::string& user, std::int32_t repositoryType,
                      const std::string& qualifier = "", bool reportThroughRepository = false)
        : targetOperations {reportThroughRepository ? static_cast<Quorix::TargetAccess::IView*>(&schedulerView)
                                                    : &targetView},
          context {TaskContext {
                       .outputs = outputs,
                       .task = current,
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
                       .sequence = 99,
                       .jobThread = 0,
                       .writeLog = [this](int level,
                                          const std::string& text) { log.push_back(Format("%d 99/0 ", level) + text); },
                       .writePlainLog = [this](int level,
                                               const std::string& text) { log.push_back(Format("%d ", level) + text); },
                       .openFileWaitingForLock =
                           [](std::FILE*& file, const std::string& path, const char* mode, std::int32_t, int,
                              bool closeAfterOpening) {
                               // Opened as the scheduler opens it, without the wait.
                               file = platform::OpenExistingFile(path, mode);
                               if (file && closeAfterOpening) {
                                   std::fclose(file);
                                   file = nullptr;
                                   return true;
                               }
                               return file != nullptr;
                           },
                       .replaceParameters =
                           [this](std::string& text, std::size_t capacity, SubstitutedValueContext* values) {
                               return replace(text, capacity, values);
                           },
                       .renameLoadedFiles =
                           [this](std::int32_t, std::int32_t, const std::string& sourceDirectory,
                                  const std::string& sourceFileName, const std::string& targetDirectory,
                                  const std::string& targetPattern, int triggerFlag) {
                               renames.push_back(
                                   {sourceDirectory, sourceFileName, targetDirectory, targetPattern, triggerFlag});
                           },
                       .tickMs = [this] { return nowMs; },
                       .sleep =
                           [this](std::chrono::milliseconds duration) {
                               nowMs += duration.count();
                               sleeps.push_back(duration.count());
                               if (afterSleep)
                                   afterSleep();
                           },
                       .stopping = [this] { return stopRequested; },
                   },
                   7,
                   5,
                   {},
                   {}}
    {
        InitialiseGlobalStatics(dataSource, user, "",
                                qualifier.empty() ? "QxMeta" : qualifier.substr(0, qualifier.size() - 1), qualifier,
                                repositoryType, 1);
        settings.repositoryType = repositoryType;
        settings.metadataQualifier = qualifier;
        settings.user = user;
        session.Allocate();
        session.connection.Connect(dataSource, user, "", 1);
        statement.Allocate(session.connection);
        if (reportThroughRepository) {
            targetOperations.metaCom = &metaCom;
            metaCom.SetTargetOperations(&targetOperations);
        }
        exchange.jobName = current.jobName = "JOB1";
        exchange.taskName = current.taskName = "task1";
        exchange.jobKey = current.jobKey = 5;
        exchange.taskKey = current.taskKey = 7;
        exchange.status = 1;
        current.sequence = 99;
        metaCom.NameErrorRowsAfter(&current);
    }

    bool Logged(const std::string& text) const
    {
        for (const std::string& line : log)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    JobExecOutputs outputs;
    // The task as the job thread would have read it from the exchange.
    structQxlTask current;
    TaskExchangeState exchange;
    PerTaskFlags taskFlags;
    structQxlObject object;
    std::int32_t objectKeyField = 0;
    CQxlMetaCom metaCom;
    // Unless they report through the repository, target operations without
    // a view of their own or a pool entry: a script's connection details
    // stay as the repository gives them.
    Quorix::TargetAccess::EmptyViewBase targetView;
    Quorix::TargetAccess::SchedulerView schedulerView {metaCom, current};
    Quorix::TargetAccess::TargetOperations targetOperations;
    Quorix::Rdbms::Session session;
    Quorix::Rdbms::SessionStatement statement;
    TaskSettings settings;

    std::vector<std::string> log;
    std::int64_t nowMs = 1'000'000;
    std::vector<std::int64_t> sleeps;
    std::function<void()> afterSleep;
    // What the harness answers when the executor asks whether the scheduler stops.
    bool stopRequested = false;
    std::function<bool(std::string&, std::size_t, SubstitutedValueContext*)> replace =
        [](std::string&, std::size_t, SubstitutedValueContext*) { return true; };
    std::vector<RenameCall> renames;

    ScriptTaskContext context;
};

}  // namespace qxtest
