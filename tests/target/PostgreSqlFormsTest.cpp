// The target and load statements of the database types PostgreSQL can
// stand in for (Greenplum, ParAccel, Netezza, and Other, the type of any
// other ODBC database), built by the product and run on the PostgreSQL
// fixture wherever PostgreSQL reads their form unchanged, each checked by
// its effect. The forms only their own database reads are listed below with
// the reason and not run; a statement the product comes to write for these
// types either runs here or joins that list. Procedure calls run in
// TargetOnPostgreSqlTest, the loads of whole tasks on the sandbox.

#include "common/DatabaseTypes.h"
#include "common/MetaConnectionSettings.h"
#include "common/TextReplace.h"
#include "repository/StatisticsCommand.h"
#include "target/sql/CommentSql.h"
#include "target/sql/CreateTableSql.h"
#include "target/sql/IndexSql.h"
#include "target/sql/SessionSql.h"
#include "target/sql/TableSql.h"
#include "target/sql/ViewSql.h"
#include "tasks/dblinkload/DbLinkStatement.h"
#include "tasks/odbcload/TargetRowWriter.h"
#include "tests/fixtures/OdbcFixture.h"
#include "tests/target/TargetTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>

using namespace Quorix::TargetAccess;
using testing::HasSubstr;
using Rows = std::vector<std::vector<std::string>>;

namespace {

// Every case of the test runs in a process of its own beside the others:
// each type works on tables of its own in the one schema.
constexpr const char* schema = "pgforms";
// SetUpTestSuite creates this role, and the follow-ups of CREATE TABLE are given it as the new
// owner. Only Greenplum's table is then expected to belong to it.
constexpr const char* owner = "pgforms_owner";
constexpr int32_t factTable = 5;
// Object() takes this code alone for a view. With any other code, the index's included, isView
// stays false and the type name reads "Fact Table".
constexpr int32_t viewObject = 18;
constexpr int32_t indexObject = 10;

// An enumerator's value is the position of its name in operationNames, so a new operation goes
// into both lists at the same place: DropView is 13 and finds "drop views". The order is also that
// of the report, because the counts are kept in a map sorted by this type.
enum class Operation {
    TableExistence,
    CreateTable,
    AfterCreateTable,
    TableComments,
    CreateIndexes,
    AfterCreateIndex,
    DbLinkLoad,
    Statistics,
    CreateView,
    ReplaceView,
    ViewComment,
    CreateViewAlias,
    Truncate,
    DropView,
    DropIndexes,
    DropTable,
};
// The size of the array comes from its initialiser, so a forgotten name still compiles: the names
// after the gap shift by one and the last operation reads past the end.
constexpr const char* operationNames[] = {
    "table existence", "create table",       "after create table", "table comments",
    "create indexes",  "after create index", "database-link load", "statistics",
    "create view",     "replace view",       "view comment",       "create view alias",
    "truncate",        "drop views",         "drop indexes",       "drop table",
};

// defaultValue is SQL text, so a string default brings its own quotes, as 'North' does below. With
// nulls "N" the column is expected to come out NOT NULL. An empty source table and column mark a
// column that the load has nothing for.
ObjectColumn Column(const char* name, const char* dataType, const char* nulls, const char* defaultValue,
                    const char* sourceTable, const char* sourceColumn)
{
    ObjectColumn column;
    column.name = name;
    column.dataType = dataType;
    column.nullsFlag = nulls;
    column.defaultValue = defaultValue;
    column.sourceTable = sourceTable;
    column.sourceColumn = sourceColumn;
    return column;
}

// The list counts from 1: ++list.count runs before the slot is chosen, so four columns fill slots
// 1 to 4 and slot 0 keeps its default. Loops over the list therefore run from 1 up to and
// including count.
ObjectColumnList ColumnList(std::initializer_list<ObjectColumn> columns)
{
    ObjectColumnList list;
    for (const ObjectColumn& column : columns)
        list.columns[static_cast<size_t>(++list.count)] = column;
    return list;
}

structQxlObject Object(int32_t type, const std::string& name, int32_t objectType)
{
    structQxlObject object;
    // The object's target and its connection are of one type, so a statement builder finds the
    // same type whichever of the two it reads.
    object.targetDbType = object.connectionDbType = type;
    object.objectType = objectType;
    object.isView = objectType == viewObject;
    object.typeName = object.isView ? "View" : "Fact Table";
    object.name = name;
    // Greenplum and Netezza name the database as well: the fixture's own.
    if (type == DatabaseType::Greenplum || type == DatabaseType::Netezza)
        object.database = "postgres";
    object.schema = schema;
    object.owner = owner;
    object.terminator = ";";
    // This comes after the names are set. The statements and checks below read referenceName and
    // fullName, and neither is assigned anywhere else in this function.
    object.BuildQualifiedNames({});
    return object;
}

// What one type's run works on, named after the type.
struct Target {
    // The names grow out of each other: type 1 gives the table sales_1, the view sales_1_v and,
    // further down, the alias sales_1_v_alias. That keeps the types apart while they run side by
    // side in one schema.
    explicit Target(int32_t databaseType)
        : type(databaseType), table(Object(type, "sales_" + std::to_string(type), factTable)),
          view(Object(type, table.name + "_v", viewObject))
    {
        storage.dbType = type;
        table.tablespace = "pg_default";
        // The rows and checks further down depend on this order: region is column 2 in the comment
        // check, and the second load lists its four values by position. The note column has no
        // source, which lets the first load show what becomes of such a column.
        columns = ColumnList({Column("id", "integer", "N", "", "shop_sales", "sale_id"),
                              Column("region", "varchar(20)", "Y", "'North'", "shop_sales", "shop_region"),
                              Column("amount", "numeric(10,2)", "Y", "", "shop_sales", "sale_amount"),
                              Column("note", "varchar(64)", "Y", "", "", "")});
        // The view reads the target table, not shop_sales, and leaves out note. Its columns name
        // their source by the short table name, which ViewText pairs with the full one.
        viewColumns = ColumnList({Column("id", "integer", "Y", "", table.name.c_str(), "id"),
                                  Column("region", "varchar(20)", "Y", "", table.name.c_str(), "region"),
                                  Column("amount", "numeric(10,2)", "Y", "", table.name.c_str(), "amount")});
        // Of the loaded amounts 5.50, -1.00 and 0.00 only the first passes, so the view as first
        // created shows just the row with id 1.
        definition.viewWhere = "WHERE amount > 0";
        alias.viewName = view.name + "_alias";
        alias.schema = schema;
        // No loaded row has the region West, so the alias has to return the same rows as the view
        // beneath it.
        alias.where = "WHERE region <> 'West'";

        IndexDefinition unique;
        unique.name = table.name + "_id";
        unique.unique = "Y";
        unique.indexType = "N";
        // Only Greenplum's index is expected to carry this number, as fillfactor=90 among its
        // storage options. For other types the options are expected to be empty.
        unique.pctFree = 90;
        unique.tablespace = "pg_default";
        IndexDefinition clustered;
        clustered.name = table.name + "_region";
        // The mark does not show in CREATE INDEX. It takes effect in the follow-ups, after which
        // Greenplum's table is expected to be clustered on this index and no other type's on any.
        clustered.clustered = "Y";
        clustered.indexType = "N";
        IndexDefinition filtered;
        filtered.name = table.name + "_amount";
        filtered.indexType = "N";
        filtered.where = "amount > 0";
        // The unique index has to stay first: the listed forms for bitmap and Other, and the
        // statistics step, take indexes[0] and expect its name to end in "_id".
        indexes = {{unique, "id"}, {clustered, "region"}, {filtered, "amount,region"}};
    }

