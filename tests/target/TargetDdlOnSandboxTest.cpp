// Table, view, index, comment and statistics DDL run for real on the
// sandbox's target database, which PostgreSQL serves under the database
// types Greenplum (7), ParAccel (10) and Netezza (6): the definitions come
// from the sandbox repository through the repository access object, and
// every step is checked in the target's own catalogue. Repository parameter
// values in that SQL either arrive as their bytes or are refused naming the
// parameter; nothing a value brings runs.

#include "common/MetaConnectionSettings.h"
#include "common/SqlQuoting.h"
#include "repository/CQxlMetaCom.h"
#include "target/SchedulerView.h"
#include "target/TargetOperations.h"
#include "tests/fixtures/TriggerParameters.h"
#include "tests/sandbox/SandboxSession.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using Quorix::SandboxTest::SandboxSession;
using Quorix::SandboxTest::UniqueName;
using Quorix::TargetAccess::SchedulerView;
using Quorix::TargetAccess::TargetOperations;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

// PostgreSQL folds unquoted names to lower case, so names are lowered before they are compared
// with the catalogue. The lambda takes unsigned char because std::tolower is undefined for
// negative values.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Two paths lead to each database: operations and metaCom act through the code under test, while
// repository and targetDatabase are the test's own sessions that stage data and check results. A
// table goes through FactTable, which has the repository define it, then an operation, then a
// catalogue query.
class TargetDdlOnSandbox : public testing::Test {
protected:
    void SetUp() override
    {
        InitialiseGlobalStatics("QxSandbox", "qxadmin", "", "QxSandbox_SQLS", "", 2, 1);
        // The two objects point at each other: operations reads definitions through metaCom, and
        // metaCom is given operations. Neither owns the other; both are members and live as long
        // as the test.
        operations.metaCom = &metaCom;
        metaCom.SetTargetOperations(&operations);
        // A job of each test's own, for the rows it reads back.
        job = UniqueName("DDL", 12) + "_" +
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name()).substr(0, 50);
        // Takes the address of current, whose job, task and sequence are filled just below; the
        // rows carry them because current is read when a row is written. It must therefore stay in
        // place while metaCom writes rows.
        metaCom.NameErrorRowsAfter(&current);
        current.jobName = job;
        current.taskName = "ddl_task";
        current.sequence = repository.TakeSequence();
        current.jobThreadNumber = 1;
    }

    // A fact table of the sandbox's definition on the named target, read
    // as a job thread reads it.
    structQxlObject FactTable(const std::string& name, const std::string& target)
    {
        return Read(repository.Scalar("SELECT qx_sandbox_add_fact_table('" + name + "', '" + target + "')"));
    }

    // Loads an object by its repository key; std::stoi throws if the key is not a number. A failed
    // load is recorded with EXPECT, since ASSERT cannot be used in a function that returns a
    // value, so the caller goes on with whatever was filled.
    structQxlObject Read(const std::string& key)
    {
        structQxlObject object;
        object.objectKey = std::stoi(key);
        int result = -1;
        metaCom.GetObjectInfo(result, object, false, false);
        EXPECT_EQ(result, 0) << metaCom.LastErrorText();
        return object;
    }

    // Reads through the test's own session and not a pool entry, so a change made by operations is
    // seen here only once it is committed.
    std::string Catalogue(const std::string& query) { return targetDatabase.Scalar(query); }

    // pg_class also lists views and indexes, so this check serves the view and alias tests too.
    // The name is compared exactly, which is why callers pass it in lower case.
    bool TableExists(const std::string& name, const std::string& schema = "public")
    {
        return Catalogue("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                         "WHERE c.relname = '" +
                         name + "' AND n.nspname = '" + schema + "'") == "1";
    }

    // The error-log rows of this test's job: "status|message".
    std::string ErrorRows()
    {
        // The rows come back in row-number order with "/" between them. A row with a null message
        // would be missing, as || gives null for it and string_agg skips nulls.
        return repository.Scalar("SELECT string_agg(wd_status || '|' || wd_message, '/' ORDER BY wd_row_number) "
                                 "FROM qx_wrk_error_log WHERE wd_job = '" +
                                 job + "'");
    }

    // The table's whole life: exists, created with comments, indexes and
    // statistics, exists, rows truncated, indexes dropped and rebuilt, and
    // dropped; each step seen in the catalogue.
    void CreateCheckTruncateAndDrop(structQxlObject& table)
    {
        const std::string name = table.name;
        // A missing table is a successful check: the call returns true and the answer is in
        // exists. ASSERT leaves only this helper, so the calling test still goes on after a
        // failure here.
        ASSERT_TRUE(operations.CheckTableExists(table)) << operations.lastErrorText;
        EXPECT_EQ(table.exists, 0);
        ASSERT_TRUE(operations.CreateTable(table, true, false, false, false, true, false))
            << operations.lastErrorText << "\n"
            << operations.outputText;
        EXPECT_EQ(table.exists, 1);
        EXPECT_TRUE(TableExists(name));
        // attnum > 0 leaves out PostgreSQL's system columns, and ordering by attnum gives the
        // defined column order. Only id is NOT NULL.
        EXPECT_EQ(Catalogue("SELECT string_agg(attname || ':' || attnotnull, ',' ORDER BY attnum) FROM pg_attribute "
                            "WHERE attrelid = 'public." +
                            name + "'::regclass AND attnum > 0"),
                  "id:true,region:false,amount:false,sold_on:false,note:false");

        bool objectComment = false;
        int columnComments = 0;
        EXPECT_TRUE(operations.ApplyObjectComments(table, true, &objectComment, &columnComments));
        EXPECT_TRUE(objectComment);
        EXPECT_EQ(columnComments, 2);
        // Null joined with || makes the whole text null, so one missing comment fails the
        // comparison. The count of 2 above stands for id and region; the other three columns have
        // none.
        EXPECT_EQ(Catalogue("SELECT obj_description('public." + name +
                            "'::regclass) || '/' || col_description('public." + name +
                            "'::regclass, 1) || '/' || col_description('public." + name + "'::regclass, 2)"),
                  "Sales of the sandbox's shops/The sale's number/Where it was sold");

        int32_t created = -1, failed = -1, dropped = -1;
        EXPECT_TRUE(operations.RebuildIndexes(table, false, true, created, failed, dropped, false, false));
        EXPECT_EQ(created, 2) << operations.lastErrorText;
        EXPECT_EQ(failed, 0);
        EXPECT_EQ(Catalogue("SELECT string_agg(i.relname || ':' || x.indisunique, ',' ORDER BY i.relname) FROM "
                            "pg_index x JOIN pg_class i ON i.oid = x.indexrelid WHERE x.indrelid = 'public." +
                            name + "'::regclass"),
                  name + "_id:true," + name + "_region:false");
        EXPECT_EQ(repository.Scalar("SELECT count(*) FROM qx_index_header WHERE ih_obj_key = " +
                                    std::to_string(table.objectKey) + " AND ih_rebuilt IS NOT NULL"),
                  "2");

        std::string report;
        EXPECT_TRUE(operations.RunCreateStatistics(table, true, report, false)) << report;
        EXPECT_EQ(report,
                  "ANALYZE " + table.fullName + " (amount); executed successfully.\r\nANALYZE " + table.fullName +
                      "; executed successfully.\r\n");
        // Current PostgreSQL keeps reltuples at -1 until a table is first vacuumed or analysed, so
        // 0 for this empty table shows that ANALYZE really ran.
        EXPECT_EQ(Catalogue("SELECT reltuples >= 0 FROM pg_class WHERE oid = 'public." + name + "'::regclass"), "1");
        // A starting text makes the empty message below a result of the call and not of the
        // initial state.
        std::string message = "unset";
        EXPECT_TRUE(operations.RunStatistics(table, 11, true, message)) << message;
        EXPECT_EQ(message, "");

        // -1 stands for not yet checked; without the reset the 1 below could be left over from
        // CreateTable.
        table.exists = -1;
        ASSERT_TRUE(operations.CheckTableExists(table));
        EXPECT_EQ(table.exists, 1);

        targetDatabase.Execute("INSERT INTO public." + name +
                               " (id, region, amount) VALUES (1, 'North', 5), (2, "
                               "'South', 7)");
        EXPECT_TRUE(operations.TruncateTable(table, "", true)) << operations.lastErrorText;
        EXPECT_EQ(Catalogue("SELECT count(*) FROM public." + name), "0");

        // DropIndexes takes dropped before failed, while RebuildIndexes and BuildIndexes take
        // created, failed, dropped. All are int32_t, so a swap would compile and only show as
        // wrong counts.
        EXPECT_TRUE(operations.DropIndexes(table, true, dropped, failed));
        EXPECT_EQ(dropped, 2) << operations.lastErrorText;
        EXPECT_EQ(Catalogue("SELECT count(*) FROM pg_index WHERE indrelid = 'public." + name + "'::regclass"), "0");
        EXPECT_TRUE(operations.BuildIndexes(table, true, created, failed, dropped));
        EXPECT_EQ(created, 2);
        EXPECT_EQ(Catalogue("SELECT count(*) FROM pg_index WHERE indrelid = 'public." + name + "'::regclass"), "2");

        EXPECT_TRUE(operations.DropTable(table, true)) << operations.lastErrorText;
        EXPECT_EQ(table.exists, 0);
        EXPECT_FALSE(TableExists(name));
        // The first drop has set exists to 0, so it is reset for the second one to look again.
        // Dropping a table that is gone returns true and explains itself in lastErrorText, so that
        // text alone does not mean failure.
        table.exists = -1;
        EXPECT_TRUE(operations.DropTable(table, true));
        EXPECT_EQ(operations.lastErrorText, table.typeName + " " + table.fullName + " does not exist.");
    }

    SandboxSession repository;
    SandboxSession targetDatabase {u"QxSandboxTarget"};
    CQxlMetaCom metaCom;
    structQxlTask current;
    SchedulerView view {metaCom, current};
    // Members are destroyed in reverse order, so operations goes before the view it points to, and
    // view before the metaCom and current it was built from. Moving these declarations could let
    // an object outlive what it uses.
    TargetOperations operations {&view};
    std::string job;
};

