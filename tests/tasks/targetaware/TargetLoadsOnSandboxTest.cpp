// Target-aware tasks on load tables, exports and tables whose procedure is
// a host script, on the sandbox: the code each is turned into and the
// executor that then runs it (the loader program's stand-in, or the job
// thread's executor of that code), and the completion that follows: the
// executor's outcome audited, after-load transformations applied on the
// target, the load's procedure called.

#include <optional>

#include "common/Format.h"
#include "tasks/TaskExecutorTable.h"
#include "tests/tasks/targetaware/TargetTaskOnSandbox.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

class TargetLoadsOnSandbox : public qxtest::TargetTaskOnSandbox {
protected:
    // A new connection of the type letter ('W' Windows, 'U' Unix, 'O' ODBC).
    int Connection(const std::string& letter)
    {
        const std::string key = repository.Scalar("INSERT INTO qx_obj_object (oo_name, oo_type_key) VALUES ('" +
                                                  NewName("conn_" + letter) + "', 11) RETURNING oo_obj_key");
        repository.Execute("INSERT INTO qx_dbc_connect (dc_obj_key, dc_name, dc_type) VALUES (" + key + ", 'c" + key +
                           "', '" + letter + "')");
        return std::stoi(key);
    }

    // A host script that runs on the connection.
    int Script(int connection)
    {
        const std::string key = repository.Scalar("SELECT qx_sandbox_add_script('" + NewName("ta_script_") +
                                                  "', ARRAY['echo 1', 'echo script ran'])");
        repository.Execute("UPDATE qx_scr_header SET sh_connect_key = " + std::to_string(connection) +
                           " WHERE sh_obj_key = " + key);
        return std::stoi(key);
    }

    // A load table of the load type on the target, loading from the source
    // connection, with the script given (0: none); the task's object.
    std::string LoadTable(const std::string& type, int source, int script = 0,
                          const std::string& targetName = "Sandbox Target")
    {
        const std::string name = NewName("ta_load_");
        const std::string key = repository.Scalar(
            "INSERT INTO qx_obj_object (oo_name, oo_type_key, oo_target_key) SELECT '" + name +
            "', 8, dt_target_key FROM qx_dbc_target WHERE dt_name = '" + targetName + "' RETURNING oo_obj_key");
        repository.Execute("INSERT INTO qx_load_tab (lt_obj_key, lt_table_name, lt_type, lt_connect_key, "
                           "lt_script_key, lt_transform_ind) VALUES (" +
                           key + ", '" + name + "', '" + type + "', " + std::to_string(source) + ", " +
                           (script > 0 ? std::to_string(script) : "NULL") + ", 'N')");
        tables.push_back(name);
        Use(key);
        return key;
    }

    // An export of the type, of the columns of a fact table on the source
    // target; the task's object.
    std::string Export(const std::string& type, const std::string& sourceTarget)
    {
        const std::string source = FactTable("ta_src_", sourceTarget);
        exportName = NewName("ta_exp_");
        const std::string key = repository.Scalar("INSERT INTO qx_obj_object (oo_name, oo_type_key) VALUES ('" +
                                                  exportName + "', 13) RETURNING oo_obj_key");
        repository.Execute("INSERT INTO qx_export_tab (et_obj_key, et_table_name, et_type) VALUES (" + key + ", '" +
                           exportName + "', '" + type + "')");
        repository.Execute("INSERT INTO qx_export_col VALUES (" + key + ", 1, '" + source + "')");
        Use(key);
        return key;
    }

    // What ran the task after its conversion: the code the job thread was
    // given, or "loader" for the loader program.
    std::string RanBy()
    {
        if (loader && !loader->Arguments("QxlOdl.exe").empty())
            return "loader";
        return converted.empty() ? "nothing" : std::to_string(converted.back());
    }

    // The loader program's stand-in of the task that runs now.
    std::optional<qxtest::ToolProgramStandIn> loader;
    std::string exportName;
};

