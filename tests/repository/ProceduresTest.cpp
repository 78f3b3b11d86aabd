/*
 * Checks how procedure headers, qualified names and parameter lists are read from the repository.
 * A test scripts the rows that answer a statement containing a given fragment, calls the reader
 * through meta, and then compares the filled structQxlProcedure or the text of the statement that
 * was sent. Parameter collection takes several statements in turn: the users of the procedure, the
 * parameter list of each user, then a value for each name.
 */
#include "tests/repository/ScriptedReaderTest.h"

using qxtest::Null;

namespace {
class Procedures : public ScriptedReaderTest {
protected:
    // A procedure row: key, name, lock, type, template, connect, dc_obj_key,
    // db type twice, target, database, schema, attributes, then the header
    // texts, user, state, documentation and dc_database_id.
    void ScriptProcedure(qxtest::Cell dbType, qxtest::Cell targetKey, std::string database, std::string schema,
                         std::string attributes = "", std::string databaseId = "")
    {
        // The reader takes values by position, so the short column names are mere labels and the
        // 23 values must stay in the order of the SELECT. Template key 4, connect key 5 and
        // connection object key 6 differ on purpose of telling them apart: a check on
        // connectionKey shows which column it came from.
        odbc->On("FROM dbo.qx_pro_header JOIN")
            .Columns({"k", "n", "l",  "t",  "tk", "ck", "dc", "db1", "db2",   "tg",  "d",   "s",
                      "a", "p", "au", "st", "cr", "up", "co", "u",   "state", "doc", "dbid"})
            .Rows({{31,
                    "load_x",
                    "N",
                    "P",
                    4,
                    5,
                    6,
                    dbType,
                    dbType,
                    targetKey,
                    database,
                    schema,
                    attributes,
                    "purpose",
                    "me",
                    "ok",
                    "2024-01-01 00:00:00",
                    Null,
                    Null,
                    Null,
                    "Generated",
                    "doc",
                    databaseId}});
    }
};
}  // namespace

TEST_F(Procedures, StatementByKeyAndByQuotedName)
{
    structQxlProcedure procedure;
    // The quote must arrive doubled, as 'o''x' in the WHERE clause. No row is scripted, so the
    // lookup fails, yet the statement can still be examined.
    procedure.name = "o'x";
    EXPECT_FALSE(meta->GetProcedureInfo(procedure));
    EXPECT_EQ(meta->LastErrorText(), "The specified procedure could not be found.");
    EXPECT_EQ(OnlyStatementWith("FROM dbo.qx_pro_header"),
              "SELECT ph_obj_key, ph_name, ph_lock_ind, ph_type, ph_template_key, ph_connect_key, "
              "dc_obj_key, dc_db_type_ind, dc_db_type_ind, dt_target_key, dt_database, dt_schema, dt_tgt_attributes, "
              "ph_purpose, ph_author, ph_status,ph_created, ph_updated, ph_compiled, "
              "CASE WHEN ph_user_key = 0 THEN NULL          WHEN ua_name IS NULL THEN 'Unknown User'"
              "         ELSE ua_name END,CASE WHEN ph_updated is NULL THEN 'Generated' "
              "WHEN ph_created<=ph_updated THEN 'Modified' ELSE 'Generated' END, ph_doc_3 ,dc_database_id "
              "FROM dbo.qx_pro_header JOIN dbo.qx_obj_object ON ph_obj_key = oo_obj_key "
              "LEFT JOIN dbo.qx_dbc_target ON dt_target_key = oo_target_key "
              "LEFT JOIN dbo.qx_dbc_connect ON dc_obj_key = dt_connect_key "
              "LEFT OUTER JOIN dbo.qx_user_adm  ON ph_user_key = ua_user_key WHERE ph_name = 'o''x' ;");

    // Clearing the struct leaves neither key nor name, which gives a different error from a lookup
    // that finds nothing.
    procedure = {};
    EXPECT_FALSE(meta->GetProcedureInfo(procedure));
    EXPECT_EQ(meta->LastErrorText(), "No Procedure Key or Name Provided for call to Get Procedure Info");
}

TEST_F(Procedures, NamesQualifiedForTheTarget)
{
    // The first four members go into the scripted row; fullName and callName are what the reader
    // must make of them.
    struct Case {
        qxtest::Cell dbType;
        std::string database, schema, attributes, fullName, callName;
    };
    // With type 2 an empty schema still leaves its place in the full name, "dw..load_x", while the
    // call name is bare. The blank after "etl " is cut. Type 6 leaves the schema out of the call
    // name even though there is one. In the last case the attributes ask for quoting, which puts
    // quotes around the schema but not around load_x.
    const Case cases[] = {
        {int64_t {2}, "dw", "", "", "dw..load_x", "load_x"},
        {int64_t {2}, "dw", "etl ", "", "dw.etl.load_x", "etl.load_x"},
        {int64_t {6}, "nz", "adm", "", "nz.adm.load_x", "load_x"},
        {int64_t {5}, "", "ETL", "TGTENCAP=\"\";", "\"ETL\".load_x", "\"ETL\".load_x"},
    };
    for (const auto& c : cases) {
        // Drops the rows scripted for the previous case, which would match the same fragment.
        odbc->Reset();
        ScriptProcedure(c.dbType, 9, c.database, c.schema, c.attributes);
        // The first row says N and the second Y; a single Y among the rows is enough to set
        // attributeIndicator.
        odbc->On("SELECT ta_ind_1").Columns({"i"}).Rows({{"N"}, {"Y"}});
        structQxlProcedure procedure;
        procedure.procedureKey = 31;
        ASSERT_TRUE(meta->GetProcedureInfo(procedure)) << meta->LastErrorText();
        EXPECT_EQ(procedure.fullName, c.fullName);
        EXPECT_EQ(procedure.callName, c.callName);
        // This is the target's dc_obj_key, not the 5 in ph_connect_key.
        EXPECT_EQ(procedure.connectionKey, 6);
        EXPECT_TRUE(procedure.attributeIndicator);
    }
    EXPECT_EQ(OnlyStatementWith("SELECT ta_ind_1"),
              "SELECT ta_ind_1 FROM dbo.qx_table_attributes  JOIN dbo.qx_pro_header ON ph_obj_key=ta_obj_key "
              "WHERE ph_obj_key = 31 ;");
}

