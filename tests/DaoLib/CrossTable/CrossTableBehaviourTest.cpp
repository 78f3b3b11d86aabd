// What the cross-table lookups and settings tables do besides their SQL
// texts: which class the factory builds, the object types they refuse, the
// numbers and names they read back, and the flags marker of the settings
// row.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "DaoLib/CrossTable/ColumnListJoins.h"
#include "DaoLib/CrossTable/MetaDbFunctionsTable.h"
#include "DaoLib/CrossTable/MetaFlagsText.h"
#include "DaoLib/CrossTable/MetaTablesTable.h"
#include "DaoLib/CrossTable/SourceLookupJoins.h"
#include "DaoLib/CrossTable/SysColumnsTable.h"
#include "DaoLib/CrossTable/VersionSequenceTable.h"
#include "rdbms/Environment.h"
#include "rdbms/ExceptionBase.h"
#include "tests/DaoLib/ClassesBuilt.h"
#include "tests/DaoLib/TableGolden.h"
#include "tests/fixtures/ScriptedOdbcBackEnd.h"
#include "tests/fixtures/SqlCapture.h"

namespace Quorix::Dao::Testing {
namespace {

// Each row gives the class expected per repository type, in the order refused, SQL Server, DB2,
// Teradata, Oracle. A new database variant of one of these tables needs its entry here.
TEST(CrossTableTables, ClassBuiltForEachRepositoryType)
{
    // The first three kinds have a class of their own for each of the four databases, while
    // MetaTablesTable is one class for all of them.
    ExpectClassesBuilt({
        {QX_KIND(SysColumnsTable),
         {kRefused, typeid(SysColumnsTableSqlServer), typeid(SysColumnsTableDb2), typeid(SysColumnsTableTeradata),
          typeid(SysColumnsTableOracle)}},
        {QX_KIND(VersionSequenceTable),
         {kRefused, typeid(VersionSequenceTableSqlServer), typeid(VersionSequenceTableDb2),
          typeid(VersionSequenceTableTeradata), typeid(VersionSequenceTableOracle)}},
        {QX_KIND(MetaDbFunctionsTable),
         {kRefused, typeid(MetaDbFunctionsTableSqlServer), typeid(MetaDbFunctionsTableDb2),
          typeid(MetaDbFunctionsTableTeradata), typeid(MetaDbFunctionsTableOracle)}},
        {QX_KIND(MetaTablesTable), Everywhere(typeid(MetaTablesTable))},
    });
}

// A table of the kind on a recording statement of a repository of the type.
template <class Interface> struct OnRecording {
    // The create argument, made by QX_CREATE in the tests, receives the factory and the statement
    // just built, so the table under test comes from the factory and not from a constructor call.
    OnRecording(
        int32_t type,
        std::function<std::shared_ptr<Interface>(MetadataDaoFactory&, const MetadataDaoFactory::StatementPtr&)> create)
        : factory(type), statement(std::make_shared<RecordingStatement>()), table(create(factory, statement))
    {
    }
    // Must stay declared before table: members are initialised in this order, and create uses both
    // the factory and the statement.
    RecordingFactory factory;
    // Kept as the concrete type so that a test can fill rows before a call and look at executed
    // and bound after it.
    std::shared_ptr<RecordingStatement> statement;
    std::shared_ptr<Interface> table;
};

// Three lookups get object types they have no query for. Each must throw with its exact message,
// and the first two have their statements checked for having run nothing.
TEST(CrossTableTables, SourceLookupsRefuseTypesWithoutColumnSources)
{
    struct Case {
        int32_t type;
        std::string message;
    };
    // Types 3 and 33 are reported as invalid in this context, 0 and 70 as unknown. The names stand
    // in the message as given, with the quote in O'Neil not doubled as it would be in SQL.
    const Case columnCases[] = {
        {3,
         "Cannot handle Source Table \"O'Neil\" for Source Column \"c'\" because its type is invalid in this "
         "context. (3)"},
        {33,
         "Cannot handle Source Table \"O'Neil\" for Source Column \"c'\" because its type is invalid in this "
         "context. (33)"},
        {0, "Cannot handle Source Table \"O'Neil\" for Source Column \"c'\" because its type is unknown. (0)"},
        {70, "Cannot handle Source Table \"O'Neil\" for Source Column \"c'\" because its type is unknown. (70)"},
    };
    OnRecording<IGetSourceColumnJoin> columns(DatabaseType::SqlServer, QX_CREATE(GetSourceColumnJoin));
    for (const Case& c : columnCases) {
        SCOPED_TRACE(c.type);
        // A try block instead of EXPECT_THROW, because the message is compared too; ADD_FAILURE
        // catches a call that returns normally.
        try {
            columns.table->GetByTableAndColumnName(c.type, L"O'Neil", L"c'");
            ADD_FAILURE() << "no error";
        } catch (const std::logic_error& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
    // This lookup is given an object key and no name, so the quoted table name stays empty. Types
    // 8, 69 and 23 have a query in the column lookup but are refused here.
    const Case tableCases[] = {
        {8, "Cannot find Source Table \"\" because given type is invalid in this context. (8)"},
        {69, "Cannot find Source Table \"\" because given type is invalid in this context. (69)"},
        {23, "Cannot find Source Table \"\" because given type is invalid in this context. (23)"},
        {-1, "Cannot find Source Table \"\" because given type is unknown. (-1)"},
    };
    OnRecording<IGetSourceTableJoin> tables(DatabaseType::Oracle, QX_CREATE(GetSourceTableJoin));
    for (const Case& c : tableCases) {
        SCOPED_TRACE(c.type);
        try {
            tables.table->GetByObjectKey(1, c.type);
            ADD_FAILURE() << "no error";
        } catch (const std::logic_error& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
    // The column list lookup reports its refusal as an Rdbms::ExceptionBase and makes no
    // difference between invalid and unknown types.
    for (int32_t type : {3, 10, 70, -5}) {
        OnRecording<IGetColumnsJoin> names(DatabaseType::Db2, QX_CREATE(GetColumnsJoin));
        try {
            names.table->GetByTableName(type, L"t");
            ADD_FAILURE() << "no error for " << type;
        } catch (const Rdbms::ExceptionBase& error) {
            EXPECT_EQ(error.what(),
                      "ReturnCode = 100, Message = Cannot fetch columns for unknown object type. (" +
                          std::to_string(type) + ")");
            // The error is raised without diagnostic records, so a handler cannot count on finding
            // one.
            EXPECT_TRUE(error.GetRecords().empty());
        }
    }
    // All eight refusals of these two lookups came before a statement was run.
    EXPECT_TRUE(columns.statement->executed.empty());
    EXPECT_TRUE(tables.statement->executed.empty());
}

TEST(CrossTableTables, ColumnsOfTypesWithoutPrefixAreBoundByPosition)
{
    OnRecording<IGetColumnsJoin> names(DatabaseType::Teradata, QX_CREATE(GetColumnsJoin));
    // The query for type 23 selects omm_name, so no result column is called _col_name. The value
    // still arrives, because the first value of the row goes to the first binding.
    names.statement->rows = {{std::wstring(L"measure")}};
    RowSet<GetColumnsRow> rows = names.table->GetByTableName(23, L"cube");
    // ASSERT, as the next line indexes the first element. The binding is still there after the
    // call because the row set returned is still alive.
    ASSERT_EQ(names.statement->bound.size(), 1u);
    EXPECT_EQ(names.statement->bound[0].columnName, L"_col_name");
    EXPECT_EQ(Rdbms::ToWString(rows->GetRow().col_name), L"measure");
}

// Teradata's read back: TeradataVersionNumberIsTheOneNotDrawnBefore.
TEST(CrossTableTables, VersionNumberReadBack)
{
    for (int32_t type : {DatabaseType::SqlServer, DatabaseType::Db2, DatabaseType::Oracle}) {
        SCOPED_TRACE(type);
        OnRecording<IVersionSequenceTable> versions(type, QX_CREATE(VersionSequenceTable));
        // An empty result is answered with -1 and no error, so callers have to test for it.
        EXPECT_EQ(versions.table->GetNextVersionNumber(), -1) << "no row read back";
        // A monostate cell is a NULL: a row that is there but holds no number throws, unlike the
        // missing row above.
        versions.statement->rows = {{std::monostate {}}};
        try {
            versions.table->GetNextVersionNumber();
            ADD_FAILURE() << "no error";
        } catch (const std::logic_error& error) {
            EXPECT_STREQ(error.what(), "Can't access null object");
        }
        // The same table object is used again after the throw and must read normally.
        versions.statement->rows = {{7}};
        EXPECT_EQ(versions.table->GetNextVersionNumber(), 7);
        // Checked after the throwing call as well as the successful one, so a buffer left bound by
        // either would show.
        EXPECT_TRUE(versions.statement->bound.empty()) << "the call's buffer is unbound on return";
    }
}

TEST(CrossTableTables, CatalogueColumnNamesReadWholeInOrder)
{
    // The names come back as a plain vector, so unlike the row set of the column lookup nothing
    // may stay bound after the call.
    OnRecording<ISysColumnsTable> catalogue(DatabaseType::Oracle, QX_CREATE(SysColumnsTable));
    // 128 characters is the longest name that is read; the 129 further down are refused.
    const std::wstring longName(128, L'N');
    // The rows are deliberately not in alphabetical order: the result keeps the order of the
    // query. A NULL name becomes an empty string and holds its place, so later positions do not
    // shift.
    catalogue.statement->rows = {{std::wstring(L"B")}, {std::monostate {}}, {longName}, {std::wstring(L"A")}};
    EXPECT_EQ(catalogue.table->GetByTableNameAndDatabaseName(L"t", L"o"),
              (std::vector<std::wstring> {L"B", L"", longName, L"A"}));
    EXPECT_TRUE(catalogue.statement->bound.empty());

    catalogue.statement->rows = {{std::wstring(129, L'N')}};
    EXPECT_THROW(catalogue.table->GetByTableNameAndDatabaseName(L"t", L"o"), std::logic_error)
        << "a name beyond the buffer is refused, never cut";
    // The refused call has used up its row, so this one finds none and returns an empty list. The
    // earlier failure does not carry over.
    EXPECT_TRUE(catalogue.table->GetByTableNameAndDatabaseName(L"t", L"o").empty());
}

// A marker has the form ~CO, Y or N, a dash, Y or N, a dash, a number of months, CO and a
// semicolon. It may stand between other text, and the first one found counts.
TEST(CrossTableTables, FlagsMarkerFoundAnywhereInTheText)
{
    struct Case {
        std::wstring flags;
        std::optional<MetaFlagsMarker> marker;
    };
    // The number is split by 12: 18 gives 1 year and 6 months, and 2147483647 gives 178956970
    // years and 7 months. Leading zeros are accepted, as in 007. A small y or a missing number
    // means no marker.
    const Case cases[] = {
        {L"abc~COY-N-18CO;xyz", MetaFlagsMarker {true, false, 1, 6}},
        {L"~CON-Y-0CO;", MetaFlagsMarker {false, true, 0, 0}},
        {L"~COY-Y-007CO;", MetaFlagsMarker {true, true, 0, 7}},
        {L"~CON-N-12CO;~COY-Y-1CO;", MetaFlagsMarker {false, false, 1, 0}},
        {L"~COy-N-18CO;", std::nullopt},
        {L"~COY-N-CO;", std::nullopt},
        {L"", std::nullopt},
        {L"~COY-N-2147483647CO;", MetaFlagsMarker {true, false, 178956970, 7}},
    };
    for (const Case& c : cases) {
        // Copies character by character into a narrow string, which loses nothing because the
        // sample texts are plain ASCII.
        SCOPED_TRACE(std::string(c.flags.begin(), c.flags.end()));
        const std::optional<MetaFlagsMarker> found = FindFlagsMarker(c.flags);
        // ASSERT stops the test when the two disagree, so after the check for an empty result both
        // optionals can be dereferenced.
        ASSERT_EQ(found.has_value(), c.marker.has_value());
        if (!found)
            continue;
        EXPECT_EQ(found->firstFlag, c.marker->firstFlag);
        EXPECT_EQ(found->secondFlag, c.marker->secondFlag);
        EXPECT_EQ(found->years, c.marker->years);
        EXPECT_EQ(found->months, c.marker->months);
    }
    // One more than the largest int32_t throws, whereas a malformed marker just counts as absent.
    EXPECT_THROW(FindFlagsMarker(L"~COY-N-2147483648CO;"), std::out_of_range);
}

TEST(CrossTableTables, FlagsMarkerWrittenInPlaceAndOnlyWhenReadable)
{
    // The reverse of the split above: 1 * 12 + 6 = 18.
    const std::wstring marker = FlagsMarkerText({true, false, 1, 6});
    EXPECT_EQ(marker, L"~COY-N-18CO;");
    EXPECT_EQ(FlagsMarkerText({false, false, 0, 0}), L"~CON-N-0CO;");
    EXPECT_EQ(WithFlagsMarker(L"", marker), marker);
    // Text without a readable marker is kept as it is and the marker goes at its end.
    EXPECT_EQ(WithFlagsMarker(L"~XXaXX;", marker), L"~XXaXX;~COY-N-18CO;");
    EXPECT_EQ(WithFlagsMarker(L"a~CON-N-0CO;b~CON-N-5CO;", marker), L"a~COY-N-18CO;b~CON-N-5CO;")
        << "the first marker is the one read";

    // Integer division gives 178956970, and 178956970 * 12 + 7 is exactly 2147483647, the largest
    // number a marker can carry.
    const uint32_t maxYears = std::numeric_limits<int32_t>::max() / 12;
    EXPECT_EQ(FlagsMarkerText({false, true, maxYears, 7}), L"~CON-Y-2147483647CO;");
    // One year more makes 2147483652, which FindFlagsMarker could not read back.
    EXPECT_THROW(FlagsMarkerText({false, true, maxYears + 1, 0}), std::invalid_argument);
    // Months run from 0 to 11. Twelve is refused although the total of 24 would fit, since reading
    // it back would give 2 years and 0 months.
    EXPECT_THROW(FlagsMarkerText({false, false, 1, 12}), std::invalid_argument);
    // In 32-bit arithmetic this total would wrap round, so it has to be refused and not written as
    // some other number.
    EXPECT_THROW(FlagsMarkerText({false, false, 0xFFFFFFFFu, 0xFFFFFFFFu}), std::invalid_argument);
}

// The function catalogue's insert on Teradata runs over the scripted
// driver: the new key is the one that was not there before the insert.
class TeradataFunctionInsert : public testing::Test {
protected:
    void SetUp() override
    {
        qxtest::DeclareSqlKind("dsn", 4);
        statement =
            Rdbms::Environment::Create(10)->CreateConnection(L"dsn", L"user", L"password", 1)->CreateStatement();
        // Built directly as the Teradata class, on the statement whose driver calls the tests read
        // back.
        table = std::make_shared<MetaDbFunctionsTableTeradata>(RepositoryNames {L"", L";"}, statement);
        function.name = L"f";
        function.setName = L"s";
        function.dbName = L"d";
    }
    // The transaction ends in call order, each with its argument. Comparing the whole list also
    // shows that there was exactly one.
    std::vector<std::string> Ends() const
    {
        std::vector<std::string> ends;
        for (const std::string& call : odbc.Trace())
            if (call.rfind("SQLEndTran", 0) == 0)
                ends.push_back(call);
        return ends;
    }

    qxtest::ScriptedOdbcBackEnd& odbc = qxtest::UseScriptedOdbc();
    std::shared_ptr<Rdbms::IStatement> statement;
    std::shared_ptr<MetaDbFunctionsTableTeradata> table;
    MetaDbFunctionValues function;
};

TEST_F(TeradataFunctionInsert, TheNewKeyBesidesAnEarlierFunctionOfTheSameName)
{
    // Both rules match the same query and serve once each: 9 is there before the insert, 12 and 9
    // after it, so 12 is the new key.
    odbc.On("SELECT mdf_func_key").Rows({{9}}).Times(1);
    odbc.On("SELECT mdf_func_key").Rows({{12}, {9}}).Times(1);
    EXPECT_EQ(table->Insert(function), 12);
    // The lock has to come with the first read; taken later, it would leave a gap in which another
    // session could add a function.
    EXPECT_EQ(odbc.Statements().front().rfind("LOCKING TABLE qx_meta_db_functions FOR WRITE SELECT mdf_func_key", 0),
              0u)
        << "no other session's function comes between the reads";
    EXPECT_EQ(Ends(), std::vector<std::string> {"SQLEndTran 0"}) << "committed";
}

TEST_F(TeradataFunctionInsert, TwoNewKeysRollTheInsertBack)
{
    odbc.On("SELECT mdf_func_key").Rows({{9}}).Times(1);
    // With 12 and 13 both new, the table cannot tell which key is its own. It throws and rolls
    // back, so no row stays behind under a key the caller never learnt.
    odbc.On("SELECT mdf_func_key").Rows({{12}, {9}, {13}}).Times(1);
    EXPECT_THROW(table->Insert(function), std::runtime_error);
    EXPECT_EQ(Ends(), std::vector<std::string> {"SQLEndTran 1"}) << "rolled back";
}

// A session number comes again after a restart, with the larger numbers
// drawn under it before: the new number is the one not there before.
TEST(CrossTableTables, TeradataVersionNumberIsTheOneNotDrawnBefore)
{
    qxtest::ScriptedOdbcBackEnd& odbc = qxtest::UseScriptedOdbc();
    qxtest::DeclareSqlKind("dsn", DatabaseType::Teradata);
    // Passed by address to the table below, so it is declared first and outlives it.
    const FakeRepository teradata = FakeRepository::OfType(DatabaseType::Teradata);
    VersionSequenceTableTeradata versions(
        &teradata,
        Rdbms::Environment::Create(10)->CreateConnection(L"dsn", L"user", L"password", 1)->CreateStatement());
    // The second read adds 3 between 40 and 41. Taking the largest or the last number would give
    // 41, which was drawn earlier; comparing the two reads gives 3.
    odbc.On("SELECT vs_sequence").Rows({{40}, {41}}).Times(1);
    odbc.On("SELECT vs_sequence").Rows({{40}, {3}, {41}}).Times(1);
    EXPECT_EQ(versions.GetNextVersionNumber(), 3);
    EXPECT_EQ(odbc.Statements().front().rfind("LOCKING TABLE qx_version_sequence FOR WRITE SELECT vs_sequence", 0), 0u);
}

}  // namespace
}  // namespace Quorix::Dao::Testing