TEST_F(TargetLoadsOnSandbox, ALoadTableBecomesTheCodeOfTheExecutorOfItsLoadType)
{
    const int windows = 2;
    const int odbc = 3;
    const int unix = Connection("U");
    const int windowsScript = Script(windows);
    const int unixScript = Script(unix);
    struct Case {
        const char* type;
        int source;
        int script;
        const char* target;
        std::string ranBy;
        bool windowsSourceScript;
        bool windowsScript;
    };
    const Case cases[] = {
        {"D", odbc, 0, "Sandbox Target", "21", false, false},
        {"O", odbc, 0, "Sandbox Target", "3", false, false},
        {"T", odbc, 0, "Sandbox Target", "3", false, false},
        {"N", windows, 0, "Sandbox Target", "12", false, false},
        // A native load from a Unix host goes to the loader program.
        {"N", unix, 0, "Sandbox Target", "loader", false, false},
        {"I", odbc, 0, "Sandbox Target", "14", false, false},
        {"F", windows, 0, "Sandbox Target", "loader", false, false},
        {"F", unix, 0, "Sandbox Target", "loader", false, false},
        {"X", odbc, 0, "Sandbox Target", "loader", false, false},
        {"A", odbc, 0, "Sandbox Target", "91", false, false},
        // Script loads: from a Windows source, run by the host-script
        // executor on a Greenplum target, by the loader program elsewhere.
        {"S", windows, 0, "Sandbox Target", "2", true, false},
        {"S", windows, 0, "Sandbox ParAccel Target", "loader", true, false},
        {"S", unix, 0, "Sandbox Target", "loader", false, false},
        // From an ODBC source, by where their own script runs.
        {"S", odbc, windowsScript, "Sandbox Target", "2", false, true},
        {"S", odbc, unixScript, "Sandbox Target", "loader", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " from " + std::to_string(c.source) + " on " + c.target);
        converted.clear();
        loader.emplace();
        const std::string key = LoadTable(c.type, c.source, c.script, c.target);
        Run(5);
        EXPECT_EQ(RanBy(), c.ranBy);
        EXPECT_TRUE(task.taskFlags.convertedToLoadCode);
        EXPECT_EQ(task.taskFlags.windowsSourceScriptLoad, c.windowsSourceScript);
        EXPECT_EQ(task.taskFlags.windowsScriptLoad, c.windowsScript);
        EXPECT_EQ(task.objectKeyField, std::stoi(key));
        EXPECT_EQ(task.exchange.flag, "EXTRETURN");
    }
}

TEST_F(TargetLoadsOnSandbox, AnExternallyLoadedTableRunsNoExecutorButItsProcessCallsTheLoadsProcedure)
{
    const std::string key = LoadTable("E", 3);
    // The sandbox's procedure on its target, which records each call.
    repository.Execute("UPDATE qx_load_tab SET lt_procedure_key = 4 WHERE lt_obj_key = " + key);
    Use(key);
    RunSteps({{8, 1, "Externally Loaded."}});
    EXPECT_EQ(RanBy(), "nothing");
    EXPECT_FALSE(task.taskFlags.convertedToLoadCode);
    const std::string recorded = "Recorded run " + sequence + " of " + job + "/target_task";
    EXPECT_THAT(AuditRows(),
                ElementsAre("I No Indexes to PreDrop.", "S Externally Loaded.", "I 1  " + recorded, "S " + recorded,
                            "I No Indexes to Rebuild."));
}

TEST_F(TargetLoadsOnSandbox, AFailedPreLoadActionStopsTheConversion)
{
    const std::string key = LoadTable("O", 3);
    repository.Execute("UPDATE qx_load_tab SET lt_pre_action = 'E', lt_pre_sql = 'INSERT INTO public.no_such_table "
                       "VALUES (1)' WHERE lt_obj_key = " +
                       key);
    Use(key);
    Run(5);
    EXPECT_EQ(task.exchange.status, -2);
    // The database's reason follows the failure.
    const std::string failed = "Attempt to execute Pre-SQL for load table has failed!\n";
    EXPECT_THAT(task.exchange.message, testing::StartsWith(failed));
    EXPECT_THAT(task.exchange.message, testing::HasSubstr("no_such_table"));
    EXPECT_EQ(RanBy(), "nothing");
    EXPECT_FALSE(task.taskFlags.convertedToLoadCode);
    EXPECT_THAT(AuditRows(), testing::Contains(testing::StartsWith("E " + failed)));
}