TEST_F(Procedures, WithoutTargetTeradataUsesTheRepositoryDatabase)
{
    UseRepository(4);
    // All target columns are Null, so type and database must come from the repository itself. The
    // fourth value, T, is the procedure type, and the 4 after it is the template key that
    // connectionKey is expected to take.
    odbc->On("qx_pro_header JOIN").Columns({"k"}).Rows({{31,   "load_x", "N",  "T",  4,           5,    Null, Null,
                                                         Null, Null,     Null, Null, Null,        Null, Null, Null,
                                                         Null, Null,     Null, Null, "Generated", Null, Null}});
    structQxlProcedure procedure;
    procedure.procedureKey = 31;
    ASSERT_TRUE(meta->GetProcedureInfo(procedure)) << meta->LastErrorText();
    EXPECT_EQ(procedure.dbType, 4);
    EXPECT_EQ(procedure.database, "QxMeta");
    EXPECT_EQ(procedure.connectionKey, 4);  // a BTEQ procedure runs on its template's connection
    EXPECT_EQ(procedure.fullName, "QxMeta.load_x");
}

TEST_F(Procedures, ParametersOfAnObjectOnceEachWithTheirValues)
{
    // From this list "a" is dropped as a repeat of "A" in another case, the empty item between the
    // two commas is skipped, and "C" is not taken because no comma closes it. That leaves A, b and
    // LONG, in the order of their first appearance.
    odbc->On("ta_obj_key = 7 AND ta_type = 'P'").Columns({"t"}).Rows({{"A,b,a,LONG,,C"}});
    odbc->On("UPPER(LTRIM(RTRIM('A')))").Columns({"v"}).Rows({{"1"}});
    // The long value must come back whole, with no cut at a buffer size.
    odbc->On("UPPER(LTRIM(RTRIM('LONG')))").Columns({"v"}).Rows({{std::string(4000, 'x')}});
    structQxlProcedure procedure;
    structQxlObject object;
    object.objectKey = 7;
    object.objectType = 5;
    ASSERT_TRUE(meta->GetProcedureParameters(procedure, object));
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // No value is scripted for b, so it gets the placeholder "$Pb$".
    EXPECT_EQ(procedure.parameters, (Pairs {{"A", "1"}, {"b", "$Pb$"}, {"LONG", std::string(4000, 'x')}}));
}

TEST_F(Procedures, StandAloneProceduresCollectFromEveryUser)
{
    // The second column tells the two kinds of user apart: 7 is an object, whose list is read from
    // its attributes, and 8 is a source mapping, whose list is its build parameter.
    odbc->On("objlist").Columns({"k", "sm"}).Rows({{7, 0}, {8, 1}});
    odbc->On("ta_obj_key = 7 AND ta_type = 'P'").Columns({"t"}).Rows({{"A,"}});
    // "a" repeats the "A" of object 7, so repeats are dropped across users too and two parameters
    // remain.
    odbc->On("sma_build_parameter").Columns({"t"}).Rows({{"a,B,"}});
    structQxlProcedure procedure;
    procedure.procedureKey = 31;
    // The empty object makes the reader look for users by procedure key 31.
    ASSERT_TRUE(meta->GetProcedureParameters(procedure, structQxlObject()));
    ASSERT_EQ(procedure.parameters.size(), 2u);
    EXPECT_EQ(procedure.parameters[1].first, "B");
    const auto sql = OnlyStatementWith("objlist");
    // The union is long, so its start, its end and one member are checked instead of the full
    // text.
    EXPECT_THAT(sql, testing::StartsWith("SELECT DISTINCT obj_key, is_source_mapping FROM (SELECT "));
    EXPECT_THAT(sql,
                testing::EndsWith("UNION SELECT smt_source_mapping_key obj_key, 1 is_source_mapping FROM "
                                  "dbo.qx_source_mapping_tab WHERE smt_build_key = 31 OR smt_update_key = 31) "
                                  "objlist;"));
    EXPECT_THAT(sql, testing::HasSubstr("FROM dbo.qx_fact_tab WHERE ft_build_key = 31 UNION "));
    EXPECT_THAT(sql, testing::Not(testing::HasSubstr("qx_ZA")));
}
