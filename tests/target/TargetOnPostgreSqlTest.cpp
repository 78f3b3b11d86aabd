// The target operations against the PostgreSQL fixture through the real
// driver manager and psqlODBC: the pool's reuse, probe and recovery from a
// killed session, procedures in both conventions as PostgreSQL functions,
// SQL blocks, and connection details the driver supplies.

#include "common/MetaConnectionSettings.h"
#include "repository/structQxlConnection.h"
#include "tests/fixtures/OdbcFixture.h"
#include "tests/target/TargetTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

using Quorix::TargetAccess::TargetOperations;
using testing::ElementsAre;
using testing::HasSubstr;
using namespace Quorix::Odbc;

namespace {

// Target operations whose connection key 0 reaches the fixture's database,
// with no repository behind them.
class TargetOnPostgreSql : public testing::Test {
protected:
    // Runs once, before the first test. Each of the three functions answers in its own shape: OUT
    // parameters, rows of info, message and status, or plain text lines. An advisory lock belongs
    // to the session that took it, so the lock, the CREATE statements and the unlock have to go
    // through one connection.
    static void SetUpTestSuite()
    {
        qxtest::UseOdbcFixture();
        // Every case runs in a program of its own, side by side with the
        // others: the lock keeps their CREATE OR REPLACE apart.
        qxtest::RunSql(
            qxtest::PgDsn,
            {
                "SELECT pg_advisory_lock(716)",
                "CREATE OR REPLACE FUNCTION target_update_sales(seq int, job text, task text, job_key int, task_key "
                "int, "
                "OUT message text, OUT status int) AS $$ SELECT format('Loaded for %s/%s (%s)', job, task, seq), "
                "CASE WHEN task = 'late' THEN -1 ELSE 1 END $$ LANGUAGE sql",
                "CREATE OR REPLACE FUNCTION target_gp_sales(seq int, job text, task text, job_key int, task_key int, "
                "parameters text[], message text, code int) RETURNS TABLE (info text, message text, status int) AS $$ "
                "SELECT 'first', 'starting', 4 UNION ALL SELECT 'last', format('%s parameters, %s=%s', "
                "array_length(parameters, 1), parameters[2][1], parameters[2][2]), 1 $$ LANGUAGE sql",
                "CREATE OR REPLACE FUNCTION target_nz_sales(seq int, job text, task text, job_key int, task_key int, "
                "VARIADIC parameters text[]) RETURNS SETOF text AS $$ VALUES ('started'), ('1,Done with ' || "
                "parameters[2]) $$ LANGUAGE sql",
                "SELECT pg_advisory_unlock(716)",
            });
    }

    void SetUp() override
    {
        // These settings are global, and the last test points them at a source that does not
        // exist. Setting them again before each test keeps that change from reaching another test
        // in the same program.
        InitialiseGlobalStatics(qxtest::PgDsn, qxtest::PgUser, "", "postgres", "", 2, 1);
        operations = std::make_unique<TargetOperations>(&view, clock.Clock());
    }

    // Takes an entry for connection key 0 and leaves it taken. A test that wants the same session
    // back must call ReleaseConnection before the next Take.
    int Take()
    {
        int entry = -1;
        Quorix::Rdbms::SessionStatement* statement = nullptr;
        EXPECT_TRUE(operations->GetConnection(0, entry, statement)) << operations->lastErrorText;
        return entry;
    }

    // The server process of the entry's session.
    int BackendOf(int entry)
    {
        // Asks the session itself for its process id, so equal ids mean a reused session and a
        // different id means a new connection was made.
        auto& statement = operations->pool[entry].statement;
        SQLINTEGER pid = 0;
        SQLLEN indicator = 0;
        statement.BindColumn(1, SQL_C_SLONG, &pid, sizeof pid, &indicator);
        EXPECT_TRUE(SQL_SUCCEEDED(statement.ExecuteDirect("SELECT pg_backend_pid()")));
        EXPECT_TRUE(SQL_SUCCEEDED(statement.Fetch()));
        // The entry's statement is used again after this helper. An open cursor would make its
        // next execute fail, and a binding left in place would let a later fetch write into the
        // local pid after it is gone.
        statement.CloseCursor();
        statement.Unbind();
        return pid;
    }