TEST_F(TargetLoadsOnSandbox, AConvertedLoadIsAuditedAndItsAfterLoadTransformationsRunOnTheTarget)
{
    const std::string key = LoadTable("O", 3);
    const std::string name = task.object.name;
    repository.Execute("UPDATE qx_load_tab SET lt_transform_ind = 'Y' WHERE lt_obj_key = " + key);
    repository.Execute("INSERT INTO qx_load_col (lc_obj_key, lc_col_name, lc_data_type, lc_transform_type, "
                       "lc_transform_code, lc_order) VALUES (" +
                       key + ", 'id', 'integer', NULL, NULL, 1), (" + key +
                       ", 'region', 'varchar(20)', 'A', 'upper(region)', 2), (" + key +
                       ", 'dss_load_date', 'timestamp', 'A', 'localtimestamp', 3)");
    target.Execute("CREATE TABLE public." + name + " (id integer, region varchar(20), dss_load_date timestamp)");
    target.Execute("INSERT INTO public." + name +
                   " VALUES (1, 'north', NULL), (2, 'south', NULL), (3, 'east', '2020-01-01')");
    std::int32_t executorStatus = -1;
    task.context.runConvertedTask = [&](TaskContext& context, std::int32_t code) {
        converted.push_back(code);
        context.exchange.status = executorStatus;
        context.exchange.message = "loaded with a warning";
        return true;
    };

    // A warning goes on to the transformations, which touch the rows of
    // this load only, however many there are.
    RunSteps({{5, -1, "loaded with a warning"}});
    EXPECT_EQ(converted, std::vector<std::int32_t> {3});
    EXPECT_THAT(AuditRows(),
                ElementsAre("S loaded with a warning",
                            "I After Load transformations applied. 2 rows "
                            "updated"));
    EXPECT_EQ(Catalogue("SELECT string_agg(region || ':' || (dss_load_date IS NOT NULL)::int, ',' ORDER BY id) FROM "
                        "public." +
                        name),
              "NORTH:1,SOUTH:1,east:1");
    RunSteps({{5, -1, "loaded with a warning"}});
    EXPECT_THAT(AuditRows(),
                ElementsAre("S loaded with a warning",
                            "I After Load transformations applied. 0 rows "
                            "updated"));

    // An error stops there.
    executorStatus = -2;
    target.Execute("UPDATE public." + name + " SET dss_load_date = NULL");
    RunSteps({{5, -2, "loaded with a warning"}});
    EXPECT_THAT(AuditRows(), ElementsAre("F loaded with a warning"));
    EXPECT_EQ(Catalogue("SELECT count(*) FROM public." + name + " WHERE dss_load_date IS NULL"), "3");
}

// Once a stop has begun, a converted load whose rows were committed is
// completed all the same, since its task is reported; one that the stop
// ended, keeping nothing, is not.
TEST_F(TargetLoadsOnSandbox, AStopCompletesOnlyAConvertedLoadThatKeptItsRows)
{
    LoadTable("O", 3);
    task.context.stopping = [] { return true; };
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "kept" : "stopped");
        task.context.runConvertedTask = [kept](TaskContext& context, std::int32_t) {
            context.exchange.flag = "REJOIN";
            context.exchange.status = kept ? 1 : -2;
            context.exchange.message = kept ? "3 rows loaded" : "Load stopped with the scheduler: nothing is loaded";
            context.workKept = kept;
            return kept;
        };
        Run(5);
        EXPECT_EQ(task.exchange.flag, kept ? "EXTRETURN" : "REJOIN");
        if (kept) {
            EXPECT_THAT(AuditRows(), testing::Contains("S 3 rows loaded"));
        } else {
            EXPECT_THAT(AuditRows(), testing::IsEmpty());
        }
    }
}

TEST_F(TargetLoadsOnSandbox, ColumnNamesWithBlanksStandQuotedAsTheTargetQuotesThem)
{
    const std::string key = LoadTable("O", 3);
    repository.Execute("UPDATE qx_load_tab SET lt_transform_ind = 'Y' WHERE lt_obj_key = " + key);
    repository.Execute("INSERT INTO qx_load_col (lc_obj_key, lc_col_name, lc_data_type, lc_transform_type, "
                       "lc_transform_code, lc_order) VALUES (" +
                       key + ", 'load date', 'timestamp', 'A', 'localtimestamp', 1), (" + key +
                       ", 'region', 'varchar(20)', 'A', 'upper(region)', 2)");
    task.settings.loadDateColumn = "load date";
    task.context.runConvertedTask = [](TaskContext& context, std::int32_t) {
        context.exchange.status = 1;
        context.exchange.message = "loaded";
        return true;
    };
    // The repository takes SQL Server's brackets; the target, a PostgreSQL
    // kind that runs the update, takes double quotes.
    target.Execute("CREATE TABLE public." + task.object.name + " (\"load date\" timestamp, region varchar(20))");
    target.Execute("INSERT INTO public." + task.object.name + " VALUES (NULL, 'north'), ('2020-01-01', 'east')");
    RunSteps({{5, 1, "loaded"}});
    EXPECT_THAT(AuditRows(), testing::Contains("I After Load transformations applied. 1 rows updated"));
    EXPECT_EQ(Catalogue("SELECT string_agg(region, ',' ORDER BY region) FROM public." + task.object.name),
              "NORTH,east");
}