    // With sourceComments each column's line ends in a comment naming its
    // source.
    std::string CreateTableText(int32_t asType, bool sourceComments = false) const
    {
        std::vector<std::string> pieces;
        // The loop follows the list's count from 1, and n == 1 tells the product which column
        // opens the list.
        for (int32_t n = 1; n <= columns.count; ++n)
            pieces.push_back(
                CreateTableColumn(asType, columns.columns[static_cast<size_t>(n)], n == 1, sourceComments));
        // asType can differ from the target's own type, when a table is to be made in another
        // type's form. The table keeps its name then, but its tablespace is dropped, as it was
        // chosen for the type's own form.
        const std::string tablespace = asType == type ? table.tablespace : "";
        return CreateTableHead(asType, table.referenceName, storage) + LayOutColumns(pieces, 80, 3, sourceComments) +
            CreateTableTail(asType, storage, tablespace, "", ";");
    }

    IndexStatementInput IndexInput(const std::string& indexColumns) const
    {
        // The name of the index is left blank here. CreateIndex fills in qualifiedName afterwards,
        // while the follow-up step passes the input on as it is.
        return {type, table.referenceName, "", indexColumns, ""};
    }

    std::string CreateIndex(const IndexDefinition& index, const std::string& indexColumns) const
    {
        IndexStatementInput input = IndexInput(indexColumns);
        input.qualifiedName = QualifiedIndexName(table, index.name);
        // The statement comes without its terminator, so it is added here. DropView below needs no
        // such step, since the terminator is handed to the product there.
        return CreateIndexStatement(index, ParseIndexOptions(index.options), input) + table.terminator;
    }

    // where: a WHERE clause, or a FROM clause with what follows it.
    std::string ViewText(bool existing, const std::string& where) const
    {
        const std::vector<ViewSourceTable> sources = {{table.name, table.fullName}};
        // The copy lets one target produce several views: only the clause changes for this call,
        // and the definition kept in the target stays as the constructor set it.
        structQxlView generated = definition;
        generated.viewWhere = where;
        std::string ddl = ViewDdl(ViewVerb(type, existing, false), type, viewColumns, sources, generated).value();
        // The product leaves $OBJECT$ where the view's name belongs. Until it is replaced the text
        // is no statement PostgreSQL could read.
        ReplaceAll(ddl, "$OBJECT$", view.referenceName);
        return ddl + view.terminator;
    }