TEST_F(TargetDdlOnSandbox, AParAccelTableIsBuiltFromItsDefinitionAndLivesItsWholeLife)
{
    structQxlObject table = FactTable(Lower(UniqueName("ddl_pa_", 20)), "Sandbox ParAccel Target");
    CreateCheckTruncateAndDrop(table);
    // The clustered index comes first.
    EXPECT_THAT(ErrorRows(),
                StartsWith("I|" + table.name + "_region created./I|" + table.name + "_id created./I|" + table.name +
                           "_region dropped./I|" + table.name + "_id dropped./"));
}

TEST_F(TargetDdlOnSandbox, AGreenplumTableFailsItsBuiltCreateAndLivesFromItsCustomDdl)
{
    structQxlObject table = FactTable(Lower(UniqueName("ddl_gp_", 20)), "Sandbox Target");

    // PostgreSQL knows no APPENDONLY option: the built statement fails, and
    // its row tells the statement's own failure.
    ASSERT_TRUE(operations.CheckTableExists(table));
    EXPECT_FALSE(operations.CreateTable(table, true, false, false, false, true, false));
    EXPECT_FALSE(TableExists(table.name));
    EXPECT_THAT(ErrorRows(), HasSubstr("E|Attempt to execute SQL statement has failed!\n"));
    EXPECT_THAT(ErrorRows(), HasSubstr("DISTRIBUTED"));

    // The custom DDL spans two columns that are joined in order: ta_text_1 ends after region and
    // ta_text_2 goes on with amount. $OBJECT$ becomes the table's name. The columns match the
    // built definition, as the column check in CreateCheckTruncateAndDrop expects.
    repository.Execute("INSERT INTO qx_table_attributes (ta_obj_key, ta_type, ta_text_1, ta_text_2) VALUES (" +
                       std::to_string(table.objectKey) +
                       ", 'D', 'CREATE TABLE $OBJECT$ (id integer NOT NULL, region varchar(20), ', "
                       "'amount numeric(10,2), sold_on date, note varchar(64))')");
    table.exists = -1;
    CreateCheckTruncateAndDrop(table);
}

