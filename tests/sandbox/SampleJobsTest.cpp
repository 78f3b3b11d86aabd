// The sample jobs of the sandbox, run twice by the scheduler program the way
// the README's run command runs them (the fixture run-sample-jobs.sh): the
// repository's rows of the second run, the work files the tasks left, and
// what both runs printed.

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "tests/fixtures/ShellOutput.h"

namespace {

// Both values are string literals supplied by the build. SandboxDir is used without a trailing
// slash, so each path below appends a part that starts with one.
const std::string SandboxDir = QX_SAMPLES_DIR;
const std::string SandboxScripts = QX_SANDBOX_SCRIPTS;
// The tests only search for this text and expect not to find it. If it differed from the password
// the runs use, those checks would pass without proving anything.
const std::string Password = "e2e-Repository-Secret";

// Returns the whole file as one string. A file that cannot be opened gives an empty string and no
// error, so a search for expected text fails on it, while a check that some text is absent
// succeeds.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The answer of a query on the sandbox, rows joined by line ends.
std::string Sql(const std::string& query)
{
    // The query travels in an environment variable that the shell started below inherits. The
    // shell does not parse the expanded value again inside double quotes, so quotes, backslashes
    // and dollar signs in the SQL arrive unchanged. The 1 replaces the previous query.
    setenv("QX_SAMPLES_SQL", query.c_str(), 1);
    // With -At psql prints bare values without headers or padding, so results compare directly
    // with literals. Standard error is merged in, so an SQL error becomes the returned text and
    // shows up in the failed expectation.
    const std::string command = SandboxScripts + "/psql " + SandboxDir + " -At -c \"$QX_SAMPLES_SQL\" 2>&1";
    return qxtest::TrimmedShellOutput(command);
}

// The same on another database of the sandbox's cluster.
std::string DatabaseSql(const std::string& database, const std::string& query)
{
    // The variable is shared by the whole process, so queries must run one after the other. psql
    // carries out its -c options in order within one session, which is why the \connect takes
    // effect before the query is sent.
    setenv("QX_SAMPLES_SQL", query.c_str(), 1);
    const std::string command =
        SandboxScripts + "/psql " + SandboxDir + " -At -c '\\connect " + database + "' -c \"$QX_SAMPLES_SQL\" 2>&1";
    return qxtest::TrimmedShellOutput(command);
}

// For the tables the jobs build or load in the target database. The job, task, audit and error
// rows are read through Sql or TeradataSql instead.
std::string TargetSql(const std::string& query)
{
    return DatabaseSql("qx_sandbox_target", query);
}

// The repository taken for Teradata, whose jobs the Teradata job manager runs.
std::string TeradataSql(const std::string& query)
{
    // The double quotes are part of the psql argument. They survive the shell because DatabaseSql
    // puts the whole \connect command in single quotes.
    return DatabaseSql("\"QxSandbox_Teradata\"", query);
}

// Returns the number as text, ready to be appended to a WHERE clause. For a job without any run
// max() is NULL and psql prints nothing, so a query built from it ends after the equals sign and
// its syntax error fails the expectation.
std::string LatestSequence(const std::string& job)
{
    return Sql("SELECT max(wjr_sequence) FROM qx_wrk_job_run WHERE wjr_name = '" + job + "'");
}

// "order|status|return status|message" of each task of the job's latest run.
std::string Tasks(const std::string& job)
{
    // The coalesce calls matter because joining a NULL with || makes the whole row NULL, and
    // string_agg skips NULLs. Without them a task that has not run would vanish from the list
    // instead of appearing as "3|W||".
    return Sql("SELECT string_agg(wtr_order || '|' || wtr_run_status || '|' || coalesce(wtr_return_status::text, '') ||"
               " '|' || coalesce(wtr_return_msg, ''), E'\\n' ORDER BY wtr_task_key) FROM qx_wrk_task_run"
               " WHERE wtr_sequence = " +
               LatestSequence(job));
}

TEST(SampleJobsTest, SerialJobCompletesItsTasksInOrderWithTheirMessagesAndAuditRows)
{
    // Fetched once, so that all the checks below speak of the same run.
    const std::string sequence = LatestSequence("SANDBOX_SERIAL");
    EXPECT_EQ(Sql("SELECT wjr_status FROM qx_wrk_job_run WHERE wjr_sequence = " + sequence), "C");
    EXPECT_EQ(Tasks("SANDBOX_SERIAL"), "1|C|1|serial task 1 done\n2|C|1|serial task 2 done\n3|C|1|serial task 3 done");
    // The self-join pairs each task with the one of the next order, here 1 with 2 and 2 with 3.
    // Each must have ended no later than its successor started; equal times pass. Without any pair
    // bool_and gives NULL, which prints as nothing and fails against "t".
    EXPECT_EQ(Sql("SELECT bool_and(a.wtr_completed <= b.wtr_started) FROM qx_wrk_task_run a"
                  " JOIN qx_wrk_task_run b ON b.wtr_sequence = a.wtr_sequence AND b.wtr_order = a.wtr_order + 1"
                  " WHERE a.wtr_sequence = " +
                  sequence),
              "t");
    // The third output line of the first script is an audit row; it ran in
    // the work folder.
    EXPECT_EQ(Sql("SELECT string_agg(wa_task || '|' || wa_status || '|' || wa_message, E'\\n' ORDER BY wa_row_number)"
                  " FROM qx_wrk_audit_log WHERE wa_sequence = " +
                  sequence),
              "sandbox_serial_1|I|working in " + SandboxDir + "/work");
    EXPECT_EQ(Sql("SELECT count(*) FROM qx_wrk_error_log WHERE wd_sequence = " + sequence), "0");
    // The sequence ties the line to the latest run, since a completed line of the earlier run
    // carries another number.
    EXPECT_NE(ReadFile(SandboxDir + "/actions.log").find("SANDBOX_SERIAL " + sequence + " completed\n"),
              std::string::npos);
}

// A task that fails ends the job: the job and task 2 both get status F, and task 3 stays at W,
// with neither a return status nor a message.
TEST(SampleJobsTest, FailingJobStopsAtTheFailedTaskWithItsErrorRowAndRunsTheFailureAction)
{
    const std::string sequence = LatestSequence("SANDBOX_FAILING");
    EXPECT_EQ(Sql("SELECT wjr_status FROM qx_wrk_job_run WHERE wjr_sequence = " + sequence), "F");
    // Task 2 carries -2 where a completed task carries 1. The last line ends in two bars because
    // both nullable fields of the waiting task are empty.
    EXPECT_EQ(Tasks("SANDBOX_FAILING"),
              "1|C|1|failing job: task 1 done\n"
              "2|F|-2|failing job: task 2 failed on purpose\n"
              "3|W||");
    // The status W alone does not say whether the task was ever begun, so the start time is
    // checked as well.
    EXPECT_EQ(Sql("SELECT count(*) FROM qx_wrk_task_run WHERE wtr_order = 3 AND wtr_started IS NOT NULL"
                  " AND wtr_sequence = " +
                  sequence),
              "0");
    // Standard error of the second script, as an error row of that task.
    EXPECT_EQ(Sql("SELECT string_agg(wd_task || '|' || wd_status || '|' || wd_message, E'\\n')"
                  " FROM qx_wrk_error_log WHERE wd_sequence = " +
                  sequence),
              "sandbox_failing_2|I|failing job: task 2 reports an error");
    const std::string actions = ReadFile(SandboxDir + "/actions.log");
    EXPECT_NE(actions.find("SANDBOX_FAILING " + sequence + " failed\n"), std::string::npos) << actions;
    // Searched without the line end, so any completed entry for this sequence is caught, whatever
    // follows the word.
    EXPECT_EQ(actions.find("SANDBOX_FAILING " + sequence + " completed"), std::string::npos) << actions;
}

TEST(SampleJobsTest, ParallelJobRunsItsThreeTasksAtTheSameTimeOnThreeThreads)
{
    const std::string sequence = LatestSequence("SANDBOX_PARALLEL");
    EXPECT_EQ(Sql("SELECT wjr_status FROM qx_wrk_job_run WHERE wjr_sequence = " + sequence), "C");
    // Three distinct thread numbers over three rows mean that no thread took two tasks. The
    // boolean reads "true" here because || turns it into text; a bare boolean column is printed by
    // psql as "t", as in the next check.
    EXPECT_EQ(Sql("SELECT count(*) || '|' || count(DISTINCT wtr_thread) || '|' || bool_and(wtr_run_status = 'C')"
                  " FROM qx_wrk_task_run WHERE wtr_sequence = " +
                  sequence),
              "3|3|true");
    // One moment lies inside all three runs: the latest start comes before
    // the earliest end.
    EXPECT_EQ(Sql("SELECT max(wtr_started) < min(wtr_completed) FROM qx_wrk_task_run WHERE wtr_sequence = " + sequence),
              "t")
        << Sql("SELECT string_agg(wtr_thread || ' ' || wtr_started || ' ' || wtr_completed, E'\\n')"
               " FROM qx_wrk_task_run WHERE wtr_sequence = " +
               sequence);
}

// The first task writes the data file and its trigger file, and the second loads from them. The
// checks follow the files from the task messages through the audit rows, the stored parameters and
// the table to the archive folder.
TEST(SampleJobsTest, FilesJobWaitsForItsTriggerFileStoresItsValuesLoadsTheXmlRowsAndArchivesBothFiles)
{
    const std::string sequence = LatestSequence("SANDBOX_FILES");
    const std::string files = SandboxDir + "/work/files/";
    EXPECT_EQ(Tasks("SANDBOX_FILES"),
              "1|C|1|sales file and its trigger file written\n"
              "2|C|1|Xml load complete, 3 rows have been loaded into public.sandbox_files_sales "
              "from " +
                  files + "sandbox_files_sales.xml");
    // The order of the audit rows is part of the check: the parameters are created first, then the
    // trigger file is renamed, then the data file. The archived names carry the sequence, which
    // keeps the files of the two runs apart.
    EXPECT_EQ(Sql("SELECT string_agg(wa_status || ' ' || wa_message, E'\\n' ORDER BY wa_row_number)"
                  " FROM qx_wrk_audit_log WHERE wa_task = 'sandbox_files_sales' AND wa_sequence = " +
                  sequence),
              "I 2 parameters created from trigger file\n"
              "I File " +
                  files + "sandbox_files_sales.trg renamed to " + files + "archive/sandbox_files_sales_" + sequence +
                  ".trg\n"
                  "I File " +
                  files + "sandbox_files_sales.xml renamed to " + files + "archive/sandbox_files_sales_" + sequence +
                  ".xml");
    // The trigger file's values of the latest run, with the data file they
    // came with.
    EXPECT_EQ(Sql("SELECT string_agg(dss_parameter_name || '=' || dss_parameter_value || ' ' || "
                  "split_part(dss_parameter_comments, ' loaded at ', 1), E'\\n' ORDER BY dss_parameter_name)"
                  " FROM dss_parameter WHERE dss_parameter_name LIKE 'SANDBOX!_FILES!_%' ESCAPE '!'"),
              "SANDBOX_FILES_0=North " + files + "sandbox_files_sales.xml\nSANDBOX_FILES_1=batch " + sequence + " " +
                  files + "sandbox_files_sales.xml");
    // Three rows each run, quotes and missing elements as they were.
    EXPECT_EQ(Sql("SELECT string_agg(id || '|' || region || '|' || amount || '|' || coalesce(note, 'NULL'), E'\\n'"
                  " ORDER BY id) FROM (SELECT DISTINCT id, region, amount, note FROM sandbox_files_sales) AS rows"),
              "1|North|120.50|first\n2|South|80.00|O'Brien's order\n3|East|42.00|NULL");
    // The table keeps the rows of both runs, 2 times 3. That is why the query above needs DISTINCT
    // to see the three different rows.
    EXPECT_EQ(Sql("SELECT count(*) FROM sandbox_files_sales"), "6");
    // Both files must be gone from the folder they were written to and present in the archive
    // under this run's sequence.
    for (const char* kind : {".xml", ".trg"}) {
        EXPECT_FALSE(std::filesystem::exists(files + "sandbox_files_sales" + kind));
        EXPECT_TRUE(std::filesystem::exists(files + "archive/sandbox_files_sales_" + sequence + kind));
    }
}

// Follows the rows from the source to the target database: the task messages state the count and
// sum, and the queries on the target confirm them. The 3103312.50 in the third message is the same
// total as the 310331250 cents summed below.
TEST(SampleJobsTest, LoadJobMakesItsTableLoadsItsSqliteSourceThroughOdbcAndCountsTheRows)
{
    const std::string sequence = LatestSequence("SANDBOX_LOAD");
    // Unlike in Tasks, the status and message are joined without coalesce, so a task lacking
    // either would drop out of the list and the comparison would fail.
    EXPECT_EQ(Sql("SELECT string_agg(wtr_order || '|' || wtr_run_status || '|' || wtr_return_status || '|' || "
                  "wtr_return_msg, E'\\n' ORDER BY wtr_order) FROM qx_wrk_task_run WHERE wtr_sequence = " +
                  sequence),
              "1|C|1|table sandbox_load_sales made in the target database\n"
              "2|C|1|5000 rows loaded via ODBC into sandbox_load_sales\n"
              "3|C|1|sandbox_load_sales holds 5000 rows, 3103312.50 in amounts");
    // Other audit rows of the task are filtered out by the LIKE. Equal byte counts in and out mean
    // that the load wrote as much as it read.
    EXPECT_EQ(Sql("SELECT string_agg(wa_message, E'\\n' ORDER BY wa_row_number) FROM qx_wrk_audit_log "
                  "WHERE wa_task = 'sandbox_load_sales' AND wa_message LIKE 'Load Statistics%' AND wa_sequence = " +
                  sequence),
              "Load Statistics. 240122 bytes in, 240122 bytes out");
    // The rows as the source holds them: quotes, text beyond ASCII, NULL
    // notes, and the derived column computed by the source.
    EXPECT_EQ(TargetSql("SELECT count(*) || '|' || count(note) || '|' || sum(amount_cents) FROM sandbox_load_sales"),
              "5000|4500|310331250");
    // One row for each kind of value: 1 is plain, 10 has a NULL note, 11 has text beyond ASCII and
    // 14 has an apostrophe. concat_ws leaves out NULL arguments, so without the coalesce row 10
    // would simply be one field shorter.
    EXPECT_EQ(TargetSql("SELECT string_agg(concat_ws('|', id, region, amount, sold_at, coalesce(note, 'NULL')), "
                        "E'\\n' ORDER BY id) FROM sandbox_load_sales WHERE id IN (1, 10, 11, 14)"),
              "1|South|1.25|2024-01-01 00:01:00|order 1\n"
              "10|East|12.50|2024-01-01 00:10:00|NULL\n"
              "11|West|13.75|2024-01-01 00:11:00|Gr\u00fc\u00dfe aus K\u00f6ln, 12 \u20ac\n"
              "14|East|17.50|2024-01-01 00:14:00|O'Brien's order");
}

TEST(SampleJobsTest, TargetJobCreatesFillsIndexesAndDropsItsTableOnTheTargetAndRunsItsBlock)
{
    const std::string sequence = LatestSequence("SANDBOX_TARGET");
    EXPECT_EQ(Sql("SELECT wjr_status FROM qx_wrk_job_run WHERE wjr_sequence = " + sequence), "C");
    // Spaces and line breaks inside the messages are compared too. Task 4's message itself ends in
    // "\r\n"; the further "\n" is the separator that string_agg puts before task 5.
    EXPECT_EQ(Tasks("SANDBOX_TARGET"),
              "1|C|1|Create Successful.\n"
              "2|C|1|3 rows added to sandbox_target_sales\n"
              "3|C|1|Index Build Succeeded. \r\n2 Indexes Dropped, 2 Created\n"
              "4|C|1|Statistics Completed. \r\n\n"
              "5|C|1|QxlSQL.exe stand-in ran\n"
              "6|C|1|qx_sandbox_target.public.sandbox_target_sales Truncated.\n"
              "7|C|1|Drop Successful");
    // Each task answered as a target-aware task.
    EXPECT_EQ(Sql("SELECT string_agg(DISTINCT ex_flag, ',') FROM qx_sandbox_exchange WHERE ex_sequence = " + sequence +
                  " AND ex_task_key IS NOT NULL AND ex_task_key > 0"),
              "EXTRETURN");
    // The process action's procedure and index rebuild.
    EXPECT_EQ(Sql("SELECT string_agg(wa_status || ' ' || wa_message, E'\\n' ORDER BY wa_row_number)"
                  " FROM qx_wrk_audit_log WHERE wa_task = 'sandbox_target_sales process' AND wa_sequence = " +
                  sequence),
              "I No Indexes to PreDrop.\n"
              "I 1  3 rows added to sandbox_target_sales\n"
              "S 3 rows added to sandbox_target_sales\n"
              "I Index Rebuild Completed. \r\n1 Indexes Dropped, 1 Created, 0 Failed");
    EXPECT_EQ(Sql("SELECT count(*) FROM qx_wrk_error_log WHERE wd_status <> 'I' AND wd_sequence = " + sequence), "0");
    // The table is gone again; its fill procedure ran in each run.
    EXPECT_EQ(TargetSql("SELECT to_regclass('public.sandbox_target_sales') IS NULL"), "t");
}

// The result codes the task exchange answered for the run's tasks, in the
// order it handed them out.
std::string AnsweredCodes(const std::string& sequence)
{
    // string_agg takes text, hence the cast of the code. The condition on ex_next_task_key leaves
    // out exchanges that named no next task, so the list has one code for each task handed out.
    return Sql("SELECT string_agg(ex_result_code::text, ',' ORDER BY ex_row) FROM qx_sandbox_exchange"
               " WHERE ex_next_task_key > 0 AND ex_sequence = " +
               sequence);
}

TEST(SampleJobsTest, JobsOfTheOtherTaskKindsCompleteEachTaskThroughItsExecutor)
{
    // Declared before the table of cases because the expected message of the export contains this
    // path.
    const std::string exportFile = SandboxDir + "/work/exports/sandbox_link_sales.csv";
    // The expected texts are std::string because one of them is put together with a path at run
    // time; the job names are plain literals.
    struct Case {
        const char* job;
        std::string codes;
        std::string tasks;
    };
    // A load table's or export's process action is answered with 18 and
    // becomes its load or export inside the scheduler; the stand-ins and the
    // fake VRN service answer success.
    const Case cases[] = {
        {"SANDBOX_LINK", "18,18",
         "1|C|1|1000 rows loaded into qx_sandbox_target.public.sandbox_link_sales\n"
         "2|C|1|1000 rows of sandbox_link_sales exported to " +
             exportFile},
        {"SANDBOX_CUBE", "4,5,6,7",
         "1|C|1|QxlCube9.exe stand-in ran\n2|C|1|QxlCube9.exe stand-in ran\n3|C|1|QxlCube13.exe stand-in ran\n"
         "4|C|1|QxlCube13.exe stand-in ran"},
        {"SANDBOX_LOADER", "18,18,13",
         "1|C|1|QxlOdl.exe stand-in ran\n2|C|1|QxlSLD14_64.exe stand-in ran\n3|C|1|QxlOdl.exe stand-in ran"},
        {"SANDBOX_VRN", "90,18",
         "1|C|1|VRN operation completed successfully.\n2|C|1|VRN operation completed successfully."},
    };
    // Each job goes through the same four checks: its final status, the codes its tasks were
    // answered with, their messages, and an empty error log.
    for (const Case& c : cases) {
        // Names the job in any failure message, since all cases share the same expectation lines.
        SCOPED_TRACE(c.job);
        const std::string sequence = LatestSequence(c.job);
        EXPECT_EQ(Sql("SELECT wjr_status FROM qx_wrk_job_run WHERE wjr_sequence = " + sequence), "C");
        EXPECT_EQ(AnsweredCodes(sequence), c.codes);
        EXPECT_EQ(Tasks(c.job), c.tasks);
        EXPECT_EQ(Sql("SELECT count(*) FROM qx_wrk_error_log WHERE wd_sequence = " + sequence), "0");
    }
}

// A second load on top of the first would leave 2000 rows. The target is expected to hold 1000
// rows with 1000 distinct ids, so the truncation has to come before the load in each run.
TEST(SampleJobsTest, LinkJobTruncatesBeforeEachLoadSoBothRunsLeaveTheLinkedRowsOnceAndExportsThem)
{
    const std::string sequence = LatestSequence("SANDBOX_LINK");
    // The rows show the steps of the process action in order: index drop, truncation, load, index
    // rebuild. The truncation message ends in two line ends of its own, and the next row follows
    // after the separator, so trailing white space counts here.
    EXPECT_EQ(Sql("SELECT string_agg(wa_status || ' ' || wa_message, E'\\n' ORDER BY wa_row_number)"
                  " FROM qx_wrk_audit_log WHERE wa_task = 'sandbox_link_sales process' AND wa_sequence = " +
                  sequence),
              "I No Indexes to PreDrop.\n"
              "I Truncated table qx_sandbox_target.public.sandbox_link_sales. \n\n"
              "S 1000 rows loaded into qx_sandbox_target.public.sandbox_link_sales\n"
              "I No Indexes to Rebuild.");
    // The derived column computed by the target from the linked table.
    EXPECT_EQ(TargetSql("SELECT count(*) || '|' || sum(amount_cents) || '|' || count(DISTINCT id)"
                        " FROM sandbox_link_sales"),
              "1000|62562500|1000");
    const std::string exported = ReadFile(SandboxDir + "/work/exports/sandbox_link_sales.csv");
    // The inner find gives the end of the header, and the outer one starts just behind it to find
    // the end of the first data row. Here the header's line end is at index 29 and the next at 46,
    // so substr(0, 46) holds both lines without the last line end.
    EXPECT_EQ(exported.substr(0, exported.find('\n', exported.find('\n') + 1)),
              "id,region,amount,amount_cents\n1,South,1.25,125");
    // One header and 1000 rows, each closed by a line end, including the last.
    EXPECT_EQ(std::count(exported.begin(), exported.end(), '\n'), 1001);
}

TEST(SampleJobsTest, LoaderJobsNativeLoadActionMovesTheLoadsFilesIntoTheArchive)
{
    const std::string sequence = LatestSequence("SANDBOX_LOADER");
    // Rebuilds the base name of the first task's files from the job key, task key and sequence in
    // its own row, so the test does not depend on which keys the repository gave out.
    const std::string stem = Sql("SELECT format('qxl_%s_%s_%s', wtr_job_key, wtr_task_key, wtr_sequence)"
                                 " FROM qx_wrk_task_run WHERE wtr_order = 1 AND wtr_sequence = " +
                                 sequence);
    const std::string loader = SandboxDir + "/work/loader/";
    // The query is not limited to one row: a second file action in this run would add another line
    // to the answer and fail the comparison.
    EXPECT_EQ(Sql("SELECT wa_message FROM qx_wrk_audit_log WHERE wa_message LIKE 'File Action%' AND wa_sequence = " +
                  sequence),
              "File Action: move \"" + loader + stem + ".*\" " + loader + "archive/ completed");
    EXPECT_FALSE(std::filesystem::exists(loader + stem + ".log"));
    // Reading the log at its new place shows that the content moved along with the name. The
    // leading 1 is the status line, followed by the message that Tasks reports for this job.
    EXPECT_EQ(ReadFile(loader + "archive/" + stem + ".log"), "1\nQxlOdl.exe stand-in ran\n");
}

TEST(SampleJobsTest, VrnJobSignsEachJobRequestAndPollsTheFakeServiceUntilTheJobCompletes)
{
    // The second run's requests, after the line with the service's port:
    // each task invokes its job and polls it once.
    const std::string log = ReadFile(SandboxDir + "/vrn-service.log");
    // Skips the first line. All the rest is compared, so an additional poll, a missing request or
    // a nonzero unauthorized count fails. If the log is missing, npos + 1 wraps to 0 and the empty
    // text fails the comparison without an exception.
    EXPECT_EQ(log.substr(log.find('\n') + 1),
              "POST /vrn/rest/v1/task\nGET /vrn/rest/v1/task/1\nPOST /vrn/rest/v1/task\nGET /vrn/rest/v1/task/1\n"
              "unauthorized 0\n");
}

TEST(SampleJobsTest, TeradataRepositorysJobRunsInTheJobManagerStartedDetachedForEachOfItsThreads)
{
    const std::string sequence =
        TeradataSql("SELECT max(wjr_sequence) FROM qx_wrk_job_run WHERE wjr_name = 'SANDBOX_TERADATA'");
    EXPECT_EQ(TeradataSql("SELECT wjr_status FROM qx_wrk_job_run WHERE wjr_sequence = " + sequence), "C");
    // Both threads' job managers asked the task exchange; each task ended
    // with the stand-in's message and audit row, and nothing else ran it.
    EXPECT_EQ(TeradataSql("SELECT string_agg(DISTINCT ex_thread::text, ',') FROM qx_sandbox_exchange"
                          " WHERE ex_sequence = " +
                          sequence),
              "0,1");
    // The database builds the expected message from the name and thread in each task's own row and
    // compares it there. The test therefore needs neither value, and two matching tasks give the
    // same text in whichever order they come.
    EXPECT_EQ(TeradataSql("SELECT string_agg(wtr_run_status || '|' || wtr_return_status || '|' ||"
                          " (wtr_return_msg = format('QxlSchedTera.exe stand-in took task %s (result code 2) on job"
                          " thread %s and carried out nothing', wtr_name, wtr_thread))::text, ',')"
                          " FROM qx_wrk_task_run WHERE wtr_sequence = " +
                          sequence),
              "C|1|true,C|1|true");
    // The join by sequence and task key ties each audit row to its task. Exactly two matching
    // pairs are expected, so a missing or additional audit row changes the number of "true"
    // entries.
    EXPECT_EQ(TeradataSql("SELECT string_agg((a.wa_message = format('QxlSchedTera.exe stand-in ran in place of the"
                          " Teradata job manager, started for job thread %s of sequence %s (flag NEW)',"
                          " t.wtr_thread, t.wtr_sequence))::text, ',')"
                          " FROM qx_wrk_audit_log a JOIN qx_wrk_task_run t"
                          " ON t.wtr_sequence = a.wa_sequence AND t.wtr_task_key = a.wa_task_key"
                          " WHERE a.wa_sequence = " +
                          sequence),
              "true,true");
    EXPECT_EQ(TeradataSql("SELECT count(*) FROM qx_wrk_error_log WHERE wd_sequence = " + sequence), "0");
    EXPECT_NE(ReadFile(SandboxDir + "/actions.log").find("SANDBOX_TERADATA " + sequence + " completed\n"),
              std::string::npos);

    // The scheduler took the repository for Teradata and started the
    // manager for each thread (on any free slot) with the repository's
    // values as markers only, and no job thread of its own.
    const std::string log = ReadFile(SandboxDir + "/scheduler-teradata.log");
    // A braced list in a range-for needs one element type. The first two entries are std::string
    // through concatenation, so the plain literals have to be wrapped to match.
    for (const std::string& line :
         {", Sequence " + sequence + ", Job thread 0, SANDBOX_TERADATA",
          ", Sequence " + sequence + ", Job thread 1, SANDBOX_TERADATA",
          std::string("call public.Qx_Job_Wait('WIN','SANDBOX',?,?,?,?,?,?)"), std::string("Starting Teradata Thread "),
          std::string("CreateProcess returned TRUE, GetLastError() = 0"),
          std::string("-OP \"QXENV~ZIV_META_PWD~\" -MD \"QXENV~ZIV_META_DB~\"")})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    // This is the line that would show the scheduler starting a job thread itself for the same
    // sequence.
    EXPECT_EQ(log.find("Starting Thread 0, Sequence " + sequence), std::string::npos);
    EXPECT_EQ(log.find(Password), std::string::npos);
}

TEST(SampleJobsTest, EveryTaskThatRanLeftItsScriptOwnerOnlyAndWithoutPasswordWithItsOutputAndErrors)
{
    // Host scripts only: the file task of the files job writes no script.
    const std::string tasks = Sql("SELECT string_agg(format('%s/work/qxl%sj%st%sh%sa|%s', '" + SandboxDir +
                                  "', wtr_sequence, wtr_job_key, wtr_task_key, wtr_thread, wtr_name), E'\\n')"
                                  " FROM qx_wrk_task_run WHERE wtr_started IS NOT NULL AND wtr_obj_type = 3"
                                  " AND wtr_sequence IN"
                                  " (SELECT max(wjr_sequence) FROM qx_wrk_job_run GROUP BY wjr_name)");
    // Each line holds a path without its extension, a bar and the task name. Sequence 12, job 3,
    // task 4 and thread 0, for example, give a base name of qxl12j3t4h0a, to which .bat, .aud and
    // .err are added.
    std::istringstream lines(tasks);
    int checked = 0;
    // The count goes up after each finished round. An empty query answer would skip the loop
    // without a failure, and only the count at the end reveals that.
    for (std::string line; std::getline(lines, line); ++checked) {
        const std::string stem = line.substr(0, line.find('|'));
        const std::string task = line.substr(line.find('|') + 1);
        SCOPED_TRACE(task + " " + stem);
        // The keyword struct is needed because stat is also the name of the function called next.
        struct stat status { };
        // An ASSERT, because the mode check below would otherwise read a status that was not
        // filled in.
        ASSERT_EQ(stat((stem + ".bat").c_str(), &status), 0);
        // The mask drops the file type but keeps the setuid, setgid and sticky bits, so the mode
        // must be exactly read, write and execute for the owner.
        EXPECT_EQ(status.st_mode & 07777, 0700u);
        const std::string script = ReadFile(stem + ".bat");
        EXPECT_EQ(script.find(Password), std::string::npos);
        // The repository password did reach the script's variables.
        EXPECT_EQ(script.find("QXL_META_PWD=''"), std::string::npos);
        EXPECT_TRUE(std::filesystem::exists(stem + ".aud"));
        EXPECT_TRUE(std::filesystem::exists(stem + ".err"));
        if (task == "sandbox_serial_1") {
            // The three lines are the sources of what the serial test reads from the repository:
            // the return status, the return message and the text of the audit row.
            EXPECT_EQ(ReadFile(stem + ".aud"), "1\nserial task 1 done\nworking in " + SandboxDir + "/work\n");
        }
        if (task == "sandbox_failing_2") {
            EXPECT_EQ(ReadFile(stem + ".err"), "failing job: task 2 reports an error\n");
        }
    }
    // Three serial, two failing (the third never ran), three parallel, the
    // files job's first and the load job's two scripts.
    EXPECT_EQ(checked, 11);
}

TEST(SampleJobsTest, BothRunsPrintEachTaskAsItEndsAndTheOutcomeOfEachJobAndShowNoPassword)
{
    // The second run's sequences are the latest.
    const std::string failedTask = "task ended: SANDBOX_FAILING (sequence " + LatestSequence("SANDBOX_FAILING") +
        "), task sandbox_failing_2, host script (2), thread 0: failed, status -2, \"failing job: task 2 failed on "
        "purpose\"";
    // Both outputs must contain the same texts, although only the second run was verbose.
    for (const char* run : {"run-1.out", "run-2.out"}) {
        SCOPED_TRACE(run);
        const std::string output = ReadFile(SandboxDir + "/" + run);
        // Each text may stand anywhere in the output, so neither their order nor which job an
        // outcome belongs to is checked here. The job statuses at the end of the test settle the
        // latter.
        for (const char* outcome :
             {"SANDBOX_SERIAL (sequence ",
              "): completed",
              "SANDBOX_FAILING (sequence ",
              "): failed",
              "SANDBOX_PARALLEL (sequence ",
              "error I  failing job: task 2 reports",
              "audit I  working in ",
              "SANDBOX_FILES (sequence ",
              "audit I  2 parameters created from trigger file",
              "parameter SANDBOX_FILES_0 = North",
              "row 2 South 80.00 O'Brien's order",
              "SANDBOX_LOAD (sequence ",
              "5000 rows loaded via ODBC into sandbox_load_sales",
              "audit I  Load Statistics. 240122 bytes in",
              "row 14 East 17.50 1750 2024-01-01 00:14:00 O'Brien's order",
              "SANDBOX_TARGET (sequence ",
              "task 5 sandbox_target_sales custom block, target-aware task (18): completed",
              "sandbox_link_sales process, database-link load (21) of a target-aware process, thread 0",
              "=== Task kinds of this run",
              "  cube process of all database dimensions (7): 1 task(s)",
              "  export (11) of a target-aware process: 1 task(s)",
              "  retro load (13): 1 task(s)",
              "  VRN task (90): 1 task(s)",
              "each stand-in in ",
              "/work/loader/archive/qxl_",
              "the sandbox's fake VRN service ran each job",
              "  POST /vrn/rest/v1/task",
              "SANDBOX_TERADATA (sequence ",
              "  host script (2), handed to the Teradata job manager QxlSchedTera.exe: 2 task(s)",
              "the scheduler took QxSandbox_Teradata for Teradata and started QxlSchedTera.exe",
              "Built the QxlSchedTera command line: [QxlSchedTera.exe -OD \"QXENV~ZIV_META_DSN~\""})
            EXPECT_NE(output.find(outcome), std::string::npos) << outcome << "\n" << output;
        EXPECT_EQ(output.find(Password), std::string::npos);
        // Eight tasks of the script jobs, the file job's two, the load job's
        // three, the target job's seven, the link job's two, the cube job's
        // four, the loader job's three, the VRN job's two and the Teradata
        // job's two ran, each reported once as it ended.
        int endedTasks = 0;
        // The leading line end counts only entries at the start of a line, so the same words
        // inside another line do not count.
        for (std::size_t at = output.find("\ntask ended: "); at != std::string::npos;
             at = output.find("\ntask ended: ", at + 1))
            ++endedTasks;
        // The sum is 8 + 2 + 3 + 7 + 2 + 4 + 3 + 2 + 2. It changes with any sample task added or
        // removed.
        EXPECT_EQ(endedTasks, 33) << output;
    }
    // The plain run names the log file and shows none of its lines; -v shows them.
    const std::string plain = ReadFile(SandboxDir + "/run-1.out");
    // The plain run is the first and the verbose one the second, so the two output files are not
    // interchangeable in the checks from here on.
    EXPECT_NE(plain.find("its log: " + SandboxDir + "/scheduler.log"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("Starting main thread"), std::string::npos) << plain;
    const std::string verbose = ReadFile(SandboxDir + "/run-2.out");
    EXPECT_NE(verbose.find("Threads shut down. Shutdown complete."), std::string::npos) << verbose;
    // failedTask contains the sequence of the latest run, so it can be looked for only in the
    // second output.
    EXPECT_NE(verbose.find(failedTask), std::string::npos) << verbose;
    // Ten jobs are those of the main repository, the same ten names as in the list below; the job
    // in the other repository is not among them.
    EXPECT_NE(ReadFile(SandboxDir + "/run-2.out").find("sandbox: 10 job(s) due again"), std::string::npos);
    // The whole history is compared: two rows for each of the ten jobs, with both runs ending
    // alike. A leftover, missing or additional run would change the list.
    EXPECT_EQ(
        Sql("SELECT string_agg(wjr_name || ':' || wjr_status, ',' ORDER BY wjr_name, wjr_sequence)"
            " FROM qx_wrk_job_run"),
        "SANDBOX_CUBE:C,SANDBOX_CUBE:C,SANDBOX_FAILING:F,SANDBOX_FAILING:F,SANDBOX_FILES:C,SANDBOX_FILES:C,"
        "SANDBOX_LINK:C,SANDBOX_LINK:C,SANDBOX_LOAD:C,SANDBOX_LOAD:C,SANDBOX_LOADER:C,SANDBOX_LOADER:C,"
        "SANDBOX_PARALLEL:C,SANDBOX_PARALLEL:C,SANDBOX_SERIAL:C,SANDBOX_SERIAL:C,SANDBOX_TARGET:C,SANDBOX_TARGET:C,"
        "SANDBOX_VRN:C,SANDBOX_VRN:C");
    // The log needs its own check because the plain run does not print its lines, so the search of
    // run-1.out above says nothing about them.
    EXPECT_EQ(ReadFile(SandboxDir + "/scheduler.log").find(Password), std::string::npos);
}

}  // namespace