    std::string DropView(const std::string& name) const
    {
        // The name is put in for the placeholder afterwards, so one text serves both the view and
        // its alias.
        std::string statement = DropViewStatement(type, view.terminator);
        ReplaceAll(statement, "$OBJECT$", name);
        return statement;
    }

    // Members are initialised in the order they are declared, whatever the constructor's list
    // says. The table's name needs type and the view's name needs table, so these three must keep
    // their order.
    int32_t type;
    structQxlObject table;
    structQxlObject view;
    structQxlTableStorage storage;
    ObjectColumnList columns;
    ObjectColumnList viewColumns;
    structQxlView definition;
    ViewAlias alias;
    // Each index with its columns as one comma-separated text, as "amount,region" for the filtered
    // one.
    std::vector<std::pair<IndexDefinition, std::string>> indexes;
};

// A form of a statement that only its own database reads: not run. `whole`
// when it is the type's only form of the operation, which then is not run
// for the type at all.
struct UnreadForm {
    int32_t type;
    Operation operation;
    // A fragment, not the whole statement: the test looks for it inside the text that `statement`
    // builds. It should be long enough to tell this form from the type's other forms of the same
    // operation.
    const char* form;
    const char* reason;
    bool whole;
    // Builds the statement through the product from the target it is given, so the list is
    // compared with what the product writes now. Nothing it returns is run.
    std::function<std::string(const Target&)> statement;
};

// The target is taken by value, so the storage set here ends with the call and does not reach the
// next form. The column is "id" for each distribution; with "R" the expected text, DISTRIBUTED
// RANDOMLY, names none, and with an empty distribution only the organising columns are looked for.
std::string WithStorage(Target target, const char* distribution, const char* organizeOn)
{
    target.storage.distributionType = distribution;
    target.storage.distributionColumns = "id";
    target.storage.indicatorColumns = organizeOn;
    return target.CreateTableText(target.type);
}

const std::vector<UnreadForm>& UnreadForms()
{
    using DT = DatabaseType::Code;
    // Built once, at the first call, and kept until the process ends. WholeUnreadForm relies on
    // that when it returns a pointer into the list.
    static const std::vector<UnreadForm> forms = {
        {DT::Greenplum, Operation::CreateTable, "WITH (APPENDONLY = FALSE",
         "Greenplum's storage options; PostgreSQL has no appendonly", true,
         [](const Target& t) { return t.CreateTableText(t.type); }},
        {DT::Greenplum, Operation::CreateTable, "DISTRIBUTED BY (id)", "Greenplum's distribution across segments",
         false, [](const Target& t) { return WithStorage(t, "H", ""); }},
        {DT::Greenplum, Operation::CreateTable, "DISTRIBUTED RANDOMLY", "Greenplum's distribution across segments",
         false, [](const Target& t) { return WithStorage(t, "R", ""); }},
        {DT::Greenplum, Operation::CreateIndexes, "USING BITMAP", "Greenplum's bitmap index method", false,
         [](const Target& t) {
             // The unique index's definition serves as the base and only the method changes. The
             // lambda works on a copy, so the target's own index keeps its type "N".
             IndexDefinition bitmap = t.indexes[0].first;
             bitmap.indexType = "B";
             return t.CreateIndex(bitmap, "region");
         }},
        {DT::Netezza, Operation::TableExistence, "FROM _v_table", "Netezza's catalogue view of tables", true,
         [](const Target& t) { return TableCountQuery(t.table); }},
        {DT::Netezza, Operation::TableExistence, "FROM _v_view", "Netezza's catalogue view of views", true,
         [](const Target& t) { return TableCountQuery(t.view); }},
        {DT::Netezza, Operation::CreateTable, "DISTRIBUTE ON HASH (id)", "Netezza's distribution across data slices",
         false, [](const Target& t) { return WithStorage(t, "H", ""); }},
        {DT::Netezza, Operation::CreateTable, "DISTRIBUTE ON RANDOM", "Netezza's distribution across data slices",
         false, [](const Target& t) { return WithStorage(t, "R", ""); }},
        {DT::Netezza, Operation::CreateTable, "ORGANIZE ON (region)", "Netezza's zone-map organisation", false,
         [](const Target& t) { return WithStorage(t, "", "region"); }},
        {DT::Netezza, Operation::Statistics, "GENERATE STATISTICS ON", "Netezza's statistics command", true,
         [](const Target& t) {
             // Neither the result nor the error is looked at here. A command that was not built
             // lacks the expected text, and the comparison in the test reports it.
             std::string command, error;
             BuiltInStatisticsCommand(t.table, t.table, analyzeAction, command, error);
             return command;
         }},
        {DT::Other, Operation::CreateIndexes, "CREATE UNIQUE INDEX pgforms.sales_1_id",
         "Other names the index by the table's schema, as Oracle and DB2 read it; PostgreSQL takes a bare name", true,
         [](const Target& t) { return t.CreateIndex(t.indexes[0].first, t.indexes[0].second); }},
        {DT::Other, Operation::ReplaceView, "CREATE VIEW pgforms.sales_1_v",
         "Other has no replacing form all its databases read; its CREATE VIEW fails on a view that exists", true,
         [](const Target& t) { return t.ViewText(true, t.definition.viewWhere); }},
        {DT::Other, Operation::ViewComment, "COMMENT ON TABLE pgforms.sales_1_v",
         "Other comments a view as a table, as Oracle and DB2 read it; PostgreSQL wants COMMENT ON VIEW", true,
         [](const Target& t) { return CommentStatement(t.view, "", "Positive sales"); }},
    };
    return forms;
}

// Null means that the step is to run. Netezza's distribution clauses are listed under CreateTable
// but not as whole, so its plain CREATE TABLE still runs; Greenplum's first entry is whole, so its
// CREATE TABLE does not.
const UnreadForm* WholeUnreadForm(int32_t type, Operation operation)
{
    for (const UnreadForm& form : UnreadForms())
        if (form.type == type && form.operation == operation && form.whole)
            return &form;
    return nullptr;
}

// The parameter is the database type. GoogleTest builds a new object for each test and type, so
// every case starts with its own target, its own connection and empty counts.
class PostgreSqlForms : public testing::TestWithParam<int32_t> {
protected:
    static void SetUpTestSuite()
    {
        qxtest::UseOdbcFixture();
        // The advisory lock lets one process at a time prepare the schema: in PostgreSQL, IF NOT
        // EXISTS does not keep two sessions from colliding when both create the same thing at
        // once. The source rows go in only while shop_sales is empty, so later processes find two
        // rows and not four. The lock belongs to the session, so the statements must share one
        // connection.
        qxtest::RunSql(
            qxtest::PgDsn,
            {
                "SELECT pg_advisory_lock(4747)",
                std::string("CREATE SCHEMA IF NOT EXISTS ") + schema,
                "DO $$ BEGIN CREATE ROLE " + std::string(owner) + "; EXCEPTION WHEN duplicate_object THEN NULL; END $$",
                std::string("CREATE TABLE IF NOT EXISTS ") + schema +
                    ".shop_sales (sale_id integer, shop_region varchar(20), sale_amount numeric(10,2))",
                "INSERT INTO " + std::string(schema) +
                    ".shop_sales SELECT * FROM (VALUES (1, 'North', 5.5), (2, 'O''Brien', -1)) v "
                    "WHERE NOT EXISTS (SELECT 1 FROM " +
                    schema + ".shop_sales)",
                "SELECT pg_advisory_unlock(4747)",
            });
    }