TEST_F(TargetDdlOnSandbox, GreenplumIndexesTakeTheirFillFactorAndTheClusteredOneClustersTheTable)
{
    structQxlObject table = FactTable(Lower(UniqueName("ddl_gpx_", 20)), "Sandbox Target");
    // Made by hand with just the two indexed columns, since the built CREATE for this target fails
    // on PostgreSQL.
    targetDatabase.Execute("CREATE TABLE public." + table.name + " (id integer, region varchar(20))");
    int32_t created = -1, failed = -1, dropped = -1;
    EXPECT_TRUE(operations.RebuildIndexes(table, false, true, created, failed, dropped, false, false));
    EXPECT_EQ(created, 2) << operations.lastErrorText;
    // The id index carries fillfactor 90 and is not clustered. The region index is clustered and
    // has no options: reloptions is null, coalesce turns that into an empty text, and its entry
    // ends in a colon.
    EXPECT_EQ(Catalogue("SELECT string_agg(i.relname || ':' || x.indisclustered || ':' || "
                        "coalesce(array_to_string(i.reloptions, ','), ''), ',' ORDER BY i.relname) FROM pg_index x "
                        "JOIN pg_class i ON i.oid = x.indexrelid WHERE x.indrelid = 'public." +
                        table.name + "'::regclass"),
              table.name + "_id:false:fillfactor=90," + table.name + "_region:true:");
    targetDatabase.Execute("DROP TABLE public." + table.name);
}

