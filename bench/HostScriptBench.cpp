// Runs jobs of host-script tasks that each run `true` through the scheduler
// program on a throwaway sandbox repository, and measures in the same round
// the bare cost of that work: per task one Qx_Job_Exec_411 round trip
// through our ODBC call interface, with the call text the job thread sends,
// and one spawn of `/bin/sh -c true`, in a plain loop (N loops side by side
// on their own connections for a job of N threads).
//
// Each round runs, with one thread and with N: the bare loop, the scheduler
// logging errors only (level 2) and logging every line (the sandbox's level
// 9); then the scheduler with one thread on 100 and on 2,000 tasks. Times
// come from the repository's clock: from the moment the job's last thread
// took its first task to the end of the last task, divided by the tasks
// started in that window, so that the later threads' wait for the job run
// (ten seconds; a first task that sleeps keeps the work back until they are
// there) stays out. Printed per round, then as medians with each
// scheduler's ratio to the bare loop of its own round. Beside each
// scheduler's time goes its own CPU time per task (its threads', not the
// scripts'; from its start to its job's end, over the job's tasks), where a
// cost that grows with something other than its work shows.
//
// At the end, a breakdown of what the scheduler does per task, counted
// under strace in two runs of 100 and 200 tasks (the difference over 100
// tasks, so that start, polls and job end drop out): round trips to the
// repository (sends on its sockets), execs, and commits of the log file.
//
//   hostscript_bench [tasks [rounds [threads]]]   (default 500 3 4; with
//   threads 1 only the jobs of one thread run)

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "OdbcClientLib/QxOdbc.h"
#include "common/DatabaseTypes.h"
#include "repository/SchedulingProcedureCalls.h"
#include "tests/fixtures/ShellOutput.h"

extern char** environ;

namespace {

using namespace Quorix::Odbc;
using Clock = std::chrono::steady_clock;

const std::string SandboxDir = QX_BENCH_SANDBOX_DIR;
const std::string SandboxScripts = QX_SANDBOX_SCRIPTS;
const std::string SchedulerName = "BENCH";
const std::string BareName = "BENCHBAR";
const std::string StraceProgram = "/usr/bin/strace";
constexpr auto SchedulerTimeLimit = std::chrono::minutes(10);
constexpr int ScaleSmall = 100;
constexpr int ScaleLarge = 2000;
constexpr int TraceSmall = 100;
constexpr int TraceLarge = 200;
// Longer than the later threads' first wait for the job run.
constexpr int GateSeconds = 12;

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

// A job of the bench: its name, the scheduler name that gets it, its tasks
// and threads.
struct Job {
    std::string name;
    int tasks = 0;
    int threads = 1;
};

std::string ScriptList(int tasks)
{
    return "ARRAY(SELECT 'bench_true_' || n FROM generate_series(1, " + std::to_string(tasks) + ") AS n ORDER BY n)";
}

// One script per task, so that every task has a name and object of its own.
// A job of several threads first runs a task that sleeps until every thread
// is there; the job's other tasks then run side by side. Jobs are due only
// when a run asks for them, and their idle threads ask again at once.
void AddJob(const Job& job, const std::string& schedulerName, bool gate)
{
    const std::string scripts = gate ? "ARRAY['bench_gate'] || " + ScriptList(job.tasks) : ScriptList(job.tasks);
    Sql("SELECT qx_sandbox_add_job('" + job.name + "', '" + schedulerName + "', " + std::to_string(job.threads) +
        ", true, '', '', " + scripts + ")");
    Sql("UPDATE qx_wrk_job_ctrl SET wjc_status = 'N', wjc_idle_thread_wait = 0 WHERE wjc_name = '" + job.name + "'");
    if (gate)
        Sql("UPDATE qx_wrk_task_ctrl SET wtc_order = 2 WHERE wtc_name <> 'bench_gate' AND wtc_job_key = "
            "(SELECT wjc_job_key FROM qx_wrk_job_ctrl WHERE wjc_name = '" +
            job.name + "')");
}

void AddScripts(int count)
{
    Sql("SELECT count(qx_sandbox_add_script('bench_true_' || n, ARRAY['true'])) FROM generate_series(1, " +
        std::to_string(count) + ") AS n");
    Sql("SELECT qx_sandbox_add_script('bench_gate', ARRAY['sleep " + std::to_string(GateSeconds) + "'])");
}

int LastSequence()
{
    return std::atoi(Sql("SELECT coalesce(max(wjr_sequence), 0) FROM qx_wrk_job_run").c_str());
}

// A run's figures by the repository's clock: the window from the moment
// its last thread took its first bench task to the end of its last task,
// the tasks started in that window, and how many threads ran bench tasks.
struct RunFigures {
    std::string status;
    double seconds = 0;
    int windowTasks = 0;
    int threads = 0;
    int completedTasks = 0;
    // The CPU time of the scheduler process itself (its threads, not its
    // children) from its start to its job's end; 0 for the bare loop.
    double schedulerCpuSeconds = 0;

