// The sandbox's scheduling procedures, called through the project's ODBC
// call interface with the scheduler's SQL Server call texts.
// Every test works on jobs and schedulers of its own (names carry the
// process id), so tests may run side by side on one sandbox.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/fixtures/WaitFor.h"
#include "tests/sandbox/SandboxSession.h"

namespace Quorix::SandboxTest {
namespace {

// Outputs of Qx_Job_Exec_411, in order.
enum ExecOutput { Result, Message, JobKey, TaskKey, TaskName, ObjectKey, Action, Echo1, Echo2, JobParameters };

// What the scheduler sends in one Qx_Job_Exec_411 call; a thread's first
// call carries the values of the job poll.
struct Exchange {
    // The keys, the status and the echo values are no arguments because a first call sends them as
    // zero or empty. They get their values from the first answer, which ExecOn copies in, or from
    // the test itself.
    Exchange(std::string jobName, std::string taskName, int sequenceNumber, int threadNumber = 0)
        : job(std::move(jobName)), task(std::move(taskName)), thread(threadNumber), sequence(sequenceNumber)
    {
    }

    std::string job;
    std::string task;
    // Sent as NEW only in the first call: ExecOn sets it to REJOIN after each exchange. A test
    // that wants another flag, such as SLEEP or RESTART, has to set it again right before the
    // call.
    std::string flag = "NEW";
    int thread = 0;
    int sequence = 0;
    int jobKey = 0;
    // Key of the task this thread holds, replaced by each answer. A test that wants to look at a
    // finished task must save the key before it makes the next call.
    int taskKey = 0;
    // Report on the task handed out before: 0 when there is nothing to report, 1 for success, -2
    // for failure in these tests. ExecOn never resets it, so a 1 set once is sent again with each
    // later call until the test changes it.
    int status = 0;
    // The one text that goes through Quoted, so it may hold single quotes. Like the status it
    // stays set until a test replaces it.
    std::string message;
    std::string echo1;
    std::string echo2;
};

// Doubles each single quote so that the text can stand inside an SQL literal. The enclosing quotes
// are left to the caller.
std::string Quoted(std::string text)
{
    // The insertion moves the found quote one place on, so the search resumes two places later;
    // resuming at the next one would find the same quote again and never end. With "it's" the
    // quote is at 2, the text becomes "it''s" and the search goes on from 4. A quote at the very
    // end is fine too, as a search from the text's length just finds nothing.
    for (std::size_t at = text.find('\''); at != std::string::npos; at = text.find('\'', at + 2))
        text.insert(at, 1, '\'');
    return text;
}

// One task exchange; the answer's keys, task name and echo values
// become the next call's, as the job thread carries them.
std::vector<std::string> ExecOn(SandboxSession& session, Exchange& call)
{
    // Thirteen input values come first, with the job's name and key sent twice, then ten output
    // markers. Names and echo values are put in as they are, so tests keep single quotes out of
    // them.
    const std::string text = "{call Qx_Job_Exec_411('" + call.job + "','" + call.task + "','" + call.flag + "'," +
        std::to_string(call.thread) + "," + std::to_string(call.sequence) + "," + std::to_string(call.jobKey) + "," +
        std::to_string(call.taskKey) + "," + std::to_string(call.status) + ",'" + Quoted(call.message) + "','" +
        call.job + "'," + std::to_string(call.jobKey) + ",'" + call.echo1 + "','" + call.echo2 +
        "',?,?,?,?,?,?,?,?,?,?)}";
    // The count must match both the markers in the text and the entries of ExecOutput, whose order
    // gives the index of each value.
    std::vector<std::string> out = session.Call(text, 10);
    call.flag = "REJOIN";
    // std::stoi throws on an empty text, which is what Call gives for NULL. So each answer must
    // carry numeric keys, even one that refuses the exchange.
    call.jobKey = std::stoi(out[JobKey]);
    call.taskKey = std::stoi(out[TaskKey]);
    // Copied whatever the result is, so after an answer without a task this is no longer the name
    // of the task just reported.
    call.task = out[TaskName];
    call.echo1 = out[Echo1];
    call.echo2 = out[Echo2];
    return out;
}

// GoogleTest builds a new fixture object for each test, so each test has a connection of its own,
// opened before its body and closed after it.
class SchedulingProcedures : public ::testing::Test {
protected:
    // The job poll of a SQL Server repository: six outputs, status last.
    std::vector<std::string> Poll(const std::string& scheduler)
    {
        // As the tests read them, the outputs are job, first task, flag (NEW or RESTART), thread
        // count, run sequence and status. Status 1 hands out a job, 2 means nothing is due, -98
        // tells of a failed job, and a queued request comes back as its own number.
        return session.Call("{call Qx_Job_Wait('WIN','" + scheduler + "',?,?,?,?,?,?)}", 6);
    }

    // Uses the fixture's connection. Code on another thread must call ExecOn with a session of its
    // own instead.
    std::vector<std::string> Exec(Exchange& call) { return ExecOn(session, call); }

    // Adds a job of sample scripts for `scheduler`; gives the job's name.
    std::string AddJob(const std::string& prefix, const std::string& scheduler, int threads, bool parallel,
                       const std::string& scripts)
    {
        // The prefix only makes the job easy to recognise; the part from UniqueName, at most 12
        // characters, keeps it apart from the jobs of other tests.
        const std::string job = prefix + "_" + UniqueName("", 12);
        // The two texts with $JOB_NAME$ and $JOB_SEQ$ are the job's success and failure actions.
        // They come back filled in when the job ends: for job X and run 7 the first gives "ok X
        // 7". `scripts` goes between the brackets of ARRAY[] unchanged, so it must be a
        // comma-separated list of names that are already quoted.
        session.Scalar("SELECT qx_sandbox_add_job('" + job + "', '" + scheduler + "', " + std::to_string(threads) +
                       ", " + (parallel ? "true" : "false") + ", 'ok $JOB_NAME$ $JOB_SEQ$', " +
                       "'failed $JOB_NAME$ $JOB_SEQ$', ARRAY[" + scripts + "])");
        return job;
    }