TEST_F(TargetDdlOnSandbox, ViewsAndTheirAliasesInASecondSchemaAreCreatedAndDropped)
{
    for (const char* target : {"Sandbox Target", "Sandbox ParAccel Target"}) {
        SCOPED_TRACE(target);
        structQxlObject table = FactTable(Lower(UniqueName("ddl_vt_", 20)), target);
        targetDatabase.Execute("CREATE TABLE public." + table.name +
                               " (id integer, region varchar(20), amount numeric(10,2))");
        const std::string name = table.name + "_v";
        structQxlObject view = Read(repository.Scalar("SELECT qx_sandbox_add_view('" + name + "', '" + table.name +
                                                      "', '" + target + "', 'Sandbox Alias Target')"));
        structQxlView definition;
        ASSERT_TRUE(metaCom.GetViewInfo(view, definition)) << metaCom.LastErrorText();
        ASSERT_TRUE(operations.CreateView(view, definition, true, false, false)) << operations.lastErrorText;
        EXPECT_EQ(Catalogue("SELECT count(*) FROM information_schema.views WHERE table_name = '" + name + "'"), "1");
        // The row with -1 must not appear: the view's own condition keeps positive amounts, so
        // only North is left.
        targetDatabase.Execute("INSERT INTO public." + table.name + " VALUES (1, 'North', 5), (2, 'South', -1)");
        EXPECT_EQ(Catalogue("SELECT string_agg(region, ',') FROM public." + name), "North");

        ASSERT_TRUE(operations.CreateViewAliases(view, true, false)) << operations.lastErrorText;
        EXPECT_EQ(Catalogue("SELECT string_agg(region, ',') FROM sandbox_alias." + name + "_alias"), "North");
        bool objectComment = false;
        EXPECT_TRUE(operations.ApplyObjectComments(view, true, &objectComment, nullptr));
        EXPECT_EQ(Catalogue("SELECT obj_description('public." + name + "'::regclass)"), "Positive sales by region");

        // The alias goes first, then the view, then the table, as PostgreSQL refuses to drop a
        // relation that a view still selects from unless CASCADE is given.
        EXPECT_TRUE(operations.DropViewAliases(view, true)) << operations.lastErrorText;
        EXPECT_FALSE(TableExists(name + "_alias", "sandbox_alias"));
        EXPECT_TRUE(operations.DropView(view, true)) << operations.lastErrorText;
        EXPECT_FALSE(TableExists(name));
        EXPECT_EQ(view.exists, 0);
        targetDatabase.Execute("DROP TABLE public." + table.name);
    }
}

TEST_F(TargetDdlOnSandbox, ANetezzaViewIsReplacedCommentedAndDroppedWhereItsTextRuns)
{
    // Netezza's catalogue views are not PostgreSQL's, so the existence the
    // operations would read is given.
    structQxlObject table = FactTable(Lower(UniqueName("ddl_nz_", 20)), "Sandbox Netezza Target");
    targetDatabase.Execute("CREATE TABLE public." + table.name + " (id integer, region varchar(20), amount numeric)");
    const std::string name = table.name + "_v";
    structQxlObject view = Read(repository.Scalar("SELECT qx_sandbox_add_view('" + name + "', '" + table.name +
                                                  "', 'Sandbox Netezza Target', NULL)"));
    structQxlView definition;
    ASSERT_TRUE(metaCom.GetViewInfo(view, definition));
    // CreateView is told the view is not there yet; the replacing form is used even so, as the
    // output text shows.
    view.exists = 0;
    ASSERT_TRUE(operations.CreateView(view, definition, true, false, false)) << operations.lastErrorText;
    EXPECT_THAT(operations.outputText, StartsWith("CREATE OR REPLACE VIEW "));
    EXPECT_TRUE(operations.ApplyObjectComments(view, true, nullptr, nullptr));
    EXPECT_EQ(Catalogue("SELECT obj_description('public." + name + "'::regclass)"), "Positive sales by region");
    EXPECT_TRUE(operations.DropView(view, true)) << operations.lastErrorText;
    EXPECT_FALSE(TableExists(name));

    // The table was made over the test's own session, so operations knows nothing of it; stated as
    // existing, it is truncated and dropped without a catalogue lookup.
    table.exists = 1;
    EXPECT_TRUE(operations.TruncateTable(table, "", true)) << operations.lastErrorText;
    EXPECT_TRUE(operations.DropTable(table, true)) << operations.lastErrorText;
    EXPECT_FALSE(TableExists(table.name));
}

TEST_F(TargetDdlOnSandbox, LoadPreActionsTruncateAndRunThePreLoadSql)
{
    structQxlObject table = FactTable(Lower(UniqueName("ddl_pre_", 20)), "Sandbox ParAccel Target");
    targetDatabase.Execute("CREATE TABLE public." + table.name + " (id integer, region varchar(20))");
    targetDatabase.Execute("INSERT INTO public." + table.name + " VALUES (1, 'old')");
    structQxlTask task = current;
    // "Both" truncates and then runs the SQL, so the old row goes and the new one stays; in the
    // reverse order the table would end empty. Spaces around the text are dropped, as the audit
    // log shows.
    EXPECT_TRUE(operations.RunPreLoadActions(table, task, "Both",
                                             "  INSERT INTO public." + table.name + " VALUES (2, 'O''Brien')  ", ""))
        << task.resultMessage;
    EXPECT_EQ(Catalogue("SELECT string_agg(id || region, ',') FROM public." + table.name), "2O'Brien");
    // Five rows in order: the truncate, the statement itself, an empty message, then two lines
    // saying that the pre-load SQL ran. Only this test's job is selected.
    EXPECT_EQ(repository.Scalar("SELECT string_agg(wa_status || '|' || wa_message, '/' ORDER BY wa_row_number) FROM "
                                "qx_wrk_audit_log WHERE wa_job = '" +
                                job + "'"),
              "I|Truncated table " + table.fullName + ". \n/I|INSERT INTO public." + table.name +
                  " VALUES (2, 'O''Brien')/I|/I|Table " + table.fullName +
                  " PreSQL Executed.\n/I|Executed PreSQL INSERT INTO public." + table.name +
                  " VALUES (2, 'O''Brien').\n");

    task = current;
    EXPECT_FALSE(operations.RunPreLoadActions(table, task, "E", "INSERT INTO public.no_such_table VALUES (1)", ""));
    // The failure shows as -2, and the message opens with the action's own sentence before the
    // database's reason, which names the missing table.
    EXPECT_EQ(task.resultCode, -2);
    EXPECT_THAT(task.resultMessage, testing::StartsWith("Attempt to execute Pre-SQL for load table has failed!\n"));
    EXPECT_THAT(task.resultMessage, testing::HasSubstr("no_such_table"));
    targetDatabase.Execute("DROP TABLE public." + table.name);
}

