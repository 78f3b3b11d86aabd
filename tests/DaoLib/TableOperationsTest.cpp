/*
 * Checks the functions that run one SQL text and turn its outcome into a number, a key, a list or
 * a changed flag, and the reading of table rows through their declared columns. Each test scripts
 * a recording statement with rows, execute results or a row count, makes the call, and compares
 * the result with what the statement recorded. Scripted execute results are used up in order, and
 * an execution beyond them counts as a success. A value of std::monostate in a scripted row stands
 * for NULL.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "DaoLib/TableOperations.h"
#include "FakeRdbms.h"
#include "SampleTable.h"

namespace Quorix::Dao::Testing {
namespace {

using Rdbms::StatementResult;

// Two rows are scripted although one is wanted: a function that fetched to the end would record a
// second Fetch and fail the comparison of calls.
TEST(SelectNumber, ReadsOneFetchAndReleasesItsBuffer)
{
    RecordingStatement statement;
    statement.rows = {{17}, {18}};
    EXPECT_EQ(SelectNumber(statement, L"SELECT COUNT(*) FROM t;"), 17);
    EXPECT_EQ(statement.calls,
              (std::vector<std::wstring> {L"Execute SELECT COUNT(*) FROM t;", L"BindColumns 1", L"Claim", L"Fetch",
                                          L"Release"}));
    // A buffer that stayed bound could be written by a later fetch on the same statement, after
    // the call that owned it has returned.
    EXPECT_TRUE(statement.bound.empty());
}

// No row can show in two places: the execution succeeds and the first fetch finds nothing, or the
// execution itself reports no data.
TEST(SelectNumber, NoRowGivesNothing)
{
    RecordingStatement noRow;
    EXPECT_EQ(SelectNumber(noRow, L"q"), std::nullopt);
    EXPECT_TRUE(noRow.bound.empty());

    RecordingStatement noData;
    noData.executeResults = {StatementResult::NoData};
    EXPECT_EQ(SelectNumber(noData, L"q"), std::nullopt);
    // When the execution reports no data, the function returns at once, with no column bound and
    // no fetch tried.
    EXPECT_EQ(noData.calls, std::vector<std::wstring> {L"Execute q"});
}

// A NULL is an error here, unlike a missing row, so a caller can tell the two apart. The release
// has to happen on the way out of the exception too.
TEST(SelectNumber, NullThrowsAndStillReleasesTheBuffer)
{
    RecordingStatement statement;
    statement.rows = {{std::monostate {}}};
    try {
        SelectNumber(statement, L"q");
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Can't access null object");
    }
    EXPECT_EQ(statement.calls.back(), L"Release");
    EXPECT_TRUE(statement.bound.empty());

    // The statement is used again after the exception, now with the nullable form. MAX over an
    // empty table answers one row holding NULL, which this form gives back as no value.
    statement.rows = {{std::monostate {}}};
    EXPECT_EQ(SelectNullableNumber(statement, L"SELECT MAX(k) FROM t"), std::nullopt);
}

// One function reads the key from the insert's own result, the other runs a second text for it.
// The second gives -1 when the key query finds no row, when it reports no data, and when the
// insert added nothing.
TEST(InsertKeys, ReadBackTheKeyOrMinusOne)
{
    RecordingStatement returning;
    returning.rows = {{8}};
    EXPECT_EQ(InsertReturningKey(returning, L"INSERT ... OUTPUT INSERTED.k VALUES (1);"), 8);

    RecordingStatement separate;
    separate.rows = {{9}};
    EXPECT_EQ(InsertThenSelectKey(separate, L"INSERT 1;", L"SELECT key;"), 9);
    EXPECT_EQ(separate.executed, (std::vector<std::wstring> {L"INSERT 1;", L"SELECT key;"}));

    RecordingStatement none;
    EXPECT_EQ(InsertThenSelectKey(none, L"INSERT 1;", L"SELECT key;"), -1);
    RecordingStatement noData;
    noData.executeResults = {StatementResult::Success, StatementResult::NoData};
    EXPECT_EQ(InsertThenSelectKey(noData, L"INSERT 1;", L"SELECT key;"), -1);

    // The key 9 is ready to be fetched, so a key query run after the empty insert would return it.
    // The result -1 and the single executed text show that the query is skipped.
    RecordingStatement nothingInserted;
    nothingInserted.executeResults = {StatementResult::NoData};
    nothingInserted.rows = {{9}};
    EXPECT_EQ(InsertThenSelectKey(nothingInserted, L"INSERT ... SELECT;", L"SELECT key;"), -1);
    EXPECT_EQ(nothingInserted.executed, std::vector<std::wstring> {L"INSERT ... SELECT;"})
        << "an earlier insert's key is not read back";
}

TEST(ExecuteReportingChange, NoDataMeansNoRowChanged)
{
    RecordingStatement statement;
    // The three results answer the next three calls in turn; success with info counts as a change
    // just like plain success.
    statement.executeResults = {StatementResult::NoData, StatementResult::Success, StatementResult::SuccessWithInfo};
    EXPECT_FALSE(ExecuteReportingChange(statement, L"UPDATE t SET a = 1;"));
    EXPECT_TRUE(ExecuteReportingChange(statement, L"UPDATE t SET a = 1;"));
    EXPECT_TRUE(ExecuteReportingChange(statement, L"UPDATE t SET a = 1;"));

    // Some drivers answer a MERGE or an INSERT ... SELECT of no rows with
    // success and a row count of 0.
    statement.rowCount = 0;
    EXPECT_FALSE(ExecuteReportingChange(statement, L"MERGE INTO t ...;"));
    EXPECT_EQ(InsertThenSelectKey(statement, L"INSERT ... SELECT;", L"SELECT key;"), -1);
    statement.rowCount = 2;
    EXPECT_TRUE(ExecuteReportingChange(statement, L"MERGE INTO t ...;"));
}

// Texts beyond what a literal of some databases holds go as long texts; the
// outcome tells whether a row was touched; nothing stays bound.
TEST(ExecuteWithTextParameters, LongTextsBindAsLongTextsAndNoDataMeansNoRowChanged)
{
    RecordingStatement statement;
    statement.executeResults = {StatementResult::NoData, StatementResult::Success};
    // The two lengths stand on either side of the limit: 4000 characters still bind without a type
    // of their own, 4001 bind as SQL_WLONGVARCHAR.
    const std::wstring longest(4000, L'a');
    const std::wstring longer(4001, L'b');
    EXPECT_FALSE(ExecuteWithTextParameters(statement, L"UPDATE t SET a = ?, b = ?, c = ?;", {L"", longest, longer}));
    EXPECT_TRUE(ExecuteWithTextParameters(statement, L"DELETE FROM t;", {}));
    // An empty text is bound like the others, so the number of parameters keeps matching the
    // number of question marks.
    EXPECT_EQ(statement.executedParameters[0], (std::vector<std::wstring> {L"", longest, longer}));
    EXPECT_EQ(statement.executedParameterTypes[0],
              (std::vector<std::optional<int32_t>> {std::nullopt, std::nullopt, Rdbms::SQL_WLONGVARCHAR}));
    EXPECT_TRUE(statement.boundParameters.empty());

    // A driver that answers success with a row count of 0 matched no row
    // either, with texts or without.
    statement.rowCount = 0;
    EXPECT_FALSE(ExecuteWithTextParameters(statement, L"UPDATE t SET a = ? WHERE k = 9;", {L"x"}));
    EXPECT_FALSE(ExecuteWithTextParameters(statement, L"DELETE FROM t WHERE k = 9;", {}));
    statement.rowCount = 1;
    EXPECT_TRUE(ExecuteWithTextParameters(statement, L"UPDATE t SET a = ? WHERE k = 1;", {L"x"}));
}

TEST(InsertReportingRows, NoDataOrARowCountOfZeroMeansNothingInserted)
{
    // The row count decides only when the result is a success and the driver gives a count; with
    // no count a success is taken as rows inserted.
    struct Case {
        StatementResult result;
        std::optional<int32_t> rowCount;
        bool inserted;
    };
    const Case cases[] = {
        {StatementResult::NoData, std::nullopt, false},
        {StatementResult::Success, 0, false},  // a driver that answers success for no rows
        {StatementResult::Success, 3, true},
        {StatementResult::Success, std::nullopt, true},  // a driver that cannot tell
        {StatementResult::SuccessWithInfo, 1, true},
    };
    for (const Case& c : cases) {
        RecordingStatement statement;
        statement.executeResults = {c.result};
        statement.rowCount = c.rowCount;
        EXPECT_EQ(InsertReportingRows(statement, L"INSERT INTO t SELECT 1 FROM u;"), c.inserted);
    }
}

TEST(SelectNumberColumn, ReadsEveryRowAndReleasesItsBuffer)
{
    RecordingStatement statement;
    // The NULL in the middle keeps its place in the result as an empty optional, so results line
    // up with the rows fetched.
    statement.rows = {{3}, {std::monostate {}}, {-4}};
    EXPECT_EQ(SelectNumberColumn(statement, L"q"), (std::vector<std::optional<int32_t>> {3, std::nullopt, -4}));
    EXPECT_EQ(statement.calls.back(), L"Release");
    EXPECT_TRUE(statement.bound.empty());

    RecordingStatement none;
    EXPECT_TRUE(SelectNumberColumn(none, L"q").empty());
}

TEST(TableRows, ReadThroughTheRowDeclaration)
{
    auto statement = std::make_shared<RecordingStatement>();
    // The table takes the repository by address, so the repository is declared first and is
    // destroyed after the table.
    const FakeRepository repository = FakeRepository::OfType(2);
    SampleTableSqlServer table(&repository, statement);

    statement->rows = {{1, std::wstring(L"one"), std::wstring(L"A")}, {2, std::wstring(L"two"), std::monostate {}}};
    std::vector<std::wstring> names;
    for (const SampleTableRow& row : table.GetByName(L"x", 0))
        names.push_back(Rdbms::ToWString(row.smp_name));
    EXPECT_EQ(names, (std::vector<std::wstring> {L"one", L"two"}));

    // The scripted row has two values for three declared columns; the third, smp_changed, then
    // reads as NULL.
    statement->rows = {{5, std::wstring(L"five")}};
    std::optional<SampleTableRow> row = table.GetByKey(5);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->smp_key.GetValue(), 5);
    EXPECT_TRUE(row->smp_changed.IsNull());

    // A second row for one key is an error, not a case of taking the first.
    statement->rows = {{5}, {6}};
    EXPECT_THROW(table.GetByKey(5), std::runtime_error);
}

// The list is passed to QX_DAO_ROW, which applies COLUMN to each entry. The As forms give the
// select text apart from the member name, so that a_key and b.a_key of a joined table can stand in
// one row under different names.
#define QX_ALIASED_COLUMNS(COLUMN)                                                                                     \
    COLUMN(Integer, a_key)                                                                                             \
    COLUMN(IntegerAs, b_key, L"b.a_key")                                                                               \
    COLUMN(TextAs, b_flag, L"(CASE WHEN b.a_key > 0 THEN 'Y' ELSE 'N' END) b_flag", 1)                                 \
    COLUMN(Text, a_name, 64)

struct AliasedRow {
    QX_DAO_ROW(AliasedRow, QX_ALIASED_COLUMNS)
};

// The select list uses the separate text where a column has one and the member name elsewhere, in
// the order declared. The descriptors keep that same order, which is what makes column 1 of the
// result land in b_key.
TEST(TableRows, ColumnsMayNameTheirSelectTextApart)
{
    EXPECT_EQ(SelectColumnList<AliasedRow>(),
              L"a_key, b.a_key, (CASE WHEN b.a_key > 0 THEN 'Y' ELSE 'N' END) b_flag, a_name");
    AliasedRow row;
    const ColumnDescriptors columns = AliasedRow::GetColumnDescriptors(row);
    ASSERT_EQ(columns.size(), 4u);
    // The descriptor points into this very row object, so the row must outlive the descriptors and
    // whatever binds them.
    EXPECT_EQ(columns[1].buffer, &row.b_key);
    EXPECT_EQ(columns[2].width, 1u);
    EXPECT_EQ(columns[3].width, 64u);
}

}  // namespace
}  // namespace Quorix::Dao::Testing
