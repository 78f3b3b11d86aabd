// Tables on targets over the scripted back end: the existence check of every
// kind of target, creating (built, custom, templated, through the VRN
// service or the tabular tool, with the statements after it), dropping and
// truncating, and their failures.

#include "tests/target/ScriptedTarget.h"
#include "tests/target/StubDelegatedServices.h"

using namespace Quorix::Odbc;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

namespace {

// Fixture for running the table operations end to end: a test scripts what the repository and the
// target answer, calls one operation, then compares the statements sent, the pieces of output text
// and the lines written to the log. A table's exists flag ties the calls together: -1 means not
// yet asked, 0 absent and 1 present, and an answer once held is used by the next call on the same
// object.
class TableOperations : public ScriptedTargetTest {
protected:
    void SetUp() override
    {
        ScriptedTargetTest::SetUp();
        services.Install();
    }

    // A fact table on a target of the database type, reached through
    // connection 12.
    structQxlObject Table(int32_t databaseType, const std::string& attributes = "")
    {
        // Calling Table again for another type scripts the same connection anew, so one test can
        // move between databases without a second connection key.
        ScriptConnection(connection, "tgt_dsn", databaseType, "tgt_user", attributes);
        structQxlObject object;
        object.objectKey = 501;
        object.objectType = 5;
        object.connectionKey = connection;
        object.targetKey = 31;
        object.targetDbType = databaseType;
        object.connectionDbType = databaseType;
        object.typeName = "Fact Table";
        object.name = "fact_sales";
        object.schema = "dwh";
        object.database = "warehouse";
        // The name forms differ on purpose, so that an expected statement shows which one was
        // used: a built CREATE and the DROP take dwh.fact_sales, while DELETE, the probe and
        // $OBJECT$ in custom text take warehouse.dwh.fact_sales.
        object.fullName = "warehouse.dwh.fact_sales";
        object.referenceName = "dwh.fact_sales";
        object.schemaName = "dwh.fact_sales";
        // Oracle gets no terminator, which is why its expected statements end without a semicolon
        // and the materialized view drop ends in a bare blank.
        object.terminator = databaseType == 5 ? "" : ";";
        return object;
    }

    // The repository's column rows of the table.
    void ScriptColumns()
    {
        auto column = [](int key, const char* name, const char* type, const char* nulls) {
            // Only the first four cells are filled: key, name, type and null flag. The other 36
            // stay NULL, so the columns have no further settings. A flag of "N" becomes NOT NULL
            // in the built text, and "Y" adds nothing.
            qxtest::Row row(40, qxtest::Null);
            row[0] = std::int64_t {key};
            row[1] = name;
            row[2] = type;
            row[3] = nulls;
            return row;
        };
        odbc->On("qx_fact_col").Rows({column(1, "id", "integer", "N"), column(2, "region", "varchar(20)", "Y")});
    }

    // The table is there (1) or not (0) by the count query.
    void ScriptCount(int count) { odbc->On("SELECT COUNT(1)").Rows({{std::int64_t {count}}}); }

    // Takes the output text apart one piece at a time and leaves it empty, so a second call
    // returns only what was written since the first.
    std::vector<std::string> Output()
    {
        std::vector<std::string> pieces;
        // Asking for a piece of an empty text would put an empty string in the result, and the
        // IsEmpty and ElementsAre checks would then see one piece too many.
        bool more = !Operations().outputText.empty();
        while (more) {
            std::string piece;
            Operations().TakeNextOutput(more, piece);
            pieces.push_back(piece);
        }
        return pieces;
    }

    // The statements sent to the target (not the repository's).
    std::vector<std::string> TargetStatements() const
    {
        std::vector<std::string> found;
        for (const auto& text : odbc->Statements())
            if (text.find("qx_") == std::string::npos && text.find("dss_") == std::string::npos &&
                !text.starts_with("SELECT COUNT(1)") && !text.starts_with("{call") && !text.starts_with("{CALL"))
                found.push_back(text);
        return found;
    }

