// Runs a job of host-script tasks that each run `true` through the scheduler
// program on a throwaway sandbox repository, and measures in the same run the
// bare cost of that work: per task one Qx_Job_Exec_411 round trip through our
// ODBC call interface, with the call text the job thread sends, and one spawn
// of `/bin/sh -c true`, in a plain loop. Both are timed by the repository's
// clock (the job run's start and end) and printed per task with their ratio.
// The scheduler runs twice, logging every line (the sandbox's level 9) and
// errors only (level 2); the bare loop runs before and after the scheduler,
// and the faster round counts.
//
//   hostscript_bench [tasks]      (default 500)

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "OdbcClientLib/QxOdbc.h"
#include "scheduler/jobthread/TaskExchange.h"
#include "tests/fixtures/ShellOutput.h"

extern char** environ;

namespace {

using namespace Quorix::Odbc;
using Clock = std::chrono::steady_clock;

const std::string SandboxDir = QX_BENCH_SANDBOX_DIR;
const std::string SandboxScripts = QX_SANDBOX_SCRIPTS;
const std::string SchedulerJob = "BENCH_SCHEDULER";
const std::string SchedulerName = "BENCH";
const std::string BareJob = "BENCH_BARE";
const std::string BareName = "BENCHBAR";
constexpr auto SchedulerTimeLimit = std::chrono::minutes(10);

using qxtest::TrimmedShellOutput;

// SQL through psql on the sandbox; the statement travels in a variable so
// that no quoting of ours stands between it and the shell.
std::string Sql(const std::string& statement)
{
    setenv("QX_BENCH_SQL", statement.c_str(), 1);
    return TrimmedShellOutput(SandboxScripts + "/psql " + SandboxDir + " -At -c \"$QX_BENCH_SQL\" 2>&1");
}

void StartFreshSandbox()
{
    TrimmedShellOutput(SandboxScripts + "/stop " + SandboxDir + " >/dev/null 2>&1 || true");
    std::filesystem::remove_all(SandboxDir);
    TrimmedShellOutput(SandboxScripts + "/start " + SandboxDir + " >/dev/null");
    setenv("ODBCINI", (SandboxDir + "/odbc.ini").c_str(), 1);
    setenv("ODBCSYSINI", SandboxDir.c_str(), 1);
}

// One script per task, so that every task has a name and object of its own,
// and two jobs over them: one for the scheduler, one for the bare loop.
void AddJobs(int tasks)
{
    const std::string scripts =
        "ARRAY(SELECT 'bench_true_' || n FROM generate_series(1, " + std::to_string(tasks) + ") AS n ORDER BY n)";
    Sql("SELECT count(qx_sandbox_add_script('bench_true_' || n, ARRAY['true'])) FROM generate_series(1, " +
        std::to_string(tasks) + ") AS n");
    Sql("SELECT qx_sandbox_add_job('" + SchedulerJob + "', '" + SchedulerName + "', 1, false, '', '', " + scripts +
        ")");
    Sql("SELECT qx_sandbox_add_job('" + BareJob + "', '" + BareName + "', 1, false, '', '', " + scripts + ")");
}

// Seconds between the start and the end of a job's latest run, as the
// repository recorded them, and how many of its tasks completed.
struct RunFigures {
    std::string status;
    double seconds = 0;
    int completedTasks = 0;
};

// Where the bare loop's time goes, by this program's clock.
struct BareSplit {
    double callSeconds = 0;
    double spawnSeconds = 0;
};

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

RunFigures LatestRun(const std::string& job, int afterSequence = 0)
{
    std::string row =
        Sql("SELECT r.wjr_status || ' ' || coalesce(extract(epoch FROM r.wjr_completed - r.wjr_started), 0) || ' ' ||"
            " (SELECT count(*) FROM qx_wrk_task_run t WHERE t.wtr_sequence = r.wjr_sequence"
            "    AND t.wtr_run_status = 'C')"
            " FROM qx_wrk_job_run r WHERE r.wjr_name = '" +
            job + "' AND r.wjr_sequence > " + std::to_string(afterSequence) + " ORDER BY r.wjr_sequence DESC LIMIT 1");
    RunFigures figures;
    std::istringstream(row) >> figures.status >> figures.seconds >> figures.completedTasks;
    return figures;
}

class Statement {
public:
    explicit Statement(SQLHDBC connection)
    {
        if (!SQL_SUCCEEDED(SQLAllocStmt(connection, &handle_)))
            throw std::runtime_error("cannot allocate a statement");
    }
    ~Statement() { SQLFreeStmt(handle_, SQL_DROP); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Runs a call whose markers are all character outputs bound as the job
    // thread binds them; gives their values.
    template <std::size_t Count>
    std::array<std::string, Count> Call(const std::string& text, const std::array<SQLLEN, Count>& sizes)
    {
        SQLFreeStmt(handle_, SQL_CLOSE);
        SQLFreeStmt(handle_, SQL_UNBIND);
        SQLFreeStmt(handle_, SQL_RESET_PARAMS);
        std::array<std::vector<char>, Count> buffers;
        std::array<SQLLEN, Count> indicators {};
        for (std::size_t i = 0; i < Count; ++i) {
            buffers[i].assign(static_cast<std::size_t>(sizes[i]) + 1, '\0');
            indicators[i] = sizes[i];
            SQLBindParameter(handle_, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_OUTPUT, SQL_C_CHAR, SQL_VARCHAR,
                             static_cast<SQLULEN>(sizes[i]), 0, buffers[i].data(), sizes[i], &indicators[i]);
        }
        std::vector<SQLCHAR> sql(text.begin(), text.end());
        sql.push_back(0);
        if (!SQL_SUCCEEDED(SQLExecDirectA(handle_, sql.data(), SQL_NTS)))
            throw std::runtime_error("failed: " + text + ": " + Diagnostic());
        std::array<std::string, Count> values;
        for (std::size_t i = 0; i < Count; ++i)
            values[i] = indicators[i] == SQL_NULL_DATA ? std::string() : std::string(buffers[i].data());
        return values;
    }

private:
    std::string Diagnostic()
    {
        SQLCHAR state[6] = {};
        SQLCHAR message[512] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLErrorA(nullptr, nullptr, handle_, state, &native, message, sizeof message, &length);
        return std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(message);
    }

    SQLHSTMT handle_ = nullptr;
};

class Connection {
public:
    Connection()
    {
        if (!SQL_SUCCEEDED(SQLAllocEnv(&environment_)) || !SQL_SUCCEEDED(SQLAllocConnect(environment_, &handle_)))
            throw std::runtime_error("cannot allocate ODBC handles");
        if (!SQL_SUCCEEDED(QxOdbcConnect(handle_, u"QxSandbox", u"qxadmin", u"", QX_DSN_ARCHITECTURE_64)))
            throw std::runtime_error("cannot connect to the sandbox repository");
    }
    ~Connection()
    {
        SQLDisconnect(handle_);
        SQLFreeConnect(handle_);
        SQLFreeEnv(environment_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    SQLHDBC Handle() const { return handle_; }

private:
    SQLHENV environment_ = nullptr;
    SQLHDBC handle_ = nullptr;
};

pid_t Spawn(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (int error = posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ))
        throw std::runtime_error("cannot start " + arguments[0] + ": " + std::strerror(error));
    return child;
}

void RunTrue()
{
    int status = 0;
    if (waitpid(Spawn({"/bin/sh", "-c", "true"}), &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("/bin/sh -c true failed");
}

// The bare work of the job: the job thread's round trips with what a task
// of `true` reports (no status line: a warning), one shell per task.
RunFigures RunBareLoop(int tasks, BareSplit& split)
{
    Sql("UPDATE qx_wrk_job_ctrl SET wjc_status = 'W' WHERE wjc_name = '" + BareJob + "'");
    Connection connection;
    Statement statement(connection.Handle());
    const auto wait = statement.Call("{call Qx_Job_Wait('WIN','" + BareName + "',?,?,?,?,?,?)}",
                                     std::array<SQLLEN, 6> {256, 256, 256, 256, 256, 256});
    if (wait[5] != "1")
        throw std::runtime_error("the bare job was not handed out");

    TaskExchangeState exchange;
    exchange.jobName = wait[0];
    exchange.taskName = wait[1];
    exchange.flag = wait[2];
    exchange.sequence = std::atoi(wait[4].c_str());
    int ran = 0;
    for (;;) {
        const auto callStart = Clock::now();
        const auto outputs =
            statement.Call(BuildJobExecCall("", exchange),
                           std::array<SQLLEN, 10> {256, 1025, 256, 256, 256, 256, 4000, 256, 256, 4000});
        split.callSeconds += SecondsSince(callStart);
        const int resultCode = std::atoi(outputs[0].c_str());
        if (resultCode == 1)
            break;
        if (resultCode != 2)
            throw std::runtime_error("unexpected result code " + outputs[0] + ": " + outputs[1]);
        const auto spawnStart = Clock::now();
        RunTrue();
        split.spawnSeconds += SecondsSince(spawnStart);
        ++ran;
        exchange.jobKey = std::atoi(outputs[2].c_str());
        exchange.taskKey = std::atoi(outputs[3].c_str());
        exchange.taskName = outputs[4];
        exchange.flag = "REJOIN";
        exchange.status = -1;
        exchange.message = "Script ran but no return status";
        exchange.echo1 = outputs[7];
        exchange.echo2 = outputs[8];
    }
    RunFigures figures = LatestRun(BareJob);
    if (ran != tasks || figures.completedTasks != tasks)
        throw std::runtime_error("the bare loop ran " + std::to_string(ran) + " tasks");
    return figures;
}

// The scheduler program in service mode on its own copy of the sandbox's
// ini file, serving the scheduler name of the bench job only, logging at the
// level given.
RunFigures RunScheduler(int tasks, int logLevel)
{
    Sql("UPDATE qx_wrk_job_ctrl SET wjc_status = 'W' WHERE wjc_name = '" + SchedulerJob + "'");
    const int lastSequence = std::atoi(Sql("SELECT coalesce(max(wjr_sequence), 0) FROM qx_wrk_job_run").c_str());
    const std::string bin = SandboxDir + "/bin";
    std::filesystem::create_directories(bin);
    const std::string program = bin + "/QxlSched";
    std::filesystem::copy_file(QXLSCHED_PROGRAM, program, std::filesystem::copy_options::overwrite_existing);
    std::ifstream in(SandboxDir + "/QxlSched_QxSandbox.ini");
    std::ostringstream ini;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Scheduler Name=", 0) == 0)
            line = "Scheduler Name=" + SchedulerName;
        else if (line.rfind("Refresh Interval=", 0) == 0)
            line = "Refresh Interval=1";
        else if (line.rfind("Log Level=", 0) == 0)
            line = "Log Level=" + std::to_string(logLevel);
        ini << line << '\n';
    }
    std::ofstream(bin + "/QxlSched_bench.ini") << ini.str();

    const pid_t scheduler = Spawn({program, "bench"});
    RunFigures figures;
    for (auto end = Clock::now() + SchedulerTimeLimit;; std::this_thread::sleep_for(std::chrono::milliseconds(500))) {
        figures = LatestRun(SchedulerJob, lastSequence);
        if (figures.status == "C" || figures.status == "F" || Clock::now() > end)
            break;
        int status = 0;
        if (waitpid(scheduler, &status, WNOHANG) == scheduler)
            throw std::runtime_error("the scheduler ended before its job; see " + SandboxDir + "/scheduler.log");
    }
    kill(scheduler, SIGTERM);
    waitpid(scheduler, nullptr, 0);
    if (figures.status != "C" || figures.completedTasks != tasks)
        throw std::runtime_error("the scheduler's job " +
                                 (figures.status.empty() ? "did not run" : "ended " + figures.status) + " with " +
                                 std::to_string(figures.completedTasks) + " of " + std::to_string(tasks) +
                                 " tasks completed; see " + SandboxDir + "/scheduler.log");
    return figures;
}

double Milliseconds(double seconds, int tasks)
{
    return seconds * 1000.0 / tasks;
}

}  // namespace

int main(int argc, char** argv)
{
    const int tasks = argc > 1 ? std::atoi(argv[1]) : 500;
    if (tasks < 1) {
        std::fprintf(stderr, "usage: hostscript_bench [tasks]\n");
        return 2;
    }
    try {
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        std::printf("hostscript_bench: %d host-script tasks running `true`, sandbox in %s\n", tasks,
                    SandboxDir.c_str());
        StartFreshSandbox();
        AddJobs(tasks);
        auto report = [tasks](const char* what, const RunFigures& figures) {
            std::printf("%-52s %8.3f s  %6.2f ms per task\n", what, figures.seconds,
                        Milliseconds(figures.seconds, tasks));
        };
        auto reportSplit = [tasks](const BareSplit& split) {
            std::printf("  of which round trips %.2f ms, spawns %.2f ms per task\n",
                        Milliseconds(split.callSeconds, tasks), Milliseconds(split.spawnSeconds, tasks));
        };
        BareSplit splitBefore;
        const RunFigures bareBefore = RunBareLoop(tasks, splitBefore);
        report("bare loop (Qx_Job_Exec_411 + /bin/sh -c true)", bareBefore);
        reportSplit(splitBefore);
        const RunFigures scheduler = RunScheduler(tasks, 9);
        report("scheduler (QxlSched, log level 9, the sandbox's)", scheduler);
        const RunFigures quietScheduler = RunScheduler(tasks, 2);
        report("scheduler (QxlSched, log level 2, errors only)", quietScheduler);
        BareSplit splitAfter;
        const RunFigures bareAfter = RunBareLoop(tasks, splitAfter);
        report("bare loop again", bareAfter);
        reportSplit(splitAfter);
        const double bare = std::min(bareBefore.seconds, bareAfter.seconds);
        std::printf(
            "ratio scheduler / faster bare loop: %.2f at log level 9, %.2f at log level 2 (target 1.5 or below)\n",
            scheduler.seconds / bare, quietScheduler.seconds / bare);
        TrimmedShellOutput(SandboxScripts + "/stop " + SandboxDir + " >/dev/null");
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "hostscript_bench: %s\n", error.what());
        TrimmedShellOutput(SandboxScripts + "/stop " + SandboxDir + " >/dev/null 2>&1 || true");
        return 1;
    }
}
