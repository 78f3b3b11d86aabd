// The statements on target tables by database type: the existence queries,
// the statements after a built create, dropping and truncating.

#include "target/sql/TableSql.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Quorix::TargetAccess;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Builds an object by hand for the pure text functions, without a connection. The terminator is a
// semicolon for Oracle too, and fullName and referenceName keep dwh whatever schema is passed, so
// only queries built from the schema field react to that argument.
structQxlObject Table(int32_t databaseType, std::string schema = "dwh")
{
    structQxlObject object;
    object.targetDbType = databaseType;
    object.objectType = 5;
    object.typeName = "Fact Table";
    object.name = "fact_sales";
    object.schema = std::move(schema);
    object.database = "warehouse";
    object.fullName = "warehouse.dwh.fact_sales";
    object.referenceName = "dwh.fact_sales";
    object.terminator = ";";
    return object;
}

// Whole queries are compared, since the catalogue, the column names and the handling of a missing
// owner all differ. Without a schema, types 3 and 5 compare with the session's current schema,
// while 6 and 10 leave the owner condition out and match the name in any schema.
TEST(TableSql, EachDatabaseCountsTheTableInItsOwnCatalogue)
{
    struct Case {
        int32_t type;
        bool view;
        std::string schema;
        std::string query;
    };
    // Teradata is asked by database instead of schema. DB2 keeps views in the same catalogue as
    // tables, so its view case still reads syscat.tables. The last row gives an empty text: type 9
    // has no count query.
    const Case cases[] = {
        {2, false, "dwh", "SELECT COUNT(1) FROM sysobjects WHERE id = object_id(N'dwh.fact_sales') ;"},
        {3, true, "dwh",
         "SELECT COUNT(1) FROM syscat.tables WHERE UPPER(tabname) = UPPER('fact_sales') AND   UPPER(TabSchema) = "
         "UPPER('dwh') ;"},
        {4, false, "dwh",
         "SELECT COUNT(1) FROM DBC.TablesV WHERE UPPER(TableName) = UPPER('fact_sales') AND   UPPER(DatabaseName) "
         "= UPPER('warehouse') ;"},
        // A table named without its owner is the session's: an empty owner
        // literal matches no owner (on Oracle '' is NULL).
        {5, true, "",
         "SELECT COUNT(1) FROM all_views WHERE UPPER(view_name) = UPPER('fact_sales') AND   UPPER(owner) = "
         "UPPER(SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA')) ;"},
        {3, false, "",
         "SELECT COUNT(1) FROM syscat.tables WHERE UPPER(tabname) = UPPER('fact_sales') AND   UPPER(TabSchema) = "
         "UPPER(CURRENT SCHEMA) ;"},
        {5, false, "dwh",
         "SELECT COUNT(1) FROM all_tables WHERE UPPER(table_name) = UPPER('fact_sales') AND   UPPER(owner) = "
         "UPPER('dwh') ;"},
        {6, true, "", "SELECT COUNT(1) FROM _v_view WHERE UPPER(viewname) = UPPER('fact_sales') ;"},
        {6, false, "dwh",
         "SELECT COUNT(1) FROM _v_table WHERE UPPER(tablename) = UPPER('fact_sales') AND   UPPER(schema) = "
         "UPPER('dwh') ;"},
        {7, true, "dwh",
         "SELECT COUNT(1) FROM INFORMATION_SCHEMA.VIEWS WHERE UPPER(table_name) = UPPER('fact_sales') AND   "
         "UPPER(table_schema) = UPPER('dwh') ;"},
        {10, false, "",
         "SELECT COUNT(1) FROM INFORMATION_SCHEMA.TABLES WHERE UPPER(table_name) = UPPER('fact_sales') ;"},
        {11, false, "dwh",
         "SELECT COUNT(1) FROM sys.objects WHERE object_id = object_id(N'warehouse.dwh.fact_sales') ;"},
        {9, false, "dwh", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        structQxlObject object = Table(c.type, c.schema);
        object.isView = c.view;
        EXPECT_EQ(TableCountQuery(object), c.query);
    }
    // With no database named, the query compares with Teradata's DATABASE, the session's default,
    // in place of an empty literal that would match nothing.
    structQxlObject inDefaultDatabase = Table(4);
    inDefaultDatabase.database.clear();
    EXPECT_EQ(TableCountQuery(inDefaultDatabase),
              "SELECT COUNT(1) FROM DBC.TablesV WHERE UPPER(TableName) = UPPER('fact_sales') AND   "
              "UPPER(DatabaseName) = UPPER(DATABASE) ;");
}

// A quote inside a name is doubled, so the name cannot end its literal: x') DROP TABLE t --
// becomes x'') DROP TABLE t -- and stays one string. Schema and name are both covered, in the
// single literal of type 2 and the separate ones of type 7.
TEST(TableSql, NamesInCatalogueQueriesAreLiterals)
{
    structQxlObject object = Table(2, "d'wh");
    object.name = "x') DROP TABLE t --";
    EXPECT_EQ(TableCountQuery(object),
              "SELECT COUNT(1) FROM sysobjects WHERE id = object_id(N'd''wh.x'') DROP TABLE t --') ;");
    object.targetDbType = 7;
    EXPECT_EQ(TableCountQuery(object),
              "SELECT COUNT(1) FROM INFORMATION_SCHEMA.TABLES WHERE UPPER(table_name) = UPPER('x'') DROP TABLE t --') "
              "AND   UPPER(table_schema) = UPPER('d''wh') ;");
    EXPECT_EQ(HiveShowTables("sales", "o'clock"), "SHOW TABLES IN sales 'o''clock'");
    EXPECT_EQ(TableProbe(Table(13)), "SELECT 1 FROM warehouse.dwh.fact_sales WHERE 1 = 0;");
}

// These statements take the table and owner as text from the caller, so the same code serves real
// names and placeholders, whereas the failure messages use the object's own full name.
TEST(TableSql, StatementsAfterABuiltCreateByDatabase)
{
    structQxlTableStorage storage;
    // -1 stands for "not given"; 0 would be a real percentage. The DB2 case below shows that it
    // yields no PCTFREE.
    storage.pctFree = -1;

    structQxlObject oracle = Table(5);
    oracle.objectType = 8;
    oracle.terminator = "";
    // The last argument alone decides here: true adds NOLOGGING for this Oracle object, false
    // gives no statement.
    EXPECT_THAT(CreateTableFollowUps(oracle, storage, "$OBJECT$", "$OWNER$", true),
                ElementsAre(testing::Field(&FollowUpStatement::statement, "ALTER TABLE $OBJECT$ NOLOGGING")));
    EXPECT_THAT(CreateTableFollowUps(oracle, storage, "$OBJECT$", "$OWNER$", false), IsEmpty());

    storage.varDecimal = 1;
    const auto sqlServer = CreateTableFollowUps(Table(2), storage, "dwh.fact_o'sales", "", false);
    ASSERT_EQ(sqlServer.size(), 1u);
    // The table name is an argument of the procedure and so a string literal, which is why the
    // quote in fact_o'sales is doubled.
    EXPECT_EQ(sqlServer[0].statement,
              "exec sys.sp_tableoption 'dwh.fact_o''sales', 'vardecimal storage format', 'on';");
    EXPECT_EQ(sqlServer[0].message, "Alter Fact Table warehouse.dwh.fact_sales vardecimal storage has failed.\n");

    // DB2 collects its table options into one statement; none, no statement.
    structQxlTableStorage db2;
    db2.pctFree = -1;
    EXPECT_THAT(CreateTableFollowUps(Table(3), db2, "dwh.fact_sales", "", false), IsEmpty());
    db2.pctFree = 10;
    db2.volatileTable = 1;
    db2.append = 1;
    db2.indexBuildLog = "ON";
    // The options come out in a fixed order, one to a line, with the terminator on a line of its
    // own, so setting four fields still gives a single ALTER.
    const auto options = CreateTableFollowUps(Table(3), db2, "dwh.fact_sales", "", false);
    ASSERT_EQ(options.size(), 1u);
    EXPECT_EQ(options[0].statement,
              "ALTER TABLE dwh.fact_sales \n       PCTFREE 10\n       VOLATILE\n       APPEND "
              "ON\n       LOG INDEX BUILD ON\n;");
    EXPECT_EQ(options[0].message, "Alter Fact Table warehouse.dwh.fact_sales has failed.\n");

    structQxlObject greenplum = Table(7);
    // Storage still has varDecimal set from the SQL Server case, and it must have no effect on
    // another database.
    EXPECT_THAT(CreateTableFollowUps(greenplum, storage, "dwh.fact_sales", "", false), IsEmpty());
    greenplum.owner = "loader";
    // The object's owner decides whether there is a statement, but the name written is the text
    // passed in, here the placeholder and not loader.
    const auto owner = CreateTableFollowUps(greenplum, storage, "$OBJECT$", "$OWNER$", false);
    ASSERT_EQ(owner.size(), 1u);
    EXPECT_EQ(owner[0].statement, "ALTER TABLE $OBJECT$ OWNER TO $OWNER$;");
    EXPECT_EQ(owner[0].message, "Alter Fact Table warehouse.dwh.fact_sales owner has failed.\n");
}

TEST(TableSql, DropAndTruncateByDatabase)
{
    struct Case {
        int32_t type;
        std::string drop;
        std::string truncate;
    };
    const Case cases[] = {
        {2, "DROP TABLE dwh.fact_sales;", "TRUNCATE TABLE dwh.fact_sales ;"},
        {3, "DROP TABLE dwh.fact_sales;", "DELETE FROM warehouse.dwh.fact_sales ;"},
        {4, "DROP TABLE dwh.fact_sales;", "DELETE FROM warehouse.dwh.fact_sales ALL;"},
        {5, "DROP TABLE dwh.fact_sales PURGE;", "TRUNCATE TABLE dwh.fact_sales ;"},
        {7, "DROP TABLE dwh.fact_sales CASCADE;", "TRUNCATE TABLE dwh.fact_sales ;"},
        {13, "DROP TABLE dwh.fact_sales;", "TRUNCATE TABLE dwh.fact_sales ;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // PURGE is allowed for each type, yet it may appear only in Oracle's row. The truncates
        // for types 3 and 4 are DELETE statements and use the full name, where TRUNCATE uses the
        // shorter one.
        EXPECT_EQ(DropTableStatement(Table(c.type), true), c.drop);
        EXPECT_EQ(TruncateTableStatement(Table(c.type), ""), c.truncate);
    }
    EXPECT_EQ(DropTableStatement(Table(5), false), "DROP TABLE dwh.fact_sales;");
    // The option goes between the name and the terminator; the cases above pass an empty one,
    // which leaves a blank there.
    EXPECT_EQ(TruncateTableStatement(Table(7), "CASCADE"), "TRUNCATE TABLE dwh.fact_sales CASCADE;");
    EXPECT_EQ(DropMaterializedView(Table(5)), "DROP MATERIALIZED VIEW dwh.fact_sales ;");
    EXPECT_EQ(TableLoadedProbe(Table(4)), "SELECT TOP 1 1 FROM warehouse.dwh.fact_sales;");

    // The version is found whatever the letter case and with or without text after the digit. A
    // banner that does not name Oracle 8 or 9, even an empty one, counts as taking PURGE.
    for (const char* version : {"Oracle8i Enterprise Edition", "oracle9 release 2", "ORACLE8"})
        EXPECT_FALSE(OracleTakesPurge(version)) << version;
    for (const char* version : {"Oracle Database 19c", "10.02.0010", ""})
        EXPECT_TRUE(OracleTakesPurge(version)) << version;
}

}  // namespace