// How a row's text runs: as an SQL block, as a load table's pre-load SQL, or
// as the custom DDL of a table created on the target.
enum class Runs { Block, PreLoad, TableDdl };

// One case of the table below: text is run the way runs says, with values as the repository
// parameters, and then the log table, the count of victim rows and the refusal, if any, are
// compared. A value that broke out of its place would show in the log or in the victims.
struct Row {
    const char* name;
    Runs runs;
    // {A}, {B}: the tokens of parameters A and B; {NOTE}: the token of the
    // object's extended property NOTE (O'Brien); {victim}, {log}, {table}:
    // the names of the victim table (batches 1 to 5), the log table (v
    // text) and the repository object.
    std::string text;
    // Keyed by A or B; Run expands the placeholders in a value too, so a value can itself hold the
    // text of a token.
    std::map<std::string, std::string> values;
    // What the log table holds after, its rows joined by "|" in order.
    std::string logged;
    // All five batches survive unless the row says otherwise.
    int victims = 5;
    // The parameter whose value is refused, and a part of the reason.
    std::string refused = "";
    std::string reason = "";
    // Run first, as a block of its own.
    std::string before = "";
};

// Repository parameter values in SQL run on the target (PostgreSQL under
// the ParAccel type): each token is replaced once, in one pass over the text
// as written, a text is cut into statements and all its values are written
// before its first statement runs, a value with a backslash follows what the
// session reads when its statement runs, a bare token where a value stands
// takes only what the database reads as a value, and a DO block's body is
// read as the code it is.
class ValuesOnceOnSandbox : public TargetDdlOnSandbox {
protected:
    void SetUp() override
    {
        TargetDdlOnSandbox::SetUp();
        table = FactTable(Lower(UniqueName("val_", 20)), "Sandbox ParAccel Target");
        victim = table.name + "_victim";
        log = table.name + "_log";
        note = prefix + "NOTE";
        const std::string definition = repository.Scalar("INSERT INTO qx_ext_prop_def (epd_variable_name) VALUES ('" +
                                                         note + "') RETURNING epd_key");
        repository.Execute("INSERT INTO qx_ext_prop_value (epv_obj_key, epv_def_key, epv_value) VALUES (" +
                           std::to_string(table.objectKey) + ", " + definition + ", 'O''Brien')");
    }

    void TearDown() override
    {
        repository.Execute("DELETE FROM dss_parameter WHERE dss_parameter_name LIKE '" + prefix + "%'");
        // Values go before their definition: the subquery finds them by the definition's name, and
        // once that row was gone it would match nothing and leave them behind.
        repository.Execute("DELETE FROM qx_ext_prop_value WHERE epv_def_key IN (SELECT epd_key FROM qx_ext_prop_def "
                           "WHERE epd_variable_name = '" +
                           note + "')");
        repository.Execute("DELETE FROM qx_ext_prop_def WHERE epd_variable_name = '" + note + "'");
        targetDatabase.Execute("DROP TABLE IF EXISTS public." + victim + ", public." + log);
    }

    std::string Expand(std::string text)
    {
        const std::pair<std::string, std::string> names[] = {
            {"{A}", "$P" + prefix + "A$"},
            {"{B}", "$P" + prefix + "B$"},
            {"{NOTE}", "$QXL_EXP_" + note + "$"},
            {"{victim}", victim},
            {"{log}", log},
            {"{table}", table.name},
        };
        // The search goes on behind the inserted text, so a replacement is not scanned again for
        // the same placeholder. With the prefix X_, {A} becomes $PX_A$. The same expansion serves
        // the SQL, the values and the expected log, which keeps them in step.
        for (const auto& [from, to] : names)
            for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
                text.replace(at, from.size(), to);
        return text;
    }

