// The scheduler program against a sandbox repository of its own, running
// load tables' pre-load SQL on the sandbox's target with repository
// parameter values in it: a value that would change what a statement does
// (a list where one table is named, a column's name where a value stands in
// a DO body, a quote in a DO text) leaves its table whole, and ordinary
// values where names stand (a table's new name, a table after an aliased
// one in a FROM list, a role) run. So do a schema and a table in one name,
// a list of texts in IN (...) and a name through quote_ident() in a text a
// DO block runs; a quote in a text that a DO block runs through format(),
// a variable or after a comment stays data there, and one in a literal of a
// DO block that runs a text is stored as it is; a command in a text COPY
// hands to a shell, however the value gets there (format()'s %L,
// quote_literal()), and a list that closes its IN (...) change nothing and
// fail the task.

#include <signal.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/fixtures/ProcessState.h"
#include "tests/fixtures/ProgramSpawn.h"
#include "tests/fixtures/ShellOutput.h"
#include "tests/fixtures/WaitFor.h"
#include "tests/scheduler/SchedulerTestSupport.h"

namespace {

using qxtest::ShellOutput;
using qxtest::WaitFor;

// Each test has a sandbox of its own: the tests run side by side.
std::string SandboxDir()
{
    const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    return std::string(QX_SANDBOX_DIR) + "-" + test.substr(0, 6);
}
const std::string SandboxScripts = QX_SANDBOX_SCRIPTS;
const std::string Scheduler = "PARAMVAL";

// A job of one target-aware task: the process of an externally loaded table
// whose pre-load SQL is `preLoadSql`, with the parameters' values.
struct Job {
    const char* name;
    std::vector<std::pair<std::string, std::string>> parameters;
    std::string preLoadSql;
};

class ParameterValuesSandboxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShellOutput(SandboxScripts + "/stop " + SandboxDir() + " >/dev/null 2>&1 || true");
        ShellOutput("rm -rf " + SandboxDir() + " && " + SandboxScripts + "/start " + SandboxDir() + " >/dev/null");
        program_ = folder_ / "bin/QxlSched";
        std::filesystem::create_directories(folder_ / "work");
        folder_.Write("bin/QxlSched_ParamVal.ini",
                      "[Service]\nScheduler Name=" + Scheduler + "\nName=ParamVal\nWork Directory=" +
                          (folder_ / "work/") + "\nLogfile=" + (folder_ / "scheduler.log") +
                          "\nLog Level=9\nRefresh Interval=1\nLoad Type=ODBC\n\n"
                          "[Odbc]\nODBC=QxSandbox\nDSN Architecture=64\nUser=qxadmin\n");
        std::filesystem::copy_file(QXLSCHED_PROGRAM, program_);
    }

    void TearDown() override
    {
        if (child_ > 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
        ShellOutput(SandboxScripts + "/stop " + SandboxDir() + " >/dev/null 2>&1 || true");
    }

    // SQL on a database of the sandbox's cluster, from a file (no shell
    // reads it); answers unaligned without headers.
    std::string Sql(const std::string& database, const std::string& sql)
    {
        const std::string file = folder_.Write("statement.sql", sql);
        return qxtest::TrimmedShellOutput("bash -c '. " + SandboxScripts + "/sandbox-env.sh && sandbox_init " +
                                          SandboxDir() + " && sandbox_psql " + database + " -At -f " + file + "' 2>&1");
    }

    std::string Repository(const std::string& sql) { return Sql("QxSandbox_SQLS", sql); }
    std::string Target(const std::string& sql) { return Sql("qx_sandbox_target", sql); }

    static std::string Literal(std::string text)
    {
        for (std::size_t at = text.find('\''); at != std::string::npos; at = text.find('\'', at + 2))
            text.insert(at, 1, '\'');
        return "'" + text + "'";
    }

    void Add(const Job& job)
    {
        for (const auto& [name, value] : job.parameters)
            Repository("INSERT INTO dss_parameter (dss_parameter_name, dss_parameter_value) VALUES (" + Literal(name) +
                       ", " + Literal(value) + ")");
        const std::string table = std::string(job.name) + "_load";
        const std::string key =
            Repository("INSERT INTO qx_obj_object (oo_name, oo_type_key, oo_target_key) SELECT " + Literal(table) +
                       ", 8, dt_target_key FROM qx_dbc_target WHERE dt_name = 'Sandbox Target' "
                       "RETURNING oo_obj_key");
        Repository("INSERT INTO qx_load_tab (lt_obj_key, lt_table_name, lt_type, lt_connect_key, lt_transform_ind, "
                   "lt_pre_action, lt_pre_sql) VALUES (" +
                   key + ", " + Literal(table) + ", 'E', 3, 'N', 'E', " + Literal(job.preLoadSql) + ")");
        Repository("SELECT qx_sandbox_add_job(" + Literal(job.name) + ", '" + Scheduler +
                   "', 1, false, 'true', 'true', ARRAY[]::text[])");
        // The process action (8) of the table, a target-aware task (18).
        Repository("SELECT qx_sandbox_add_task(" + Literal(job.name) + ", " + Literal(table) + ", " + key +
                   ", 8, 1, 18)");
    }

    // Starts the scheduler in service mode with the sandbox's data sources.
    void Start()
    {
        child_ = qxtest::SpawnProgram(program_, {"ParamVal"}, qxtest::SandboxEnvironment(SandboxDir()));
        ASSERT_GT(child_, 0);
    }

    // The rows of a table of the target, or "no table".
    std::string Rows(const std::string& table)
    {
        if (Target("SELECT to_regclass(" + Literal(table) + ") IS NOT NULL") != "t")
            return "no table";
        return Target("SELECT count(*) FROM " + table);
    }

    // Starts the scheduler, waits until every job has ended and stops it.
    void RunToTheEnd(const std::vector<const Job*>& jobs)
    {
        Start();
        for (const Job* job : jobs)
            EXPECT_TRUE(WaitFor(std::string(job->name) + " to end", [&] {
                const std::string status = JobStatus(job->name);
                return status == "C" || status == "F";
            })) << ReadWholeFile(folder_ / "scheduler.log");
        kill(child_, SIGTERM);
        EXPECT_EQ(qxtest::ExitStatusOf(child_), 0);
        child_ = 0;
    }

    std::string JobStatus(const std::string& job)
    {
        return Repository("SELECT wjc_status FROM qx_wrk_job_ctrl WHERE wjc_name = " + Literal(job));
    }

    // The message of the job's task in its last run.
    std::string TaskMessage(const std::string& job)
    {
        return Repository("SELECT wtr_return_msg FROM qx_wrk_task_run r JOIN qx_wrk_job_ctrl j ON r.wtr_sequence = "
                          "j.wjc_sequence WHERE j.wjc_name = " +
                          Literal(job));
    }

    TempFolder folder_;
    std::string program_;
    pid_t child_ = 0;
};

