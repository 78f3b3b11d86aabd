// The text of views generated from their columns, and of their aliases.

#include "target/sql/ViewSql.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Quorix::TargetAccess;
using testing::ElementsAre;

namespace {

ObjectColumnList Columns()
{
    ObjectColumnList columns;
    columns.count = 3;
    columns.columns[1].name = "sale_id";
    columns.columns[1].sourceTable = "fact_sales";
    columns.columns[1].sourceColumn = "id";
    columns.columns[1].displayName = "Sale's id";
    columns.columns[2].name = "region_name";
    columns.columns[2].sourceTable = "dim_region";
    columns.columns[2].sourceColumn = "name";
    // A transformation is the expression; its table still joins the list.
    columns.columns[3].name = "amount";
    columns.columns[3].sourceTable = "FACT_SALES";
    columns.columns[3].transformCode = "sum(fact_sales.amount)";
    return columns;
}

const std::vector<ViewSourceTable> tables = {{"fact_sales", "dwh.fact_sales"}, {"dim_region", "dim_region"}};

structQxlView Generated(std::string where, std::string lockMode = "")
{
    structQxlView view;
    view.viewWhere = std::move(where);
    view.lockMode = std::move(lockMode);
    return view;
}

TEST(ViewSql, AGeneratedViewSelectsFromItsSourceTables)
{
    EXPECT_THAT(ViewSourceTables(Columns()), ElementsAre("fact_sales", "dim_region"));
    EXPECT_EQ(ViewDdl("CREATE VIEW ", 2, Columns(), tables, Generated("WHERE amount > 0")),
              "CREATE VIEW $OBJECT$(\nsale_id, \nregion_name, \namount) \nAS \nSELECT \nfact_sales.id, "
              "\ndim_region.name, \nsum(fact_sales.amount) \nFROM dwh.fact_sales fact_sales \n   , dim_region "
              "dim_region  \nWHERE amount > 0");

    // A where text that is a FROM clause replaces the generated list.
    structQxlView distinct = Generated("  From dwh.fact_sales f");
    distinct.distinct = 1;
    EXPECT_EQ(
        ViewDdl("CREATE OR REPLACE VIEW ", 5, Columns(), tables, distinct),
        "CREATE OR REPLACE VIEW $OBJECT$(\nsale_id, \nregion_name, \namount)\nAS\nSELECT DISTINCT \nfact_sales.id, "
        "\ndim_region.name, \nsum(fact_sales.amount) \n  From dwh.fact_sales f");

    EXPECT_EQ(ViewDdl("CREATE VIEW ", 7, Columns(), {}, Generated("")), std::nullopt);
    EXPECT_NE(ViewDdl("CREATE VIEW ", 7, Columns(), {}, Generated("from t")), std::nullopt);
}

TEST(ViewSql, TeradataAddsTitlesAndLockLines)
{
    // Row access is one line whatever the number of tables.
    EXPECT_EQ(ViewDdl("REPLACE VIEW ", 4, Columns(), tables, Generated("FROM x", "LOCK ROW FOR ACCESS")),
              "REPLACE VIEW $OBJECT$(\nsale_id, \nregion_name, \namount)\nAS\nLOCK ROW FOR ACCESS\nSELECT "
              "\nfact_sales.id (TITLE 'Sale''s id') , \ndim_region.name, \nsum(fact_sales.amount) \nFROM x");
    EXPECT_EQ(ViewDdl("CREATE VIEW ", 4, Columns(), tables, Generated("", "ACCESS")),
              "CREATE VIEW $OBJECT$(\nsale_id, \nregion_name, \namount) \nAS \nLOCK TABLE dwh.fact_sales FOR "
              "ACCESS\nLOCK TABLE dim_region FOR ACCESS\nSELECT \nfact_sales.id (TITLE 'Sale''s id') , "
              "\ndim_region.name, \nsum(fact_sales.amount) \nFROM dwh.fact_sales fact_sales \n   , dim_region "
              "dim_region ");
    EXPECT_EQ(ViewDdl("CREATE VIEW ", 4, Columns(), {}, Generated("from t")), std::nullopt);
}

TEST(ViewSql, AUserDefinedViewTakesItsTextAfterItsColumns)
{
    structQxlView user;
    user.userDefined = 1;
    user.definition = "SELECT 1, 2, 3";
    EXPECT_EQ(ViewDdl("CREATE VIEW ", 2, Columns(), {}, user),
              "CREATE VIEW $OBJECT$(\nsale_id, \nregion_name, \namount) \nAS\nSELECT 1, 2, 3");
}

TEST(ViewSql, VerbsByDatabase)
{
    struct Case {
        int32_t type;
        bool existing;
        bool alias;
        const char* verb;
    };
    const Case cases[] = {
        {2, true, false, "ALTER VIEW "},
        {2, false, false, "CREATE VIEW "},
        {4, true, true, "REPLACE VIEW "},
        {4, false, false, "CREATE VIEW "},
        {5, false, false, "CREATE OR REPLACE VIEW "},
        {6, false, false, "CREATE OR REPLACE VIEW "},
        {10, false, false, "CREATE OR REPLACE VIEW "},
        {7, false, false, "CREATE VIEW "},
        {7, true, false, "CREATE OR REPLACE VIEW "},
        {7, false, true, "CREATE OR REPLACE VIEW "},
        {11, true, false, "CREATE VIEW "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ViewVerb(c.type, c.existing, c.alias), c.verb) << c.type;
}

TEST(ViewSql, AnAliasSelectsEveryColumnOfTheView)
{
    structQxlObject view;
    view.fullName = "dwh.sales_view";
    view.terminator = ";";
    ViewAlias alias;
    alias.viewName = "sales_alias";
    alias.schema = "reporting";
    alias.database = "reports";
    alias.where = "WHERE region_name <> 'x'";
    EXPECT_EQ(ViewAliasDdl("CREATE VIEW ", 2, alias, view, Columns()),
              "CREATE VIEW reporting.sales_alias \nAS \nSELECT sale_id, \n       region_name, \n       amount \nFROM "
              "dwh.sales_view \nWHERE region_name <> 'x';");
    alias.lockMode = "ACCESS";
    alias.where.clear();
    EXPECT_EQ(ViewAliasDdl("REPLACE VIEW ", 4, alias, view, Columns()),
              "REPLACE VIEW reports.sales_alias \nAS \nLOCK TABLE dwh.sales_view FOR ACCESS \nSELECT sale_id (TITLE "
              "'Sale''s id'), \n       region_name, \n       amount \nFROM dwh.sales_view \n;");
}

}  // namespace
