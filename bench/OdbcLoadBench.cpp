// Loads 1,000,000 rows of eight mixed columns (integers, decimals, texts of
// up to 100 characters, timestamps, NULLs) from a PostgreSQL source into a
// PostgreSQL target, on a throwaway sandbox, three ways measured in the same
// run:
//   * an ODBC load task, as the job thread runs it (the source read through
//     psqlODBC with its declare/fetch option, so that the fetch streams);
//   * COPY of the same rows, "COPY (SELECT ...) TO STDOUT" piped into
//     "COPY ... FROM STDIN";
//   * one literal INSERT statement per row, the rows read the same way
//     (on the first 100,000 rows: its rate, not its time, is compared).
// Then the same rows, their texts short, from a SQLite file (INTEGER,
// NUMERIC(12,2), REAL, two texts, TIMESTAMP and DATE columns) into the same
// target two ways: the load task, and the sqlite3 shell's CSV piped into
// "COPY ... FROM STDIN".
// Then the same rows moved by the load task's own statement, "DELETE FROM
// ... RETURNING ...", from a copy of the source table: through the
// declare/fetch data source, and through one whose driver reads the whole
// result at once.
// It prints rows/s of each and the ratios to COPY, the load task's own split
// of its time (connect, select, fetch, batch filling, and the writer's time,
// which runs beside the fetch), and the peak resident size of a process
// running the load task on 100,000 and on 1,000,000 rows, on one of them,
// on one row holding a text of 10 MB and on one holding 1 MB of bytea
// (whether each arrived whole), and on the rows the DELETE moved (or why
// it did not load).
//
//   odbc_load_bench [rows]      (default 1000000)
//
// It drives the load only through the task's entry and the repository's
// tables, so that the same program builds against earlier versions and
// their figures can be set side by side.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/Format.h"
#include "common/MetaConnectionSettings.h"
#include "common/SqlQuoting.h"
#include "rdbms/SessionHandles.h"
#include "repository/CQxlMetaCom.h"
#include "target/IView.h"
#include "target/TargetOperations.h"
#include "tasks/odbcload/OdbcLoadTask.h"
#include "tests/fixtures/ShellOutput.h"

