// Views and their aliases over the scripted back end: creating from the
// repository's definition (generated, the user's statement, the VRN
// service), dropping, and the aliases' own statements, connections and
// failures.

#include "tests/target/ScriptedTarget.h"
#include "tests/target/StubDelegatedServices.h"

using namespace Quorix::Odbc;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

namespace {

// Drives the creating and dropping of views and of their aliases against scripted database
// answers, and checks which statements would have reached the target, in which order, and what
// error text remains. A test first scripts the rows the repository and the target return, then
// builds a view object, runs one operation on it and reads back the recorded statements, the
// output text or the service requests. Whether a view exists is taken from the object's exists
// field or asked of the database, so tests either set the field or script the lookup. Calling
// SetUp again within a test starts over with a fresh script and an empty record of statements.
constexpr int viewKey = 601;

class ViewOperations : public ScriptedTargetTest {
protected:
    void SetUp() override
    {
        ScriptedTargetTest::SetUp();
        services.Install();
    }

    // Besides filling the object, this scripts the connection record for the given database type,
    // so an operation on that type needs this call first. It does not set exists: a test that
    // leaves it alone has to script the answer to the existence lookup.
    structQxlObject View(int32_t databaseType, const std::string& attributes = "")
    {
        ScriptConnection(connection, "tgt_dsn", databaseType, "tgt_user", attributes);
        structQxlObject object;
        object.objectKey = viewKey;
        object.objectType = 18;
        object.isView = true;
        object.connectionKey = connection;
        object.targetKey = 31;
        object.targetDbType = databaseType;
        object.connectionDbType = databaseType;
        object.typeName = "View";
        object.name = "sales_view";
        object.schema = "dwh";
        object.database = "warehouse";
        object.fullName = "warehouse.dwh.sales_view";
        object.referenceName = "dwh.sales_view";
        object.schemaName = "dwh.sales_view";
        object.terminator = ";";
        return object;
    }

    // Two columns of the view from one source table.
    void ScriptColumns()
    {
        // The row is filled with nulls and just the positions these tests need are set. Positions
        // 11 and 12 are the source table and column, which the generated SELECT joins into
        // fact_sales.id and fact_sales.amount.
        auto column = [](int key, const char* name, const char* source) {
            qxtest::Row row(40, qxtest::Null);
            row[0] = std::int64_t {key};
            row[1] = name;
            row[2] = "integer";
            row[11] = "fact_sales";
            row[12] = source;
            return row;
        };
        odbc->On("qx_view_col").Rows({column(1, "id", "id"), column(2, "amount", "amount")});
    }

    // An alias row: key, name, target key, database, schema, connection of
    // its target, where text.
    static qxtest::Row Alias(int key, const char* name, int target, const char* database, const char* schema,
                             int aliasConnection, const char* where = "")
    {
        // Database and schema stand in the row twice, at 3 and 4 and again at 13 and 14, and both
        // pairs get the same values here.
        qxtest::Row row(15, qxtest::Null);
        row[0] = std::int64_t {key};
        row[1] = name;
        row[2] = std::int64_t {target};
        row[3] = database;
        row[4] = schema;
        row[8] = where;
        row[12] = std::int64_t {aliasConnection};
        row[13] = database;
        row[14] = schema;
        return row;
    }

    // Drains the output text, so a second call returns just what was written in between; a test
    // may call it merely to discard earlier pieces. Empty text gives no pieces at all, because the
    // loop starts only when there is something to take.
    std::vector<std::string> Output()
    {
        std::vector<std::string> pieces;
        bool more = !Operations().outputText.empty();
        while (more) {
            std::string piece;
            Operations().TakeNextOutput(more, piece);
            pieces.push_back(piece);
        }
        return pieces;
    }