    qxtest::StubDelegatedServices services;
};

// Three ways of asking are covered: a count in the catalogue, a probe that selects from the table,
// and Hive's listing. They differ in what a failure means: a probe that fails is the answer
// "absent", whereas a failed count is an error, as the next test shows.
TEST_F(TableOperations, EachKindOfTargetAnswersWhetherTheTableExists)
{
    // One way a target can answer. With fails set the statement matching fragment gets an error
    // and rows is ignored; otherwise it gets rows, which may be empty. The last field is the flag
    // expected afterwards, -1 standing for "still unknown".
    struct Case {
        const char* name;
        int32_t type;
        const char* fragment;
        std::vector<qxtest::Row> rows;
        bool fails;
        int32_t exists;
    };
    // A NULL count reads as 0, but a count query without a row gives no answer and leaves -1. The
    // probe's WHERE 1 = 0 can return no row, so for it running without an error is what proves the
    // table is there.
    const Case cases[] = {
        {"count of one", 7, "SELECT COUNT(1)", {{std::int64_t {1}}}, false, 1},
        {"count of none", 10, "SELECT COUNT(1)", {{std::int64_t {0}}}, false, 0},
        {"count NULL", 2, "SELECT COUNT(1)", {{qxtest::Null}}, false, 0},
        {"no row leaves the flag", 3, "SELECT COUNT(1)", {}, false, -1},
        {"probe runs", 13, "SELECT 1 FROM warehouse.dwh.fact_sales WHERE 1 = 0;", {}, false, 1},
        {"probe fails", 1, "SELECT 1 FROM warehouse.dwh.fact_sales WHERE 1 = 0;", {}, true, 0},
        {"Hive lists it", 8, "SHOW TABLES IN warehouse 'fact_sales'", {{"fact_sales"}}, false, 1},
        {"Hive lists nothing", 8, "SHOW TABLES IN warehouse 'fact_sales'", {}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a fresh start the previous case's scripted answers would still be in place and
        // could match this case's statement.
        SetUp();
        structQxlObject table = Table(c.type);
        if (c.fails)
            odbc->On(c.fragment).Fails("42S02", "no such table");
        else
            odbc->On(c.fragment).Rows(c.rows);
        // The result says that the check could be carried out, not that the table exists: it is
        // true for the absent tables and even where the flag stays -1.
        EXPECT_TRUE(Operations().CheckTableExists(table)) << Operations().lastErrorText;
        EXPECT_EQ(table.exists, c.exists);
        // A failing probe is an expected outcome, so it must not leave an error in the job's log.
        EXPECT_THAT(View().With("ErrorLog"), IsEmpty());
        // The pooled connection has to be handed back after a failed statement too, or the next
        // operation would find it busy.
        EXPECT_FALSE(Operations().pool[0].busy);
    }

    // An answer already had is kept without asking.
    SetUp();
    structQxlObject known = Table(7);
    // With the flag set beforehand, neither the target nor the repository is asked, hence the
    // empty statement list below.
    known.exists = 0;
    EXPECT_TRUE(Operations().CheckTableExists(known));
    EXPECT_THAT(odbc->Statements(), IsEmpty());

    structQxlObject multidimensional = Table(9);
    EXPECT_FALSE(Operations().CheckTableExists(multidimensional));
    EXPECT_EQ(Operations().lastErrorText, "Unsupported DBType for testing of table exist");
}

// The error text holds only the operation's own message, while the log entry also carries the
// native code 7 and the driver's text in the two fields after it.
TEST_F(TableOperations, AFailedCountIsReportedWithItsOwnDiagnostic)
{
    structQxlObject table = Table(7);
    // S0002 is the ODBC 2 state for a missing table. The same state class answers "absent" when a
    // probe meets it, but here it is the catalogue that is missing, so nothing is known about the
    // table.
    odbc->On("SELECT COUNT(1)").Fails("S0002", "relation \"information_schema.tables\" does not exist", 7);
    EXPECT_FALSE(Operations().CheckTableExists(table));
    EXPECT_EQ(Operations().lastErrorText, "Attempt to test if table exists has failed!\n");
    EXPECT_THAT(
        View().With("ErrorLog"),
        ElementsAre("ErrorLog: E|nightly|load_sales|42|Attempt to test if table exists has failed!\n|7|relation "
                    "\"information_schema.tables\" does not exist|11|7|"));
    // A missing object closes the entry it was reported on.
    EXPECT_EQ(Operations().pool[0].connectionKey, -1);

    // A name that cannot stand in the probe is refused before anything runs.
    structQxlObject custom = Table(13);
    // The probe puts the full name into the statement unquoted, so a blank or semicolon in it
    // would change what runs. The refusal quotes the name as it was given.
    custom.fullName = "dwh.t; DROP TABLE x";
    EXPECT_FALSE(Operations().CheckTableExists(custom));
    EXPECT_THAT(Operations().lastErrorText, HasSubstr("\"dwh.t; DROP TABLE x\""));
    EXPECT_THAT(StatementsWith("DROP TABLE x"), IsEmpty());
}

TEST_F(TableOperations, TheTabularToolAnswersForTabularTargets)
{
    // The tool's stand-in answers by the table's name: WARN with result -1,
    // NOAUDIT without an audit log, any other with result 1.
    odbc->On("qx_dbc_target WHERE dt_target_key = 31 ")
        .Rows({{"Model", std::int64_t {connection}, "model", qxtest::Null, qxtest::Null, qxtest::Null, qxtest::Null}});
    structQxlObject table = Table(12);
    // Text left from earlier must be gone after the check. An answered check also leaves no report
    // of its own; the BADCODE case below shows that a failed one does.
    Operations().outputText = "earlier{QX_EOS}";
    EXPECT_TRUE(Operations().CheckTableExists(table)) << Operations().lastErrorText;
    EXPECT_EQ(table.exists, 1);
    EXPECT_EQ(Operations().outputText, "");

    // Absent by result -1; creating it then passes with the warning flag
    // set and the tool's report in the output text. Without executing
    // nothing runs.
    structQxlObject warned = Table(12);
    warned.name = "WARN";
    // The arguments after the table are, in order: execute, skip the custom DDL, keep
    // placeholders, script mode. The last two are true and false in every call of these tests, so
    // nothing here shows their effect.
    EXPECT_TRUE(Operations().CreateTable(warned, false, false, false, false, true, false));
    EXPECT_EQ(Operations().outputText, "");
    EXPECT_TRUE(Operations().CreateTable(warned, true, false, false, false, true, false)) << Operations().lastErrorText;
    EXPECT_EQ(warned.exists, 1);
    EXPECT_TRUE(Operations().warning);
    // The call succeeded, yet the error text is filled: it carries the tool's warnings. Callers
    // have to go by the return value and the warning flag, not by whether this text is empty.
    EXPECT_EQ(Operations().lastErrorText, "w1\r\n");
    auto output = Output();
    EXPECT_THAT(output, testing::Contains("arg --create-or-recreate-table"));
    EXPECT_EQ(output.back(), "Done with warnings");

    // The drop runs the tool also without executing.
    EXPECT_TRUE(Operations().DropTable(warned, false));
    EXPECT_EQ(warned.exists, 0);
    EXPECT_THAT(Output(), testing::Contains("arg --drop-table"));

    // An answer other than 1 or -1 is no answer.
    structQxlObject odd = Table(12);
    odd.name = "BADCODE";
    EXPECT_FALSE(Operations().CheckTableExists(odd));
    // Staying at -1 matters because 0 or 1 would be kept as an answer and the tool would not be
    // asked again.
    EXPECT_EQ(odd.exists, -1);
    EXPECT_THAT(Output(), testing::Contains("arg --check-table-exists"));

    structQxlObject failing = Table(12);
    failing.name = "NOAUDIT";
    // With no audit log to read, the error text is put together from the tool's exit code and the
    // wait's error code.
    EXPECT_FALSE(Operations().TruncateTable(failing, "", true));
    EXPECT_EQ(Operations().lastErrorText,
              "The Quorix MSAS Tabular executable exited with the code 2. Wait error code 0.");

    // A client version whose tool is not installed.
    SetUp();
    odbc->On("qx_dbc_target WHERE dt_target_key = 31 ")
        .Rows({{"Model", std::int64_t {connection}, "model", qxtest::Null, qxtest::Null, qxtest::Null, qxtest::Null}});
    // Connection attributes are written as name~=length;value, so 4 is the number of characters in
    // 2014.
    table = Table(12, "MsasDbClientVersion~=4;2014");
    EXPECT_FALSE(Operations().CheckTableExists(table));
    EXPECT_THAT(Operations().lastErrorText, StartsWith("The Quorix MSAS Tabular executable was not found. "));
    EXPECT_EQ(table.exists, -1);

    structQxlObject unknown = Table(12);
    unknown.targetKey = 99;
    EXPECT_FALSE(Operations().CheckTableExists(unknown));
    EXPECT_EQ(Operations().lastErrorText, "Failed to get target info");
}

// The whole path of a built create: the count answers 0, the text is made from the column rows,
// the CREATE runs, the repository's created date is stamped once, and the owner statement follows
// because the object names an owner.
TEST_F(TableOperations, ABuiltCreateRunsWithTheStatementsAfterIt)
{
    structQxlObject table = Table(7);
    table.owner = "loader";
    ScriptColumns();
    ScriptCount(0);
    EXPECT_TRUE(Operations().CreateTable(table, true, false, false, false, true, false)) << Operations().lastErrorText;
    EXPECT_EQ(table.exists, 1);
    EXPECT_THAT(TargetStatements(),
                ElementsAre("CREATE TABLE dwh.fact_sales (\n  id integer NOT NULL, region varchar(20)) \n WITH "
                            "(APPENDONLY = FALSE )",
                            "ALTER TABLE dwh.fact_sales OWNER TO loader;"));
    EXPECT_THAT(StatementsWith("ft_dbcreated_dt"), testing::SizeIs(1));
    // The block leaves its statement in the output text, the owner after it.
    EXPECT_THAT(Output(),
                ElementsAre(StartsWith("CREATE TABLE dwh.fact_sales"), "ALTER TABLE dwh.fact_sales OWNER TO loader;"));

    // Present already: refused.
    EXPECT_FALSE(Operations().CreateTable(table, true, false, false, false, true, false));
    EXPECT_EQ(Operations().lastErrorText, "Fact Table warehouse.dwh.fact_sales already exists.");
}

// Only text is written here, so no count is scripted: the target is not asked and the flag stays
// at -1.
TEST_F(TableOperations, WithPlaceholdersAndScriptModeTheTextKeepsThem)
{
    structQxlObject table = Table(7);
    table.owner = "loader";
    ScriptColumns();
    EXPECT_TRUE(Operations().CreateTable(table, false, false, true, true, true, false));
    // The <EOS> is part of the first piece's text and does not separate pieces; the ALTER still
    // arrives as a piece of its own.
    EXPECT_THAT(Output(),
                ElementsAre("CREATE TABLE $OBJECT$ (\n  id integer NOT NULL, region varchar(20)) \n WITH "
                            "(APPENDONLY = FALSE ) \n<EOS>",
                            "ALTER TABLE $OBJECT$ OWNER TO $OWNER$;"));
    EXPECT_THAT(TargetStatements(), IsEmpty());
    EXPECT_EQ(table.exists, -1);

    // Without script mode the CREATE text is substituted, the statement
    // after it not.
    EXPECT_TRUE(Operations().CreateTable(table, false, false, true, false, true, false));
    EXPECT_THAT(
        Output(),
        ElementsAre(StartsWith("CREATE TABLE warehouse.dwh.fact_sales (\n"), "ALTER TABLE $OBJECT$ OWNER TO $OWNER$;"));
}

// The result is false although the table now exists. The flag must be 1 and the created date
// stamped all the same, or a repeated create would run CREATE against a table that is already
// there.
TEST_F(TableOperations, AFailedStatementAfterTheCreateLeavesTheTableKnownToExist)
{
    structQxlObject table = Table(2);
    ScriptColumns();
    ScriptCount(0);
    // The storage row asks for vardecimal storage.
    qxtest::Row storage(13, qxtest::Null);
    // Cell 10 of the 13 holds the storage options as name=value; pairs. TRUE here is what makes
    // the create add the sp_tableoption statement scripted to fail below.
    storage[10] = "vardecimal=TRUE;";
    odbc->On("qx_fact_tab WHERE ft_obj_key = 501").Rows({storage});
    odbc->On("exec sys.sp_tableoption").Fails("42000", "vardecimal is not supported", 534);
    EXPECT_FALSE(Operations().CreateTable(table, true, false, false, false, true, false));
    EXPECT_EQ(table.exists, 1);
    // The text is built from three parts: that the table was created, the failed statement's own
    // message ending in a line break, and a blank with the driver's diagnostic. The log entry
    // below has the message without the first part, and the native code 534 in its own field.
    EXPECT_EQ(Operations().lastErrorText,
              "Fact Table warehouse.dwh.fact_sales was created, but a statement after its creation failed: Alter Fact "
              "Table warehouse.dwh.fact_sales vardecimal storage has failed.\n vardecimal is not supported");
    EXPECT_THAT(StatementsWith("ft_dbcreated_dt"), testing::SizeIs(1));
    EXPECT_THAT(View().With("ErrorLog"),
                ElementsAre(HasSubstr("|Alter Fact Table warehouse.dwh.fact_sales vardecimal "
                                      "storage has failed.\n|534|")));
}

// The check happens while the CREATE text is being built, so the refusal comes before anything is
// sent to the target.
TEST_F(TableOperations, AStorageTextThatWouldChangeTheCreateIsRefusedWithItsReason)
{
    structQxlObject table = Table(2);
    ScriptColumns();
    ScriptCount(0);
    qxtest::Row storage(13, qxtest::Null);
    // The semicolon ends the option, so the value read is "PAGE ) -- " with its trailing blank,
    // just as the reason quotes it. Its bracket would close the WITH clause early and the dashes
    // would comment out the rest.
    storage[10] = "datacompression=PAGE ) -- ;";
    odbc->On("qx_fact_tab WHERE ft_obj_key = 501").Rows({storage});
    EXPECT_FALSE(Operations().CreateTable(table, true, false, false, false, true, false));
    const std::string reason =
        "The compression \"PAGE ) -- \" of Fact Table warehouse.dwh.fact_sales cannot stand in a statement.";
    EXPECT_EQ(Operations().lastErrorText, reason);
    EXPECT_THAT(TargetStatements(), IsEmpty());
    // The two fields after the reason are empty, since no statement ran and there is no native
    // code or driver text to report.
    EXPECT_THAT(View().With("ErrorLog"), ElementsAre("ErrorLog: E|nightly|load_sales|42|" + reason + "|||11|7|"));
}

TEST_F(TableOperations, AFailedCreateIsLoggedWithItsOwnMessage)
{
    structQxlObject table = Table(10);
    ScriptColumns();
    ScriptCount(0);
    // The job context still holds what an earlier task left.
    View().jobContext.resultMessage = "a message of an earlier task";
    odbc->On("CREATE TABLE").Fails("42601", "syntax error at or near \"(\"", 7);
    EXPECT_FALSE(Operations().CreateTable(table, true, false, false, false, true, false));
    // The 0 comes from the count before the CREATE; a failed CREATE must not raise it to 1.
    EXPECT_EQ(table.exists, 0);
    EXPECT_THAT(View().With("ErrorLog"),
                ElementsAre("ErrorLog: E|nightly|load_sales|42|Attempt to execute SQL statement has failed!\nsyntax "
                            "error at or near \"(\"\r\n|7|syntax error at or near \"(\"|11|7|"));
}

// Text given by the user or a template is the whole definition: only its tokens are replaced, and
// nothing is added from the repository's storage or owner settings.
TEST_F(TableOperations, CustomAndTemplateDdlRunAsTheyAreWithoutStatementsAfterThem)
{
    structQxlObject table = Table(7);
    // An owner is set so that the absence of ALTER TABLE ... OWNER TO means something: a built
    // create of this same object would send it.
    table.owner = "loader";
    ScriptCount(0);
    // The two leading blanks are trimmed before the text runs, and $OBJECT$ becomes the full name
    // with the database, not the dwh.fact_sales of a built create.
    odbc->On("qx_table_attributes WHERE ta_obj_key = 501 AND ta_type = 'D'")
        .Rows({{"  CREATE TABLE $OBJECT$ (id int)", qxtest::Null, qxtest::Null, qxtest::Null, qxtest::Null}});
    EXPECT_TRUE(Operations().CreateTable(table, true, false, false, false, true, false));
    EXPECT_THAT(TargetStatements(), ElementsAre("CREATE TABLE warehouse.dwh.fact_sales (id int)"));
    EXPECT_THAT(StatementsWith("ft_initial_kb"), IsEmpty());
    EXPECT_THAT(StatementsWith("ta_type = 'L'"), IsEmpty());

    // Skipping the custom DDL, the template renders it.
    SetUp();
    table = Table(7);
    ScriptCount(0);
    LinkTemplate(501, "sales_ddl");
    services.templateDdl = "CREATE TABLE $OBJECT$ (templated int)";
    EXPECT_TRUE(Operations().CreateTable(table, true, true, false, false, true, false));
    EXPECT_THAT(services.requests, ElementsAre("evaluate 3 sales_ddl for 501/5"));
    EXPECT_THAT(TargetStatements(), ElementsAre("CREATE TABLE warehouse.dwh.fact_sales (templated int)"));

    // A template that fails fails the create, the engine's lines in the
    // output text.
    SetUp();
    table = Table(7);
    ScriptCount(0);
    LinkTemplate(501, "sales_ddl");
    EXPECT_FALSE(Operations().CreateTable(table, true, true, false, false, true, false));
    EXPECT_EQ(Operations().lastErrorText, "template broken");
    EXPECT_THAT(Output(), ElementsAre("engine line"));
    EXPECT_THAT(TargetStatements(), IsEmpty());

    // A linked template that nothing can render is no reason to build the
    // table from its columns.
    SetUp();
    // This has to come after SetUp, which installs the services again.
    qxtest::StubDelegatedServices::Uninstall();
    table = Table(7);
    ScriptCount(0);
    LinkTemplate(501, "sales_ddl");
    EXPECT_FALSE(Operations().CreateTable(table, true, true, false, false, true, false));
    EXPECT_EQ(Operations().lastErrorText, "No template engine client is available to render template sales_ddl.");
    EXPECT_THAT(TargetStatements(), IsEmpty());
}

// On Hive the target connection is only used to ask whether the table exists. The work goes to the
// service, whose requests show action 2 for a create, 1 for a drop and, in the truncate test, 19.
TEST_F(TableOperations, HiveTablesAreCreatedAndDroppedByTheVrnService)
{
    structQxlObject table = Table(8);
    odbc->On("SHOW TABLES").Rows({});
    // A custom DDL is stored for the table but must not be sent over the target connection; the
    // only target statement expected below is SHOW TABLES.
    odbc->On("qx_table_attributes WHERE ta_obj_key = 501 AND ta_type = 'D'")
        .Rows({{"CREATE TABLE x (id int)", qxtest::Null, qxtest::Null, qxtest::Null, qxtest::Null}});
    ScriptVrnService(connection, "vrn12");
    EXPECT_TRUE(Operations().CreateTable(table, true, false, false, false, true, false));
    EXPECT_THAT(services.requests, ElementsAre("vrn vrn12 action 2 on 501"));
    EXPECT_THAT(Output(), ElementsAre("10:00: [I] done"));
    EXPECT_THAT(TargetStatements(), ElementsAre("SHOW TABLES IN warehouse 'fact_sales'"));
    EXPECT_EQ(table.exists, 1);

    // It drops them too, or writes their drop statements.
    EXPECT_TRUE(Operations().DropTable(table, true));
    EXPECT_EQ(table.exists, 0);
    // The drop just set the flag to 0, so it is put back for the second drop, which only writes
    // statements.
    table.exists = 1;
    EXPECT_TRUE(Operations().DropTable(table, false));
    EXPECT_THAT(services.requests,
                ElementsAre("vrn vrn12 action 2 on 501", "vrn vrn12 action 1 on 501", "vrn vrn12 drop ddl 501"));
    EXPECT_THAT(Output(), ElementsAre("10:00: [I] done", "vrn 1", "vrn 2"));
    // Still the single SHOW TABLES of the create: neither drop asked again or sent a DROP itself.
    EXPECT_THAT(TargetStatements(), ElementsAre("SHOW TABLES IN warehouse 'fact_sales'"));

    // Without executing, the service writes the DDL.
    SetUp();
    table = Table(8);
    ScriptVrnService(connection, "vrn12");
    EXPECT_TRUE(Operations().CreateTable(table, false, true, true, false, true, false));
    EXPECT_THAT(services.requests, ElementsAre("vrn vrn12 create ddl 501 1 0"));
    EXPECT_THAT(Output(), ElementsAre("vrn 1", "vrn 2"));

    services.vrnSucceeds = false;
    EXPECT_FALSE(Operations().CreateTable(table, false, true, false, false, true, false));
    EXPECT_THAT(Output(), ElementsAre("VRN failed"));

    // A connection without a VRN service fails the create with the reason.
    SetUp();
    table = Table(8);
    // A known answer saves scripting SHOW TABLES, so the missing service is the first thing that
    // can fail.
    table.exists = 0;
    EXPECT_FALSE(Operations().CreateTable(table, true, true, false, false, true, false));
    const std::string notConfigured = "VRN not configured: the connection's Hadoop attributes give no CP_VRN_Host";
    EXPECT_EQ(Operations().lastErrorText, notConfigured);
    EXPECT_THAT(Output(), ElementsAre(notConfigured));
    EXPECT_EQ(table.exists, 0);
}

TEST_F(TableOperations, DroppingTakesEachDatabasesStatement)
{
    // Absent: nothing to do, and said so.
    structQxlObject table = Table(7);
    ScriptCount(0);
    // Dropping an absent table succeeds, with the error text used as a notice; a caller that took
    // any text there for a failure would be wrong.
    EXPECT_TRUE(Operations().DropTable(table, true));
    EXPECT_EQ(Operations().lastErrorText, "Fact Table warehouse.dwh.fact_sales does not exist.");
    EXPECT_THAT(TargetStatements(), IsEmpty());
    // Without executing the text is written all the same.
    EXPECT_TRUE(Operations().DropTable(table, false));
    EXPECT_THAT(Output(), ElementsAre("DROP TABLE dwh.fact_sales CASCADE;"));

    // An Oracle aggregate may be a materialized view; that there is none
    // does not stop the drop. Versions 8 and 9 know no PURGE.
    SetUp();
    table = Table(5);
    // Object type 9 is the aggregate, the kind for which the materialized view is tried before the
    // table.
    table.objectType = 9;
    ScriptCount(1);
    odbc->On("DROP MATERIALIZED VIEW").Fails("42000", "ORA-12003: materialized view does not exist", 12003);
    odbc->SetInfo(SQL_DBMS_VER, "Oracle9i Release 9.2.0.1.0");
    EXPECT_TRUE(Operations().DropTable(table, true)) << Operations().lastErrorText;
    EXPECT_THAT(TargetStatements(), ElementsAre("DROP MATERIALIZED VIEW dwh.fact_sales ", "DROP TABLE dwh.fact_sales"));
    // The failed view drop is shown as a statement and not logged as an error, because for a plain
    // table that failure is the normal case.
    EXPECT_THAT(View().With("ShowStatement"), ElementsAre("ShowStatement: DROP MATERIALIZED VIEW dwh.fact_sales "));
    EXPECT_THAT(View().With("ErrorLog"), IsEmpty());
    EXPECT_EQ(table.exists, 0);

    // A failing drop is reported.
    SetUp();
    table = Table(2);
    ScriptCount(1);
    odbc->On("DROP TABLE").Fails("42000", "Cannot drop the table", 3701);
    EXPECT_FALSE(Operations().DropTable(table, true));
    EXPECT_EQ(Operations().lastErrorText, "Drop failed!\n Cannot drop the table");
    // The table is still there after a failed drop, so the flag must not move.
    EXPECT_EQ(table.exists, 1);
}

TEST_F(TableOperations, CustomDatabasesDropAndTruncateWithTheirConnectionsStatements)
{
    const std::string drop = "-- the custom drop\nDROP TABLE $OBJECT$ KEEP '$Pmode$'";
    const std::string truncate = "DELETE FROM $OBJECT$ /* all */";
    // The number before each semicolon is the statement's length, 53 for the drop and 30 for the
    // truncate. Reading by length lets a value hold line breaks, and TruncateSQL begins right
    // after the drop's 53rd character.
    structQxlObject table = Table(13,
                                  "DropTableSQL~=" + std::to_string(drop.size()) + ";" + drop +
                                      "TruncateSQL~=" + std::to_string(truncate.size()) + ";" + truncate);
    table.exists = 1;
    odbc->On("dss_parameter").Rows({{"hard"}});
    EXPECT_TRUE(Operations().DropTable(table, true)) << Operations().lastErrorText;
    EXPECT_TRUE(Operations().TruncateTable(table, "", true)) << Operations().lastErrorText;
    EXPECT_THAT(TargetStatements(),
                ElementsAre("DROP TABLE warehouse.dwh.fact_sales KEEP 'hard'", "DELETE FROM warehouse.dwh.fact_sales"));

    // Without the attributes the usual statements stand in.
    SetUp();
    table = Table(13);
    table.exists = 1;
    EXPECT_TRUE(Operations().DropTable(table, false));
    EXPECT_TRUE(Operations().TruncateTable(table, "", false));
    // The blank before the truncate's semicolon is where an option such as CASCADE would stand; it
    // remains when the option is empty.
    EXPECT_THAT(Output(), ElementsAre("DROP TABLE dwh.fact_sales;", "TRUNCATE TABLE dwh.fact_sales ;"));

    // No connection record: refused and shown.
    SetUp();
    table = Table(13);
    // No connection is scripted under key 77, so looking it up finds nothing.
    table.connectionKey = 77;
    table.exists = 1;
    EXPECT_FALSE(Operations().TruncateTable(table, "", true));
    EXPECT_EQ(Operations().lastErrorText, "Failed to retrieve Connection info.");
    EXPECT_THAT(View().With("ShowError"), ElementsAre("ShowError: Failed to retrieve Connection info."));
}

// A parameter's value may come from a trigger file: in a custom statement it
// stays a literal.
TEST_F(TableOperations, ParameterValuesInCustomStatementsStayLiterals)
{
    odbc->On("dss_parameter").Rows({{"x' OR '1'='1"}});
    const std::string quoted = "DELETE FROM $OBJECT$ WHERE day = '$Pday$'";
    structQxlObject table = Table(13, "TruncateSQL~=" + std::to_string(quoted.size()) + ";" + quoted);
    table.exists = 1;
    EXPECT_TRUE(Operations().TruncateTable(table, "", true)) << Operations().lastErrorText;
    // The token stands between quotes, so the value's four quotes are doubled: x' OR '1'='1
    // becomes x'' OR ''1''=''1 and the condition still compares day with one string.
    EXPECT_THAT(TargetStatements(), ElementsAre("DELETE FROM warehouse.dwh.fact_sales WHERE day = 'x'' OR ''1''=''1'"));
}

// A value that cannot stand where its token is fails the operation its own
// way before its statement runs or reaches the output text.
TEST_F(TableOperations, ARefusedValueFailsTheOperationBeforeItsStatementRuns)
{
    // Writes one attribute with its length worked out. The truncate below has 43 characters and
    // becomes TruncateSQL~=43; followed by the statement.
    const auto custom = [](const char* name, const std::string& statement) {
        return std::string(name) + "~=" + std::to_string(statement.size()) + ";" + statement;
    };
    // Here $Pbatch$ stands outside quotes, where doubling quotes cannot keep a value in its place.
    // The create is called without executing, so it covers the output text, and the other two
    // cover statements about to run.
    const RefusalCase cases[] = {
        {"a custom drop", 13, custom("DropTableSQL", "CALL dwh.drop_table('$OBJECT$', $Pbatch$)"),
         [this](structQxlObject& table) { return Operations().DropTable(table, true); }},
        {"a custom truncate", 13, custom("TruncateSQL", "DELETE FROM $OBJECT$ WHERE batch = $Pbatch$"),
         [this](structQxlObject& table) { return Operations().TruncateTable(table, "", true); }},
        {"the text of a custom create", 7, "",
         [this](structQxlObject& table) {
             odbc->On("qx_table_attributes WHERE ta_obj_key = 501 AND ta_type = 'D'")
                 .Rows({{"CREATE TABLE $OBJECT$ (id int) DISTRIBUTED BY ($Pbatch$)", qxtest::Null, qxtest::Null,
                         qxtest::Null, qxtest::Null}});
             return Operations().CreateTable(table, false, false, false, false, true, false);
         }},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The table is made after SetUp because making it also scripts the connection, which SetUp
        // would otherwise discard.
        RunRefusalCase(c, Table(c.type, c.attributes));
        EXPECT_THAT(TargetStatements(), IsEmpty());
    }
}

TEST_F(TableOperations, TruncatingAndItsFailures)
{
    structQxlObject table = Table(3);
    EXPECT_TRUE(Operations().TruncateTable(table, "", true));
    EXPECT_THAT(TargetStatements(), ElementsAre("DELETE FROM warehouse.dwh.fact_sales ;"));

    // This answer stays in place and its fragment also fits the Teradata statement further down;
    // that part relies on the script added later being taken first.
    odbc->On("DELETE FROM").Fails("57016", "table is not available", -668);
    EXPECT_FALSE(Operations().TruncateTable(table, "", true));
    EXPECT_EQ(Operations().lastErrorText, "Truncate failed!\n table is not available");

    // Teradata empties the table with a DELETE, which answers "no data" on
    // a table that holds no rows, with or without a diagnostic.
    table = Table(4);
    const std::string emptying = "DELETE FROM warehouse.dwh.fact_sales ALL";
    // Limited to one use, so the next call gets the answer scripted after it, the same return code
    // with a diagnostic. Both must count as success, because an empty table is what a truncate is
    // meant to leave.
    odbc->On(emptying).Returns(SQL_NO_DATA).Times(1);
    EXPECT_TRUE(Operations().TruncateTable(table, "", true)) << Operations().lastErrorText;
    odbc->On(emptying).Returns(SQL_NO_DATA).Diagnostic("02000", "No row was found", 100).Times(1);
    EXPECT_TRUE(Operations().TruncateTable(table, "", true)) << Operations().lastErrorText;

    // Hive: the VRN service truncates, or writes the statements.
    Output();
    table = Table(8);
    ScriptVrnService(connection, "vrn12");
    EXPECT_TRUE(Operations().TruncateTable(table, "", true));
    EXPECT_EQ(services.requests.back(), "vrn vrn12 action 19 on 501");
    EXPECT_TRUE(Operations().TruncateTable(table, "", false));
    EXPECT_EQ(services.requests.back(), "vrn vrn12 truncate ddl 501");
    EXPECT_THAT(Output(), ElementsAre("10:00: [I] done", "vrn 1", "vrn 2"));
    services.vrnSucceeds = false;
    EXPECT_FALSE(Operations().TruncateTable(table, "", true));
    EXPECT_EQ(Operations().lastErrorText, "VRN failed");
    EXPECT_FALSE(Operations().TruncateTable(table, "", false));
    // Two failures give three pieces: the executing call leaves the reason and the service's own
    // log line, and the call that only writes statements leaves just the reason.
    EXPECT_THAT(Output(), ElementsAre("VRN failed", "10:00: [E] VRN failed", "VRN failed"));
}

}  // namespace