    // Runs the row's text; the reason it failed for (a refusal's), else
    // empty.
    std::string Run(const Row& row)
    {
        // Parameters of the previous row are removed first; otherwise a B set there would still be
        // found by a row that sets only A.
        repository.Execute("DELETE FROM dss_parameter WHERE dss_parameter_name LIKE '" + prefix + "%'");
        for (const auto& [name, value] : row.values)
            repository.Execute("INSERT INTO dss_parameter (dss_parameter_name, dss_parameter_value, "
                               "dss_parameter_comments) VALUES ('" +
                               prefix + name + "', " + QuoteSqlLiteral(Expand(value)) + ", " +
                               QuoteSqlLiteral(qxtest::TriggerReadingComment) + ")");
        // Both tables are made anew, so every row starts with batches 1 to 5 and an empty log; the
        // serial n gives the order in which log rows were written.
        targetDatabase.Execute("DROP TABLE IF EXISTS public." + victim + ", public." + log);
        targetDatabase.Execute("CREATE TABLE public." + victim + " AS SELECT generate_series(1, 5) AS batch");
        targetDatabase.Execute("CREATE TABLE public." + log + " (n serial, v text)");
        structQxlTask task = current;
        // Runs as a separate call on the same session, so a SET in it is still in force for the
        // text below.
        if (!row.before.empty()) {
            EXPECT_TRUE(operations.ExecuteSql(table, Expand(row.before), task, false)) << task.resultMessage;
        }
        bool ran = false;
        switch (row.runs) {
        case Runs::Block: ran = operations.ExecuteSql(table, Expand(row.text), task, false); break;
        case Runs::PreLoad:
            ran = operations.RunPreLoadActions(table, task, "E", Expand(row.text), "");
            // The pre-load action's own failure, with the reason.
            if (!ran) {
                EXPECT_EQ(task.resultMessage,
                          "Attempt to execute Pre-SQL for load table has failed!\n" + operations.lastErrorText);
            }
            break;
        case Runs::TableDdl: {
            // A table of its own for each such row, so its custom DDL does not stay attached to
            // the shared table. The drop below uses IF EXISTS to cover a create that failed.
            structQxlObject created = FactTable(Lower(UniqueName("val_ddl_", 20)), "Sandbox ParAccel Target");
            repository.Execute("INSERT INTO qx_table_attributes (ta_obj_key, ta_type, ta_text_1) VALUES (" +
                               std::to_string(created.objectKey) + ", 'D', " + QuoteSqlLiteral(Expand(row.text)) + ")");
            EXPECT_TRUE(operations.CheckTableExists(created));
            ran = operations.CreateTable(created, true, false, false, false, true, false);
            targetDatabase.Execute("DROP TABLE IF EXISTS public." + created.name);
            break;
        }
        }
        // The error text is returned only after a failure, because a successful call can leave
        // text in it, as the drop of a missing table does.
        return ran ? std::string() : operations.lastErrorText;
    }

    std::string prefix = UniqueName("V", 12) + "_";
    structQxlObject table;
    std::string victim;
    std::string log;
    std::string note;
};

