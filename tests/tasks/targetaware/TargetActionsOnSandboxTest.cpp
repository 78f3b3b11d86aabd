// Target-aware tasks on the sandbox's target database, as the job thread
// hands them over: each action on a fact table or view of the sandbox
// repository, with the task's status and message, its audit rows in the
// repository and the table as the target's catalogue shows it.

#include "tests/fixtures/TriggerParameters.h"
#include "tests/tasks/targetaware/TargetTaskOnSandbox.h"

namespace {

using testing::HasSubstr;
using testing::StartsWith;

class TargetActionsOnSandbox : public qxtest::TargetTaskOnSandbox { };

TEST_F(TargetActionsOnSandbox, ATableIsCreatedIndexedAnalysedTruncatedAndDroppedByItsActions)
{
    const std::string name = FactTable("ta_life_");
    const std::string full = task.object.fullName;
    // A step is an action code, then the status and message expected of it. Status 1 is success,
    // -1 a warning and -2 a failure.
    RunSteps({{2, 1, "Create Successful."}});
    EXPECT_TRUE(TableExists(name));
    EXPECT_EQ(Indexes(name), name + "_id," + name + "_region");
    EXPECT_EQ(Catalogue("SELECT obj_description('public." + name + "'::regclass)"), "Sales of the sandbox's shops");
    // The operations' own report of the create, through the repository.
    EXPECT_THAT(AuditRows(), testing::Contains(StartsWith("I CREATE TABLE " + full + " (")));

    // The order matters, as each step starts from the indexes the one before left. The refused
    // create leaves the first create's two, action 3 drops both, action 9 finds none to drop and
    // makes two, action 10 drops those and makes them again, and action 4 drops one.
    RunSteps({
        {2, -2, "There is already an object named '" + name + "' in the database."},
        {3, 1, "Dropping 2 indexes : 2 indexes dropped, 0 indexes failed."},
        {9, 1, "Index Create Succeeded. \r\n0 Indexes Dropped, 2 Created"},
        {10, 1, "Index Build Succeeded. \r\n2 Indexes Dropped, 2 Created"},
        {4, 1, "Index PreDrop Completed."},
    });
    // The pre-drop spares the _id index and takes _region, which is why its audit row counts one
    // index.
    EXPECT_EQ(Indexes(name), name + "_id");
    EXPECT_EQ(AuditRows(), std::vector<std::string> {"I Index PreDrop Completed. \r\n1 Indexes Dropped, 0 Failed"});

    // Two rows go in first, so that the count of 0 after action 19 shows the truncate at work
    // rather than a table that was empty anyway.
    target.Execute("INSERT INTO public." + name + " (id, region) VALUES (1, 'North'), (2, 'South')");
    RunSteps({
        {11, 1, "Statistics Completed. \r\n"},
        {12, -2, "Statistics Failed. \r\nQuick Statistics/Analyze (Sampling) not available for ParAccel Tables"},
        {13, 1, "Statistics Completed. \r\n"},
        {14, -2, "Statistics Failed. \r\nQuick Statistics/Analyze (Sampling) not available for ParAccel Tables"},
        {19, 1, full + " Truncated."},
    });
    EXPECT_EQ(Catalogue("SELECT count(*) FROM public." + name), "0");
    RunSteps({{1, 1, "Drop Successful"}});
    EXPECT_FALSE(TableExists(name));
    // No action of this test was passed on to the job thread as another task code.
    EXPECT_TRUE(converted.empty());
}

TEST_F(TargetActionsOnSandbox, FailedOperationsEndTheTaskWithTheirReason)
{
    const std::string name = FactTable("ta_fail_");
    // The table is there, its indexes are not.
    target.Execute("CREATE TABLE public." + name + " (id integer, region varchar(20))");
    // The repository lists two indexes and the database has neither, so both drops fail and the
    // status is -2.
    RunSteps({{3, -2, "Dropping 2 indexes : 0 indexes dropped, 2 indexes failed."}});
    target.Execute("CREATE INDEX " + name + "_id ON public." + name + " (id)");
    // With one of the two present the result is mixed: one drop works, one fails, and the status
    // softens from -2 to -1. The index that was there is gone afterwards.
    RunSteps({{3, -1, "Dropping 2 indexes : 1 index dropped, 1 index failed."}});
    EXPECT_EQ(Indexes(name), "");

    // A view that depends on the table keeps it from being dropped.
    target.Execute("CREATE VIEW public." + name + "_dependent AS SELECT id FROM public." + name);
    // The database words the reason itself, so the message is checked by its opening and one
    // fragment instead of as a whole step.
    Run(1);
    EXPECT_EQ(task.exchange.status, -2);
    EXPECT_THAT(task.exchange.message, StartsWith("Drop Failed ("));
    EXPECT_THAT(task.exchange.message, HasSubstr("depend"));
    EXPECT_TRUE(TableExists(name));

    // What is not there: a drop succeeds and says so, the others fail.
    target.Execute("DROP TABLE public." + name + " CASCADE");
    // CASCADE took the dependent view along with the table. An absent table already is what a drop
    // wants, hence status 1, while truncate and the index actions need the table and end with -2.
    RunSteps({{1, 1, "Drop Successful (Fact Table " + task.object.fullName + " does not exist.)"}});
    Run(19);
    EXPECT_EQ(task.exchange.status, -2);
    EXPECT_THAT(task.exchange.message, StartsWith("Truncate Failed ("));
    EXPECT_THAT(task.exchange.message, HasSubstr("does not exist"));
    RunSteps({{9, -2, "Index Create Failed."}, {10, -2, "Index Build Failed."}});
}

TEST_F(TargetActionsOnSandbox, ACreateThatLeavesNoTableIsAWarning)
{
    const std::string name = FactTable("ta_gone_");
    const std::string other = name + "_other";
    tables.push_back(other);
    // Custom DDL that makes a table of another name.
    repository.Execute("INSERT INTO qx_table_attributes (ta_obj_key, ta_type, ta_text_1) VALUES (" +
                       std::to_string(task.object.objectKey) + ", 'D', 'CREATE TABLE public." + other +
                       " (id integer)')");
    // The statement itself ran without error, so this is -1 and not -2: the look-up by the
    // object's own name afterwards is what finds nothing.
    RunSteps({{2, -1, "The create DDL statement succeeded but the table doesn't actually exist!"}});
    EXPECT_TRUE(TableExists(other));
    EXPECT_FALSE(TableExists(name));
    EXPECT_THAT(AuditRows(),
                testing::Contains("W The create DDL statement succeeded but the table doesn't actually "
                                  "exist!"));
}

TEST_F(TargetActionsOnSandbox, ACreateWhoseStatementFailsOrWhoseExistenceCannotBeCheckedFails)
{
    // PostgreSQL refuses the storage clauses of a Greenplum table.
    const std::string name = FactTable("ta_gp_", "Sandbox Target");
    // Here the statement is refused, which gives -2, unlike the -1 of a statement that succeeds
    // but leaves no table of the expected name.
    RunSteps({{2, -2, "Create Failed."}});
    EXPECT_FALSE(TableExists(name));
    // Netezza's catalogue views are not there to look in.
    FactTable("ta_nz_", "Sandbox Netezza Target");
    // A failed existence check is not taken to mean that the table is absent: the create gives up
    // with a message of its own.
    RunSteps({{2, -2, "Unable to create the table because checking whether or not the table already exists failed."}});
}

// Statements that repository texts could turn into others: the create
// refuses them, runs nothing of them and tells why in an error row.
TEST_F(TargetActionsOnSandbox, ACreateRefusesNamesThatWouldRunOtherStatementsAndSaysWhy)
{
    const std::string name = FactTable("ta_inj_");
    const std::string key = std::to_string(task.object.objectKey);
    // Both names come from the object key, so key 57 gives qxv57 and qxi57. The first table exists
    // beforehand and must survive, the second must not appear.
    const std::string victim = "qxv" + key;
    const std::string intruder = "qxi" + key;
    tables.insert(tables.end(), {victim, intruder});
    target.Execute("CREATE TABLE public." + victim + " (id integer)");
    // Joins the job's error messages in row order each time it is called. Messages of earlier
    // steps stay in the result, so the checks look for a fragment and not for equality.
    const auto errorRows = [&] {
        return repository.Scalar("SELECT string_agg(wd_message, '|' ORDER BY wd_row_number) FROM qx_wrk_error_log "
                                 "WHERE wd_status = 'E' AND wd_job = '" +
                                 job + "'");
    };

    // Placed in a column list, this text would close it, drop the first table and open another
    // CREATE TABLE whose list the remaining columns complete. With key 57 it reads: n int);DROP
    // TABLE qxv57;CREATE TABLE qxi57(x
    const std::string column = "n int);DROP TABLE " + victim + ";CREATE TABLE " + intruder + "(x";
    repository.Execute("UPDATE qx_fact_col SET fc_col_name = '" + column + "' WHERE fc_obj_key = " + key +
                       " AND fc_col_name = 'note'");
    RunSteps({{2, -2, "Create Failed."}});
    // The three checks belong together: neither the added statements nor the create they were
    // wrapped in has run.
    EXPECT_TRUE(TableExists(victim));
    EXPECT_FALSE(TableExists(intruder));
    EXPECT_FALSE(TableExists(name));
    EXPECT_THAT(errorRows(),
                HasSubstr("The column name \"" + column + "\" of Fact Table " + task.object.fullName +
                          " cannot stand in a statement."));

    // A data type is a piece of SQL: real ones pass, one that ends the
    // statement does not.
    repository.Execute("UPDATE qx_fact_col SET fc_col_name = 'note', fc_data_type = 'int); DROP TABLE public." +
                       victim + "; CREATE TABLE public." + intruder + " (x int' WHERE fc_obj_key = " + key +
                       " AND fc_order = 5");
    // The update above also put the column name back to 'note', so that the refusal now comes from
    // the data type and not from the name again.
    RunSteps({{2, -2, "Create Failed."}});
    EXPECT_TRUE(TableExists(victim));
    EXPECT_THAT(errorRows(), HasSubstr("The data type \"int); DROP TABLE"));

    // The table is made; an index column that would end the statement is
    // refused and its reason written.
    repository.Execute("UPDATE qx_fact_col SET fc_data_type = 'numeric(18,2)' WHERE fc_obj_key = " + key +
                       " AND fc_order = 5");
    // The trailing dashes would turn the rest of the index statement into a comment, so the text
    // would parse if it were let through. The data type is valid again by now, which lets the
    // create get as far as the indexes.
    repository.Execute("UPDATE qx_index_col SET ic_column = 'region);DROP TABLE " + victim +
                       ";--' WHERE ic_index_key IN (SELECT ih_index_key FROM qx_index_header WHERE ih_obj_key = " +
                       key + ") AND ic_column = 'region'");
    // The status is -2 although the table was made: a failed index outweighs the successful
    // create, whereas failed statistics lower it only to -1.
    RunSteps({{2, -2, "Create Successful. Index Create Failed."}});
    EXPECT_TRUE(TableExists(name));
    EXPECT_TRUE(TableExists(victim));
    EXPECT_THAT(errorRows(),
                HasSubstr("The columns \"region);DROP TABLE " + victim + ";--\" of index " + name +
                          "_region cannot stand in a statement."));
}

TEST_F(TargetActionsOnSandbox, ACreateWhoseStatisticsFailIsAWarningWithTheReason)
{
    const std::string name = FactTable("ta_stat_");
    // The column does not exist in the table, so the database rejects the ANALYZE after the create
    // has already succeeded.
    repository.Execute("UPDATE qx_table_attributes SET ta_text_12 = 'ANALYZE $OBJECT$ (no_such_column)' WHERE "
                       "ta_type = 'S' AND ta_obj_key = " +
                       std::to_string(task.object.objectKey));
    Run(2);
    EXPECT_EQ(task.exchange.status, -1);
    EXPECT_THAT(task.exchange.message, StartsWith("Create Successful. Statistics Failed ("));
    EXPECT_THAT(task.exchange.message, HasSubstr("no_such_column"));
    EXPECT_TRUE(TableExists(name));
}

// A repository parameter's value that cannot stand where its token is in a
// statistics statement fails the statistics with their own message, which
// names the parameter, before any of their statements ran.
TEST_F(TargetActionsOnSandbox, AParameterValueThatCannotStandFailsTheStatisticsWithTheirOwnMessage)
{
    const std::string name = FactTable("ta_val_");
    const std::string parameter = qxtest::UniqueName("TAV", 12);
    // Put in unquoted, this value would change the condition: WHERE id = 0 OR true counts every
    // row. The comment stored with it marks the parameter as read from a trigger file, which the
    // expected reason mentions.
    repository.Execute(
        "INSERT INTO dss_parameter (dss_parameter_name, dss_parameter_value, dss_parameter_comments) VALUES ('" +
        parameter + "', '0 OR true', '" + qxtest::TriggerReadingComment + "')");
    // The INSERT in the second text is a tell-tale. The parameter stands in the ANALYZE after it,
    // so if statements were checked one at a time as they ran, a row would already be in the
    // table.
    repository.Execute("UPDATE qx_table_attributes SET ta_text_5 = 'SELECT count(*) FROM $OBJECT$ WHERE id = $P" +
                       parameter +
                       "$', ta_text_12 = 'INSERT INTO $OBJECT$ (id) VALUES (1); ANALYZE $OBJECT$ (id) "
                       "WHERE 1 = $P" +
                       parameter + "$' WHERE ta_type = 'S' AND ta_obj_key = " + std::to_string(task.object.objectKey));
    const std::string reason = "The value of parameter \"" + parameter +
        "\" was read from a trigger file and cannot stand unquoted in the statement";

    // As part of a create the failed statistics give -1, since the table was made. Run alone as
    // action 11 below, the same reason gives -2.
    Run(2);
    EXPECT_EQ(task.exchange.status, -1);
    EXPECT_THAT(task.exchange.message, StartsWith("Create Successful. Statistics Failed (" + reason));
    // Zero rows means the INSERT ahead of the refused ANALYZE did not run either.
    EXPECT_EQ(Catalogue("SELECT count(*) FROM public." + name), "0");
    Run(11);
    EXPECT_EQ(task.exchange.status, -2);
    EXPECT_THAT(task.exchange.message, StartsWith("Statistics Failed. \r\n" + reason));
    repository.Execute("DELETE FROM dss_parameter WHERE dss_parameter_name = '" + parameter + "'");
}

TEST_F(TargetActionsOnSandbox, IndexActionsOnATargetWithoutIndexesRunNoStatement)
{
    FactTable("ta_nzx_", "Sandbox Netezza Target");
    // The message of action 3 has no closing full stop, and neither has the one for dropping an
    // index object below; the other three end with one.
    RunSteps({
        {3, -2, "Database type doesn't support indexes"},
        {4, -2, "Database type doesn't support indexes."},
        {9, -2, "Database type doesn't support indexes."},
        {10, -2, "Database type doesn't support indexes."},
    });
    // An index object of the table.
    task.object.objectType = 10;
    RunSteps({{1, -2, "Database type doesn't support indexes"}});
    // The refusals leave no audit rows; the reason is found in the task's message alone.
    EXPECT_TRUE(AuditRows().empty());
}

TEST_F(TargetActionsOnSandbox, ActionsThatDoNothingToTheObjectSaySo)
{
    const std::string name = FactTable("ta_none_");
    for (const std::int32_t action : {5, 15, 16, 17}) {
        SCOPED_TRACE(action);
        // A leftover text is planted so that an action which leaves the message untouched is
        // noticed.
        task.exchange.message = "the previous task's message";
        Run(action);
        EXPECT_EQ(task.exchange.status, -2);
        // The message carries the bare table name, not the full name that the drop and truncate
        // messages use.
        EXPECT_EQ(task.exchange.message, Format("Nothing to do for action %d on Fact Table %s", action, name.c_str()));
    }
}

TEST_F(TargetActionsOnSandbox, AViewAndItsAliasAreCreatedAndDropped)
{
    const std::string table = FactTable("ta_vt_");
    // The view selects from this table, so it has to exist on the target before the view is
    // created.
    target.Execute("CREATE TABLE public." + table + " (id integer, region varchar(20), amount numeric(10,2))");
    const std::string view = table + "_v";
    Use(repository.Scalar("SELECT qx_sandbox_add_view('" + view + "', '" + table +
                          "', 'Sandbox ParAccel Target', 'Sandbox Alias Target')"));
    RunSteps({{2, 1, "Create Successful."}});
    // One create makes two views, the view itself and one with the suffix _alias, and the single
    // drop below removes both.
    EXPECT_EQ(Catalogue("SELECT count(*) FROM information_schema.views WHERE table_name IN ('" + view + "', '" + view +
                        "_alias')"),
              "2");
    RunSteps({{1, 1, "Drop Successful"}});
    EXPECT_EQ(Catalogue("SELECT count(*) FROM information_schema.views WHERE table_name IN ('" + view + "', '" + view +
                        "_alias')"),
              "0");
}

TEST_F(TargetActionsOnSandbox, AProcessFillsTheTableByItsUpdateProcedureAndRebuildsItsIndexes)
{
    const std::string name = FactTable("ta_proc_");
    const std::string key = std::to_string(task.object.objectKey);
    target.Execute("SELECT qx_sandbox_make_fill_procedure('" + name + "')");
    repository.Execute("UPDATE qx_fact_tab SET ft_update_key = qx_sandbox_add_procedure('" + name +
                       "_fill', 'Sandbox Target', 'P') WHERE ft_obj_key = " + key);
    // The object was put in the task before its update key was set, so it is taken up again here.
    Use(key);
    RunSteps({{2, 1, "Create Successful."}});
    // The create's audit rows are read and discarded, which keeps them out of the exact lists
    // compared below.
    AuditRows();

    RunSteps({{8, 1, "3 rows added to " + name}});
    EXPECT_EQ(Catalogue("SELECT count(*) FROM public." + name), "3");
    EXPECT_EQ(Indexes(name), name + "_id," + name + "_region");
    // The order of the rows is the order of the work: one index is dropped ahead of the load, the
    // procedure adds 3 rows, and the rebuild drops the remaining _id index and creates both.
    EXPECT_THAT(AuditRows(),
                testing::ElementsAre("I Index PreDrop Completed. \r\n1 Indexes Dropped, 0 Failed",
                                     "I 1  3 rows added to " + name, "S 3 rows added to " + name,
                                     "I Index Rebuild Completed. \r\n1 Indexes Dropped, 2 Created, 0 Failed"));

    // An update runs the same procedure without touching the indexes.
    RunSteps({{19, 1, task.object.fullName + " Truncated."}, {6, 1, "3 rows added to " + name}});
    // The truncate had to come first: the _id index is unique and stays in place during an update,
    // so filling the table twice would fail, as the next step shows.
    EXPECT_EQ(Catalogue("SELECT count(*) FROM public." + name), "3");
    EXPECT_THAT(AuditRows(), testing::ElementsAre("I 1  3 rows added to " + name, "S 3 rows added to " + name));

    // Run again, the procedure breaks the unique index: the call fails, its
    // own negative status stands, and the database's reason follows once.
    Run(6);
    EXPECT_EQ(task.exchange.status, -3);
    const std::string opening =
        "Status binding error, no result returned\r\nERROR: duplicate key value violates unique "
        "constraint \"" +
        name + "_id\"";
    EXPECT_THAT(task.exchange.message, StartsWith(opening));
    // The search starts behind the opening, which already holds the reason once, so a hit would
    // mean that it was repeated.
    EXPECT_EQ(task.exchange.message.find("duplicate key", opening.size()), std::string::npos);
    // The audit row carries the same message whole.
    EXPECT_THAT(AuditRows(), testing::ElementsAre("E -3  " + task.exchange.message, "E Stored Procedure Call Failed."));
    EXPECT_TRUE(task.Logged("duplicate key value violates unique constraint"));
    // The failed call left the three earlier rows and added none.
    EXPECT_EQ(Catalogue("SELECT count(*) FROM public." + name), "3");
}

TEST_F(TargetActionsOnSandbox, AnUpdateOrProcessWithoutItsProcedureEndsBeforeTouchingTheTable)
{
    const std::string name = FactTable("ta_noproc_");
    // The table and its indexes must exist, or the check that no index was pre-dropped would prove
    // nothing.
    RunSteps({{2, 1, "Create Successful."}});
    AuditRows();
    for (const auto& [action, operation] : {std::pair<std::int32_t, std::string> {6, "update"}, {8, "process"}}) {
        SCOPED_TRACE(action);
        Run(action);
        EXPECT_EQ(task.exchange.status, -2);
        // Just the opening is compared; the text after the colon is left open. The audit row below
        // must still equal the whole message.
        EXPECT_THAT(
            task.exchange.message,
            StartsWith(sequence + "/0 Could not find stored procedure or script for " + operation + " operation: "));
        EXPECT_EQ(AuditRows(), std::vector<std::string> {"E " + task.exchange.message});
        // No index was pre-dropped.
        EXPECT_EQ(Indexes(name), name + "_id," + name + "_region");
    }
}

TEST_F(TargetActionsOnSandbox, ASqlBlockProcedureRunsThroughTheRunnerAsCustomOrUpdate)
{
    const std::string name = FactTable("ta_block_");
    const std::string key = std::to_string(task.object.objectKey);
    // The two blocks hang on different keys: the build key serves the custom action 18, the update
    // key action 6.
    repository.Execute("UPDATE qx_fact_tab SET ft_build_key = qx_sandbox_add_procedure('" + name +
                       "_block', 'Sandbox Target', 'B'), ft_update_key = qx_sandbox_add_procedure('" + name +
                       "_update_block', 'Sandbox Target', 'B') WHERE ft_obj_key = " + key);
    Use(key);
    qxtest::ToolProgramStandIn runner;
    runner.Output("-1\nblock warned\n");
    runner.Detail("one note\n");
    for (const auto& [action, kind] : {std::pair<std::int32_t, std::string> {18, "custom"}, {6, "update"}}) {
        SCOPED_TRACE(action);
        RunSteps({{action, -1, "block warned"}});
        const std::vector<std::string> words = runner.Arguments("QxlSQL.exe");
        // This has to stop the test on a mismatch, because the iterators below reach up to the
        // twelfth word.
        ASSERT_EQ(words.size(), 13u);
        // The process type, the object key and the task's object type.
        EXPECT_THAT(std::vector<std::string>(words.begin() + 9, words.begin() + 12),
                    testing::ElementsAre(kind, key, "5"));
        // The newest row is taken, since the log of this job also holds the rows of the previous
        // turn.
        EXPECT_EQ(repository.Scalar("SELECT wd_status || ' ' || wd_message FROM qx_wrk_error_log WHERE wd_job = '" +
                                    job + "' ORDER BY wd_row_number DESC LIMIT 1"),
                  "I one note");
    }
}

TEST_F(TargetActionsOnSandbox, AnExecuteActionCallsTheProcedureItNames)
{
    // The sandbox's procedure on its target, which records each call.
    Use("4");
    RunSteps({{7, 1, "Recorded run " + sequence + " of " + job + "/target_task"}});
    EXPECT_THAT(AuditRows(), testing::Contains("S Recorded run " + sequence + " of " + job + "/target_task"));
    // The procedure's own record is counted by job name: exactly one row shows that the action
    // called it once.
    EXPECT_EQ(target.Scalar("SELECT count(*) FROM qx_sample_runs WHERE run_job = '" + job + "'"), "1");
}

}  // namespace
