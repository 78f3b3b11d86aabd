// Reading the values of read rows: nullable integers, one-letter codes and
// rows collected into a vector.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "DaoLib/ColumnValues.h"
#include "rdbms/RdbmsRowSet.h"
#include "tests/DaoLib/FakeRdbms.h"

namespace Quorix::Dao::Testing {
namespace {

// The column list is a macro that takes a macro: each entry gives the column's kind, its member
// name and, for text, a length. Fake rows below supply their values in this same order, number
// before code.
#define QX_CODE_COLUMNS(COLUMN)                                                                                        \
    COLUMN(Integer, number)                                                                                            \
    COLUMN(Text, code, 1)

struct CodeRow {
    QX_DAO_ROW(CodeRow, QX_CODE_COLUMNS)
};

RowSet<CodeRow> RowsOf(std::deque<FakeRow> rows)
{
    auto statement = std::make_shared<RecordingStatement>();
    statement->rows = std::move(rows);
    return OpenRowSet<CodeRow>(statement);
}

TEST(ColumnValues, NullableIntegersAndCodes)
{
    // The three rows cover a plain pair, a NULL number with an empty code, and a real -1 with a
    // NULL code.
    const std::vector<CodeRow> rows =
        CollectRows(RowsOf({{7, std::wstring(L"D")}, {FakeValue {}, std::wstring()}, {-1, FakeValue {}}}),
                    [](const CodeRow& row) { return row; });
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(ValueOr(rows[0].number, -1), 7);
    EXPECT_EQ(ValueOr(rows[1].number, -1), -1) << "NULL";
    EXPECT_EQ(ValueOr(rows[2].number, 0), -1) << "a value equal to another call's stand-in";
    EXPECT_EQ(FirstCharacter(rows[0].code), L'D');
    EXPECT_EQ(FirstCharacter(rows[1].code), L'\0') << "empty";
    EXPECT_EQ(FirstCharacter(rows[2].code), L'\0') << "NULL";

    // A damaged indicator must raise an error; falling back to 0 would make it look like an
    // ordinary NULL.
    IntegerColumn invalid;
    *invalid.GetIndicator() = 8;
    EXPECT_THROW(ValueOr(invalid, 0), std::logic_error);
}

TEST(ColumnValues, CollectRowsFromTheCurrentRowToTheEnd)
{
    auto number = [](const CodeRow& row) { return row.number.GetValue(); };
    EXPECT_TRUE(CollectRows(RowsOf({}), number).empty());

    // The row set is kept in a variable so that its position can be checked: collecting moves the
    // caller's own row set to the end.
    RowSet<CodeRow> rows = RowsOf({{1}, {2}, {3}});
    EXPECT_EQ(CollectRows(rows, number), (std::vector<int32_t> {1, 2, 3}));
    EXPECT_TRUE(rows->IsEnd());

    try {
        // The second row's number is NULL, so GetValue throws inside the callback. The error must
        // reach the caller, and the value already collected from the first row is lost.
        CollectRows(RowsOf({{1}, {FakeValue {}}}), number);
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Can't access null object");
    }
}

}  // namespace
}  // namespace Quorix::Dao::Testing