    // Runs the product's statements of the operation, counted for the
    // report at the end.
    void Run(Operation operation, const std::vector<std::string>& statements)
    {
        for (const std::string& statement : statements) {
            SCOPED_TRACE(statement);
            // A statement that fails is recorded and the next one still runs, so one run shows all
            // failures of a step.
            EXPECT_NO_THROW(pg.Execute(statement));
            // The count goes up for a failed statement too. An operation whose list is empty gets
            // no entry, and so is missing from the report.
            ++ran[operation];
        }
    }

    std::string Scalar(const std::string& query)
    {
        const Rows rows = pg.Query(query);
        // Anything but one row with one column becomes a text such as "(0 rows)". A comparison
        // then fails with a message that shows what came back, instead of reading past the end of
        // the rows.
        return rows.size() == 1 && rows[0].size() == 1 ? rows[0][0] : "(" + std::to_string(rows.size()) + " rows)";
    }

    // The cast to regclass raises an error if the relation is missing, so this suits only checks
    // made while the object exists. After a drop, Exists is the one to ask.
    std::string Relation(const std::string& name) { return "'" + std::string(schema) + "." + name + "'::regclass"; }

    // pg_class holds tables, views and indexes together, so this finds any of them by its bare
    // name. A missing one gives "0" and not an error.
    bool Exists(const std::string& name)
    {
        return Scalar("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname "
                      "= '" +
                      std::string(schema) + "' AND c.relname = '" + name + "'") == "1";
    }