    std::string JobStatus(const std::string& job)
    {
        // Looks the job up by name alone, which is enough because AddJob makes the names unique.
        // The tests see W waiting, P pending, R running, C completed and F failed.
        return session.Scalar("SELECT wjc_status FROM qx_wrk_job_ctrl WHERE wjc_name = '" + job + "'");
    }

    std::string RunStatus(int sequence)
    {
        return session.Scalar("SELECT wjr_status FROM qx_wrk_job_run WHERE wjr_sequence = " + std::to_string(sequence));
    }

    // "status:message" of one task of a run.
    std::string TaskOutcome(int sequence, int taskKey)
    {
        // In SQL a NULL operand makes the whole concatenation NULL. With coalesce a running task
        // without a message reads "R:" instead of "<null>".
        return session.Scalar("SELECT wtr_run_status || ':' || coalesce(wtr_return_msg, '') FROM qx_wrk_task_run "
                              "WHERE wtr_sequence = " +
                              std::to_string(sequence) + " AND wtr_task_key = " + std::to_string(taskKey));
    }

    // Opened on the default data source, the repository, where the procedures and the tables the
    // tests check are.
    SandboxSession session;
};

// Three names in SQL quotes, ready for AddJob's ARRAY[]. The tests that use it rely on the order
// as well as on the number of tasks.
const std::string SerialScripts = "'sandbox_serial_1', 'sandbox_serial_2', 'sandbox_serial_3'";

// Follows one job on a single thread through its whole life. The poll creates the run, the first
// exchange starts it, and each later exchange reports one task and receives the next, until the
// answer carries the job's action instead of a task.
TEST_F(SchedulingProcedures, JobGoesFromWaitingThroughPendingAndRunningToCompleted)
{
    const std::string scheduler = UniqueName("A", 8);
    const std::string job = AddJob("SERIAL", scheduler, 1, false, SerialScripts);
    EXPECT_EQ(JobStatus(job), "W");

    const std::vector<std::string> poll = Poll(scheduler);
    // Stops the test here on failure, since the sequence below is read from this answer and would
    // mean nothing without a job.
    ASSERT_EQ(poll[5], "1");
    EXPECT_EQ(poll[0], job);
    EXPECT_EQ(poll[1], "sandbox_serial_1");
    EXPECT_EQ(poll[2], "NEW");
    EXPECT_EQ(poll[3], "1");
    const int sequence = std::stoi(poll[4]);
    // The poll itself moved the job from W to P and wrote the run's row; no exchange has taken
    // place yet.
    EXPECT_EQ(JobStatus(job), "P");
    EXPECT_EQ(RunStatus(sequence), "P");

    Exchange call(job, poll[1], sequence);
    // Carries status 0 and no message, so it reports nothing and only asks for the first task.
    std::vector<std::string> answer = Exec(call);
    EXPECT_EQ(RunStatus(sequence), "R");
    EXPECT_EQ(JobStatus(job), "R");

    const std::vector<std::string> order = {"sandbox_serial_1", "sandbox_serial_2", "sandbox_serial_3"};
    for (const std::string& script : order) {
        // Result 2 means that a task was handed out. Going on without one would report a task the
        // thread does not hold, hence the ASSERT.
        ASSERT_EQ(answer[Result], "2") << answer[Message];
        EXPECT_EQ(answer[TaskName], script);
        EXPECT_EQ(answer[ObjectKey],
                  session.Scalar("SELECT oo_obj_key FROM qx_obj_object WHERE oo_name = '" + script + "'"));
        EXPECT_EQ(TaskOutcome(sequence, call.taskKey), "R:");
        call.status = 1;
        // Quotes, markers and braces inside the literal stay text.
        call.message = script + " isn't bad? {fine}";
        // Must be saved before the call, because ExecOn overwrites the key with that of the next
        // task.
        const int finished = call.taskKey;
        answer = Exec(call);
        // The stored text has a single quote again: Quoted doubled it only for the literal, and
        // the rest of the message must arrive unchanged although it holds a parameter marker and
        // braces.
        EXPECT_EQ(TaskOutcome(sequence, finished), "C:" + script + " isn't bad? {fine}");
    }

    // The third pass of the loop reported the last task, so this answer is the end of the job:
    // result 1, with the kind of action in ObjectKey and its text in Action.
    EXPECT_EQ(answer[Result], "1");
    EXPECT_EQ(answer[ObjectKey], "1") << "the success action";
    EXPECT_EQ(answer[Action], "ok " + job + " " + std::to_string(sequence));
    EXPECT_EQ(JobStatus(job), "C");
    EXPECT_EQ(RunStatus(sequence), "C");

    // Repeats the exchange with the status still 1, as a thread might that asks once more after
    // the end. It must not receive the action a second time.
    answer = Exec(call);
    EXPECT_EQ(answer[Result], "1") << "a call after the job end ends the thread";
    EXPECT_EQ(answer[ObjectKey], "0") << "the action is handed out once";
    EXPECT_EQ(Poll(scheduler)[5], "2");
}

// Sends echo values that differ from those of the answer before and expects each pair back in the
// same exchange. The job's three tasks last for exactly three rounds, so the last round checks the
// answer that ends the job as well.
TEST_F(SchedulingProcedures, EchoValuesComeBackUnchanged)
{
    const std::string scheduler = UniqueName("B", 8);
    const std::string job = AddJob("ECHO", scheduler, 1, false, SerialScripts);
    const std::vector<std::string> poll = Poll(scheduler);
    Exchange call(job, poll[1], std::stoi(poll[4]));

    std::vector<std::string> answer = Exec(call);
    EXPECT_FALSE(answer[Echo1].empty()) << "a first call gets echo values";
    EXPECT_FALSE(answer[Echo2].empty());

    // The pairs are copied before the first round, so the third one still holds the values from
    // the first call although `answer` is replaced in each round. The text of 255 characters
    // checks that a long value is not cut on its way in or out.
    for (const auto& [first, second] : std::vector<std::pair<std::string, std::string>> {
             {"echo one", "echo two"}, {std::string(255, 'e'), "x"}, {answer[Echo1], answer[Echo2]}}) {
        call.status = 1;
        call.echo1 = first;
        call.echo2 = second;
        answer = Exec(call);
        EXPECT_EQ(answer[Echo1], first);
        EXPECT_EQ(answer[Echo2], second);
    }
}

// The first task succeeds and the second fails, which must end the job at once: the failure action
// is handed out and the third task is left waiting.
TEST_F(SchedulingProcedures, FailingTaskEndsTheJobWithItsFailureAction)
{
    const std::string scheduler = UniqueName("C", 8);
    const std::string job =
        AddJob("FAILING", scheduler, 1, false, "'sandbox_failing_1', 'sandbox_failing_2', 'sandbox_failing_3'");
    const std::vector<std::string> poll = Poll(scheduler);
    const int sequence = std::stoi(poll[4]);
    Exchange call(job, poll[1], sequence);

    Exec(call);
    call.status = 1;
    call.message = "first done";
    std::vector<std::string> answer = Exec(call);
    ASSERT_EQ(answer[TaskName], "sandbox_failing_2");
    // Saved now because the answer to the failure report replaces call.taskKey.
    const int failing = call.taskKey;

    // A negative status reports the task as failed; the message sent with it becomes the task's
    // return message.
    call.status = -2;
    call.message = "second failed";
    answer = Exec(call);
    EXPECT_EQ(answer[Result], "1");
    EXPECT_EQ(answer[ObjectKey], "2") << "the failure action";
    EXPECT_EQ(answer[Action], "failed " + job + " " + std::to_string(sequence));
    EXPECT_EQ(TaskOutcome(sequence, failing), "F:second failed");
    // One waiting row is the third task: the first completed and the second failed. Its row exists
    // from the start of the run, so "never started" shows as status W and not as a missing row.
    EXPECT_EQ(session.Scalar("SELECT count(*) FROM qx_wrk_task_run WHERE wtr_sequence = " + std::to_string(sequence) +
                             " AND wtr_run_status = 'W'"),
              "1")
        << "the third task never starts";
    EXPECT_EQ(JobStatus(job), "F");
    EXPECT_EQ(RunStatus(sequence), "F");
}

// With the parallel setting three threads each hold a task at the same time. Threads that finish
// early are told to wait with 99, and only the exchange that reports the last open task ends the
// job and gets its action.
TEST_F(SchedulingProcedures, ThreadsOfAJobRunItsTasksInParallelAndTheLastOneEndsIt)
{
    const std::string scheduler = UniqueName("D", 8);
    const std::string job =
        AddJob("PARALLEL", scheduler, 3, true, "'sandbox_parallel_1', 'sandbox_parallel_2', 'sandbox_parallel_3'");
    const std::vector<std::string> poll = Poll(scheduler);
    ASSERT_EQ(poll[3], "3");
    const int sequence = std::stoi(poll[4]);

    std::vector<Exchange> threads;
    std::vector<std::string> tasks;
    for (int thread = 0; thread < 3; ++thread) {
        // Each thread starts with the first task's name from the poll, as the poll names just one.
        // Which task it really gets is decided by the answer.
        threads.push_back(Exchange(job, poll[1], sequence, thread));
        const std::vector<std::string> answer = Exec(threads.back());
        ASSERT_EQ(answer[Result], "2") << "thread " << thread;
        tasks.push_back(answer[TaskName]);
    }
    EXPECT_EQ(tasks, (std::vector<std::string> {"sandbox_parallel_1", "sandbox_parallel_2", "sandbox_parallel_3"}));

    // Threads 1 and 0 report first and thread 2 last, so the job is ended by a thread other than
    // the one that opened it.
    for (int thread : {1, 0}) {
        threads[thread].status = 1;
        EXPECT_EQ(Exec(threads[thread])[Result], "99") << "thread " << thread << " waits for the others";
    }
    threads[2].status = 1;
    const std::vector<std::string> last = Exec(threads[2]);
    EXPECT_EQ(last[Result], "1");
    EXPECT_EQ(last[ObjectKey], "1");
    // The waiting threads ask again after the end. They get result 1 too, but ObjectKey 0, because
    // thread 2 already has the action.
    for (int thread : {0, 1}) {
        const std::vector<std::string> answer = Exec(threads[thread]);
        EXPECT_EQ(answer[Result], "1");
        EXPECT_EQ(answer[ObjectKey], "0");
    }
    EXPECT_EQ(JobStatus(job), "C");
}

// Two threads on a job that is not parallel: the second task may start only when the first is
// complete, even though a thread is free for it.
TEST_F(SchedulingProcedures, LaterTaskWaitsForEarlierOneOnAnotherThread)
{
    const std::string scheduler = UniqueName("E", 8);
    const std::string job = AddJob("ORDERED", scheduler, 2, false, "'sandbox_serial_1', 'sandbox_serial_2'");
    const std::vector<std::string> poll = Poll(scheduler);
    const int sequence = std::stoi(poll[4]);
    Exchange first(job, poll[1], sequence, 0);
    Exchange second(job, poll[1], sequence, 1);

    EXPECT_EQ(Exec(first)[TaskName], "sandbox_serial_1");
    EXPECT_EQ(Exec(second)[Result], "99") << "the second task waits for the first";
    first.status = 1;
    // The thread that completes the first task receives the second in the same exchange, so the
    // waiting thread comes away empty again.
    EXPECT_EQ(Exec(first)[TaskName], "sandbox_serial_2");
    second.status = 1;
    // Replaces the REJOIN that ExecOn left, so that this call arrives as one from a thread that
    // has been sleeping.
    second.flag = "SLEEP";
    EXPECT_EQ(Exec(second)[Result], "99") << "nothing left for the second thread while the first works";
}

// Threads calling at the same moment, each on its own connection, as job
// threads do: every task is handed out exactly once and one thread gets the
// job's action.
TEST_F(SchedulingProcedures, ConcurrentThreadsNeverShareATask)
{
    const std::string scheduler = UniqueName("J", 8);
    // Eight tasks for four threads, so that threads come back for more work while others are still
    // asking.
    const std::string job = AddJob("CONCURRENT", scheduler, 4, true,
                                   SerialScripts + ", 'sandbox_failing_1', 'sandbox_failing_3', " +
                                       "'sandbox_parallel_1', 'sandbox_parallel_2', 'sandbox_parallel_3'");
    const std::vector<std::string> poll = Poll(scheduler);
    const int sequence = std::stoi(poll[4]);
    Exchange opening(job, poll[1], sequence, 0);
    // Made before any thread starts, so that the run is already open when they all call. It takes
    // a task, which thread 0 has to report and count as its own.
    const std::string firstTask = Exec(opening)[TaskName];

    constexpr int ThreadCount = 4;
    // Sized before the threads start and not resized later. Each thread writes only to the element
    // with its own number, so no lock is needed.
    std::vector<std::vector<std::string>> received(ThreadCount);
    std::vector<std::string> actionKinds(ThreadCount);
    std::vector<std::thread> threads;
    // The lambda takes the loop's counter by value, since the loop changes it while threads run.
    // The rest is taken by reference and stays alive because the threads are joined within this
    // test.
    for (int thread = 0; thread < ThreadCount; ++thread)
        threads.emplace_back([&, thread] {
            // A connection of its own gives each thread its own database session, so that the
            // calls really compete; the fixture's session is not shared.
            SandboxSession own;
            // Thread 0 goes on from a copy of the opening call, with the keys, echo values and
            // REJOIN flag of its answer. The others start with a NEW call.
            Exchange call = thread == 0 ? opening : Exchange(job, poll[1], sequence, thread);
            if (thread == 0)
                received[0].push_back(firstTask);
            // Set once for all calls: a task counts as done as soon as the thread calls again, so
            // no thread has to do real work.
            call.status = 1;
            // The condition does the work itself: each evaluation is one exchange, and it holds
            // only when the answer is the end of the job. `call` lives outside the condition, so
            // the state is carried from one evaluation to the next.
            EXPECT_TRUE(qxtest::WaitFor("the end of the job on thread " + std::to_string(thread), [&] {
                const std::vector<std::string> answer = ExecOn(own, call);
                if (answer[Result] == "2")
                    received[thread].push_back(answer[TaskName]);
                // Both a new task (2) and an order to wait (99) lead to another exchange, which
                // reports the task or asks again.
                if (answer[Result] != "1")
                    return false;
                // ObjectKey is 1 for the thread that got the success action and 0 for one that was
                // only told of the end.
                actionKinds[thread] = answer[ObjectKey];
                return true;
            }));
        });
    for (std::thread& thread : threads)
        thread.join();

    // Read only after all threads were joined. A task given to two threads would show here with a
    // count of 2, and one that was never given would make the map smaller than eight.
    std::map<std::string, int> handedOut;
    for (const std::vector<std::string>& tasks : received)
        for (const std::string& task : tasks)
            ++handedOut[task];
    EXPECT_EQ(handedOut.size(), 8u);
    for (const auto& [task, times] : handedOut)
        EXPECT_EQ(times, 1) << task;
    std::map<std::string, int> kinds;
    for (const std::string& kind : actionKinds)
        ++kinds[kind];
    // One thread has the action and three have none. A thread that never saw the end would leave
    // an empty kind and fail this comparison too.
    EXPECT_EQ(kinds, (std::map<std::string, int> {{"0", ThreadCount - 1}, {"1", 1}}));
    EXPECT_EQ(JobStatus(job), "C");
}

// The poll has an order of precedence: queued requests come first, in the order they were queued,
// then a due job, and later the notice that the job has failed. Each is given once.
TEST_F(SchedulingProcedures, PollAnswersQueuedRequestsOnceAndBeforeDueJobs)
{
    const std::string scheduler = UniqueName("F", 8);
    const std::string job = AddJob("POLLED", scheduler, 1, false, SerialScripts);
    // Queued after the job was added, yet answered before it. The number of the request is what
    // the poll gives as its status.
    session.Scalar("SELECT qx_sandbox_request('" + scheduler + "', 5)");
    session.Scalar("SELECT qx_sandbox_request('" + scheduler + "', 9)");

    EXPECT_EQ(Poll(scheduler)[5], "5");
    EXPECT_EQ(Poll(scheduler)[5], "9");
    const std::vector<std::string> due = Poll(scheduler);
    ASSERT_EQ(due[5], "1");
    EXPECT_EQ(due[0], job);

    // Fails the run that was just handed out and gives its sequence, which the notice must carry
    // as well.
    const std::string failed = session.Scalar("SELECT qx_sandbox_fail_job('" + job + "')");
    EXPECT_EQ(failed, due[4]);
    const std::vector<std::string> notice = Poll(scheduler);
    EXPECT_EQ(notice[5], "-98");
    EXPECT_EQ(notice[0], job);
    EXPECT_EQ(notice[4], due[4]);
    EXPECT_EQ(Poll(scheduler)[5], "2") << "a failed job is told once";
}

// A job set back from P to W before its first exchange must be offered again. It gets a new
// sequence, and the run that was abandoned loses its row.
TEST_F(SchedulingProcedures, SuspendedJobIsHandedOutAgainWithANewRun)
{
    const std::string scheduler = UniqueName("G", 8);
    const std::string job = AddJob("SUSPENDED", scheduler, 1, false, SerialScripts);
    // Kept as text, since it goes into the statement below and is compared with the text of the
    // next poll.
    const std::string first = Poll(scheduler)[4];

    // What the scheduler runs when it has no slot for the job's first thread.
    session.Execute("UPDATE qx_wrk_job_ctrl SET wjc_status = 'W' WHERE wjc_sequence = " + first +
                    " AND wjc_status = 'P' ;");
    const std::vector<std::string> again = Poll(scheduler);
    ASSERT_EQ(again[5], "1");
    // A new sequence, unlike a run that is handed back with RESTART, which keeps its own.
    EXPECT_NE(again[4], first);
    EXPECT_EQ(RunStatus(std::stoi(first)), "<none>") << "the run that never started is dropped";
    EXPECT_EQ(RunStatus(std::stoi(again[4])), "P");
}

// A run its scheduler can no longer finish goes back to it with RESTART,
// the interrupted task waiting to run again: after a 'STOP' report, and
// after a fresh start ('STATUS') when the run's job-thread rows name
// sessions that no longer exist. A run whose thread still has its session,
// or whose scheduler did not start afresh (an outage), is left alone.
TEST_F(SchedulingProcedures, InterruptedRunsAreHandedBackWithRestart)
{
    struct Case {
        const char* name;
        // Two parts around a colon. The first is the action reported to Qx_Sched_Status, where an
        // empty one means no report; the second is the session id for a job-thread row, as SQL.
        // Without a colon no row is written: "STOP" only reports, and ":2147483000" only writes a
        // row.
        std::string action;  // what happens after the first task was handed out
        bool restarted;
    };
    // Goes into the INSERT as an expression, so the server fills in the id of this test's own
    // session, which stays connected during the poll.
    const std::string live = "pg_backend_pid()";
    const std::string ended = "2147483000";
    const Case cases[] = {
        {"stop report", "STOP", true},
        {"fresh start, thread row of an ended session", "STATUS:" + ended, true},
        {"fresh start, thread row of a live session", "STATUS:" + live, false},
        {"no fresh start, thread row of an ended session (an outage)", ":" + ended, false},
    };
    // Numbers the cases so that each has a scheduler of its own, with prefixes R1 to R4. Otherwise
    // a run left over from one case could answer the poll of the next.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string scheduler = UniqueName("R" + std::to_string(++n), 8);
        const std::string job = AddJob("RESTART", scheduler, 1, false, SerialScripts);
        const std::vector<std::string> poll = Poll(scheduler);
        ASSERT_EQ(poll[5], "1");
        const int sequence = std::stoi(poll[4]);
        Exchange call(job, poll[1], sequence);
        std::vector<std::string> answer = Exec(call);  // the first task, now running
        call.status = 1;
        Exec(call);  // it completed; the second runs
        // ExecOn has already put the second task's name into the call. It is the task that runs
        // when the interruption comes, so the restart must name it.
        const std::string second = call.task;
        // Without a colon find gives npos and substr takes the whole text, so "STOP" stays "STOP".
        // "STATUS:2147483000" gives "STATUS", and a text that starts with the colon gives an empty
        // action.
        const std::string action = c.action.substr(0, c.action.find(':'));
        if (c.action.find(':') != std::string::npos)
            session.Execute("INSERT INTO qx_wrk_job_thread VALUES (" + std::to_string(call.jobKey) + ", " +
                            std::to_string(sequence) + ", 0, " + c.action.substr(c.action.find(':') + 1) + ", 1)");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // An empty action stands for an outage: the scheduler polls again without having reported
        // a stop or a fresh start.
        if (!action.empty())
            session.Call("{? = call Qx_Sched_Status('" + action + "','WIN','" + scheduler +
                             "','host','','qxadmin',1,8006000,0)}",
                         1);

        const std::vector<std::string> again = Poll(scheduler);
        // A run left alone must still be running, and the poll must not offer it. It stays that
        // way after the case, which does no harm as its scheduler is used nowhere else.
        if (!c.restarted) {
            EXPECT_EQ(again[5], "2");
            EXPECT_EQ(RunStatus(sequence), "R");
            continue;
        }
        ASSERT_EQ(again[5], "1");
        EXPECT_EQ(again[0], job);
        // The poll names the interrupted task here and not the job's first one, as the first task
        // is already complete.
        EXPECT_EQ(again[1], second);
        EXPECT_EQ(again[2], "RESTART");
        // The run keeps its sequence and only goes back from R to P, so the work done before the
        // interruption still counts.
        EXPECT_EQ(std::stoi(again[4]), sequence);
        EXPECT_EQ(RunStatus(sequence), "P");
        // The old thread rows must be gone, or they would go on naming sessions that have no part
        // in the restarted run.
        EXPECT_EQ(
            session.Scalar("SELECT count(*) FROM qx_wrk_job_thread WHERE wjt_sequence = " + std::to_string(sequence)),
            "0");
        EXPECT_NE(
            session.Scalar("SELECT wa_message FROM qx_wrk_audit_log WHERE wa_sequence = " + std::to_string(sequence))
                .find("Run restarted: the scheduler "),
            std::string::npos);
        // Handed back once: the next poll finds nothing more.
        EXPECT_EQ(Poll(scheduler)[5], "2");
        // The restarted run goes on from the interrupted task.
        Exchange restarted(job, again[1], sequence);
        // Takes the place of the default NEW. The keys are zero again because a restarted thread
        // knows only what the poll told it.
        restarted.flag = "RESTART";
        answer = Exec(restarted);
        EXPECT_EQ(answer[Result], "2");
        EXPECT_EQ(answer[TaskName], second);
        EXPECT_EQ(RunStatus(sequence), "R");
    }
}

// A sequence without a run is answered through the result code and not as a failed statement.
// ExecOn still reads the keys, so they must be numbers in this answer too.
TEST_F(SchedulingProcedures, ExchangeForAnUnknownRunAnswersMinus98)
{
    Exchange call("NO_SUCH_JOB", "", 999999);
    EXPECT_EQ(Exec(call)[Result], "-98");
}

// Aborts a run while its first task is active. The run ends as G, which sets it apart from the F
// of a failed task, while the task itself is marked F with the abort's message.
TEST_F(SchedulingProcedures, AbortFailsTheRunAndItsRunningTasks)
{
    const std::string scheduler = UniqueName("H", 8);
    const std::string job = AddJob("ABORTED", scheduler, 1, false, SerialScripts);
    const std::vector<std::string> poll = Poll(scheduler);
    const int sequence = std::stoi(poll[4]);
    Exchange call(job, poll[1], sequence);
    Exec(call);

    // Execute takes the text as it is, so the quote is doubled by hand here; the checks below
    // expect it single.
    session.Execute("{Call Qx_Job_Abort('" + job + "'," + poll[4] + ",'it''s over')}");
    EXPECT_EQ(RunStatus(sequence), "G");
    EXPECT_EQ(TaskOutcome(sequence, call.taskKey), "F:it's over");
    EXPECT_EQ(session.Scalar("SELECT ja_message FROM qx_sandbox_job_abort WHERE ja_sequence = " + poll[4]),
              "it's over");
    // The thread knows nothing of the abort and reports its task as done. It must be told of the
    // end, not be given the second task.
    call.status = 1;
    EXPECT_EQ(Exec(call)[Result], "1") << "the thread is told the job has ended";
}

// Here the first marker is the procedure's return value, bound as an output like the others, and 1
// means that the report was accepted.
TEST_F(SchedulingProcedures, StatusReportsAreRecordedAndAccepted)
{
    const std::string scheduler = UniqueName("I", 8);
    // The loop variable is a std::string, not a const char*, so that the + below joins texts.
    for (const std::string action : {"STATUS", "STOP"}) {
        const std::vector<std::string> status =
            session.Call("{? = call Qx_Sched_Status('" + action + "','WIN','" + scheduler +
                             "','sandbox-host','Scheduler serviced closed','qxadmin',30,8006000,0)}",
                         1);
        EXPECT_EQ(status[0], "1") << action;
    }
    // Joins the rows in the order they were written into one text, so a single comparison checks
    // the values, the order and that there are just two reports.
    EXPECT_EQ(session.Scalar("SELECT string_agg(ss_action || '/' || ss_host || '/' || ss_refresh || '/' || ss_version, "
                             "',' ORDER BY ss_row) FROM qx_sandbox_sched_status WHERE ss_scheduler = '" +
                             scheduler + "'"),
              "STATUS/sandbox-host/30/8006000,STOP/sandbox-host/30/8006000");
}

// Writes through the logging procedures and reads the rows back. Joining columns with || also
// proves that none of them is NULL, as one NULL would turn the whole text into "<null>".
TEST_F(SchedulingProcedures, AuditErrorAndTaskRowsLandInTheirTables)
{
    const std::string job = UniqueName("ROWS", 64);
    // Taken from the repository's counter, so that no later job run gets the same sequence and
    // mixes its rows with these.
    const std::string sequence = std::to_string(session.TakeSequence());
    // The tab and the uneven blanks are part of what is tested: the call must be understood with
    // them. 31 must land as the task key and 7 as the job key.
    session.Execute("{call QxWrkAudit(\t 'I','" + job + "','load_x', " + sequence + " ,'done','','', 31 , 7 )}");
    // Status W tells this row from the one above, which has the same job. Its 2000 characters must
    // be stored as the first 1024 counted below.
    session.Execute("{call QxWrkAudit(\t 'W','" + job + "','long', " + sequence + " ,'" + std::string(2000, 'm') +
                    "','','', 31 , 7 )}");
    session.Execute("{call QxWrkError(\t 'E','" + job + "','load_x', " + sequence +
                    " ,'failed','42P01','it''s missing', 31 , 7 ,'SQL')}");
    // Ten numbers, of which the check below looks at the first and the last. The sequence in first
    // place makes the row findable.
    session.Execute("{call QxWrkTask(\t " + sequence + " ,2 ,3 ,4 ,5 ,6 ,7 ,8 ,9 ,10 )}");

    EXPECT_EQ(session.Scalar("SELECT wa_status || '|' || wa_task || '|' || wa_sequence || '|' || wa_message || '|' || "
                             "wa_task_key || '|' || wa_job_key FROM qx_wrk_audit_log WHERE wa_job = '" +
                             job + "' AND wa_status = 'I'"),
              "I|load_x|" + sequence + "|done|31|7");
    EXPECT_EQ(session.Scalar("SELECT length(wa_message) FROM qx_wrk_audit_log WHERE wa_job = '" + job +
                             "' AND wa_status = 'W'"),
              "1024")
        << "a long message is cut, not refused";
    EXPECT_EQ(session.Scalar("SELECT wd_status || '|' || wd_db_msg_code || '|' || wd_db_msg_desc || '|' || "
                             "wd_msg_type_code FROM qx_wrk_error_log WHERE wd_job = '" +
                             job + "'"),
              "E|42P01|it's missing|SQL");
    EXPECT_NE(session.Scalar("SELECT count(*) FROM qx_sandbox_task_row WHERE tr_value1 = " + sequence +
                             " AND tr_value10 = 10"),
              "0");
}

// Writes the same name twice. The second call must neither fail because the name exists nor leave
// the old value in place.
TEST_F(SchedulingProcedures, ParameterWriteStoresAndReplacesAValue)
{
    const std::string name = UniqueName("TRIGGER_", 30) + "_0";
    session.Execute("{Call QxParameterWrite('" + name + "','first','a.csv loaded at 14/12/26 08:00:00 ')}");
    session.Execute("{Call QxParameterWrite('" + name + "','second','a.csv loaded at 14/12/26 09:00:00 ')}");
    // Both sides are put in upper case, so the value is found however the procedure stores the
    // letters of the name.
    EXPECT_EQ(session.Scalar("SELECT dss_parameter_value FROM dss_parameter WHERE UPPER(dss_parameter_name) = UPPER('" +
                             name + "');"),
              "second");
}

// Joins the driver's database name, product name and version and searches them as one text, so it
// does not matter which item carries the mark. The search is case-sensitive, and no name of
// another database may appear anywhere in it.
TEST_F(SchedulingProcedures, RepositoryPassesForSqlServer)
{
    const std::string systemText =
        session.Info(Odbc::SQL_DATABASE_NAME) + session.Info(Odbc::SQL_DBMS_NAME) + session.Info(Odbc::SQL_DBMS_VER);
    EXPECT_NE(systemText.find("SQLS"), std::string::npos) << systemText;
    for (const char* other : {"Oracle", "DB2", "IBM", "Teradata"})
        EXPECT_EQ(systemText.find(other), std::string::npos) << other << " in " << systemText;
}

// Calls functions that belong to SQL Server and not to PostgreSQL itself, and checks their values
// as well as that they exist.
TEST_F(SchedulingProcedures, SqlServerFunctionsRun)
{
    EXPECT_EQ(session.Scalar("select SERVERPROPERTY('ProductVersion');").substr(0, 3), "16.");
    // LEN does not count trailing blanks, so a text of four characters gives 2; PostgreSQL's
    // length would give 4.
    EXPECT_EQ(session.Scalar("SELECT LEN('ab  ');"), "2");
    EXPECT_EQ(session.Scalar("SELECT db_name();"), "QxSandbox_SQLS");
    // The CASE has no ELSE: if GETDATE() were later than the local time, for example through
    // another time zone, the answer would be "<null>".
    EXPECT_EQ(session.Scalar("SELECT CASE WHEN GETDATE() <= localtimestamp THEN 'now' END;"), "now");
    // Other tests insert sequence rows at the same time: the identity only
    // has to move past every key that existed before this insert.
    const long before = std::stol(session.Scalar("SELECT coalesce(max(qx_sequence), 0) FROM qx_wrk_sequence;"));
    session.Execute("INSERT INTO qx_wrk_sequence DEFAULT VALUES;");
    EXPECT_GT(std::stol(session.Scalar("SELECT IDENT_CURRENT('qx_wrk_sequence');")), before);
}

// The repository statements on the scheduler's road to a host-script task,
// in the SQL Server dialect (empty metadata prefix): the sandbox's tables
// must hold every column they name.
TEST_F(SchedulingProcedures, MainRoadStatementsRun)
{
    // The statements run in this order on one connection. The row inserted into qx_wrk_job_thread
    // with keys of 0 is removed by the DELETE that follows it, so the two must stay together and
    // in this order.
    const std::vector<std::string> statements = {
        "SELECT ot_type_key, ot_description FROM qx_obj_type ORDER BY ot_type_key;",
        "Select mn_object, mn_name, mn_prefix, mn_postfix from qx_meta_names;",
        "SELECT wjr_job_key FROM qx_wrk_job_run WHERE rtrim(upper(wjr_name)) = rtrim(upper('SANDBOX_SERIAL'))"
        "AND wjr_sequence = 1 AND wjr_status = 'R' ;",
        "SELECT wtr_job_key, wtr_sequence, wtr_obj_key, wtr_action_type, wjr_name, wtr_obj_type FROM qx_wrk_task_run "
        "JOIN qx_wrk_job_run ON wtr_sequence = wjr_sequence WHERE wjr_sequence = 1 AND   wtr_task_key = 1 ;",
        "SELECT oo_obj_key, oo_name, oo_type_key, coalesce(dt_target_key,0)  , dc_obj_key, dc_db_type_ind, "
        "CASE WHEN dt_target_key IS NOT NULL THEN CASE WHEN COALESCE(dt_database,'') = '' AND dc_attributes LIKE "
        "'%DataWarehouse;%' THEN db_name() ELSE dt_database END ELSE db_name() END, dt_schema, dc_database_id, "
        "dt_tgt_attributes  FROM qx_obj_object LEFT JOIN qx_dbc_target ON dt_target_key = oo_target_key "
        "LEFT JOIN qx_dbc_connect ON dc_obj_key = dt_connect_key WHERE oo_obj_key = 101 ;",
        "Select wtsh_host_type, wtsh_script_type, wtsh_load_type, wtsh_work_dir, wtsh_script_key, wtsh_load_key, "
        "wtsh_connect_key, wtsh_connect_key , sh_type, sh_script_language_key, sl_name from qx_wrk_task_scr_hdr "
        "left join qx_scr_header on sh_obj_key = wtsh_script_key left join qx_script_language on sl_key = "
        "sh_script_language_key where wtsh_job_key = 1 and wtsh_task_key = 1 and wtsh_sequence = 1;",
        "SELECT dc_obj_key, dc_name, dc_type, dc_method, dc_host_id, dc_dblink_id, dc_database_id, dc_odbc_source, "
        "dc_extract_userid, dc_extract_pwd, dc_admin_userid, dc_admin_pwd, dc_work_dir, dc_database_home, "
        "dc_pre_login_act, dc_login_prompt, dc_password_prompt, dc_post_login_act, dc_command_prompt, "
        "dc_telnet_attributes, dc_attributes, dc_connect_string, dc_server, dc_wizard_set_key, dc_db_type_ind, "
        "dc_authentication FROM qx_dbc_connect WHERE dc_attributes LIKE '%DataWarehouse;%' ;",
        "SELECT dt_target_key FROM qx_dbc_target WHERE dt_connect_key = 2 ;",
        "SELECT dt_name, coalesce(dt_connect_key,0) , dt_database,dt_schema,dt_work_url, dt_work_dir, "
        "dt_tgt_attributes FROM qx_dbc_target WHERE dt_target_key = 1 ;",
        "SELECT wjr_name FROM qx_wrk_job_run WHERE wjr_job_key = 1;",
        "SELECT sl_key, sl_name, sl_description, sl_file_extension, sl_command\n  FROM qx_script_language\n"
        "ORDER BY sl_name\n;",
        "SELECT sl_obj_key, sl_line_no, sl_line\nFROM qx_scr_line\nWHERE sl_obj_key = 101\nORDER BY sl_line_no;",
        "SELECT wtsl_line_no, wtsl_line\nFROM qx_wrk_task_scr_line\nWHERE wtsl_job_key = 1\n  AND wtsl_task_key = 1\n"
        "  AND wtsl_sequence = 1\nORDER BY wtsl_line_no;",
        "SELECT sh_obj_key, sh_name, sh_lock_ind, sh_type, sh_template_key, sh_connect_key, dc_db_type_ind, "
        "dc_db_type_ind, dt_target_key, dt_database, dt_schema, dt_tgt_attributes, sh_purpose, sh_author, sh_status,"
        "sh_created, sh_updated, sh_compiled, CASE WHEN sh_user_key = 0 THEN NULL          WHEN ua_name IS NULL "
        "THEN 'Unknown User'         ELSE ua_name END,CASE WHEN sh_updated is NULL THEN 'Generated' WHEN "
        "sh_created<=sh_updated THEN 'Modified' ELSE 'Generated' END, sh_doc_3, sh_script_language_key, sl_name "
        "FROM qx_scr_header JOIN qx_obj_object ON sh_obj_key = oo_obj_key LEFT JOIN qx_dbc_target ON "
        "dt_target_key = oo_target_key LEFT JOIN qx_dbc_connect ON dc_obj_key = dt_connect_key LEFT OUTER JOIN "
        "qx_user_adm  ON sh_user_key = ua_user_key LEFT OUTER JOIN qx_script_language  ON sh_script_language_key "
        "= sl_key WHERE sh_obj_key = 101 ;",
        "SELECT * FROM qx_obj_object where oo_type_key = 3;",
        "SELECT oat_att_values_json FROM qx_object_attributes WHERE oat_att_type = 'ConnectionProperties' AND "
        "oat_obj_key = 2 ;",
        "SELECT dss_parameter_value FROM dss_parameter WHERE UPPER(dss_parameter_name) = UPPER('x');",
        "Select wjr_idle_thread_wait from qx_wrk_job_run where wjr_job_key = 1 and wjr_sequence = 1;",
        "Select wjr_job_key, wjr_publish_fail  from qx_wrk_job_run where rtrim(upper(wjr_name)) = "
        "rtrim(upper('SANDBOX_SERIAL'));",
        "Select wtr_task_key, wtr_thread, wtr_name, wtr_obj_type, wtr_obj_key from qx_wrk_task_run where "
        "wtr_job_key = 1 and wtr_run_status = 'R';",
        "Update qx_wrk_task_run set wtr_run_status = 'F', wtr_completed = GETDATE(), wtr_return_msg = 'x' where "
        "wtr_job_key = 0 and wtr_sequence = 0 and wtr_task_key = 0  and wtr_run_status = 'R';",
        "Insert into qx_wrk_job_thread (wjt_job_key, wjt_sequence, wjt_thread, wjt_sid, wjt_serial)Values (0, 0, "
        "0, 1, 1);",
        "Delete from qx_wrk_job_thread  where wjt_job_key = 0 and wjt_sequence = 0 and wjt_thread = 0  and "
        "wjt_sid = 1 and wjt_serial = 1;",
        "Select count(*)  from qx_wrk_job_thread where wjt_job_key = 0 and wjt_sequence = 0;",
        "Update qx_wrk_job_run set wjr_status = 'F', wjr_completed = GETDATE() where wjr_job_key = 0 and "
        "wjr_sequence = 0  and wjr_status = 'R';",
        "UPDATE qx_wrk_job_run SET wjr_status = 'W' WHERE wjr_sequence = 0 AND wjr_status = 'P' ;",
        "UPDATE qx_wrk_job_ctrl SET wjc_submitted = current_timestamp WHERE wjc_name = 'x' AND wjc_status = 'P' ;",
    };
    // An empty diagnostic means success, whether or not rows were found or changed. All statements
    // are tried even if one fails, and the failure shows the statement's text.
    for (const std::string& statement : statements)
        EXPECT_EQ(session.ExecuteExpectingFailure(statement), "") << statement;
}

// The statements the sandbox's README lists as failing here: the scheduler
// takes its failure path for them.
TEST_F(SchedulingProcedures, ListedSqlServerStatementsFail)
{
    // Any diagnostic will do, as only the failure matters. If the sandbox learns to run such a
    // statement, it has to leave this list.
    for (const std::string statement : {"DELETE FROM qx_wrk_sequence WHERE qx_date <= DATEADD(DAY,-10,GETDATE());"})
        EXPECT_NE(session.ExecuteExpectingFailure(statement), "") << statement;
}

// The sandbox's driver answers SQL Server's session-id query with the
// session's process id, in any case of the name, and leaves a longer name
// alone.
TEST_F(SchedulingProcedures, SessionIdQueryAnswersTheSessionsProcessId)
{
    // Read on the same connection as the queries below; another connection would have another
    // process id.
    const std::string pid = session.Scalar("SELECT pg_backend_pid()");
    // Scalar gives only the first of the two columns, but the statement can run only if both names
    // were replaced.
    EXPECT_EQ(session.Scalar("Select @@SPID,@@SPID;"), pid);
    // The sum shows that the replacement is a number that can be used inside an expression.
    EXPECT_EQ(session.Scalar("select @@spid + 0"), pid);
    // Had only the first letters been replaced, the X would be left behind the number; the longer
    // name must reach the server unchanged and fail there.
    EXPECT_NE(session.ExecuteExpectingFailure("Select @@SPIDX"), "");
}

// The sandbox's driver takes an N'...' literal for a plain one, so that a
// text stored from it keeps its trailing blanks as on SQL Server
// (PostgreSQL alone reads it as character(n)); an N' inside a literal, a
// quoted name or a comment, or at the end of a name, is left alone.
TEST_F(SchedulingProcedures, NationalLiteralsKeepTheirTrailingBlanks)
{
    // The brackets make the trailing blanks visible. A cast from character(n) would drop them and
    // give "[a b]".
    EXPECT_EQ(session.Scalar("SELECT '[' || CAST(N'a b  ' AS varchar(10)) || ']'"), "[a b  ]");
    // The small n works as well, and the doubled quotes around x must not be taken for the start
    // of another national literal.
    EXPECT_EQ(session.Scalar("SELECT n'it''s N''x'' '"), "it's N'x' ");
    EXPECT_EQ(session.Scalar("SELECT length(N'')"), "0");
    // Here N is the content of a plain literal and the quote after it closes that literal.
    // Dropping this N would give just "x".
    EXPECT_EQ(session.Scalar("SELECT 'N' || 'x'"), "Nx");
    // The column's name holds N' in double quotes, and the comment has an odd number of single
    // quotes; neither may be changed or throw off the reading of the rest.
    EXPECT_EQ(session.Scalar("SELECT \"N'\" FROM (SELECT 1 AS \"N'\") AS t -- N'x' it's\n"), "1");
    // The quote in the block comment must not count as the start of a literal, or the real N'y '
    // after it would be missed.
    EXPECT_EQ(session.Scalar("SELECT /* it's N'x' */ N'y '"), "y ");
}

}  // namespace
}  // namespace Quorix::SandboxTest
