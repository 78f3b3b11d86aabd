// Table, view, index, comment and statistics DDL run for real on the
// sandbox's target database, which PostgreSQL serves under the database
// types Greenplum (7), ParAccel (10) and Netezza (6): the definitions come
// from the sandbox repository through the repository access object, and
// every step is checked in the target's own catalogue.

#include "common/MetaConnectionSettings.h"
#include "repository/CQxlMetaCom.h"
#include "target/SchedulerView.h"
#include "target/TargetOperations.h"
#include "tests/sandbox/SandboxSession.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

using Quorix::SandboxTest::SandboxSession;
using Quorix::SandboxTest::UniqueName;
using Quorix::TargetAccess::SchedulerView;
using Quorix::TargetAccess::TargetOperations;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

class TargetDdlOnSandbox : public testing::Test {
protected:
    void SetUp() override
    {
        InitialiseGlobalStatics("QxSandbox", "qxadmin", "", "QxSandbox_SQLS", "", 2, 1);
        operations.metaCom = &metaCom;
        metaCom.SetTargetOperations(&operations);
        // A job of each test's own, for the rows it reads back.
        job = UniqueName("DDL", 12) + "_" +
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name()).substr(0, 50);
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

    structQxlObject Read(const std::string& key)
    {
        structQxlObject object;
        object.objectKey = std::stoi(key);
        int result = -1;
        metaCom.GetObjectInfo(result, object, false, false);
        EXPECT_EQ(result, 0) << metaCom.LastErrorText();
        return object;
    }

    std::string Catalogue(const std::string& query) { return targetDatabase.Scalar(query); }

    bool TableExists(const std::string& name, const std::string& schema = "public")
    {
        return Catalogue("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                         "WHERE c.relname = '" +
                         name + "' AND n.nspname = '" + schema + "'") == "1";
    }

    // The error-log rows of this test's job: "status|message".
    std::string ErrorRows()
    {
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
        ASSERT_TRUE(operations.CheckTableExists(table)) << operations.lastErrorText;
        EXPECT_EQ(table.exists, 0);
        ASSERT_TRUE(operations.CreateTable(table, true, false, false, false, true, false))
            << operations.lastErrorText << "\n"
            << operations.outputText;
        EXPECT_EQ(table.exists, 1);
        EXPECT_TRUE(TableExists(name));
        EXPECT_EQ(Catalogue("SELECT string_agg(attname || ':' || attnotnull, ',' ORDER BY attnum) FROM pg_attribute "
                            "WHERE attrelid = 'public." +
                            name + "'::regclass AND attnum > 0"),
                  "id:true,region:false,amount:false,sold_on:false,note:false");

        bool objectComment = false;
        int columnComments = 0;
        EXPECT_TRUE(operations.ApplyObjectComments(table, true, &objectComment, &columnComments));
        EXPECT_TRUE(objectComment);
        EXPECT_EQ(columnComments, 2);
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
        EXPECT_EQ(Catalogue("SELECT reltuples >= 0 FROM pg_class WHERE oid = 'public." + name + "'::regclass"), "1");
        std::string message = "unset";
        EXPECT_TRUE(operations.RunStatistics(table, 11, true, message)) << message;
        EXPECT_EQ(message, "");

        table.exists = -1;
        ASSERT_TRUE(operations.CheckTableExists(table));
        EXPECT_EQ(table.exists, 1);

        targetDatabase.Execute("INSERT INTO public." + name +
                               " (id, region, amount) VALUES (1, 'North', 5), (2, "
                               "'South', 7)");
        EXPECT_TRUE(operations.TruncateTable(table, "", true)) << operations.lastErrorText;
        EXPECT_EQ(Catalogue("SELECT count(*) FROM public." + name), "0");

        EXPECT_TRUE(operations.DropIndexes(table, true, dropped, failed));
        EXPECT_EQ(dropped, 2) << operations.lastErrorText;
        EXPECT_EQ(Catalogue("SELECT count(*) FROM pg_index WHERE indrelid = 'public." + name + "'::regclass"), "0");
        EXPECT_TRUE(operations.BuildIndexes(table, true, created, failed, dropped));
        EXPECT_EQ(created, 2);
        EXPECT_EQ(Catalogue("SELECT count(*) FROM pg_index WHERE indrelid = 'public." + name + "'::regclass"), "2");

        EXPECT_TRUE(operations.DropTable(table, true)) << operations.lastErrorText;
        EXPECT_EQ(table.exists, 0);
        EXPECT_FALSE(TableExists(name));
        table.exists = -1;
        EXPECT_TRUE(operations.DropTable(table, true));
        EXPECT_EQ(operations.lastErrorText, table.typeName + " " + table.fullName + " does not exist.");
    }