TEST_F(ParameterValuesSandboxTest, HostileValuesLeaveTheirTablesWholeAndOrdinaryNamesRun)
{
    Target("CREATE TABLE pv_sales AS SELECT generate_series(1, 5) AS batch;"
           "CREATE TABLE pv_do AS SELECT generate_series(1, 5) AS batch;"
           "CREATE TABLE pv_quote AS SELECT 'North'::text AS region FROM generate_series(1, 5);"
           "CREATE TABLE pv_s (id integer);"
           "CREATE TABLE pv_fact AS SELECT generate_series(1, 5) AS id;"
           "CREATE TABLE pv_dim AS SELECT generate_series(2, 3) AS id;"
           "CREATE TABLE pv_from_log (id integer);"
           "CREATE TABLE pv_granted (id integer);"
           "CREATE ROLE pv_reader;");
    const Job refused[] = {
        {"PV_LIST", {{"PV_BATCH", "1, pv_sales"}}, "DROP TABLE IF EXISTS tmp_$PPV_BATCH$"},
        {"PV_DO_COLUMN", {{"PV_COLUMN", "batch"}}, "DO $$ BEGIN DELETE FROM pv_do WHERE batch = $PPV_COLUMN$; END $$"},
    };
    const Job quoted {"PV_DO_QUOTE",
                      {{"PV_REGION", "x' OR 'a'='a"}},
                      "DO 'BEGIN DELETE FROM pv_quote WHERE region = ''$PPV_REGION$''; END'"};
    const Job run[] = {
        {"PV_RENAME", {{"PV_YEAR", "2024"}}, "ALTER TABLE pv_s RENAME TO pv_s_$PPV_YEAR$"},
        {"PV_FROM",
         {{"PV_DIM", "pv_dim"}},
         "INSERT INTO pv_from_log SELECT f.id FROM pv_fact f, $PPV_DIM$ d WHERE f.id = d.id"},
        {"PV_GRANT", {{"PV_ROLE", "pv_reader"}}, "GRANT SELECT ON pv_granted TO $PPV_ROLE$"},
    };
    for (const Job& job : refused)
        Add(job);
    Add(quoted);
    for (const Job& job : run)
        Add(job);
    RunToTheEnd({&refused[0], &refused[1], &quoted, &run[0], &run[1], &run[2]});

    // Refused before anything ran: the task fails naming the parameter.
    for (const Job& job : refused) {
        SCOPED_TRACE(job.name);
        EXPECT_EQ(JobStatus(job.name), "F");
        const std::string message = TaskMessage(job.name);
        EXPECT_EQ(message.find("Attempt to execute Pre-SQL for load table has failed!\n"), 0u) << message;
        EXPECT_NE(message.find("The value of parameter \"" + job.parameters[0].first + "\" "), std::string::npos)
            << message;
    }
    EXPECT_EQ(Rows("pv_sales"), "5");
    EXPECT_EQ(Rows("pv_do"), "5");
    // The quote stays in the text that the DO block compares with: refused,
    // or run and matching no row.
    EXPECT_EQ(Rows("pv_quote"), "5") << TaskMessage(quoted.name);

    for (const Job& job : run)
        EXPECT_EQ(JobStatus(job.name), "C") << job.name << ": " << TaskMessage(job.name);
    EXPECT_EQ(Target("SELECT to_regclass('pv_s_2024') IS NOT NULL"), "t");
    EXPECT_EQ(Target("SELECT string_agg(id::text, ',' ORDER BY id) FROM pv_from_log"), "2,3");
    EXPECT_EQ(Target("SELECT has_table_privilege('pv_reader', 'pv_granted', 'SELECT')"), "t");
}