namespace {

using namespace Quorix::Odbc;
using Clock = std::chrono::steady_clock;
using qxtest::TrimmedShellOutput;

const std::string SandboxDir = QX_BENCH_SANDBOX_DIR;
const std::string SandboxScripts = QX_SANDBOX_SCRIPTS;
const std::string SourceDatabase = "qx_bench_source";
const std::string SqliteFile = SandboxDir + "/bench-source.db";
constexpr int LiteralRows = 100'000;
constexpr int SmallLoadRows = 100'000;
constexpr int LongValueBytes = 10 << 20;
constexpr int LongBinaryBytes = 1 << 20;
const char* const Columns = "id, big, amount, ratio, name, note, at, day";
const char* const TargetColumns = "(id integer, big bigint, amount numeric(12,2), ratio double precision, "
                                  "name varchar(100), note varchar(40), at timestamp, day date)";

std::string Psql(const std::string& database, const std::string& statement)
{
    setenv("QX_BENCH_SQL", statement.c_str(), 1);
    return TrimmedShellOutput(SandboxScripts + "/psql " + SandboxDir + " -At -c '\\connect " + database +
                              "' -c \"$QX_BENCH_SQL\" 2>&1");
}

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

long PeakResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:"))
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

void UseSandboxDataSources()
{
    setenv("ODBCINI", (SandboxDir + "/bench-odbc.ini").c_str(), 1);
    setenv("ODBCSYSINI", SandboxDir.c_str(), 1);
}

// A fresh sandbox with a source database of `rows` rows, a target table,
// and the load tables of the whole source and of its first 100,000 rows.
void Prepare(int rows)
{
    TrimmedShellOutput(SandboxScripts + "/stop " + SandboxDir + " >/dev/null 2>&1 || true");
    std::filesystem::remove_all(SandboxDir);
    if (TrimmedShellOutput(SandboxScripts + "/start " + SandboxDir + " >/dev/null 2>&1; echo $?") != "0")
        throw std::runtime_error("cannot start the sandbox in " + SandboxDir);
    std::ifstream sandboxIni(SandboxDir + "/odbc.ini");
    std::stringstream ini;
    ini << sandboxIni.rdbuf() << "\n[QxBenchSource]\nDriver=PostgreSQL Unicode\nServername=" << SandboxDir
        << "/cluster/socket\nPort=5432\nDatabase=" << SourceDatabase
        << "\nUsername=qxadmin\nUseDeclareFetch=1\nFetch=10000\n"
        << "\n[QxBenchSourceWhole]\nDriver=PostgreSQL Unicode\nServername=" << SandboxDir
        << "/cluster/socket\nPort=5432\nDatabase=" << SourceDatabase << "\nUsername=qxadmin\n"
        << "\n[QxBenchSqlite]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\nDatabase=" << SqliteFile
        << "\n";
    std::ofstream(SandboxDir + "/bench-odbc.ini") << ini.str();
    UseSandboxDataSources();

    Psql("postgres", "CREATE DATABASE " + SourceDatabase);
    Psql(SourceDatabase,
         Format("CREATE TABLE bench_rows AS SELECT i AS id, (i::bigint * 7919) %% 1000000007 AS big, "
                "round((i %% 100000) * 1.37, 2)::numeric(12,2) AS amount, (i %% 1000) / 7.0::double precision AS "
                "ratio, left(md5(i::text) || md5((i * 3)::text) || md5((i * 5)::text) || md5((i * 7)::text), "
                "10 + i %% 91)::varchar(100) AS name, CASE WHEN i %% 5 = 0 THEN NULL ELSE 'note ' || i END::"
                "varchar(40) AS note, timestamp '2020-01-01' + i * interval '1 second' AS at, "
                "date '2000-01-01' + i %% 9000 AS day FROM generate_series(1, %d) i",
                rows));
    for (const char* name : {"bench_load", "bench_load_small", "bench_load_one", "bench_copy", "bench_literal",
                             "bench_load_sqlite", "bench_copy_sqlite", "bench_load_moved", "bench_load_moved_whole"})
        Psql("qx_sandbox_target", std::string("CREATE TABLE ") + name + " " + TargetColumns);
    // The SQLite rows: the same shapes, the texts at most 40 characters.
    setenv("QX_BENCH_SQL",
           Format("CREATE TABLE bench_rows (id INTEGER, big INTEGER, amount NUMERIC(12,2), ratio REAL, name "
                  "VARCHAR(100), note VARCHAR(40), at TIMESTAMP, day DATE); WITH RECURSIVE n(i) AS (SELECT 1 "
                  "UNION ALL SELECT i + 1 FROM n WHERE i < %d) INSERT INTO bench_rows SELECT i, (i * 7919) %% "
                  "1000000007, round((i %% 100000) * 1.37, 2), (i %% 1000) / 7.0, substr(printf('%%x%%x%%x', "
                  "i * 2654435761, i * 40503, i * 31337), 1, 10 + i %% 31), CASE WHEN i %% 5 = 0 THEN NULL "
                  "ELSE 'note ' || i END, datetime('2020-01-01', '+' || i || ' seconds'), date('2000-01-01', "
                  "'+' || (i %% 9000) || ' days') FROM n;",
                  rows)
               .c_str(),
           1);
    TrimmedShellOutput("sqlite3 '" + SqliteFile + "' \"$QX_BENCH_SQL\"");
    Psql(SourceDatabase,
         Format("CREATE TABLE bench_long AS SELECT 1 AS id, string_agg(md5(i::text), '') AS body "
                "FROM generate_series(1, %d) i",
                LongValueBytes / 32));
    Psql("qx_sandbox_target", "CREATE TABLE bench_load_long (id integer, body text)");
    Psql(SourceDatabase,
         Format("CREATE TABLE bench_bytes AS SELECT 1 AS id, decode(repeat('00ff41', %d), 'hex') "
                "|| decode(repeat('7f', %d), 'hex') AS body",
                LongBinaryBytes / 3, LongBinaryBytes % 3));
    Psql("qx_sandbox_target", "CREATE TABLE bench_load_bytes (id integer, body bytea)");

    for (const auto& [name, dataSource] : {std::pair<std::string, std::string> {"Bench Source", "QxBenchSource"},
                                           {"Bench SQLite", "QxBenchSqlite"},
                                           {"Bench Source Whole", "QxBenchSourceWhole"}})
        Psql("QxSandbox_SQLS",
             "WITH source AS (INSERT INTO qx_obj_object (oo_name, oo_type_key) VALUES ('" + name +
                 "', 11) RETURNING oo_obj_key) INSERT INTO qx_dbc_connect (dc_obj_key, dc_name, dc_type, "
                 "dc_odbc_source, dc_extract_userid, dc_attributes) SELECT oo_obj_key, '" +
                 name + "', 'O', '" + dataSource + "', 'qxadmin', 'OdbcDsnArch~=2;64' FROM source");
    struct LoadTable {
        std::string name, from, columns, where, source = "Bench Source", statement = "";
    };
    const std::string moving = std::string("DELETE FROM bench_queue RETURNING ") + Columns;
    for (const LoadTable& load : {LoadTable {"bench_load", "bench_rows", Columns, ""},
                                  {"bench_load_small", "bench_rows", Columns, Format("WHERE id <= %d", SmallLoadRows)},
                                  {"bench_load_one", "bench_rows", Columns, "WHERE id = 1"},
                                  {"bench_load_long", "bench_long", "id, body", ""},
                                  {"bench_load_bytes", "bench_bytes", "id, body", ""},
                                  {"bench_load_sqlite", "bench_rows", Columns, "", "Bench SQLite"},
                                  {"bench_load_moved", "", "", "", "Bench Source", moving},
                                  {"bench_load_moved_whole", "", "", "", "Bench Source Whole", moving}})
        Psql("QxSandbox_SQLS",
             "WITH load_table AS (INSERT INTO qx_obj_object (oo_name, oo_type_key, oo_target_key) SELECT '" +
                 load.name +
                 "', 8, dt_target_key FROM qx_dbc_target WHERE dt_name = 'Sandbox Target' RETURNING oo_obj_key) "
                 "INSERT INTO qx_load_tab (lt_obj_key, lt_table_name, lt_type, lt_connect_key, lt_from_table, "
                 "lt_source_columns, lt_where_clause, lt_transform_ind, lt_load_statement) SELECT oo_obj_key, '" +
                 load.name + "', 'O', dc_obj_key, '" + load.from + "', '" + load.columns + "', '" + load.where +
                 "', 'N', '" + load.statement + "' FROM load_table, qx_dbc_connect WHERE dc_name = '" + load.source +
                 "'");
}

struct LoadRun {
    int rows = 0;
    double seconds = 0;
    long peakKilobytes = 0;
    // User and system time of the process, all its threads.
    double cpuSeconds = 0;
    std::string message;
};

// One load task in this process, as a job thread runs it.
LoadRun RunLoadTask(const std::string& loadTable)
{
    InitialiseGlobalStatics("QxSandbox", "qxadmin", "", "QxMeta", "", 2, 1);
    JobExecOutputs outputs;
    TaskExchangeState exchange;
    exchange.jobName = "BENCH";
    exchange.taskName = loadTable;
    exchange.jobKey = 1;
    exchange.taskKey = 1;
    structQxlTask task;
    task.jobName = exchange.jobName;
    task.taskName = exchange.taskName;
    task.jobKey = exchange.jobKey;
    task.taskKey = exchange.taskKey;
    PerTaskFlags flags;
    structQxlObject object;
    std::int32_t objectKey =
        std::stoi(Psql("QxSandbox_SQLS", "SELECT oo_obj_key FROM qx_obj_object WHERE oo_name = '" + loadTable + "'"));
    CQxlMetaCom metaCom;
    Quorix::TargetAccess::EmptyViewBase view;
    Quorix::TargetAccess::TargetOperations operations(&view);
    operations.metaCom = &metaCom;
    metaCom.SetTargetOperations(&operations);
    Quorix::Rdbms::Session session;
    session.Allocate();
    session.connection.Connect("QxSandbox", "qxadmin", "", 1);
    Quorix::Rdbms::SessionStatement statement;
    statement.Allocate(session.connection);
    TaskSettings settings;
    settings.user = "qxadmin";
    settings.dataSource = "QxSandbox";
    TaskContext context {
        .outputs = outputs,
        .task = task,
        .exchange = exchange,
        .taskFlags = flags,
        .object = object,
        .objectKeyField = objectKey,
        .metaCom = metaCom,
        .targetOperations = operations,
        .session = session,
        .statement = statement,
        .settings = settings,
        .slotIndex = 0,
        .sequence = 1,
        .jobThread = 0,
        .writeLog =
            [&loadTable](int, const std::string& line) {
                // The load's own split of its time, for the figures.
                if (line.find(" Connect ") != std::string::npos && line.find(" Write ") != std::string::npos)
                    std::fprintf(stderr, "  %s split (ms): %s\n", loadTable.c_str(), line.c_str());
            },
        .writePlainLog = [](int, const std::string&) {},
        .openFileWaitingForLock = [](std::FILE*&, const std::string&, const char*, std::int32_t, int,
                                     bool) { return false; },
        .replaceParameters = [](std::string&, std::size_t, SubstitutedValueContext*) { return true; },
        .renameLoadedFiles = [](std::int32_t, std::int32_t, const std::string&, const std::string&, const std::string&,
                                const std::string&, int) {},
        .tickMs =
            [] {
                return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
            },
        .sleep = [](std::chrono::milliseconds) {},
        .stopping = [] { return false; },
    };
    context.taskStartTick = context.tickMs();

    object.objectKey = objectKey;
    object.objectType = 8;
    int found = 2;
    metaCom.GetObjectInfo(found, object, false, false);
    if (found != 0)
        throw std::runtime_error("cannot read the load table: " + metaCom.LastErrorText());
    flags.remoteTask = true;

    const auto start = Clock::now();
    RunOdbcLoad(context);
    LoadRun run;
    run.seconds = Seconds(start);
    run.message = exchange.message;
    if (exchange.status != 1)
        throw std::runtime_error("the load failed: " + exchange.message);
    run.rows = std::stoi(exchange.message);
    run.peakKilobytes = PeakResidentKilobytes();
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    for (const timeval& time : {usage.ru_utime, usage.ru_stime})
        run.cpuSeconds += static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    return run;
}

// The load task in a child process of its own, so that its peak resident
// size is the load's alone.
LoadRun RunLoadTaskInChild(const char* program, const std::string& loadTable)
{
    Psql("qx_sandbox_target", "TRUNCATE " + loadTable);
    const std::string command = std::string("'") + program + "' --load " + loadTable;
    const std::string output = TrimmedShellOutput(command);
    LoadRun run;
    std::istringstream fields(output);
    if (!(fields >> run.rows >> run.seconds >> run.peakKilobytes >> run.cpuSeconds))
        throw std::runtime_error("the load task failed: " + output);
    return run;
}

// A load of one long value: its peak memory, its time and whether it
// arrived whole, or why it did not load.
std::string LongValueRun(const char* program, const std::string& loadTable, const std::string& sourceTable)
{
    try {
        const LoadRun run = RunLoadTaskInChild(program, loadTable);
        const std::string sourceMd5 = Psql(SourceDatabase, "SELECT md5(body) FROM " + sourceTable);
        const std::string targetMd5 = Psql("qx_sandbox_target", "SELECT md5(body) FROM " + loadTable);
        return Format("%8ld kB, %.2f s, %s", run.peakKilobytes, run.seconds,
                      sourceMd5 == targetMd5 ? "arrived whole" : "arrived changed");
    } catch (const std::exception& error) {
        return error.what();
    }
}

// The source's rows written by `reader` piped into COPY into the target's
// table.
double CopyPipe(const std::string& reader, const std::string& table, const std::string& options)
{
    const std::string psql = SandboxScripts + "/psql " + SandboxDir + " -At";
    const auto start = Clock::now();
    const std::string output =
        TrimmedShellOutput(reader + " | " + psql + " -c '\\connect qx_sandbox_target' -c 'COPY " + table +
                           " FROM STDIN" + options + "' 2>&1; echo $?");
    const double seconds = Seconds(start);
    if (output != "0")
        throw std::runtime_error("COPY failed: " + output);
    return seconds;
}

// Rows of either target table that the other lacks, on the columns given.
std::string Disagreeing(const std::string& a, const std::string& b, const std::string& columns)
{
    const std::string left = "SELECT " + columns + " FROM " + a;
    const std::string right = "SELECT " + columns + " FROM " + b;
    return Psql("qx_sandbox_target",
                "SELECT (SELECT count(*) FROM (" + left + " EXCEPT ALL " + right + ") x) + (SELECT count(*) FROM (" +
                    right + " EXCEPT ALL " + left + ") y)");
}

// One literal INSERT per row on a target connection, the values written
// into the text as literals, the rows read from the source as the load
// reads them.
double LiteralInserts(int rows)
{
    Quorix::Rdbms::Session source;
    source.Allocate();
    source.connection.Connect("QxBenchSource", "qxadmin", "", 1);
    Quorix::Rdbms::Session target;
    target.Allocate();
    target.connection.Connect("QxSandboxTarget", "qxadmin", "", 1);
    Quorix::Rdbms::SessionStatement read;
    read.Allocate(source.connection);
    Quorix::Rdbms::SessionStatement insert;
    insert.Allocate(target.connection);

    const auto start = Clock::now();
    if (!SQL_SUCCEEDED(read.ExecuteDirect(Format("SELECT %s FROM bench_rows WHERE id <= %d", Columns, rows))))
        throw std::runtime_error("literal read: " + read.Error().message);
    std::vector<std::vector<char>> values(8, std::vector<char>(4001));
    std::vector<SQLLEN> indicators(8);
    for (SQLUSMALLINT i = 0; i < 8; ++i)
        read.BindColumn(i + 1, SQL_C_CHAR, values[i].data(), 4001, &indicators[i]);
    while (SQL_SUCCEEDED(read.Fetch())) {
        std::string text = "INSERT INTO bench_literal VALUES (";
        for (std::size_t i = 0; i < 8; ++i) {
            text += i ? "," : "";
            text += indicators[i] == SQL_NULL_DATA
                ? "NULL"
                : QuoteSqlLiteral(std::string_view(values[i].data(), static_cast<std::size_t>(indicators[i])));
        }
        text += ")";
        if (!SQL_SUCCEEDED(insert.ExecuteDirect(text)))
            throw std::runtime_error("literal insert: " + insert.Error().message);
        insert.CloseCursor();
    }
    return Seconds(start);
}

std::string Rate(double rows, double seconds)
{
    return Format("%10.0f rows/s", rows / seconds);
}

void PrintAgainstCopy(const LoadRun& load, const char* copyName, double copySeconds, int rows)
{
    std::printf("  load task          %8.2f s  %s  (%d rows; CPU time of its process %.2f s)\n", load.seconds,
                Rate(load.rows, load.seconds).c_str(), load.rows, load.cpuSeconds);
    std::printf("  %-18s %8.2f s  %s\n", copyName, copySeconds, Rate(rows, copySeconds).c_str());
    std::printf("  load task / COPY             %6.2f    (goal: 0.5 or better)\n",
                (load.rows / load.seconds) / (rows / copySeconds));
}

// The load of the rows "DELETE FROM bench_queue RETURNING ..." moves from a
// fresh copy of the source's rows: its time and peak memory, whether the
// rows arrived as COPY moved them, and whether they left the queue; or why
// it did not load.
std::string MovedRowsRun(const char* program, const std::string& loadTable)
{
    Psql(SourceDatabase, "DROP TABLE IF EXISTS bench_queue");
    Psql(SourceDatabase, "CREATE TABLE bench_queue AS SELECT * FROM bench_rows");
    try {
        const LoadRun run = RunLoadTaskInChild(program, loadTable);
        const std::string left = Psql(SourceDatabase, "SELECT count(*) FROM bench_queue");
        const std::string differing =
            Psql("qx_sandbox_target",
                 "SELECT (SELECT count(*) FROM (SELECT * FROM bench_copy EXCEPT ALL SELECT * FROM " + loadTable +
                     ") x) + (SELECT count(*) FROM (SELECT * FROM " + loadTable +
                     " EXCEPT ALL SELECT * FROM bench_copy) y)");
        return Format("%8.2f s  %s  %8ld kB; rows disagreeing with COPY's: %s, left in the queue: %s", run.seconds,
                      Rate(run.rows, run.seconds).c_str(), run.peakKilobytes, differing.c_str(), left.c_str());
    } catch (const std::exception& error) {
        return error.what();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        if (argc == 3 && std::strcmp(argv[1], "--load") == 0) {
            UseSandboxDataSources();
            // The reason of a failure goes to the parent with the figures.
            try {
                const LoadRun run = RunLoadTask(argv[2]);
                std::printf("%d %.3f %ld %.3f\n", run.rows, run.seconds, run.peakKilobytes, run.cpuSeconds);
                return 0;
            } catch (const std::exception& error) {
                std::printf("%s\n", error.what());
                return 1;
            }
        }
        const int rows = argc > 1 ? std::atoi(argv[1]) : 1'000'000;
        std::printf("Preparing a sandbox with %d source rows in %s ...\n", rows, SandboxDir.c_str());
        std::fflush(stdout);
        Prepare(rows);

        const double copySeconds =
            CopyPipe(SandboxScripts + "/psql " + SandboxDir + " -At -c '\\connect " + SourceDatabase +
                         "' -c 'COPY (SELECT " + Columns + " FROM bench_rows) TO STDOUT'",
                     "bench_copy", "");
        const LoadRun small = RunLoadTaskInChild(argv[0], "bench_load_small");
        const LoadRun load = RunLoadTaskInChild(argv[0], "bench_load");
        const double sqliteCopySeconds =
            CopyPipe("sqlite3 -csv '" + SqliteFile + "' 'SELECT " + Columns + " FROM bench_rows'", "bench_copy_sqlite",
                     " (FORMAT csv)");
        const LoadRun sqliteLoad = RunLoadTaskInChild(argv[0], "bench_load_sqlite");
        // One value of 10 MB: its peak memory beside that of one short row,
        // or why it did not load.
        const LoadRun one = RunLoadTaskInChild(argv[0], "bench_load_one");
        const std::string longValue = LongValueRun(argv[0], "bench_load_long", "bench_long");
        const std::string longBinary = LongValueRun(argv[0], "bench_load_bytes", "bench_bytes");
        const std::string moved = MovedRowsRun(argv[0], "bench_load_moved");
        const std::string movedWhole = MovedRowsRun(argv[0], "bench_load_moved_whole");
        const int literalRows = std::min(rows, LiteralRows);
        const double literalSeconds = LiteralInserts(literalRows);
        // The loaded rows against those COPY moved: rows of either that the
        // other lacks.
        const std::string differing = Disagreeing("bench_copy", "bench_load", "*");
        // The sqlite3 shell writes a REAL with 15 digits, the load to the
        // last bit.
        const std::string sqliteDiffering =
            Disagreeing("bench_copy_sqlite", "bench_load_sqlite",
                        "id, big, amount, round(ratio::numeric, 10), name, note, at, day");

        std::printf("\n%d rows of 8 columns, PostgreSQL to PostgreSQL:\n", rows);
        PrintAgainstCopy(load, "COPY piped", copySeconds, rows);
        std::printf("  literal INSERTs    %8.2f s  %s  (on the first %d rows)\n", literalSeconds,
                    Rate(literalRows, literalSeconds).c_str(), literalRows);
        std::printf("  load task / literal INSERTs  %6.1f x  (target: at least 10 x)\n",
                    (load.rows / load.seconds) / (literalRows / literalSeconds));
        std::printf("  rows the load and COPY disagree on: %s\n", differing.c_str());
        std::printf("\n%d rows of 8 short columns, SQLite to PostgreSQL:\n", rows);
        PrintAgainstCopy(sqliteLoad, "CSV piped to COPY", sqliteCopySeconds, rows);
        std::printf("  rows the load and COPY disagree on: %s\n", sqliteDiffering.c_str());
        std::printf("Peak resident size of the process running the load task:\n");
        std::printf("  %9d rows  %8ld kB\n", small.rows, small.peakKilobytes);
        std::printf("  %9d rows  %8ld kB\n", load.rows, load.peakKilobytes);
        std::printf("  %9d row   %8ld kB\n", one.rows, one.peakKilobytes);
        std::printf("  one text of %d bytes  %s\n", LongValueBytes, longValue.c_str());
        std::printf("  one bytea of %d bytes  %s\n", LongBinaryBytes, longBinary.c_str());
        std::printf("%d rows moved by the load's own DELETE ... RETURNING:\n", rows);
        std::printf("  through declare/fetch  %s\n", moved.c_str());
        std::printf("  whole result at once   %s\n", movedWhole.c_str());
        TrimmedShellOutput(SandboxScripts + "/stop " + SandboxDir + " >/dev/null 2>&1 || true");
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "odbc_load_bench: %s\n", error.what());
        return 1;
    }
}