    SandboxSession repository;
    SandboxSession targetDatabase {u"QxSandboxTarget"};
    CQxlMetaCom metaCom;
    structQxlTask current;
    SchedulerView view {metaCom, current};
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
    targetDatabase.Execute("CREATE TABLE public." + table.name + " (id integer, region varchar(20))");
    int32_t created = -1, failed = -1, dropped = -1;
    EXPECT_TRUE(operations.RebuildIndexes(table, false, true, created, failed, dropped, false, false));
    EXPECT_EQ(created, 2) << operations.lastErrorText;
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
        targetDatabase.Execute("INSERT INTO public." + table.name + " VALUES (1, 'North', 5), (2, 'South', -1)");
        EXPECT_EQ(Catalogue("SELECT string_agg(region, ',') FROM public." + name), "North");

        ASSERT_TRUE(operations.CreateViewAliases(view, true, false)) << operations.lastErrorText;
        EXPECT_EQ(Catalogue("SELECT string_agg(region, ',') FROM sandbox_alias." + name + "_alias"), "North");
        bool objectComment = false;
        EXPECT_TRUE(operations.ApplyObjectComments(view, true, &objectComment, nullptr));
        EXPECT_EQ(Catalogue("SELECT obj_description('public." + name + "'::regclass)"), "Positive sales by region");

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
    view.exists = 0;
    ASSERT_TRUE(operations.CreateView(view, definition, true, false, false)) << operations.lastErrorText;
    EXPECT_THAT(operations.outputText, StartsWith("CREATE OR REPLACE VIEW "));
    EXPECT_TRUE(operations.ApplyObjectComments(view, true, nullptr, nullptr));
    EXPECT_EQ(Catalogue("SELECT obj_description('public." + name + "'::regclass)"), "Positive sales by region");
    EXPECT_TRUE(operations.DropView(view, true)) << operations.lastErrorText;
    EXPECT_FALSE(TableExists(name));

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
    EXPECT_TRUE(operations.RunPreLoadActions(table, task, "Both",
                                             "  INSERT INTO public." + table.name + " VALUES (2, 'O''Brien')  ", ""))
        << task.resultMessage;
    EXPECT_EQ(Catalogue("SELECT string_agg(id || region, ',') FROM public." + table.name), "2O'Brien");
    EXPECT_EQ(repository.Scalar("SELECT string_agg(wa_status || '|' || wa_message, '/' ORDER BY wa_row_number) FROM "
                                "qx_wrk_audit_log WHERE wa_job = '" +
                                job + "'"),
              "I|Truncated table " + table.fullName + ". \n/I|INSERT INTO public." + table.name +
                  " VALUES (2, 'O''Brien')/I|/I|Table " + table.fullName +
                  " PreSQL Executed.\n/I|Executed PreSQL INSERT INTO public." + table.name +
                  " VALUES (2, 'O''Brien').\n");

    task = current;
    EXPECT_FALSE(operations.RunPreLoadActions(table, task, "E", "INSERT INTO public.no_such_table VALUES (1)", ""));
    EXPECT_EQ(task.resultCode, -2);
    EXPECT_THAT(task.resultMessage, testing::StartsWith("Attempt to execute Pre-SQL for load table has failed!\n"));
    EXPECT_THAT(task.resultMessage, testing::HasSubstr("no_such_table"));
    targetDatabase.Execute("DROP TABLE public." + table.name);
}

}  // namespace