    // Statements that create or drop a view, or switch a database.
    std::vector<std::string> ViewStatements() const
    {
        // The match is case-sensitive: generated statements are found by the upper-case VIEW
        // between blanks, the users' and templates' own by a leading lower-case "create ". A drop
        // written as a procedure call matches neither and has to be looked for separately.
        std::vector<std::string> found;
        for (const auto& text : odbc->Statements())
            if (text.find(" VIEW ") != std::string::npos || text.starts_with("USE ") || text.starts_with("create "))
                found.push_back(text);
        return found;
    }

    qxtest::StubDelegatedServices services;
};

TEST_F(ViewOperations, AGeneratedViewIsCreatedOrAlteredWhereItMayBe)
{
    ScriptColumns();
    // The lookup answers 1, so the view counts as existing.
    odbc->On("SELECT COUNT(1)").Rows({{std::int64_t {1}}});
    structQxlObject view = View(2);
    structQxlView definition;
    definition.viewWhere = "WHERE amount > 0";
    // The three flags are, in order, whether to execute, whether to ignore the user's own text,
    // and script mode. An existing view is refused as long as replaceAllowed is not set.
    EXPECT_FALSE(Operations().CreateView(view, definition, true, false, false));
    EXPECT_EQ(Operations().lastErrorText, "View warehouse.dwh.sales_view already exists.");

    definition.replaceAllowed = 1;
    EXPECT_TRUE(Operations().CreateView(view, definition, true, false, false)) << Operations().lastErrorText;
    // The list holds one statement after two calls, so the refused call sent none. Because the
    // view exists and may be replaced, the text is an ALTER and not a CREATE.
    EXPECT_THAT(ViewStatements(),
                ElementsAre("ALTER VIEW dwh.sales_view(\nid, \namount) \nAS \nSELECT "
                            "\nfact_sales.id, \nfact_sales.amount \nFROM fact_sales fact_sales  "
                            "\nWHERE amount > 0"));
    EXPECT_EQ(view.exists, 1);
    // The refused call left no creation date behind either; the single update belongs to the call
    // that succeeded.
    EXPECT_THAT(StatementsWith("vt_dbcreated_dt"), testing::SizeIs(1));

    // Without executing, in script mode, the text keeps its placeholder
    // and is a CREATE.
    EXPECT_TRUE(Operations().CreateView(view, definition, false, false, true));
    // The generated statement is the last piece written, so just that one is compared.
    EXPECT_THAT(Output().back(), StartsWith("CREATE VIEW $OBJECT$(\nid"));
}

TEST_F(ViewOperations, TheUsersStatementAndTheServicesStandInForTheGeneratedText)
{
    structQxlObject view = View(7);
    // Set to 0 so that the view counts as missing without a scripted lookup.
    view.exists = 0;
    structQxlView definition;
    definition.completeStatement = 1;
    definition.userDefined = 1;
    definition.definition = "create view $OBJECT$ as select 1 as one";
    EXPECT_TRUE(Operations().CreateView(view, definition, true, false, false));
    EXPECT_THAT(ViewStatements(), ElementsAre("create view dwh.sales_view as select 1 as one"));
    EXPECT_THAT(StatementsWith("ta_type = 'L'"), IsEmpty()) << "no template is asked for the user's statement";

    // Ignoring the user's text, a view without source tables cannot be
    // generated.
    view.exists = 0;
    // No column rows are scripted in this test, so generating finds no source table. The
    // definition is changed by the call: its text is emptied even though the call fails, and a
    // caller who needs the user's statement later must keep a copy.
    EXPECT_FALSE(Operations().CreateView(view, definition, true, true, false));
    EXPECT_EQ(Operations().lastErrorText, "The specified view had no src tables defined. Aborting...");
    EXPECT_EQ(definition.definition, "");

    // Hive views are created and dropped by the VRN service, or it writes
    // their statements.
    structQxlObject hive = View(8);
    ScriptVrnService(connection, "vrn12");
    // Discards what the calls above may have written, so that the final comparison sees the pieces
    // of the Hive calls alone.
    Output();
    hive.exists = 0;
    EXPECT_TRUE(Operations().CreateView(hive, definition, true, false, false));
    EXPECT_EQ(hive.exists, 1);
    EXPECT_TRUE(Operations().CreateView(hive, definition, false, false, false));
    EXPECT_TRUE(Operations().DropView(hive, true));
    EXPECT_EQ(hive.exists, 0);
    // The executed drop set the field to 0; it is set back so that the drop that is merely written
    // again has a view to work on.
    hive.exists = 1;
    EXPECT_TRUE(Operations().DropView(hive, false));
    // Executing asks the service for an action, 2 to create and 1 to drop, and leaves its log line
    // in the output. Not executing asks for the statements, which arrive as the two pieces "vrn 1"
    // and "vrn 2".
    EXPECT_THAT(services.requests,
                ElementsAre("vrn vrn12 action 2 on 601", "vrn vrn12 create ddl 601 0 0", "vrn vrn12 action 1 on 601",
                            "vrn vrn12 drop ddl 601"));
    EXPECT_THAT(Output(), ElementsAre("10:00: [I] done", "vrn 1", "vrn 2", "10:00: [I] done", "vrn 1", "vrn 2"));
    // None had been asked for after the user's statement, so the three template lookups belong to
    // the calls that followed it.
    EXPECT_THAT(StatementsWith("ta_type = 'L' AND ta_obj_key = 601"), testing::SizeIs(3));
}

TEST_F(ViewOperations, DroppingAViewByDatabase)
{
    odbc->On("SELECT COUNT(1)").Rows({{std::int64_t {0}}});
    structQxlObject view = View(7);
    // Dropping a view that is not there counts as success, yet the error text is filled. Callers
    // have to go by the returned value and not by whether lastErrorText is empty.
    EXPECT_TRUE(Operations().DropView(view, true));
    EXPECT_EQ(Operations().lastErrorText, "View warehouse.dwh.sales_view does not exist.");
    EXPECT_THAT(ViewStatements(), IsEmpty());

    // The scripted lookup would still answer 0, so the drop that follows shows that a field
    // already set to 1 is taken as it is.
    view.exists = 1;
    EXPECT_TRUE(Operations().DropView(view, true));
    EXPECT_EQ(view.exists, 0);
    view.exists = 1;
    odbc->On("DROP VIEW").Fails("2BP01", "other objects depend on it");
    EXPECT_FALSE(Operations().DropView(view, true));
    EXPECT_EQ(Operations().lastErrorText, "Drop view failed!\n other objects depend on it");

    // The failed drop is recorded like the one that worked, which is why the same statement
    // appears twice.
    EXPECT_THAT(ViewStatements(),
                ElementsAre("DROP VIEW dwh.sales_view CASCADE;", "DROP VIEW dwh.sales_view CASCADE;"));

    // A custom database drops with its connection's statement, comments
    // removed.
    SetUp();
    const std::string drop = "DROP VIEW $OBJECT$ -- gone";
    // An attribute is written as name, "~=", length, ";" and text. The drop statement has 26
    // characters, so the value begins "DropViewSQL~=26;DROP VIEW". Taking the length from the
    // string keeps the two in step when the text is edited.
    structQxlObject custom = View(13, "DropViewSQL~=" + std::to_string(drop.size()) + ";" + drop);
    custom.exists = 1;
    EXPECT_TRUE(Operations().DropView(custom, true));
    // For a custom database $OBJECT$ becomes the full name with its database, where the user's
    // create statement above got dwh.sales_view. The comment and the blank before it are gone.
    EXPECT_THAT(ViewStatements(), ElementsAre("DROP VIEW warehouse.dwh.sales_view"));
}

TEST_F(ViewOperations, AliasesRunOnTheirOwnConnectionsWithCarriageReturns)
{
    ScriptColumns();
    odbc->On("object_id(N'dwh.sales_view')").Rows({{std::int64_t {1}}});
    // No target: the alias lives in the repository's database, reached
    // by a use statement.
    odbc->On("qx_view_repl").Rows({Alias(9, "sales_alias", 0, "", "", 0)});
    structQxlObject view = View(2);
    view.targetKey = 0;
    EXPECT_TRUE(Operations().CreateViewAliases(view, true, false)) << Operations().lastErrorText;
    // The alias row has an empty database and schema, so QxMeta and dbo are filled in. The alias
    // selects from the view by its full name because it lives in another database than the view.
    EXPECT_THAT(ViewStatements(),
                ElementsAre("USE QxMeta ;",
                            "CREATE VIEW dbo.sales_alias \r\nAS \r\nSELECT id, "
                            "\r\n       amount \r\nFROM warehouse.dwh.sales_view "
                            "\r\n;"));
    EXPECT_THAT(StatementsWith("object_id(N'dbo.sales_alias')"), testing::SizeIs(1));
    // The alias's template is the view's.
    EXPECT_THAT(StatementsWith("ta_type = 'L'"), ElementsAre(HasSubstr("ta_obj_key = 601")));
    // The alias's entry is closed after it, not kept.
    for (const auto& entry : Operations().pool)
        EXPECT_NE(entry.connectionKey, 0);
}

// A template alias is cut into its statements before its values go in: a
// value holding the statement marker stays in its literal.
TEST_F(ViewOperations, ATemplateAliasIsCutBeforeItsValuesGoIn)
{
    ScriptColumns();
    odbc->On("SELECT COUNT(1)").Rows({{std::int64_t {1}}});
    odbc->On("qx_view_repl").Rows({Alias(9, "first_alias", 31, "warehouse", "reporting", connection)});
    odbc->On("UPPER(LTRIM(RTRIM('v')))").Rows({{"x{QX_EOS}drop table t"}});
    LinkTemplate(viewKey, "alias_ddl");
    // The template ends its statements with <EOS>. Cutting first gives one statement, into which
    // the value then goes. The other way round, the marker inside the value would split it into
    // "create view one as select 'x" and "drop table t' as v".
    services.templateDdl = "create view one as select '$Pv$' as v<EOS>";
    structQxlObject view = View(7);
    EXPECT_TRUE(Operations().CreateViewAliases(view, true, false)) << Operations().lastErrorText;
    EXPECT_THAT(ViewStatements(), ElementsAre("create view one as select 'x{QX_EOS}drop table t' as v"));
    EXPECT_THAT(odbc->Statements(), testing::Not(testing::Contains(StartsWith("drop"))));
}

TEST_F(ViewOperations, ATemplateAliasRunsStatementByStatementAndAFailureStopsTheAliases)
{
    ScriptColumns();
    odbc->On("SELECT COUNT(1)").Rows({{std::int64_t {1}}});
    odbc->On("qx_view_repl")
        .Rows({Alias(9, "first_alias", 31, "warehouse", "reporting", connection),
               Alias(10, "second_alias", 31, "warehouse", "reporting", connection)});
    LinkTemplate(viewKey, "alias_ddl");
    services.templateDdl = "create view one as select 1<EOS>create view two as select 2<EOS>";
    structQxlObject view = View(7);
    EXPECT_TRUE(Operations().CreateViewAliases(view, true, false));
    // The view's template is evaluated once for each alias, with the alias's own key, 9 and then
    // 10. The fixed answer holds two statements, so four run in total, those of the first alias
    // before those of the second.
    EXPECT_THAT(services.requests, ElementsAre("evaluate 3 alias_ddl for 9/68", "evaluate 3 alias_ddl for 10/68"));
    EXPECT_THAT(ViewStatements(),
                ElementsAre("create view one as select 1", "create view two as select 2", "create view one as select 1",
                            "create view two as select 2"));

    // After the restart no template is linked, so the aliases below get generated statements.
    SetUp();
    ScriptColumns();
    odbc->On("SELECT COUNT(1)").Rows({{std::int64_t {1}}});
    odbc->On("qx_view_repl")
        .Rows({Alias(9, "first_alias", 31, "warehouse", "reporting", connection),
               Alias(10, "second_alias", 31, "warehouse", "reporting", connection)});
    odbc->On("first_alias").Fails("42P07", "relation \"first_alias\" already exists");
    view = View(7);
    EXPECT_FALSE(Operations().CreateViewAliases(view, true, false));
    // The message names the view and not the alias that failed; the alias is known here just from
    // the database's own text after it.
    EXPECT_EQ(Operations().lastErrorText,
              "Create View warehouse.dwh.sales_view has failed.\n relation \"first_alias\" already exists");
    // One statement is recorded, so second_alias was not tried after the failure.
    EXPECT_THAT(ViewStatements(), ElementsAre(StartsWith("CREATE OR REPLACE VIEW reporting.first_alias \nAS \n")));
    // The failure path has to give back what it took: the pool entry is free again and the access
    // object holds no open statement.
    EXPECT_EQ(Operations().pool[0].connectionKey, -1);
    EXPECT_EQ(linked->metaCom->StatementsInUse(), 0u);
}

TEST_F(ViewOperations, DroppingAliasesSkipsThoseThatAreNotThere)
{
    odbc->On("UPPER('sales_view')").Rows({{std::int64_t {1}}});
    odbc->On("UPPER('gone_alias')").Rows({{std::int64_t {0}}});
    odbc->On("UPPER('kept_alias')").Rows({{std::int64_t {1}}});
    odbc->On("qx_view_repl")
        .Rows({Alias(9, "gone_alias", 31, "warehouse", "reporting", connection),
               Alias(10, "kept_alias", 31, "warehouse", "reporting", connection)});
    structQxlObject view = View(7);
    EXPECT_TRUE(Operations().DropViewAliases(view, true));
    EXPECT_THAT(ViewStatements(), ElementsAre("DROP VIEW reporting.kept_alias CASCADE;"));
    // Dropping aliases does not touch the view itself, so the field ends at -1, neither the 1 of a
    // view known to exist nor the 0 left by a drop.
    EXPECT_EQ(view.exists, -1);

    // Without executing both are written; Hive views have none.
    EXPECT_TRUE(Operations().DropViewAliases(view, false));
    // The first piece comes from the executed call, which writes its statement to the output as
    // well. The other two come from the call that does not execute, which writes gone_alias too
    // although the lookup says it is missing.
    EXPECT_THAT(Output(),
                ElementsAre("DROP VIEW reporting.kept_alias CASCADE;", "DROP VIEW reporting.gone_alias CASCADE;",
                            "DROP VIEW reporting.kept_alias CASCADE;"));
    const size_t before = odbc->Statements().size();
    structQxlObject hive = View(8);
    EXPECT_TRUE(Operations().DropViewAliases(hive, true));
    // Equal counts show that not even a lookup or a read of the alias rows was sent for Hive.
    EXPECT_EQ(odbc->Statements().size(), before);
}

// A value that cannot stand where its token is fails the operation its own
// way before any of its statements runs: over several aliases, a value
// refused in a later alias leaves the earlier ones untouched.
TEST_F(ViewOperations, ARefusedValueFailsTheOperationBeforeAnyStatementRuns)
{
    // $Pbatch$ stands bare, outside quotes, in this statement, while $OBJECT$ sits inside a
    // literal.
    const std::string drop = "CALL dwh.drop_view('$OBJECT$', $Pbatch$)";
    const std::string customDrop = "DropViewSQL~=" + std::to_string(drop.size()) + ";" + drop;
    // The where text goes into the second alias alone, so the first has nothing to refuse and
    // would run if values were checked one alias at a time.
    const auto twoAliases = [this](const char* secondWhere) {
        odbc->On("qx_view_repl")
            .Rows({Alias(9, "first_alias", 31, "warehouse", "reporting", connection),
                   Alias(10, "second_alias", 31, "warehouse", "reporting", connection, secondWhere)});
    };
    const RefusalCase cases[] = {
        {"a custom drop", 13, customDrop, [this](structQxlObject& view) { return Operations().DropView(view, true); }},
        {"the text of the user's statement", 7, "",
         [this](structQxlObject& view) {
             structQxlView definition;
             definition.completeStatement = 1;
             definition.userDefined = 1;
             definition.definition = "create view $OBJECT$ as select id from fact_sales where batch = $Pbatch$";
             // Execute is false here: the value is refused even when the statement would just be
             // written to the output.
             return Operations().CreateView(view, definition, false, false, false);
         }},
        {"the second of two aliases", 7, "",
         [&](structQxlObject& view) {
             ScriptColumns();
             twoAliases("WHERE batch = $Pbatch$");
             return Operations().CreateViewAliases(view, true, false);
         }},
        {"the custom drop of two aliases", 13, customDrop,
         [&](structQxlObject& view) {
             twoAliases("");
             return Operations().DropViewAliases(view, true);
         }},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Begins again for each case, since the alias rows and connection record scripted for one
        // must not answer the next.
        SetUp();
        odbc->On("SELECT COUNT(1)").Rows({{std::int64_t {1}}});
        RunRefusalCase(c, View(c.type, c.attributes));
        EXPECT_THAT(ViewStatements(), IsEmpty());
        // The custom drop is a CALL of dwh.drop_view, which ViewStatements does not pick up, so it
        // is searched for by name.
        EXPECT_THAT(StatementsWith("drop_view"), IsEmpty());
    }
}

// Every alias's values are written before the first alias runs, and again
// right before an alias runs when its session now reads a backslash
// otherwise: an earlier alias may have closed the session they were written
// for, or changed it.
TEST_F(ViewOperations, AnAliasValueFollowsWhatItsSessionReportsWhenItRuns)
{
    for (const char* then : {"on", "off"}) {
        SCOPED_TRACE(then);
        SetUp();
        ScriptColumns();
        odbc->On("SELECT COUNT(1)").Rows({{std::int64_t {1}}});
        odbc->On("UPPER(LTRIM(RTRIM('dir')))").Rows({{"C:\\in\\"}});
        odbc->On("qx_view_repl")
            .Rows({Alias(9, "first_alias", 31, "warehouse", "reporting", connection),
                   Alias(10, "second_alias", 31, "warehouse", "reporting", connection, "WHERE dir = '$Pdir$'")});
        // The first answer is used up by the first reading, when the values are written; the
        // second rule then answers the reading made before the alias runs.
        odbc->On("SELECT current_setting('standard_conforming_strings')").Rows({{"on"}}).Times(1);
        odbc->On("SELECT current_setting('standard_conforming_strings')").Rows({{then}});
        structQxlObject view = View(7);
        const bool same = std::string(then) == "on";
        EXPECT_EQ(Operations().CreateViewAliases(view, true, false), same);
        // Two readings are made in both rounds, so a missing second check would show even where
        // the setting stays on.
        EXPECT_THAT(StatementsWith("standard_conforming_strings"), testing::SizeIs(2));
        if (same) {
            EXPECT_THAT(ViewStatements(), ElementsAre(HasSubstr("first_alias"), HasSubstr("WHERE dir = 'C:\\in\\';")));
        } else {
            // The first alias has already run when the second is refused. A change of session
            // found this late therefore leaves the earlier alias in place, unlike a value refused
            // while all aliases are still being written.
            EXPECT_THAT(ViewStatements(), ElementsAre(HasSubstr("first_alias")));
            EXPECT_THAT(
                Operations().lastErrorText,
                StartsWith(
                    "The value of parameter \"dir\" was read from a trigger file and cannot stand in this literal"));
            EXPECT_THAT(Operations().lastErrorText, HasSubstr("reports standard_conforming_strings off"));
        }
    }
}

}  // namespace
