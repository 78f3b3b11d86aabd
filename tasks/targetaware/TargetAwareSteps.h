#pragma once
// The steps of one target-aware task, in the order the task takes them:
// the action on the target (TargetActions.cpp), the object step that may
// convert a load table, export or script procedure into another result code
// (TargetObjectStep.cpp), the procedure, script and index rebuild on the
// target (TargetProcedures.cpp), the continuation into the executor of a
// converted code (TargetAwareTask.cpp) and the completion that every
// target-aware task ends with (TargetCompletion.cpp).
//
// The task record of the repository access object carries the task's own
// status and message from step to step; the exchange's status and message
// are what the next exchange sends.

#include <cstdint>
#include <string>

#include "repository/structQxlObject.h"
#include "repository/structQxlProcedure.h"
#include "tasks/TaskContext.h"

class TargetAwareTask {
public:
    TargetAwareTask(TaskContext& context, std::int32_t resultCode);
    void Run();

private:
    // TargetActions.cpp. False when the task goes back to the exchange at
    // once.
    bool RunAction();
    void Truncate();
    void DropIndexes();
    void Drop();
    void Create();
    void CheckCreatedObject();
    void CompleteCreate();
    void CreateIndexes(bool all);
    void GatherStatistics();
    void PreDropIndexes();
    void PreDropForProcess();
    bool CheckProcedure();

    // TargetObjectStep.cpp. False when the task goes back to the exchange.
    bool RunObjectStep();
    void ChooseScriptProcedureCode();
    // Result code 2 for a script on a Windows connection, else 20.
    bool ScriptRunsOnWindows(std::int32_t scriptKey);
    void RunLoadStep();
    bool RunExportStep();
    void RunExportHere(std::int32_t sourceType);

    // TargetProcedures.cpp
    // The tabular update or drain, the procedure and the index rebuild,
    // then the task's result into the exchange. False when the task went
    // back to the exchange.
    bool FinishOnTarget();
    void DrainOutput();
    // Calls the procedure or host script that the action named; a block
    // procedure goes to the SQL-block runner when blocksThroughRunner. False
    // when the task went back to the exchange.
    bool RunProcedure(bool blocksThroughRunner);
    void RebuildIndexesAfterProcess();

    // TargetAwareTask.cpp
    void Continue();
    bool HostScriptMustRun() const;
    bool Stopping() const;
    void ResultToExchange();

    // TargetCompletion.cpp
    void Complete();
    void ApplyAfterLoadTransformations();
    void FailAfterLoadTransformations();

    // Shared (TargetAwareTask.cpp)
    void SetResult(std::int32_t status, const std::string& message);
    // "seq/thread message." at level 3.
    void LogResult();
    // The result line, the operations' last error text and last statement.
    void LogFailure();
    // An audit row of the task; a row that cannot be written is logged.
    void Audit(const std::string& status, const std::string& text);
    void AuditFailure(std::string text);
    // A lookup that sends the task back to the exchange with status -2.
    void FailLookup(int level, const std::string& text);
    std::int32_t Action() const { return task_.actionType; }
    bool Tabular() const;
    bool IndexesSupported() const;
    bool IsTableWithProcedureAction() const;

    TaskContext& context_;
    Quorix::TargetAccess::TargetOperations& operations_;
    CQxlMetaCom& metaCom_;
    structQxlTask& task_;
    structQxlObject& object_;
    PerTaskFlags& flags_;
    TaskExchangeState& exchange_;

    std::int32_t resultCode_;
    // The procedure the action calls (key 0: none).
    structQxlProcedure procedure_;
    // The procedure object of a table's update, process or custom action,
    // as the procedure check found it.
    structQxlObject procedureObject_;
    // Whether a step has given the task a status of its own.
    bool resultSet_ = false;
};
