#pragma once
// A target-aware task on the sandbox as the job thread hands it over: the
// sandbox repository's objects, the target database, target operations
// that report through the repository, the stand-ins of the tool's
// programs, and a record of the codes a task was converted into.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tasks/targetaware/TargetAwareTask.h"
#include "tests/sandbox/SandboxSession.h"
#include "tests/tasks/childprogram/ToolProgramStandIn.h"
#include "tests/tasks/hostscript/ScriptTaskHarness.h"

namespace qxtest {

using Quorix::SandboxTest::SandboxSession;
using Quorix::SandboxTest::UniqueName;

inline constexpr std::int32_t TargetAwareCode = 18;

inline std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// One action and the outcome the task must answer with.
struct Step {
    std::int32_t action;
    std::int32_t status;
    std::string message;
};

class TargetTaskOnSandbox : public testing::Test {
protected:
    TargetTaskOnSandbox() : task("QxSandbox", "qxadmin", 2, "", true)
    {
        job = UniqueName("TA", 12) + "_" +
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name()).substr(0, 40);
        task.exchange.jobName = job;
        task.exchange.taskName = "target_task";
        structQxlTask& current = task.current;
        current.jobName = job;
        current.taskName = "target_task";
        current.sequence = task.context.sequence = repository.TakeSequence();
        sequence = std::to_string(current.sequence);
        current.jobKey = task.exchange.jobKey;
        current.taskKey = task.exchange.taskKey;
        current.jobThreadNumber = 0;
        task.settings.programDirectory = ToolProgramStandIn::Directory();
        task.settings.workDirectory = folder.Path() + "/";
        task.context.runConvertedTask = [this](TaskContext&, std::int32_t code) {
            converted.push_back(code);
            return true;
        };
    }
    ~TargetTaskOnSandbox() override
    {
        for (const std::string& table : tables)
            target.Execute("DROP TABLE IF EXISTS public." + table + " CASCADE");
    }

    // A fact table of the sandbox's definition on the target, the task's
    // object as the job thread reads it.
    std::string FactTable(const std::string& prefix, const std::string& targetName = "Sandbox ParAccel Target")
    {
        const std::string name = NewName(prefix);
        tables.push_back(name);
        Use(repository.Scalar("SELECT qx_sandbox_add_fact_table('" + name + "', '" + targetName + "')"));
        return name;
    }

    // A name of this test's own, in lower case, new at each call.
    std::string NewName(const std::string& prefix)
    {
        return Lower(UniqueName(prefix, 20)) + "_" + std::to_string(++namesMade);
    }

    void Use(const std::string& key)
    {
        task.object = structQxlObject {};
        task.object.objectKey = std::stoi(key);
        int found = -1;
        task.metaCom.GetObjectInfo(found, task.object, false, false);
        ASSERT_EQ(found, 0) << task.metaCom.LastErrorText();
        task.current.objectKey = task.object.objectKey;
        task.current.objectType = task.object.objectType;
        task.objectKeyField = task.object.objectKey;
    }

    // The task of the action, as a new task of the thread: its flags reset
    // and its exchange status 1.
    void Run(std::int32_t action)
    {
        task.taskFlags = PerTaskFlags();
        task.exchange.flag = "REJOIN";
        task.exchange.status = 1;
        task.object.exists = -1;
        task.current.actionType = action;
        RunTargetAwareTask(task.context, TargetAwareCode);
    }

    void RunSteps(const std::vector<Step>& steps)
    {
        for (const Step& step : steps) {
            SCOPED_TRACE(step.action);
            Run(step.action);
            EXPECT_EQ(task.exchange.status, step.status);
            EXPECT_EQ(task.exchange.message, step.message);
            EXPECT_EQ(task.exchange.flag, "EXTRETURN");
        }
    }

    // This test's audit rows, "status message" each, taken from the
    // repository (they are taken once: later calls show later rows).
    std::vector<std::string> AuditRows()
    {
        const std::string rows = repository.Scalar(
            "SELECT string_agg(wa_status || ' ' || wa_message, E'\\x01' ORDER BY wa_row_number) FROM qx_wrk_audit_log "
            "WHERE wa_job = '" +
            job + "' AND wa_row_number > " + std::to_string(auditRowsSeen));
        auditRowsSeen = std::stoi(repository.Scalar(
            "SELECT coalesce(max(wa_row_number), 0) FROM qx_wrk_audit_log WHERE wa_job = '" + job + "'"));
        std::vector<std::string> split;
        if (rows == "<null>")
            return split;
        std::size_t start = 0;
        for (std::size_t end; (end = rows.find('\x01', start)) != std::string::npos; start = end + 1)
            split.push_back(rows.substr(start, end - start));
        split.push_back(rows.substr(start));
        return split;
    }

    std::string Catalogue(const std::string& query) { return target.Scalar(query); }
    std::string Indexes(const std::string& table)
    {
        return Catalogue("SELECT coalesce(string_agg(indexname, ',' ORDER BY indexname), '') FROM pg_indexes "
                         "WHERE schemaname = 'public' AND tablename = '" +
                         table + "'");
    }
    bool TableExists(const std::string& table)
    {
        return Catalogue("SELECT to_regclass('public." + table + "') IS NOT NULL") == "1";
    }

    SandboxSession repository;
    SandboxSession target {u"QxSandboxTarget"};
    ScriptTaskHarness task;
    TempFolder folder;
    std::string job;
    // The run's sequence, which no job run of the sandbox shares.
    std::string sequence;
    std::vector<std::string> tables;
    std::vector<std::int32_t> converted;
    int auditRowsSeen = 0;
    int namesMade = 0;
};

}  // namespace qxtest
