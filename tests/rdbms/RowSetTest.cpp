/*
 * Exercises typed, transformed and empty row sets against a scripted statement, with no server.
 * StatementWithLines scripts the rows, and opening a set binds a row's buffers and fetches the
 * first row, so a set starts on a row or at its end. The tests then walk it with MoveNext or a
 * range loop, both of which advance the same shared position. Error texts are compared exactly, so
 * rewording one in the library fails here.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ExpectError.h"
#include "FakeStatement.h"
#include "rdbms/CompoundDataType.h"
#include "rdbms/EmptyRowSet.h"
#include "rdbms/RdbmsRowSet.h"
#include "rdbms/ScalarDataType.h"
#include "rdbms/SelectColumnList.h"
#include "rdbms/TransformRowSet.h"

using namespace Quorix::Dao;
using Quorix::Rdbms::LongDataType;
using Quorix::Rdbms::ToWString;
using Quorix::Rdbms::WStringDataType;

namespace {

// The line column is 8 wide, which the truncation test relies on.
struct LineRow {
    LongDataType lineNo;
    WStringDataType line;

    static ColumnDescriptors GetColumnDescriptors(LineRow& row)
    {
        return {{L"wtsl_line_no", &row.lineNo, 1, 0}, {L"wtsl_line", &row.line, 8, 0}};
    }
    std::wstring GetLine() const { return ToWString(line); }
};

struct NoColumnsRow {
    static ColumnDescriptors GetColumnDescriptors(NoColumnsRow&) { return {}; }
};

// Rows are numbered from 1, and a missing line becomes a NULL text. The values stand in the order
// of LineRow's descriptors, since the fake pairs them by position.
std::shared_ptr<FakeStatement> StatementWithLines(const std::vector<std::optional<std::wstring>>& lines)
{
    auto statement = std::make_shared<FakeStatement>();
    std::int32_t number = 0;
    for (const auto& line : lines)
        statement->rows.push_back({{++number, std::nullopt}, {std::nullopt, line}});
    return statement;
}

// Reading uses the set up: it stands at its end afterwards.
std::vector<std::wstring> ReadAll(const RowSet<std::wstring>& rows)
{
    std::vector<std::wstring> values;
    for (const std::wstring& value : rows)
        values.push_back(value);
    return values;
}

}  // namespace

TEST(RowSet, WithoutRowsIsAtEndAndEmpty)
{
    const auto rows = OpenRowSet<LineRow>(StatementWithLines({}));
    EXPECT_TRUE(rows->IsEnd());
    EXPECT_TRUE(rows->IsEmpty());
    int visited = 0;
    for (const LineRow& row : rows)
        (void)row, ++visited;
    EXPECT_EQ(visited, 0);
    ExpectError<std::runtime_error>([&] { rows->MoveNext(); }, "Reached the end of data -- can't move next");
}

TEST(RowSet, OneRowThenEnd)
{
    const auto rows = OpenRowSet<LineRow>(StatementWithLines({L"only"}));
    EXPECT_FALSE(rows->IsEnd());
    EXPECT_FALSE(rows->IsEmpty());
    EXPECT_EQ(rows->GetRow().GetLine(), L"only");
    rows->MoveNext();
    EXPECT_TRUE(rows->IsEnd());
    // Having reached the end does not make the set empty, because it did have a row.
    EXPECT_FALSE(rows->IsEmpty());
}

TEST(RowSet, LoopVisitsEveryRowInOrder)
{
    const auto rows = OpenRowSet<LineRow>(StatementWithLines({L"a", L"b", L"c"}));
    std::vector<std::int32_t> numbers;
    for (const LineRow& row : rows)
        numbers.push_back(row.lineNo.GetValue());
    EXPECT_EQ(numbers, (std::vector<std::int32_t> {1, 2, 3}));
}

TEST(RowSet, TruncatedFetchIsARowWhoseTextCannotBeRead)
{
    // The 17 characters do not fit the width of 8, so the fake reports SuccessWithInfo. That must
    // still count as a row, with the line number readable and only the text refused.
    const auto rows = OpenRowSet<LineRow>(StatementWithLines({L"longer than eight"}));
    ASSERT_FALSE(rows->IsEnd());
    EXPECT_EQ(rows->GetRow().lineNo.GetValue(), 1);
    ExpectError<std::logic_error>([&] { rows->GetRow().GetLine(); }, "Data is not valid");
}

TEST(RowSet, EmptyStatementPointerIsRefused)
{
    ExpectError<std::runtime_error>([] { MakeRowSet<LineRow>(nullptr); }, "Empty statement object used in iterator");
}

TEST(RowSet, FailedBindingLeavesNothingBoundToTheDeadRow)
{
    auto statement = StatementWithLines({L"a"});
    statement->failBinding = true;
    EXPECT_THROW(MakeRowSet<LineRow>(statement), std::runtime_error);
    // The first call binds one column and then throws; the second passes no columns and so clears
    // that binding. Without it the statement would keep an address inside a row that no longer
    // exists.
    EXPECT_EQ(statement->bindCalls, 2);
    EXPECT_TRUE(statement->bound.empty());
}

TEST(RowSet, DestructionReleasesItsOwnClaimOnly)
{
    auto statement = StatementWithLines({L"a"});
    {
        const auto first = OpenRowSet<LineRow>(statement);
    }
    {
        const auto second = OpenRowSet<LineRow>(statement);
    }
    // Each set gives back the claim it took, once, in the order the two were destroyed.
    EXPECT_EQ(statement->released, (std::vector<FakeStatement::ResultClaim> {1, 2}));
}

TEST(RowSet, EmptyRowSetHasNoRow)
{
    const auto rows = OpenEmptyRowSet<LineRow>();
    EXPECT_TRUE(rows->IsEnd());
    EXPECT_TRUE(rows->IsEmpty());
    ExpectError<std::runtime_error>([&] { rows->GetRow(); }, "empty RowSet");
    ExpectError<std::runtime_error>([&] { rows->MoveNext(); }, "empty RowSet");
}

TEST(RowSet, TransformYieldsOneValuePerRow)
{
    const auto lines = TransformRowSet(
        std::shared_ptr<IRowSet<LineRow>>(OpenRowSet<LineRow>(StatementWithLines({L"x", std::nullopt, L"z"}))),
        &LineRow::GetLine);
    // The NULL line in the middle comes out as an empty string and is not skipped.
    EXPECT_EQ(ReadAll(lines), (std::vector<std::wstring> {L"x", L"", L"z"}));
    EXPECT_TRUE(lines->IsEnd());
    ExpectError<std::runtime_error>([&] { lines->GetRow(); }, "At end of data");
    ExpectError<std::runtime_error>([&] { lines->MoveNext(); }, "Reached the end of data -- can't move next");
}

TEST(RowSet, TransformOfNoRowsIsAtEnd)
{
    const auto lines = TransformRowSet(std::shared_ptr<IRowSet<LineRow>>(OpenRowSet<LineRow>(StatementWithLines({}))),
                                       [](const LineRow& row) { return row.GetLine() + L"!"; });
    EXPECT_TRUE(lines->IsEnd());
    EXPECT_TRUE(lines->IsEmpty());
    ExpectError<std::runtime_error>([&] { lines->GetRow(); }, "At end of data");
}

TEST(RowSet, IteratorEquality)
{
    const auto rows = OpenRowSet<LineRow>(StatementWithLines({L"a"}));
    EXPECT_TRUE(rows.end() == rows.end());
    // Iterators that are not at the end compare unequal, even two from the same set. Equality only
    // serves to detect the end.
    EXPECT_FALSE(rows.begin() == rows.begin());
    EXPECT_FALSE(rows.begin() == rows.end());
    ExpectError<std::runtime_error>([&] { *rows.end(); }, "Dereferencing an end of data iterator");
    rows->MoveNext();
    // begin() does not rewind: it starts from the set's current position, which is now the end.
    EXPECT_TRUE(rows.begin() == rows.end());
    EXPECT_TRUE(rows.end() == rows.begin());
}

TEST(RowSet, ToOptionalRow)
{
    EXPECT_FALSE(ToOptionalRow(OpenRowSet<LineRow>(StatementWithLines({}))).has_value());

    // The set is a temporary that is gone after this statement, so the row must carry its own
    // values to be read below.
    const auto one = ToOptionalRow(OpenRowSet<LineRow>(StatementWithLines({L"first"})));
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(one->lineNo.GetValue(), 1);
    EXPECT_EQ(one->GetLine(), L"first");

    // A second row is an error rather than being dropped, so a lookup expected to be unique cannot
    // quietly return the first match.
    ExpectError<std::runtime_error>(
        [] {
            ToOptionalRow(OpenRowSet<LineRow>(StatementWithLines({L"a", L"b"})));
        },
        "The metadata contains more rows than we expected to find. Try validating the metadata.\n"
        "(RowSet had more than one row)");
}

TEST(RowSet, SelectColumnListFollowsTheDescriptors)
{
    // Names are joined in descriptor order, which keeps a generated SELECT in step with the
    // positions the columns are bound to.
    EXPECT_EQ(SelectColumnList<LineRow>(), L"wtsl_line_no, wtsl_line");
    EXPECT_EQ(SelectColumnList<NoColumnsRow>(), L"");
}