TEST_F(ParameterValuesSandboxTest, TextsRunAgainTakeDataOnlyAndOrdinaryWordsAndListsRun)
{
    const std::string touched = "/tmp/qx-pv-touched-" + std::to_string(getpid());
    std::filesystem::remove(touched);
    Target("CREATE TABLE pv_inserted (id integer);"
           "CREATE TABLE pv_regions AS SELECT unnest(ARRAY['NSW', 'VIC', 'QLD']) AS region;"
           "CREATE TABLE pv_quoted_name AS SELECT generate_series(1, 5) AS id;"
           "CREATE TABLE pv_format AS SELECT 'North'::text AS region FROM generate_series(1, 5);"
           "CREATE TABLE pv_variable AS SELECT 'North'::text AS region FROM generate_series(1, 5);"
           "CREATE TABLE pv_comment AS SELECT 'North'::text AS region FROM generate_series(1, 5);"
           "CREATE TABLE pv_in AS SELECT unnest(ARRAY['NSW', 'VIC', 'QLD']) AS region;"
           "CREATE TABLE pv_copied (line text);"
           "CREATE TABLE pv_stage AS SELECT generate_series(1, 5) AS id;"
           "CREATE TABLE pv_log (note text);");
    const std::string hostileQuote = "x' OR 'a'='a";
    const std::string hostileCommand = "x; touch " + touched + "; echo ";
    const Job run[] = {
        {"PV_SCHEMA_TABLE",
         {{"PV_SCHEMA", "public"}, {"PV_TABLE", "pv_inserted"}},
         "INSERT INTO $PPV_SCHEMA$.$PPV_TABLE$ (id) VALUES (1)"},
        {"PV_IN_TEXTS", {{"PV_REGIONS", "'NSW','VIC'"}}, "DELETE FROM pv_regions WHERE region IN ($PPV_REGIONS$)"},
        {"PV_QUOTE_IDENT",
         {{"PV_QUOTED_NAME", "pv_quoted_name"}},
         "DO $$ BEGIN EXECUTE 'TRUNCATE TABLE ' || quote_ident('$PPV_QUOTED_NAME$'); END $$"},
        {"PV_FORMAT",
         {{"PV_FORMAT_REGION", hostileQuote}},
         "DO $$ BEGIN EXECUTE format('DELETE FROM pv_format WHERE region = ''$PPV_FORMAT_REGION$'''); END $$"},
        {"PV_VARIABLE",
         {{"PV_VARIABLE_REGION", hostileQuote}},
         "DO $$ DECLARE s text := 'DELETE FROM pv_variable WHERE region = ''$PPV_VARIABLE_REGION$'''; "
         "BEGIN EXECUTE s; END $$"},
        {"PV_COMMENT",
         {{"PV_COMMENT_REGION", hostileQuote}},
         "DO $$ BEGIN EXECUTE -- the stale rows\n'DELETE FROM pv_comment WHERE region = "
         "''$PPV_COMMENT_REGION$'''; END $$"},
        {"PV_TRUNCATE_LOG",
         {{"PV_NOTE", "O'Brien"}},
         "DO $$ BEGIN EXECUTE 'TRUNCATE TABLE pv_stage'; INSERT INTO pv_log (note) VALUES ('$PPV_NOTE$'); END $$"},
    };
    const Job refused[] = {
        {"PV_COPY", {{"PV_COMMAND", "x; touch " + touched}}, "COPY pv_copied FROM PROGRAM 'echo $PPV_COMMAND$'"},
        {"PV_COPY_FORMAT",
         {{"PV_FORMAT_FILE", hostileCommand}},
         "DO $$ BEGIN EXECUTE format('COPY (SELECT 1) TO PROGRAM %L', 'cat > /tmp/qx-pv-$PPV_FORMAT_FILE$.txt'); END "
         "$$"},
        {"PV_COPY_QUOTED",
         {{"PV_QUOTED_FILE", hostileCommand}},
         "DO $$ BEGIN EXECUTE 'COPY (SELECT 1) TO PROGRAM ' || quote_literal('cat > "
         "/tmp/qx-pv-$PPV_QUOTED_FILE$.txt'); "
         "END $$"},
        {"PV_IN_CLOSED", {{"PV_CLOSING", "'NSW') OR ('a'='a"}}, "DELETE FROM pv_in WHERE region IN ($PPV_CLOSING$)"},
    };
    std::vector<const Job*> jobs;
    for (const Job& job : run)
        jobs.push_back(&job);
    for (const Job& job : refused)
        jobs.push_back(&job);
    for (const Job* job : jobs)
        Add(*job);
    RunToTheEnd(jobs);

    for (const Job& job : run)
        EXPECT_EQ(JobStatus(job.name), "C") << job.name << ": " << TaskMessage(job.name);
    EXPECT_EQ(Rows("pv_inserted"), "1");
    EXPECT_EQ(Target("SELECT string_agg(region, ',') FROM pv_regions"), "QLD");
    EXPECT_EQ(Rows("pv_quoted_name"), "0");
    // The quote stays in the text each DO block runs: it matches no row.
    for (const char* table : {"pv_format", "pv_variable", "pv_comment"})
        EXPECT_EQ(Rows(table), "5") << table;
    // A literal of a block that runs a text is data: stored as it is.
    EXPECT_EQ(Rows("pv_stage"), "0");
    EXPECT_EQ(Target("SELECT note FROM pv_log"), "O'Brien");

    // Refused before anything ran: the task fails naming the parameter.
    for (const Job& job : refused) {
        SCOPED_TRACE(job.name);
        const std::string message = TaskMessage(job.name);
        EXPECT_EQ(JobStatus(job.name), "F") << message;
        EXPECT_NE(message.find("The value of parameter \"" + job.parameters[0].first + "\" "), std::string::npos)
            << message;
    }
    EXPECT_EQ(Rows("pv_in"), "3");
    EXPECT_EQ(Rows("pv_copied"), "0");
    EXPECT_FALSE(std::filesystem::exists(touched)) << "the shell ran the command in the value";
    std::filesystem::remove(touched);
}

}  // namespace
