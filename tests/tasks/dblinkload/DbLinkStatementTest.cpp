// The INSERT ... SELECT of a database-link load.

#include "tasks/dblinkload/DbLinkStatement.h"

#include <gtest/gtest.h>

namespace {

// Compares the text returned by DbLinkInsertStatement with complete expected statements, without a
// database. Load supplies a row with a fixed source table and condition; the cases vary the
// transform indicator, the stored column list, the hint, DISTINCT and the database type. These
// settle where the selected columns come from, whether the target columns are named, and where a
// hint is placed.
structQxlLoadTable Load(const char* transform, const char* sourceColumns, const char* hint = "", bool distinct = false)
{
    structQxlLoadTable load;
    load.transformIndicator = transform;
    load.sourceColumns = sourceColumns;
    load.fromTable = "src.sales@link";
    load.whereClause = "WHERE region = 'N'";
    load.loader.insertHint = hint;
    load.loader.distinct = distinct ? 1 : 0;
    return load;
}

TEST(DbLinkStatement, FollowsTheTargetsDialectAndTheLoadsColumns)
{
    // The column spare has no source and must drop out of both lists. Otherwise the remaining
    // pairs, id with s.id and name with upper(s.name), would no longer line up.
    const std::vector<DbLinkColumn> columns {{"id", "s.id"}, {"spare", ""}, {"name", "upper(s.name)"}};
    struct Case {
        const char* name;
        structQxlLoadTable load;
        std::int32_t databaseType;
        const char* statement;
    };
    // Y takes the object's columns even though a, b is stored; N takes the stored list unless it
    // is empty. A stored list is written without target columns, so its order must fit the
    // table's. Type 5 has its APPEND hint although the load names none, type 2 puts the hint
    // before the SELECT, and type 11 puts it after the condition.
    const Case cases[] = {
        {"Oracle from the object's columns", Load("Y", "a, b"), 5,
         "INSERT /*+ APPEND */ INTO T.SALES (id, name)SELECT s.id, upper(s.name) FROM src.sales@link "
         "WHERE region = 'N'"},
        {"the stored source column list", Load("N", "a, b", "", true), 7,
         "INSERT INTO T.SALES SELECT DISTINCT a, b FROM src.sales@link WHERE region = 'N'"},
        {"no source column list takes the columns", Load("N", "", "", true), 7,
         "INSERT INTO T.SALES (id, name)SELECT DISTINCT s.id, upper(s.name) FROM src.sales@link "
         "WHERE region = 'N'"},
        {"SQL Server writes its hint", Load("N", "a", "TABLOCK"), 2,
         "INSERT INTO T.SALES  WITH ( TABLOCK ) SELECT a FROM src.sales@link WHERE region = 'N'"},
        {"SQL Server without a hint writes no empty hint list", Load("Y", "a"), 2,
         "INSERT INTO T.SALES (id, name)SELECT s.id, upper(s.name) FROM src.sales@link WHERE region = 'N'"},
        {"a parallel data warehouse writes the hint as an option", Load("N", "a", "LABEL = 'x'"), 11,
         "INSERT INTO T.SALES SELECT a FROM src.sales@link WHERE region = 'N' OPTION ( LABEL = 'x' )"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DbLinkInsertStatement(c.load, "T.SALES", c.databaseType, columns), c.statement);
    }
    // Without a condition the blank after the source table remains, and the expected text includes
    // it.
    structQxlLoadTable noWhere = Load("N", "a");
    noWhere.whereClause.clear();
    EXPECT_EQ(DbLinkInsertStatement(noWhere, "t", 7, columns), "INSERT INTO t SELECT a FROM src.sales@link ");
    // No column with a source leaves both lists empty, which no database
    // reads: there is no statement.
    EXPECT_EQ(DbLinkInsertStatement(Load("Y", ""), "t", 2, {{"spare", ""}}), "");
}

}  // namespace