    double PerTaskMs() const { return windowTasks > 0 ? seconds * 1000.0 / windowTasks : 0; }
    double CpuPerTaskMs() const { return completedTasks > 0 ? schedulerCpuSeconds * 1000.0 / completedTasks : 0; }
};

// The CPU time a process has used itself, in seconds: utime and stime of
// /proc/<pid>/stat (its children's are counted apart).
double OwnCpuSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        throw std::runtime_error("cannot read the CPU time of process " + std::to_string(pid));
    // The fields after the name start with the third; utime is the 14th.
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string skipped;
    for (int field = 3; field < 14; ++field)
        fields >> skipped;
    double userTicks = 0, systemTicks = 0;
    fields >> userTicks >> systemTicks;
    return (userTicks + systemTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

RunFigures LatestRun(const std::string& job, int afterSequence)
{
    const std::string sequence = "(SELECT max(wjr_sequence) FROM qx_wrk_job_run WHERE wjr_name = '" + job +
        "' AND wjr_sequence > " + std::to_string(afterSequence) + ")";
    const std::string row =
        Sql("WITH t AS (SELECT wtr_thread, wtr_started, wtr_completed, wtr_run_status FROM qx_wrk_task_run"
            "           WHERE wtr_sequence = " +
            sequence +
            " AND wtr_name LIKE 'bench_true_%'),"
            " w AS (SELECT max(first) AS start FROM (SELECT min(wtr_started) AS first FROM t GROUP BY wtr_thread) f)"
            " SELECT coalesce((SELECT wjr_status FROM qx_wrk_job_run WHERE wjr_sequence = " +
            sequence +
            "), '-') || ' ' ||"
            " coalesce(extract(epoch FROM (SELECT max(wtr_completed) FROM t) - w.start), 0) || ' ' ||"
            " (SELECT count(*) FROM t WHERE wtr_started >= w.start) || ' ' ||"
            " (SELECT count(DISTINCT wtr_thread) FROM t) || ' ' ||"
            " (SELECT count(*) FROM t WHERE wtr_run_status = 'C') FROM w");
    RunFigures figures;
    std::istringstream(row) >> figures.status >> figures.seconds >> figures.windowTasks >> figures.threads >>
        figures.completedTasks;
    return figures;
}

void CheckRun(const std::string& what, const Job& job, const RunFigures& figures)
{
    if (figures.status != "C" || figures.completedTasks != job.tasks)
        throw std::runtime_error(what + " ended " + figures.status + " with " + std::to_string(figures.completedTasks) +
                                 " of " + std::to_string(job.tasks) + " tasks completed; see " + SandboxDir +
                                 "/scheduler.log");
    if (figures.threads != job.threads)
        std::printf("  (%s: %d of %d threads ran tasks)\n", what.c_str(), figures.threads, job.threads);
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

    // Runs a statement as the scheduler does and reads all its rows.
    void Run(const std::string& text)
    {
        SQLFreeStmt(handle_, SQL_CLOSE);
        SQLFreeStmt(handle_, SQL_UNBIND);
        SQLFreeStmt(handle_, SQL_RESET_PARAMS);
        std::vector<SQLCHAR> sql(text.begin(), text.end());
        sql.push_back(0);
        const SQLRETURN rc = SQLExecDirectA(handle_, sql.data(), SQL_NTS);
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
            throw std::runtime_error("failed: " + text + ": " + Diagnostic());
        SQLSMALLINT columns = 0;
        SQLNumResultCols(handle_, &columns);
        if (columns > 0)
            while (SQL_SUCCEEDED(SQLFetch(handle_))) { }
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

constexpr std::array<SQLLEN, 10> ExchangeOutputs {256, 1025, 256, 256, 256, 256, 4000, 256, 256, 4000};

// One bare thread of the job: the job thread's round trips with what a task
// of `true` reports (no status line: a warning), one shell per task. Asks
// again at once while the job does not run yet or has nothing for it.
void RunBareThread(Statement& statement, TaskExchangeState exchange, const std::function<void()>& afterFirstCall,
                   const std::vector<std::string>& statementsPerTask)
{
    bool first = true;
    for (;;) {
        const auto outputs = statement.Call(JobExecCall(DatabaseType::SqlServer, "", exchange), ExchangeOutputs);
        if (first)
            afterFirstCall();
        first = false;
        const int resultCode = std::atoi(outputs[0].c_str());
        if (resultCode == 1)
            return;
        exchange.echo1 = outputs[7];
        exchange.echo2 = outputs[8];
        exchange.flag = "REJOIN";
        if (resultCode == 0 || resultCode == 99) {
            exchange.taskKey = 0;
            exchange.status = 0;
            exchange.message.clear();
            continue;
        }
        if (resultCode != 2)
            throw std::runtime_error("unexpected result code " + outputs[0] + ": " + outputs[1]);
        RunTrue();
        for (const std::string& text : statementsPerTask)
            statement.Run(text);
        exchange.jobKey = std::atoi(outputs[2].c_str());
        exchange.taskKey = std::atoi(outputs[3].c_str());
        exchange.taskName = outputs[4];
        exchange.status = -1;
        exchange.message = "Script ran but no return status";
    }
}

// The bare work of the job: thread 0 starts the run, the others join it
// then, each on a connection of its own. Each task may run further
// statements after its shell.
RunFigures RunBareLoop(const Job& job, const std::vector<std::string>& statementsPerTask = {})
{
    Sql("UPDATE qx_wrk_job_ctrl SET wjc_status = 'W' WHERE wjc_name = '" + job.name + "'");
    const int afterSequence = LastSequence();
    std::vector<std::unique_ptr<Connection>> connections;
    std::vector<std::unique_ptr<Statement>> statements;
    for (int thread = 0; thread < job.threads; ++thread) {
        connections.push_back(std::make_unique<Connection>());
        statements.push_back(std::make_unique<Statement>(connections.back()->Handle()));
    }
    const auto wait = statements[0]->Call("{call Qx_Job_Wait('WIN','" + BareName + "',?,?,?,?,?,?)}",
                                          std::array<SQLLEN, 6> {256, 256, 256, 256, 256, 256});
    if (wait[5] != "1")
        throw std::runtime_error("the bare job was not handed out");

    TaskExchangeState exchange;
    exchange.jobName = wait[0];
    exchange.taskName = wait[1];
    exchange.flag = wait[2];
    exchange.sequence = std::atoi(wait[4].c_str());
    std::vector<std::thread> others;
    std::mutex failureLock;
    std::string failure;
    auto guarded = [&](const std::function<void()>& work) {
        try {
            work();
        } catch (const std::exception& error) {
            std::lock_guard<std::mutex> lock(failureLock);
            failure = error.what();
        }
    };
    auto startOthers = [&] {
        for (int thread = 1; thread < job.threads; ++thread) {
            TaskExchangeState own = exchange;
            own.jobThread = thread;
            own.flag = "REJOIN";
            others.emplace_back([&, own, thread] {
                guarded([&] {
                    RunBareThread(
                        *statements[static_cast<std::size_t>(thread)], own, [] {}, statementsPerTask);
                });
            });
        }
    };
    guarded([&] { RunBareThread(*statements[0], exchange, startOthers, statementsPerTask); });
    for (std::thread& thread : others)
        thread.join();
    if (!failure.empty())
        throw std::runtime_error("bare loop: " + failure);
    RunFigures figures = LatestRun(job.name, afterSequence);
    CheckRun("the bare loop", job, figures);
    return figures;
}

// The scheduler program in service mode on its own copy of the sandbox's
// ini file, serving the bench's scheduler name only, logging at the level
// given; under strace into traceFile when one is named. The scheduler is
// stopped through the repository's stop answer once its job has ended.
RunFigures RunScheduler(const Job& job, int logLevel, const std::string& traceFile = "")
{
    // A stop left unanswered by an earlier run would end this one at once.
    Sql("UPDATE qx_sandbox_wait_request SET wr_answered = localtimestamp WHERE wr_answered IS NULL");
    Sql("UPDATE qx_wrk_job_ctrl SET wjc_status = 'W' WHERE wjc_name = '" + job.name + "'");
    const int afterSequence = LastSequence();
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

    std::vector<std::string> command {program, "bench"};
    if (!traceFile.empty())
        command.insert(command.begin(),
                       {StraceProgram, "-f", "-qq", "-yy", "-s", "65535", "-o", traceFile, "-e",
                        "trace=execve,fsync,fdatasync,sendto", "-e", "signal=none"});
    const pid_t scheduler = Spawn(command);
    RunFigures figures;
    for (auto end = Clock::now() + SchedulerTimeLimit;; std::this_thread::sleep_for(std::chrono::milliseconds(200))) {
        figures = LatestRun(job.name, afterSequence);
        if (figures.status == "C" || figures.status == "F" || Clock::now() > end)
            break;
        int status = 0;
        if (waitpid(scheduler, &status, WNOHANG) == scheduler)
            throw std::runtime_error("the scheduler ended before its job; see " + SandboxDir + "/scheduler.log");
    }
    // Under strace the pid is strace's.
    if (traceFile.empty())
        figures.schedulerCpuSeconds = OwnCpuSeconds(scheduler);
    Sql("SELECT qx_sandbox_request('" + SchedulerName + "', 9)");
    for (auto end = Clock::now() + std::chrono::seconds(30); waitpid(scheduler, nullptr, WNOHANG) != scheduler;
         std::this_thread::sleep_for(std::chrono::milliseconds(100)))
        if (Clock::now() > end) {
            kill(scheduler, SIGTERM);
            waitpid(scheduler, nullptr, 0);
            break;
        }
    CheckRun("the scheduler's job " + job.name, job, figures);
    return figures;
}

// What a traced scheduler did: successful execs (its own start aside),
// commits of a file, sends on stream sockets (the repository's).
struct TraceCounts {
    int execs = 0;
    int syncs = 0;
    int roundTrips = 0;
};

TraceCounts CountTrace(const std::string& traceFile)
{
    TraceCounts counts;
    std::ifstream trace(traceFile);
    for (std::string line; std::getline(trace, line);) {
        // A call another thread's line interrupted ends on a line of its own.
        const bool execve =
            line.find(" execve(") != std::string::npos || line.find("<... execve resumed>") != std::string::npos;
        if (execve && line.ends_with(" = 0"))
            ++counts.execs;
        else if (line.find(" fsync(") != std::string::npos || line.find(" fdatasync(") != std::string::npos)
            ++counts.syncs;
        else if (line.find(" sendto(") != std::string::npos && line.find("UNIX-STREAM") != std::string::npos)
            ++counts.roundTrips;
    }
    counts.execs -= 1;
    return counts;
}

// A string of a strace line from its opening quote on, unescaped.
std::string TraceString(const std::string& line, std::size_t quote)
{
    std::string text;
    for (std::size_t at = quote + 1; at < line.size() && line[at] != '"'; ++at) {
        if (line[at] != '\\' || at + 1 == line.size()) {
            text += line[at];
            continue;
        }
        const char next = line[++at];
        if (next >= '0' && next <= '7') {
            int value = 0;
            for (int digits = 0; digits < 3 && at < line.size() && line[at] >= '0' && line[at] <= '7'; ++digits)
                value = value * 8 + (line[at++] - '0');
            --at;
            text += static_cast<char>(value);
        } else {
            const std::string_view from = "ntvfr", to = "\n\t\v\f\r";
            const std::size_t known = from.find(next);
            text += known == std::string_view::npos ? next : to[known];
        }
    }
    return text;
}

// The plain statements (not the task exchange) the job thread sent for one
// task in the middle of a traced run: what the scheduler reads and writes
// per task besides the exchange, as it sent them.
std::vector<std::string> TaskStatements(const std::string& traceFile)
{
    struct Send {
        std::string thread;
        std::string message;
    };
    std::vector<Send> sends;
    std::string exchangeThread;
    std::ifstream trace(traceFile);
    for (std::string line; std::getline(trace, line);) {
        const std::size_t call = line.find(" sendto(");
        const std::size_t quote = line.find(", \"", call);
        if (call == std::string::npos || quote == std::string::npos || line.find("UNIX-STREAM") == std::string::npos)
            continue;
        Send send {line.substr(0, call), TraceString(line, quote + 2)};
        if (exchangeThread.empty() && send.message.starts_with("P") &&
            send.message.find("Qx_Job_Exec_411") != std::string::npos)
            exchangeThread = send.thread;
        sends.push_back(std::move(send));
    }
    std::vector<std::vector<std::string>> tasks(1);
    for (const Send& send : sends) {
        if (send.thread != exchangeThread)
            continue;
        if (send.message.starts_with("P") && send.message.find("Qx_Job_Exec_411") != std::string::npos)
            tasks.emplace_back();
        else if (send.message.starts_with("Q") && send.message.size() > 6)
            tasks.back().push_back(send.message.substr(5, send.message.size() - 6));
    }
    if (tasks.size() < 3)
        throw std::runtime_error("no task exchange in " + traceFile);
    return tasks[tasks.size() / 2];
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Per-task times of one round, by what ran.
using RoundFigures = std::map<std::string, double>;

// The key of a run's scheduler CPU time per task among a round's figures.
std::string Cpu(const std::string& run)
{
    return run + " cpu";
}

void PrintRound(int round, const RoundFigures& figures, const std::vector<std::string>& columns)
{
    std::printf("round %d:", round);
    for (const std::string& column : columns) {
        std::printf("  %s %.2f", column.c_str(), figures.at(column));
        if (figures.contains(Cpu(column)))
            std::printf(" (cpu %.2f)", figures.at(Cpu(column)));
    }
    std::printf(" ms per task (cpu: the scheduler's own)\n");
}

}  // namespace

int main(int argc, char** argv)
{
    const int tasks = argc > 1 ? std::atoi(argv[1]) : 500;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const int threads = argc > 3 ? std::atoi(argv[3]) : 4;
    if (tasks < 1 || rounds < 1 || threads < 1) {
        std::fprintf(stderr, "usage: hostscript_bench [tasks [rounds [threads]]]\n");
        return 2;
    }
    const std::string n = std::to_string(threads);
    try {
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        std::printf("hostscript_bench: host-script tasks running `true`, %d tasks, %d rounds, 1 and %d threads, "
                    "sandbox in %s\n",
                    tasks, rounds, threads, SandboxDir.c_str());
        StartFreshSandbox();
        AddScripts(std::max({tasks, ScaleLarge, TraceLarge}));
        const Job bareOne {"BENCH_BARE_1", tasks, 1}, bareMany {"BENCH_BARE_N", tasks, threads};
        const Job one {"BENCH_1", tasks, 1}, many {"BENCH_N", tasks, threads};
        const Job small {"BENCH_SMALL", ScaleSmall, 1}, large {"BENCH_LARGE", ScaleLarge, 1};
        const Job traceSmall {"BENCH_TRACE_S", TraceSmall, 1}, traceLarge {"BENCH_TRACE_L", TraceLarge, 1};
        AddJob(bareOne, BareName, false);
        AddJob(bareMany, BareName, false);
        AddJob(one, SchedulerName, false);
        AddJob(many, SchedulerName, true);
        for (const Job& job : {small, large, traceSmall, traceLarge})
            AddJob(job, SchedulerName, false);

        // What the scheduler does per task, and the statements it sends
        // besides the exchange, for the bare loop that sends them too.
        std::vector<std::string> taskStatements;
        std::string breakdown;
        if (access(StraceProgram.c_str(), X_OK) != 0) {
            breakdown = "breakdown: " + StraceProgram + " is not installed (scripts/install-deps installs it)\n";
        } else {
            breakdown = "breakdown per task, scheduler with 1 thread (under strace; " + std::to_string(TraceLarge) +
                " tasks less " + std::to_string(TraceSmall) + "):\n";
            for (int level : {2, 9}) {
                const std::string smallFile = SandboxDir + "/trace-small.txt";
                const std::string largeFile = SandboxDir + "/trace-large.txt";
                RunScheduler(traceSmall, level, smallFile);
                RunScheduler(traceLarge, level, largeFile);
                const TraceCounts low = CountTrace(smallFile);
                const TraceCounts high = CountTrace(largeFile);
                const double per = TraceLarge - TraceSmall;
                char line[200];
                std::snprintf(line, sizeof line, "  log level %d: %.2f round trips, %.2f execs, %.2f log syncs\n",
                              level, (high.roundTrips - low.roundTrips) / per, (high.execs - low.execs) / per,
                              (high.syncs - low.syncs) / per);
                breakdown += line;
                taskStatements = TaskStatements(largeFile);
            }
            breakdown += "  bare loop: 1 round trip, 1 exec (/bin/sh; true is built in), no log\n";
            breakdown += "  the scheduler's statements of a task besides the exchange:\n";
            for (const std::string& text : taskStatements)
                breakdown += "    " + text.substr(0, text.find_first_of("\n,")) + " ...\n";
        }

        // What each round runs, in order; the jobs of several threads only
        // when more than one is asked for.
        std::vector<std::pair<std::string, std::function<RunFigures()>>> runs {
            {"bare 1", [&] { return RunBareLoop(bareOne); }},
            {"bare with the statements", [&] { return RunBareLoop(bareOne, taskStatements); }},
            {"level 2, 1", [&] { return RunScheduler(one, 2); }},
            {"level 9, 1", [&] { return RunScheduler(one, 9); }},
        };
        if (threads > 1) {
            runs.push_back({"bare " + n, [&] { return RunBareLoop(bareMany); }});
            runs.push_back({"level 2, " + n, [&] { return RunScheduler(many, 2); }});
            runs.push_back({"level 9, " + n, [&] { return RunScheduler(many, 9); }});
        }
        runs.push_back({"100 tasks", [&] { return RunScheduler(small, 2); }});
        runs.push_back({"2000 tasks", [&] { return RunScheduler(large, 2); }});
        std::vector<std::string> columns;
        for (const auto& [name, run] : runs)
            columns.push_back(name);

        std::vector<RoundFigures> all;
        for (int round = 1; round <= rounds; ++round) {
            RoundFigures figures;
            for (const auto& [name, run] : runs) {
                const RunFigures ran = run();
                figures[name] = ran.PerTaskMs();
                if (ran.schedulerCpuSeconds > 0)
                    figures[Cpu(name)] = ran.CpuPerTaskMs();
            }
            PrintRound(round, figures, columns);
            all.push_back(figures);
        }
        auto median = [&all](const std::string& what) {
            std::vector<double> values;
            for (const RoundFigures& figures : all)
                values.push_back(figures.at(what));
            return Median(values);
        };
        auto ratios = [&all](const std::string& what, const std::string& bare) {
            std::vector<double> values;
            for (const RoundFigures& figures : all)
                values.push_back(figures.at(what) / figures.at(bare));
            return values;
        };
        auto medianRatio = [&ratios](const std::string& what, const std::string& bare) {
            return Median(ratios(what, bare));
        };
        std::printf("\nmedians of %d rounds, ms per task (ratio to the bare loop of the same round)\n", rounds);
        const bool severalThreads = threads > 1;
        std::printf("%-48s %18s %18s\n", "", "1 thread", severalThreads ? (n + " threads").c_str() : "");
        std::printf("%-48s %18.2f", "bare loop (Qx_Job_Exec_411 + /bin/sh -c true)", median("bare 1"));
        if (severalThreads)
            std::printf(" %18.2f", median("bare " + n));
        std::printf("\n");
        for (const char* level : {"2", "9"}) {
            const std::string key = std::string("level ") + level;
            std::printf("%-48s %10.2f (%4.2fx)", (std::string("scheduler, log level ") + level).c_str(),
                        median(key + ", 1"), medianRatio(key + ", 1", "bare 1"));
            if (severalThreads)
                std::printf(" %10.2f (%4.2fx)", median(key + ", " + n), medianRatio(key + ", " + n, "bare " + n));
            std::printf("\n");
            std::printf("%-48s %18.2f", "  its own CPU, ms per task", median(Cpu(key + ", 1")));
            if (severalThreads)
                std::printf(" %18.2f", median(Cpu(key + ", " + n)));
            std::printf("\n");
        }
        std::printf("target: 1.5x or below at log level 2\n");
        // The spread of each ratio over the rounds, every ratio taken within
        // one round.
        std::vector<std::pair<std::string, std::vector<double>>> spreads;
        for (const char* level : {"2", "9"}) {
            const std::string key = std::string("level ") + level;
            spreads.push_back({"level " + std::string(level) + ", 1 thread / bare", ratios(key + ", 1", "bare 1")});
            if (severalThreads)
                spreads.push_back({"level " + std::string(level) + ", " + n + " threads / bare",
                                   ratios(key + ", " + n, "bare " + n)});
        }
        if (severalThreads)
            spreads.push_back(
                {"level 9, " + n + " threads / 1 thread, per task", ratios("level 9, " + n, "level 9, 1")});
        std::printf("ratios per round, min / median / max:\n");
        for (const auto& [what, values] : spreads)
            std::printf("  %-46s %5.2f / %5.2f / %5.2f\n", what.c_str(),
                        *std::min_element(values.begin(), values.end()), Median(values),
                        *std::max_element(values.begin(), values.end()));
        std::printf(
            "%-48s %10.2f (%4.2fx)\n",
            ("bare loop with the scheduler's " + std::to_string(taskStatements.size()) + " other statements").c_str(),
            median("bare with the statements"), medianRatio("bare with the statements", "bare 1"));
        std::printf("scheduler, level 2, 1 thread: %.2f ms per task at %d tasks, %.2f ms at %d tasks (%+.0f %%)\n",
                    median("100 tasks"), ScaleSmall, median("2000 tasks"), ScaleLarge,
                    (median("2000 tasks") / median("100 tasks") - 1) * 100);
        std::printf("  its own CPU: %.2f ms per task at %d tasks, %.2f ms at %d tasks\n\n", median(Cpu("100 tasks")),
                    ScaleSmall, median(Cpu("2000 tasks")), ScaleLarge);
        std::printf("%s", breakdown.c_str());
        TrimmedShellOutput(SandboxScripts + "/stop " + SandboxDir + " >/dev/null");
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "hostscript_bench: %s\n", error.what());
        TrimmedShellOutput(SandboxScripts + "/stop " + SandboxDir + " >/dev/null 2>&1 || true");
        return 1;
    }
}