TEST_F(TargetLoadsOnSandbox, ATablesHostScriptProcedureRunsAsAScriptTask)
{
    const std::string name = FactTable("ta_scr_");
    const std::string key = std::to_string(task.object.objectKey);
    repository.Execute("UPDATE qx_fact_tab SET ft_update_key = " + std::to_string(Script(2)) +
                       ", ft_build_key = " + std::to_string(Script(Connection("U"))) + " WHERE ft_obj_key = " + key);
    Use(key);
    // On a Windows connection, by the host-script executor.
    Run(6);
    EXPECT_EQ(RanBy(), "2");
    EXPECT_TRUE(task.taskFlags.windowsUpdateScript);
    EXPECT_FALSE(task.taskFlags.convertedToLoadCode);
    // Elsewhere by the loader program, and completed as a target-aware task.
    loader.emplace();
    RunSteps({{18, 1, "QxlOdl.exe stand-in ran"}});
    EXPECT_EQ(RanBy(), "loader");
    EXPECT_FALSE(task.taskFlags.windowsCustomScript);
    // A loader that cannot start leaves the task to the next exchange at
    // once, without the target-aware completion.
    task.settings.programDirectory = folder.Path() + "/none/";
    Run(18);
    EXPECT_EQ(task.exchange.status, -2);
    EXPECT_EQ(task.exchange.flag, "REJOIN");
}

TEST_F(TargetLoadsOnSandbox, AnExportBecomesTheCodeOfItsExporterOrRunsThroughTheLoaderHere)
{
    // Integration Services exports, whatever their source.
    std::string key = Export("I", "Sandbox ParAccel Target");
    Run(5);
    EXPECT_EQ(RanBy(), "14");
    EXPECT_TRUE(task.taskFlags.convertedToLoadCode);
    EXPECT_EQ(task.objectKeyField, std::stoi(key));

    // Other exports of sources that are not Greenplum: the export script.
    Export("F", "Sandbox ParAccel Target");
    Run(5);
    EXPECT_EQ(RanBy(), "11");
    EXPECT_TRUE(task.taskFlags.exportObjectTask);
    EXPECT_FALSE(task.taskFlags.convertedToLoadCode);
    AuditRows();

    // A file export of a Greenplum source: the loader program, here.
    task.settings.workFolder = folder.Path() + "/";
    key = Export("F", "Sandbox Target");
    loader.emplace();
    RunSteps({{5, 1, "QxlOdl.exe stand-in ran"}});
    EXPECT_EQ(RanBy(), "loader");
    const std::vector<std::string> words = loader->Arguments("QxlOdl.exe");
    EXPECT_THAT(words, testing::Contains("export"));
    EXPECT_THAT(words, testing::Contains(exportName));
    EXPECT_THAT(AuditRows(), ElementsAre("I QxlOdl.exe stand-in ran"));

    // Its failure, with the further lines of its log.
    loader.emplace();
    loader->Output("-2\nexport broke\nfirst line\n\nsecond line\n");
    RunSteps({{5, -2, "export broke"}});
    EXPECT_THAT(AuditRows(), ElementsAre("E export broke", "E first line", "E second line"));
}

TEST_F(TargetLoadsOnSandbox, AnExportWhoseResultCannotBeReadOrWhoseRecordIsMissingFails)
{
    task.settings.workFolder = folder.Path() + "/";
    Export("F", "Sandbox Target");
    loader.emplace();
    loader->RemoveOutput();
    RunSteps({{5, -2,
               "Failed to open log files, result unknown.  Please check " + folder.Path() + "/qxl_" + exportName +
                   sequence + ".log"}});
    EXPECT_EQ(task.sleeps, std::vector<std::int64_t>(10, 100));

    task.object.objectKey = 999999999;
    Run(5);
    EXPECT_EQ(task.exchange.status, -2);
    EXPECT_THAT(task.exchange.message, StartsWith("Failed read of export info: "));
    EXPECT_TRUE(task.Logged("99/0 Failed read of export info: "));
}

TEST_F(TargetLoadsOnSandbox, AnExportWhoseScriptStopsEarlyAnswersWithoutTheTargetAwareEnd)
{
    // The export's own script executor, as the job thread runs it after
    // its common preamble.
    task.context.runConvertedTask = [](TaskContext& context, std::int32_t code) {
        context.exchange.flag = "REJOIN";
        context.stoppedEarly = false;
        (*BuiltInTaskExecutors().Find(code))(context, code);
        return !context.stoppedEarly;
    };
    // A script on a Windows connection, but no source table.
    const std::string key = Export("F", "Sandbox ParAccel Target");
    repository.Execute("UPDATE qx_export_tab SET et_connect_key = 2, et_script_key = " + std::to_string(Script(2)) +
                       " WHERE et_obj_key = " + key);
    repository.Execute("DELETE FROM qx_export_col WHERE ec_obj_key = " + key);
    Run(5);
    EXPECT_TRUE(task.taskFlags.exportObjectTask);
    EXPECT_EQ(task.exchange.status, -2);
    EXPECT_EQ(task.exchange.message, "No source tables defined for export.");
    EXPECT_EQ(task.exchange.flag, "REJOIN");
    EXPECT_TRUE(AuditRows().empty());
}

}  // namespace