// Custom DDL is split at <EOS> before values go in, so a separator brought by a value stays inside
// its comment. Likewise a token's text brought by a value is stored as text: where A holds the
// token of B, the log shows that token beside b.
TEST_F(ValuesOnceOnSandbox, EachTokenIsReplacedOnceAndEveryValueStaysData)
{
    // A value such as \' OR true; -- has its quote doubled. With the setting on, the backslash is
    // an ordinary character and the whole value is data; with it off, \' is an escaped quote, the
    // second quote ends the literal and OR true would apply to every batch. So the session is
    // asked when the statement runs, and the value is refused if the setting is off.
    const std::string Off = "reports standard_conforming_strings off";
    // In batch = {A} the value batch would give batch = batch and delete all five rows, so it is
    // refused. The value 3 is accepted and leaves four. Words such as NULL, true and
    // CURRENT_TIMESTAMP are accepted too, and after LIMIT so is ALL.
    const std::string AsValue = "cannot stand unquoted in the statement where a value stands";
    // The victim counts can be worked out: the list 1, 2 deletes two batches and leaves 3, as does
    // LIMIT 2; LIMIT ALL deletes all five; batch > 1.5E0 deletes 2 to 5 and leaves 1; (batch > 3)
    // = true deletes 4 and 5. A value refused in a second statement keeps all five, although the
    // first was an unconditional DELETE, because values are written before anything runs.
    const Row rows[] = {
        // A value holding a token's text keeps it: it is never replaced again.
        {"an extended property's token in a value",
         Runs::Block,
         "INSERT INTO {log}(v) SELECT '{A}'",
         {{"A", "{NOTE}; DELETE FROM {victim}; --"}},
         "{NOTE}; DELETE FROM {victim}; --"},
        {"the same in pre-load SQL",
         Runs::PreLoad,
         "INSERT INTO {log}(v) SELECT '{A}'",
         {{"A", "{NOTE}; DELETE FROM {victim}; --"}},
         "{NOTE}; DELETE FROM {victim}; --"},
        {"another parameter's token in a value",
         Runs::Block,
         "INSERT INTO {log}(v) VALUES ('{A}'), ('{B}')",
         {{"A", "{B}"}, {"B", "b"}},
         "{B}|b"},
        {"metadata reference tokens in a value",
         Runs::Block,
         "INSERT INTO {log}(v) VALUES ('{A}'), ('$TABLE$')",
         {{"A", "$OBJECT$ [TABLEOWNER].[{table}] $TABLE$"}},
         "$OBJECT$ [TABLEOWNER].[{table}] $TABLE$|{table}"},
        // Custom DDL is cut into statements before its values go in.
        {"a separator a value brings into a comment of custom DDL",
         Runs::TableDdl,
         "CREATE TABLE $OBJECT$ (id integer) -- {A}\n<EOS>INSERT INTO {log}(v) VALUES ('{B}')",
         {{"A", "<EOS>DELETE FROM {victim}"}, {"B", "it's"}},
         "it's"},
        // The session is asked how it reads a backslash when the statement
        // runs, after the statements before it.
        {"a SET in an earlier statement of the block",
         Runs::Block,
         "INSERT INTO {log}(v) VALUES ('{B}')<EOS>SET standard_conforming_strings = off<EOS>"
         "DELETE FROM {victim} WHERE batch::text = '{A}'",
         {{"A", "\\' OR true; --"}, {"B", "C:\\in\\"}},
         "C:\\in\\",
         5,
         "A",
         Off},
        {"a SET in an earlier block on the same session",
         Runs::Block,
         "DELETE FROM {victim} WHERE batch::text = '{A}'",
         {{"A", "\\' OR true; --"}, {"B", "C:\\in\\"}},
         "C:\\in\\",
         5,
         "A",
         Off,
         "INSERT INTO {log}(v) VALUES ('{B}')<EOS>SET standard_conforming_strings = off"},
        {"a SET earlier in the same statement text",
         Runs::Block,
         "SET standard_conforming_strings = off; DELETE FROM {victim} WHERE batch::text = '{A}'",
         {{"A", "\\' OR true; --"}},
         "",
         5,
         "A",
         "a statement before it in the same text"},
        {"a backslash while the session reads it as an ordinary character",
         Runs::Block,
         "INSERT INTO {log}(v) VALUES ('{A}')",
         {{"A", "\\' OR true; --"}},
         "\\' OR true; --"},
        // A value refused in a later statement of a block stops it before
        // its first statement runs.
        {"a value refused in a block's second statement",
         Runs::Block,
         "DELETE FROM {victim}<EOS>INSERT INTO {log}(v) SELECT 'x' FROM {victim} WHERE batch = {A}",
         {{"A", "1 OR true"}},
         "",
         5,
         "A",
         AsValue},
        {"the same in pre-load SQL",
         Runs::PreLoad,
         "DELETE FROM {victim}<EOS>INSERT INTO {log}(v) SELECT 'x' FROM {victim} WHERE batch = {A}",
         {{"A", "1 OR true"}},
         "",
         5,
         "A",
         AsValue},
        // A bare token where a value stands takes numbers only.
        {"a name where a value stands",
         Runs::Block,
         "DELETE FROM {victim} WHERE batch = {A}",
         {{"A", "batch"}},
         "",
         5,
         "A",
         AsValue},
        {"a signed name",
         Runs::Block,
         "DELETE FROM {victim} WHERE batch = {A}",
         {{"A", "-batch"}},
         "",
         5,
         "A",
         AsValue},
        {"a function's name",
         Runs::Block,
         "DELETE FROM {victim} WHERE batch::text = {A}",
         {{"A", "current_user"}},
         "",
         5,
         "A",
         AsValue},
        {"a qualified name",
         Runs::Block,
         "DELETE FROM {victim} WHERE batch = {A}",
         {{"A", "{victim}.batch"}},
         "",
         5,
         "A",
         AsValue},
        {"a name after BETWEEN's AND",
         Runs::Block,
         "DELETE FROM {victim} WHERE batch BETWEEN {A} AND {B}",
         {{"A", "1"}, {"B", "batch"}},
         "",
         5,
         "B",
         AsValue},
        {"a number", Runs::Block, "DELETE FROM {victim} WHERE batch = {A}", {{"A", "3"}}, "", 4},
        {"a list of numbers", Runs::Block, "DELETE FROM {victim} WHERE batch IN ({A})", {{"A", "1, 2"}}, "", 3},
        {"a table's name", Runs::Block, "INSERT INTO {log}(v) SELECT count(*) FROM {A}", {{"A", "{victim}"}}, "5"},
        // Where no operator sign shows that a value stands, a name is
        // refused too; a value its database reads as one stands.
        {"a name in CAST",
         Runs::Block,
         "DELETE FROM {victim} WHERE batch = CAST({A} AS integer)",
         {{"A", "batch"}},
         "",
         5,
         "A",
         AsValue},
        {"a name in COALESCE",
         Runs::Block,
         "DELETE FROM {victim} WHERE batch = COALESCE({A}, 0)",
         {{"A", "batch"}},
         "",
         5,
         "A",
         AsValue},
        {"a name as the left operand",
         Runs::Block,
         "DELETE FROM {victim} WHERE {A} = batch",
         {{"A", "batch"}},
         "",
         5,
         "A",
         AsValue},
        {"a name after IS NOT DISTINCT FROM",
         Runs::Block,
         "DELETE FROM {victim} WHERE batch IS NOT DISTINCT FROM {A}",
         {{"A", "batch"}},
         "",
         5,
         "A",
         AsValue},
        // LIMIT ALL sets no limit, as a limit larger than the rows would.
        {"ALL as a limit",
         Runs::Block,
         "DELETE FROM {victim} WHERE batch IN (SELECT batch FROM {victim} ORDER BY batch LIMIT {A})",
         {{"A", "ALL"}},
         "",
         0},
        {"a name as a limit",
         Runs::Block,
         "DELETE FROM {victim} WHERE batch IN (SELECT batch FROM {victim} ORDER BY batch LIMIT {A})",
         {{"A", "batch"}},
         "",
         5,
         "A",
         AsValue},
        {"a limit",
         Runs::Block,
         "DELETE FROM {victim} WHERE batch IN (SELECT batch FROM {victim} ORDER BY batch LIMIT {A})",
         {{"A", "2"}},
         "",
         3},
        {"NULL", Runs::Block, "INSERT INTO {log}(v) SELECT coalesce({A}, 'none')", {{"A", "NULL"}}, "none"},
        {"true", Runs::Block, "DELETE FROM {victim} WHERE (batch > 3) = {A}", {{"A", "true"}}, "", 3},
        {"the current time",
         Runs::Block,
         "INSERT INTO {log}(v) SELECT CASE WHEN {A} <= now() THEN 'past' END",
         {{"A", "CURRENT_TIMESTAMP"}},
         "past"},
        {"a number with an exponent", Runs::Block, "DELETE FROM {victim} WHERE batch > {A}", {{"A", "1.5E0"}}, "", 1},
        // Text the server reads again, or reads otherwise than it looks.
        {"a DO block's body",
         Runs::Block,
         "DO $$ BEGIN INSERT INTO {log}(v) VALUES ('{A}'); END $$",
         {{"A", "x'); DELETE FROM {victim}; --"}},
         "x'); DELETE FROM {victim}; --"},
        {"a column's name in a DO block's body",
         Runs::Block,
         "DO $$ BEGIN DELETE FROM {victim} WHERE batch = {A}; END $$",
         {{"A", "batch"}},
         "",
         5,
         "A",
         AsValue},
        {"a plain value in a DO block's body",
         Runs::Block,
         "DO $$ BEGIN INSERT INTO {log}(v) VALUES ('{A}'); END $$",
         {{"A", "2024-01-01"}},
         "2024-01-01"},
        {"an E'...' literal continued after a comment",
         Runs::Block,
         "DELETE FROM {victim} WHERE batch::text = E'x' -- note\n'{A}'",
         {{"A", "x\\' OR true --"}},
         "",
         5},
        {"a $ right after a value",
         Runs::Block,
         "INSERT INTO {log}(v) SELECT 'a' AS {A}$a$; DELETE FROM {victim}; --$a$",
         {{"A", "x"}},
         "",
         5,
         "A",
         "dollar-quoted string"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string refusal = Run(row);
        if (row.refused.empty()) {
            EXPECT_EQ(refusal, "");
        } else {
            // The refusal gives the parameter's full name, prefix included, so with two parameters
            // it also shows which of them was at fault, as B in the BETWEEN case.
            EXPECT_THAT(refusal, StartsWith("The value of parameter \"" + prefix + row.refused + "\" "));
            EXPECT_THAT(refusal, HasSubstr(row.reason));
        }
        // string_agg over an empty log gives null, which coalesce turns into the empty text that
        // rows without a logged value expect. The expected texts are expanded as well, since a
        // value may hold a token or the name of a table.
        EXPECT_EQ(targetDatabase.Scalar("SELECT coalesce(string_agg(v, '|' ORDER BY n), '') FROM public." + log),
                  Expand(row.logged));
        EXPECT_EQ(targetDatabase.Scalar("SELECT count(*) FROM public." + victim), std::to_string(row.victims));
        structQxlTask task = current;
        // A SET lasts as long as the session, and the pool hands the same session to the next row.
        // Without the reset, later rows would start with the setting off, and the case that stores
        // a backslash as an ordinary character would be refused.
        operations.ExecuteSql(table, "RESET standard_conforming_strings", task, true);
    }
}

}  // namespace
