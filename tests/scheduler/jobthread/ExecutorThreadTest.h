#pragma once
// A job thread that runs one task through the built-in executors over the
// scripted repository, with waits that pass at once: the fixture of the
// tests that follow a task kind from the exchange to its report.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scheduler/jobthread/JobThread.h"
#include "tests/scheduler/ScriptedSchedulerTest.h"
#include "tests/tasks/hostscript/ScriptedRows.h"

// Time moves only when the thread sleeps; the sleeps are kept.
class InstantJobClock : public JobThreadClock {
public:
    std::int64_t TickMs() override { return now; }
    void Sleep(std::chrono::milliseconds duration) override
    {
        sleeps.push_back(duration.count());
        now += duration.count();
    }
    std::int64_t now = 1'000'000;
    std::vector<std::int64_t> sleeps;
};

class ExecutorThreadTest : public ScriptedSchedulerTest {
protected:
    ExecutorThreadTest()
    {
        services.clock = &clock;
        services.runCommand = [](const std::string&, const platform::EnvironmentAdditions&) {
            return std::optional<int>(0);
        };
        services.executors = &BuiltInTaskExecutors();
        settings.workDirectory = folder.Path() + "/";
    }

    // The exchange hands out task 11 of job 7 (run 42) with the result code
    // on object 44 of the type given, then ends the job. The task-run row
    // names another job: the task stays the exchange's and the slot's.
    void ExchangeTask(const std::string& code, const std::string& taskName, std::int32_t objectType)
    {
        odbc.On("Qx_Job_Exec_411").OutParams({code, "", "7", "11", taskName, "44", "", "e1", "e2", ""}).Times(1);
        odbc.On("Qx_Job_Exec_411").OutParams({"1", "", "7", "0", "", "0", "", "", "", ""}).Times(1);
        odbc.On("wtr_action_type, wjr_name").Rows({{70, 42, 44, 3, "weekly", objectType}});
        odbc.On("WHERE oo_obj_key = 44")
            .Rows({{44, taskName, objectType, 0, qxtest::Null, qxtest::Null, qxtest::Null, qxtest::Null, qxtest::Null,
                    qxtest::Null}});
    }

    // A row of a table-detail query (load, fact, export table ...): the
    // columns given, then sixteen empty documentation texts.
    static qxtest::Row DetailRow(qxtest::Row columns)
    {
        for (int document = 1; document <= 16; ++document)
            columns.push_back(qxtest::Null);
        return columns;
    }

    // Runs the job's thread 0 to its end; it gives its slot back.
    void RunThread()
    {
        const int slot = scheduler.Slots().Reserve();
        JobSlot& s = scheduler.Slots()[slot];
        s.sequence = 42;
        s.jobThreadNumber = 0;
        s.jobName = "nightly";
        s.taskName = "first";
        s.flag = "NEW";
        ASSERT_TRUE(scheduler.ConnectJobSlot(slot));
        scheduler.Slots().AssignThread(slot, scheduler.Slots().NewThreadHandle());
        JobThread thread(scheduler, slot, services);
        EXPECT_EQ(thread.Run(), 1);
        EXPECT_EQ(scheduler.Slots().BusyCount(), 0);
    }

    // What the exchange after the task sent: "...,'flag',0,42,7,11,status,'message',".
    std::string Report() const
    {
        const std::vector<std::string> calls = StatementsWith("Qx_Job_Exec_411('");
        return calls.size() < 2 ? std::string() : calls[1];
    }

    std::vector<std::string> AuditRows() const { return qxtest::LogRows(odbc, "QxWrkAudit"); }
    std::vector<std::string> ErrorRows() const { return qxtest::LogRows(odbc, "QxWrkError"); }

    InstantJobClock clock;
    JobThreadServices services;
};