    // The sequence, job and task names come back in the functions' messages, and key 11 in the
    // reports. resultCode already starts at 1, so the message checks are what show that an answer
    // was read.
    structQxlTask Task(const std::string& taskName = "load_sales")
    {
        structQxlTask task;
        task.sequence = 42;
        task.jobName = "nightly";
        task.taskName = taskName;
        task.jobKey = 7;
        task.taskKey = 11;
        task.jobThreadNumber = 1;
        task.resultCode = 1;
        task.resultMessage.clear();
        return task;
    }

    // databaseType picks the calling convention while the session stays a PostgreSQL one: below, 1
    // reads output parameters, and 7 and 6 read result rows.
    structQxlProcedure Procedure(int databaseType, const std::string& name)
    {
        structQxlProcedure procedure;
        procedure.connectionKey = 0;
        procedure.dbType = databaseType;
        procedure.type = "P";
        procedure.name = name;
        procedure.fullName = "public." + name;
        return procedure;
    }

    qxtest::RecordingView view;
    qxtest::ManualClock clock;
    // Holds a pointer to view and uses clock, so it is declared after both: members are destroyed
    // in reverse order, and this one goes first.
    std::unique_ptr<TargetOperations> operations;
};

TEST_F(TargetOnPostgreSql, ASessionIsReusedProbedAndReplacedWhenKilled)
{
    const int entry = Take();
    const int backend = BackendOf(entry);
    operations->ReleaseConnection(entry);
    EXPECT_EQ(BackendOf(Take()), backend);
    operations->ReleaseConnection(entry);

    // Idle past the probe time: the live session answers its probe.
    clock.now += TargetOperations::probeAfterMs;
    EXPECT_EQ(BackendOf(Take()), backend);
    operations->ReleaseConnection(entry);

    // Killed on the server: the next statement fails, its report closes the
    // entry, and the next call connects afresh.
    qxtest::RunSql(qxtest::PgDsn, {"SELECT pg_terminate_backend(" + std::to_string(backend) + ")"});
    // The clock has not moved since the release, so no probe is due and the dead session is handed
    // out as if it were alive. The loss shows only when a statement runs on it.
    const int reused = Take();
    const SQLRETURN rc = operations->pool[reused].statement.ExecuteDirect("SELECT 1");
    EXPECT_TRUE(operations->ReportOdbcError(reused, rc, "SELECT 1", "Probe failed.\n", true, true, true, false, true));
    // A key of -1 marks the entry as closed. It needs no ReleaseConnection, and the next Take can
    // connect again.
    EXPECT_EQ(operations->pool[reused].connectionKey, -1) << operations->sqlState << operations->diagnosticMessage;
    const int fresh = Take();
    const int second = BackendOf(fresh);
    EXPECT_NE(second, backend);
    operations->ReleaseConnection(fresh);

    // Killed while idle past the probe time: the probe finds it dead.
    qxtest::RunSql(qxtest::PgDsn, {"SELECT pg_terminate_backend(" + std::to_string(second) + ")"});
    // The idle time is now exactly probeAfterMs, which already counts as due. Without a probe
    // here, Take would hand out the killed session and BackendOf would fail.
    clock.now += TargetOperations::probeAfterMs;
    const int probed = Take();
    // The dead session is replaced within its own entry, so the index stays the same while the
    // backend changes.
    EXPECT_EQ(probed, fresh);
    EXPECT_NE(BackendOf(probed), second);
}

TEST_F(TargetOnPostgreSql, ABlockOnAKilledSessionFailsOnceAndTheNextRunsOnAFreshOne)
{
    const int entry = Take();
    const int backend = BackendOf(entry);
    operations->ReleaseConnection(entry);
    qxtest::RunSql(qxtest::PgDsn, {"SELECT pg_terminate_backend(" + std::to_string(backend) + ")"});

    structQxlObject object;
    object.connectionKey = 0;
    object.name = "target_block";
    structQxlTask task = Task();
    // ExecuteSql does not repeat the block by itself after losing the session: it returns false
    // with code -3. The second call gets the same task, with -3 still in it, and succeeds on a new
    // connection.
    EXPECT_FALSE(operations->ExecuteSql(object, "SELECT 1", task, true));
    EXPECT_EQ(task.resultCode, -3);
    EXPECT_TRUE(operations->ExecuteSql(object, "SELECT 1", task, false)) << task.resultMessage;
    EXPECT_NE(BackendOf(Take()), backend);
}

TEST_F(TargetOnPostgreSql, ProceduresAnswerThroughOutputParameters)
{
    structQxlTask task = Task();
    structQxlProcedure procedure = Procedure(1, "target_update_sales");
    EXPECT_TRUE(operations->CallProcedure(procedure, task)) << task.resultMessage;
    EXPECT_EQ(task.resultCode, 1);
    EXPECT_EQ(task.resultMessage, "Loaded for nightly/load_sales (42)");

    task = Task("late");
    // The return value tells whether the call ran, not how the procedure judged its work. For
    // "late" the function answers status -1, so the call returns true and the -1 arrives in
    // resultCode.
    EXPECT_TRUE(operations->CallProcedure(procedure, task));
    EXPECT_EQ(task.resultCode, -1);
    // The view keeps the reports of both calls. The first field follows the status: 2 for status
    // 1, 4 for status -1.
    EXPECT_THAT(view.With("ReportMessage"),
                ElementsAre("ReportMessage: 2|11|load_sales|Update|1  Loaded for nightly/load_sales (42)|Procedure "
                            "Completed|1",
                            "ReportMessage: 4|11|late|Update|-1  Loaded for nightly/late (42)|Procedure Completed|1"));

    procedure = Procedure(1, "target_no_such_procedure");
    task = Task();
    EXPECT_FALSE(operations->CallProcedure(procedure, task));
    EXPECT_EQ(task.resultCode, -3);
    EXPECT_THAT(view.With("ReportMessage").back(), HasSubstr("|Procedure target_no_such_procedure Failed.\n"));
    // A failed call must give its entry back too, or the pool would lose one with each failure.
    EXPECT_FALSE(operations->pool[0].busy);
}

TEST_F(TargetOnPostgreSql, ProceduresAnswerWithResultRows)
{
    structQxlTask task = Task();
    structQxlProcedure greenplum = Procedure(7, "target_gp_sales");
    // The parameters travel as an array of name and value pairs, so parameters[2][1] is B and
    // parameters[2][2] is O'Brien. The apostrophe checks that a quote inside a value arrives
    // intact.
    greenplum.parameters = {{"A", "x"}, {"B", "O'Brien"}};
    EXPECT_TRUE(operations->CallProcedure(greenplum, task));
    // The function returns two rows, and the opening one carries status 4. The answer has to come
    // from the closing row, with status 1.
    EXPECT_EQ(task.resultCode, 1);
    EXPECT_EQ(task.resultMessage, "2 parameters, B=O'Brien");

    task = Task();
    structQxlProcedure netezza = Procedure(6, "target_nz_sales");
    netezza.parameters = {{"A", "x"}, {"B", "O'Brien"}};
    EXPECT_TRUE(operations->CallProcedure(netezza, task));
    EXPECT_EQ(task.resultCode, 1);
    // Here just the values are passed, so parameters[2] is O'Brien. The line "started" has no
    // leading code and is kept whole, while "1,Done with O'Brien" loses its "1," and leaves the
    // text after the comma.
    EXPECT_EQ(task.resultMessage, "Procedure Completed \r\nstarted\r\nDone with O'Brien");
}

TEST_F(TargetOnPostgreSql, SqlBlocksReportMessagesRowsAndRowCounts)
{
    structQxlObject object;
    object.objectKey = 99;
    object.connectionKey = 0;
    object.name = "target_block";
    structQxlTask task = Task();
    // Six statements, split at <EOS>. The insert adds ids 1 to 5, the update changes 3, 4 and 5,
    // and the last query returns "1,5 rows kept", which is read as code 1 and a message.
    const std::string block = "DROP TABLE IF EXISTS target_block<EOS>CREATE TABLE target_block (id int)<EOS>"
                              "INSERT INTO target_block SELECT generate_series(1, 5)<EOS>"
                              "UPDATE target_block SET id = id + 10 WHERE id > 2<EOS>"
                              "DO $$ BEGIN RAISE NOTICE 'checked'; END $$<EOS>"
                              "SELECT '1,' || count(*) || ' rows kept' FROM target_block";
    EXPECT_TRUE(operations->ExecuteSql(object, block, task, false)) << task.resultMessage;
    EXPECT_EQ(task.resultCode, 1);
    EXPECT_EQ(task.resultMessage, "SQL Statement Completed\r\n5 rows kept");

    std::vector<std::string> statuses;
    for (const auto& report : view.With("ReportMessage: 2|99|target_block|Update||"))
        statuses.push_back(report.substr(report.find("Status")));
    // One report per statement, in block order, so index 2 is the insert, 3 the update and 4 the
    // notice. An assertion is needed here because the lines below index the vector.
    ASSERT_EQ(statuses.size(), 6u);
    EXPECT_THAT(statuses[2], HasSubstr("5 rows affected"));
    EXPECT_THAT(statuses[3], HasSubstr("3 rows affected"));
    EXPECT_THAT(statuses[4], HasSubstr("checked"));

    // A statement that touches no row answers "no data": it ran, and the
    // block goes on, quiet or not.
    for (const bool quiet : {false, true}) {
        task = Task();
        EXPECT_TRUE(operations->ExecuteSql(
            object, "DELETE FROM target_block WHERE id < 0<EOS>UPDATE target_block SET id = 0 WHERE id < 0", task,
            quiet))
            << task.resultMessage;
        EXPECT_EQ(task.resultCode, 1);
        // Quiet mode leaves the message empty but still sets the code. Otherwise the message
        // carries the row count of the last statement.
        EXPECT_EQ(task.resultMessage, quiet ? "" : "SQL Statement Completed\r\n0 rows affected\r\n");
    }

    task = Task();
    // The first statement fails, so the block must stop before the DROP. The count of 5, read over
    // a separate connection, proves that the table and its rows are still there.
    EXPECT_FALSE(
        operations->ExecuteSql(object, "SELECT * FROM target_missing<EOS>DROP TABLE target_block", task, false));
    EXPECT_EQ(task.resultCode, -3);
    EXPECT_THAT(task.resultMessage, HasSubstr("Attempt to execute SQL statement has failed!\n"));
    EXPECT_THAT(task.resultMessage, HasSubstr("target_missing"));
    qxtest::FixtureConnection check(qxtest::PgDsn);
    EXPECT_EQ(check.Query("SELECT count(*) FROM target_block"), (std::vector<std::vector<std::string>> {{"5"}}));
    check.Execute("DROP TABLE target_block");
}

TEST_F(TargetOnPostgreSql, TheDriverSuppliesServerAndDatabase)
{
    structQxlConnection connection;
    connection.connectionKey = 0;
    connection.dbType = 7;
    connection.odbcSource = qxtest::PgDsn;
    std::string server, port, database, user, password;
    EXPECT_TRUE(operations->GetServerAndDatabase(connection, server, port, database, user, password))
        << operations->lastErrorText;
    EXPECT_FALSE(server.empty());
    EXPECT_EQ(database, "postgres");

    InitialiseGlobalStatics("qx_no_such_source", qxtest::PgUser, "", "postgres", "", 2, 1);
    // A new object has no open session to reuse, so it must connect with the settings just
    // changed. connection.odbcSource still names the working source, yet the call fails: the
    // global settings decide where key 0 leads.
    TargetOperations unreachable(&view, clock.Clock());
    server.clear();
    database.clear();
    EXPECT_FALSE(unreachable.GetServerAndDatabase(connection, server, port, database, user, password));
    EXPECT_TRUE(database.empty());
    EXPECT_THAT(unreachable.lastErrorText, HasSubstr("ODBC Tgt Connection failed."));
}

}  // namespace