    // The table's existence as the product asks for it.
    void CheckExistence(bool expected)
    {
        // Other has no catalogue query to count with, so its answer is whether a query on the
        // table itself succeeds.
        if (target.type == DatabaseType::Other) {
            // The probe runs exactly when the table is there.
            const std::string probe = TableProbe(target.table);
            bool answered = true;
            try {
                pg.Query(probe);
            } catch (const std::exception&) {
                // Every exception counts as "not there", a lost connection included. Such a
                // failure would show up only where the table is expected.
                answered = false;
            }
            ++ran[Operation::TableExistence];
            EXPECT_EQ(answered, expected) << probe;
            return;
        }
        for (const structQxlObject* object : {&target.table, &target.view}) {
            const std::string count = Scalar(TableCountQuery(*object));
            ++ran[Operation::TableExistence];
            // The view is asked for as well, although it does not exist at any of the three
            // checks. Its count must stay 0 even when the table's is 1, which shows that the query
            // does not take one object for the other.
            EXPECT_EQ(count, expected && object == &target.table ? "1" : "0") << TableCountQuery(*object);
        }
    }

    Target target {GetParam()};
    // Opened for each test and separate from the product's own pool, so what is read here is what
    // other sessions see.
    qxtest::FixtureConnection pg {qxtest::PgDsn};
    std::map<Operation, int> ran;
};

// The returned name becomes the suffix of the test's name, so it has to be unique and may hold
// only letters, digits and underscores.
std::string TypeName(const testing::TestParamInfo<int32_t>& info)
{
    return DatabaseTypeName(info.param);
}

// The operations in the order of a table's life, each built by the product
// and checked by its effect; an operation whose only form the type's own
// database alone reads gets its effect from the plain form instead.
TEST_P(PostgreSqlForms, EveryStatementPostgreSqlReadsRunsWithItsEffect)
{
    const Target& t = target;
    const std::string table = t.table.name;
    // What an interrupted run left, with the views on it.
    pg.Execute("DROP TABLE IF EXISTS " + t.table.fullName + " CASCADE");
    using Step = std::pair<Operation, std::function<void()>>;
    // The steps share one table and lean on each other: the load supplies the rows that the view
    // checks read, truncation waits until those are done, and the views go before their table.
    // Moving a step means checking what the following ones expect to find.
    const std::vector<Step> steps = {
        {Operation::TableExistence, [&] { CheckExistence(false); }},
        {Operation::CreateTable,
         [&] {
             // The source comments are switched on, so column lines end in a comment. A column
             // swallowed by one would be missing from the list checked next.
             Run(Operation::CreateTable, {t.CreateTableText(t.type, true)});
             // Columns with attnum above 0 are the table's own; the system columns have negative
             // numbers. Only id was declared with "N", so only it reads true.
             EXPECT_EQ(Scalar("SELECT string_agg(attname || ':' || attnotnull, ',' ORDER BY attnum) FROM "
                              "pg_attribute WHERE attrelid = " +
                              Relation(table) + " AND attnum > 0"),
                       "id:true,region:false,amount:false,note:false");
             // Only region has a default. A second one would make Scalar return "(2 rows)" and
             // fail the comparison. PostgreSQL shows the stored default with its cast.
             EXPECT_EQ(Scalar("SELECT pg_get_expr(adbin, adrelid) FROM pg_attrdef WHERE adrelid = " + Relation(table)),
                       "'North'::character varying");
         }},
        {Operation::AfterCreateTable,
         [&] {
             std::vector<std::string> statements;
             for (const FollowUpStatement& followUp :
                  CreateTableFollowUps(t.table, t.storage, t.table.referenceName, owner, false))
                 statements.push_back(followUp.statement);
             Run(Operation::AfterCreateTable, statements);
             // The check is made even if the type has no follow-ups to run: the table must then
             // still belong to the user who created it.
             EXPECT_EQ(Scalar("SELECT pg_get_userbyid(relowner) FROM pg_class WHERE oid = " + Relation(table)),
                       t.type == DatabaseType::Greenplum ? owner : qxtest::PgUser);
         }},
        {Operation::TableExistence, [&] { CheckExistence(true); }},
        {Operation::TableComments,
         [&] {
             // The apostrophe in "The sale's number" has to be doubled by the product, or the
             // statement would not parse.
             Run(Operation::TableComments,
                 {CommentStatement(t.table, "", "Sales of the shops"),
                  CommentStatement(t.table, "id", "The sale's number"),
                  CommentStatement(t.table, "region", "Where it was sold")});
             // Joining with || turns the whole text into NULL if a single comment is missing, so
             // one comparison covers all three. Columns 1 and 2 are id and region.
             EXPECT_EQ(Scalar("SELECT obj_description(" + Relation(table) + ") || '/' || col_description(" +
                              Relation(table) + ", 1) || '/' || col_description(" + Relation(table) + ", 2)"),
                       "Sales of the shops/The sale's number/Where it was sold");
         }},
        {Operation::CreateIndexes,
         [&] {
             // Returning before Run leaves the operation out of the report for a type without
             // indexes.
             if (!DatabaseTypeSupportsIndexes(t.type))
                 return;
             std::vector<std::string> statements;
             for (const auto& [index, indexColumns] : t.indexes)
                 statements.push_back(t.CreateIndex(index, indexColumns));
             Run(Operation::CreateIndexes, statements);
             const bool greenplum = t.type == DatabaseType::Greenplum;
             // Each index reads name:unique:filtered:options, sorted by name, so "_amount" comes
             // first. Greenplum is to give "_amount:false:true:" and
             // "_id:true:false:fillfactor=90", while another type gives "_amount:false:false:" and
             // "_id:true:false:", having neither the condition nor the fill factor.
             EXPECT_EQ(
                 Scalar("SELECT string_agg(i.relname || ':' || x.indisunique || ':' || (x.indpred IS NOT NULL) || "
                        "':' || coalesce(array_to_string(i.reloptions, ','), ''), ',' ORDER BY i.relname) FROM "
                        "pg_index x JOIN pg_class i ON i.oid = x.indexrelid WHERE x.indrelid = " +
                        Relation(table)),
                 table + "_amount:false:" + (greenplum ? "true" : "false") + ":," + table +
                     "_id:true:false:" + (greenplum ? "fillfactor=90" : "") + "," + table + "_region:false:false:");
         }},
        {Operation::AfterCreateIndex,
         [&] {
             std::vector<std::string> statements;
             for (const auto& [index, indexColumns] : t.indexes)
                 for (const std::string& statement : CreateIndexFollowUps(index, t.IndexInput(indexColumns)))
                     statements.push_back(statement + t.table.terminator);
             Run(Operation::AfterCreateIndex, statements);
             if (DatabaseTypeSupportsIndexes(t.type)) {
                 // string_agg over no rows gives NULL, and coalesce turns that into the empty text
                 // expected wherever no index is clustered.
                 EXPECT_EQ(Scalar("SELECT coalesce(string_agg(i.relname, ','), '') FROM pg_index x JOIN pg_class i "
                                  "ON i.oid = x.indexrelid WHERE x.indisclustered AND x.indrelid = " +
                                  Relation(table)),
                           t.type == DatabaseType::Greenplum ? table + "_region" : "");
             }
         }},
        {Operation::DbLinkLoad,
         [&] {
             structQxlLoadTable load;
             // With "Y" the select list is made from the column pairs below. With "N", further
             // down, the load's own sourceColumns take their place and the list of pairs is empty.
             load.transformIndicator = "Y";
             load.fromTable = std::string(schema) + ".shop_sales";
             load.whereClause = "WHERE sale_id > 0";
             std::vector<DbLinkColumn> columns;
             for (int32_t n = 1; n <= t.columns.count; ++n) {
                 const ObjectColumn& column = t.columns.columns[static_cast<size_t>(n)];
                 columns.push_back({column.name, column.sourceColumn});
             }
             Run(Operation::DbLinkLoad,
                 {DbLinkInsertStatement(load, t.table.fullName, t.type, columns) + t.table.terminator});
             // The amounts come back with the two decimals of numeric(10,2): 5.5 as 5.50 and -1 as
             // -1.00. The note column has an empty source and arrives as NULL.
             EXPECT_EQ(pg.Query("SELECT id, region, amount, note FROM " + t.table.fullName + " ORDER BY id"),
                       (Rows {{"1", "North", "5.50", "NULL"}, {"2", "O'Brien", "-1.00", "NULL"}}));

             // The load's own select list: both source rows give one row.
             load.transformIndicator = "N";
             // The constants stand in the order of the table's columns and are the same for both
             // source rows, so distinct leaves one row. Its amount of 0 keeps it out of the view
             // on amount > 0 and out of the one on amount < 0, so the view checks below each still
             // find a single row.
             load.sourceColumns = "20, 'All', 0, 'copied'";
             load.whereClause = "";
             load.loader.distinct = true;
             Run(Operation::DbLinkLoad,
                 {DbLinkInsertStatement(load, t.table.fullName, t.type, {}) + t.table.terminator});
             EXPECT_EQ(pg.Query("SELECT id, region, amount, note FROM " + t.table.fullName + " WHERE id > 2"),
                       (Rows {{"20", "All", "0.00", "copied"}}));
         }},
        {Operation::Statistics,
         [&] {
             // An index's statistics first: they are its table's.
             const structQxlObject index = Object(t.type, t.indexes[0].first.name, indexObject);
             std::string command, error;
             for (const structQxlObject* object : {&index, &t.table}) {
                 SCOPED_TRACE(object->name);
                 // ASSERT leaves only this lambda; the loop over the steps then sees the fatal
                 // failure and ends the test.
                 ASSERT_TRUE(BuiltInStatisticsCommand(*object, t.table, analyzeAction, command, error)) << error;
                 if (t.type == DatabaseType::Other) {
                     // For Other the product succeeds with an empty command, so there is nothing
                     // to run and nothing to count.
                     EXPECT_EQ(command, "") << "Other has no statistics command of its own";
                     continue;
                 }
                 Run(Operation::Statistics, {command + t.table.terminator});
                 // After ANALYZE pg_stats has one row for each column, and the table has four. The
                 // first pass, for the index, must already produce them.
                 EXPECT_EQ(Scalar("SELECT count(*) FROM pg_stats WHERE schemaname = '" + std::string(schema) +
                                  "' AND tablename = '" + table + "'"),
                           "4");
             }
         }},
        {Operation::CreateView,
         [&] {
             Run(Operation::CreateView, {t.ViewText(false, t.definition.viewWhere)});
             EXPECT_EQ(pg.Query("SELECT id, region FROM " + t.view.fullName), (Rows {{"1", "North"}}));
         }},
        {Operation::ReplaceView,
         [&] {
             // The user allowed the view to be replaced, by one that
             // names its source itself.
             Run(Operation::ReplaceView,
                 {t.ViewText(true, "FROM " + t.table.fullName + " " + t.table.name + " WHERE amount < 0")});
             // The first view showed id 1. Seeing id 2 instead proves that the definition was
             // replaced and not merely accepted.
             EXPECT_EQ(pg.Query("SELECT id, region FROM " + t.view.fullName), (Rows {{"2", "O'Brien"}}));
         }},
        {Operation::ViewComment,
         [&] {
             Run(Operation::ViewComment, {CommentStatement(t.view, "", "Positive sales")});
             EXPECT_EQ(Scalar("SELECT obj_description(" + Relation(t.view.name) + ")"), "Positive sales");
         }},
        {Operation::CreateViewAlias,
         [&] {
             Run(Operation::CreateViewAlias,
                 {ViewAliasDdl(ViewVerb(t.type, false, true), t.type, t.alias, t.view, t.viewColumns)});
             // Every row of the view: its region is not the alias's excluded one.
             const Rows viewRows = pg.Query("SELECT id, region, amount FROM " + t.view.fullName);
             // The view is read afresh, as its row depends on the type: for Other the replacing
             // step is skipped and the row is still id 1, otherwise it is id 2. Checking for one
             // row keeps two empty results from passing as equal.
             EXPECT_EQ(viewRows.size(), 1u);
             EXPECT_EQ(pg.Query("SELECT id, region, amount FROM " + std::string(schema) + "." + t.alias.viewName),
                       viewRows);
         }},
        {Operation::Truncate,
         [&] {
             Run(Operation::Truncate, {TruncateTableStatement(t.table, "")});
             EXPECT_EQ(Scalar("SELECT count(*) FROM " + t.table.fullName), "0");
         }},
        {Operation::DropView,
         [&] {
             // The alias goes first, because it selects from the view and PostgreSQL refuses a
             // plain DROP VIEW while another view depends on it.
             Run(Operation::DropView,
                 {t.DropView(std::string(schema) + "." + t.alias.viewName), t.DropView(t.view.referenceName)});
             EXPECT_FALSE(Exists(t.alias.viewName));
             EXPECT_FALSE(Exists(t.view.name));
         }},
        {Operation::DropIndexes,
         [&] {
             if (!DatabaseTypeSupportsIndexes(t.type))
                 return;
             std::vector<std::string> statements;
             for (const auto& [index, indexColumns] : t.indexes)
                 statements.push_back(DropIndexStatement(index, t.table));
             Run(Operation::DropIndexes, statements);
             // Counting by the table and not by name also finds an index left under a name that
             // was not expected.
             EXPECT_EQ(Scalar("SELECT count(*) FROM pg_index WHERE indrelid = " + Relation(table)), "0");
         }},
        {Operation::DropTable,
         [&] {
             Run(Operation::DropTable, {DropTableStatement(t.table, false)});
             // Relation would raise an error at this point, so the missing table is asked for by
             // name.
             EXPECT_FALSE(Exists(table));
         }},
        {Operation::TableExistence, [&] { CheckExistence(false); }},
    };

    for (const auto& [operation, step] : steps) {
        SCOPED_TRACE(operationNames[static_cast<int>(operation)]);
        if (WholeUnreadForm(t.type, operation) != nullptr) {
            // What later steps need of the operation comes from the plain
            // form the other types share.
            if (operation == Operation::CreateTable)
                pg.Execute(t.CreateTableText(DatabaseType::Other));
            // The follow-ups and the drops still need indexes of these names. They are created
            // bare, neither unique nor filtered, and go straight to pg, so the report does not
            // count them as statements of the product.
            if (operation == Operation::CreateIndexes) {
                for (const auto& [index, indexColumns] : t.indexes)
                    pg.Execute("CREATE INDEX " + index.name + " ON " + t.table.referenceName + " (" + indexColumns +
                               ")");
            }
            // For other operations nothing takes the step's place. Other, for example, keeps its
            // first view when the replacing step is skipped.
            continue;
        }
        step();
        // A fatal failure inside a step ends only that step's lambda. Without this check the
        // following steps would run on a table in an unknown state.
        if (HasFatalFailure())
            return;
    }
    std::string report;
    // Only entries made by Run and CheckExistence appear. The three existence checks count 3 for
    // Other, with one probe each, and 6 for ParAccel, which asks for the table and the view each
    // time.
    for (const auto& [operation, count] : ran)
        report += std::string(report.empty() ? "" : ", ") + operationNames[static_cast<int>(operation)] + " " +
            std::to_string(count);
    std::cout << DatabaseTypeName(t.type) << " statements run: " << report << "\n";
}

// Each listed form is what the product writes, so the list stays true.
TEST_P(PostgreSqlForms, FormsOnlyTheirOwnDatabaseReadsAreWhatTheProductWrites)
{
    // A type without entries, such as ParAccel, passes with nothing compared.
    for (const UnreadForm& form : UnreadForms()) {
        if (form.type != target.type)
            continue;
        SCOPED_TRACE(form.reason);
        EXPECT_THAT(form.statement(target), HasSubstr(form.form));
    }
}

// On a session of the target pool: the probe of an idle session, the
// default schema, and the rows of an ODBC load in every form of writing.
TEST_P(PostgreSqlForms, APooledSessionProbesFindsItsSchemaAndTakesLoadedRows)
{
    InitialiseGlobalStatics(qxtest::PgDsn, qxtest::PgUser, "", "postgres", "", 2, 1);
    qxtest::LinkedOperations linked;
    TargetOperations& operations = linked.operations;

    // A type may have no probe, and then there is nothing to run. One that exists must answer with
    // a single row holding 1.
    if (const auto probe = ProbeStatement(target.type)) {
        EXPECT_EQ(pg.Query(*probe), (Rows {{"1"}}));
    }
    // The starting text is none the product should return, so for Greenplum a value that was not
    // filled in differs from "public". For the other types the call must report that it found no
    // schema.
    std::string found = "unread";
    EXPECT_EQ(linked.metaCom->GetDefaultSchema(found, target.type, 0), target.type == DatabaseType::Greenplum);
    if (target.type == DatabaseType::Greenplum) {
        EXPECT_EQ(found, "public");
    }

    // A table apart from the other test's, which runs beside this one.
    const std::string into = target.table.fullName + "_rows";
    pg.Execute("DROP TABLE IF EXISTS " + into);
    // The note column is not among those the writer is given, so it must stay NULL in all three
    // forms of writing.
    pg.Execute("CREATE TABLE " + into + " (id integer, region varchar(20), note text)");
    using Form = TargetRowWriter::Form;
    for (const Form form : {Form::PostgreSqlArrays, Form::ParameterArrays, Form::SingleRows}) {
        SCOPED_TRACE(static_cast<int>(form));
        // The three forms write the same rows, so each must start from an empty table, or rows
        // left by one form would be counted with those of the next.
        pg.Execute("TRUNCATE " + into);
        TargetRowWriter writer(operations, 0, {into, target.type, "", {"id", "region"}, 2, {}});
        // Sets the form for this pass, before the writer opens, so that each one is tried for
        // every type.
        writer.UseForm(form);
        std::string reason;
        ASSERT_TRUE(writer.Open(reason)) << reason;
        for (const char* region : {"North", "O'Brien"}) {
            writer.Batch().BeginRow();
            // Values are added one by one in the order of the writer's columns, as text even for
            // the integer id: North gets 1 and O'Brien 2.
            writer.Batch().AddValue(region[0] == 'N' ? "1" : "2");
            writer.Batch().AddValue(region);
        }
        writer.Batch().BeginRow();
        writer.Batch().AddValue("3");
        // A null has a call of its own, which keeps it apart from an empty text or the word NULL.
        // It still takes its place in the row, so the count of values matches the two columns.
        writer.Batch().AddNull();
        writer.Start();
        const WrittenRows written = writer.Wait();
        EXPECT_FALSE(written.failed) << written.error.message << "\n" << written.failedStatement;
        // The rows alone would not tell whether arrays were abandoned on the way, so the flag is
        // checked too.
        EXPECT_FALSE(written.arraysGivenUp);
        // A false result means success. The commit has to come before the next query, because pg
        // is another session and does not see uncommitted rows.
        EXPECT_FALSE(writer.Commit());
        EXPECT_EQ(pg.Query("SELECT id, region, note FROM " + into + " ORDER BY id"),
                  (Rows {{"1", "North", "NULL"}, {"2", "O'Brien", "NULL"}, {"3", "NULL", "NULL"}}));
    }
    // Reached only if no ASSERT ended the test. Otherwise the table stays, and the DROP TABLE IF
    // EXISTS of the next run removes it.
    pg.Execute("DROP TABLE " + into);
}

// Each of the three tests runs once for each type, twelve cases in all. A type added here runs
// every step unless UnreadForms lists its form as whole.
INSTANTIATE_TEST_SUITE_P(Types, PostgreSqlForms,
                         testing::Values(DatabaseType::Other, DatabaseType::Netezza, DatabaseType::Greenplum,
                                         DatabaseType::ParAccel),
                         TypeName);

}  // namespace
