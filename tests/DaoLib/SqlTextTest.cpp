#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "DaoLib/SqlDialect.h"
#include "DaoLib/SqlText.h"

namespace Quorix::Dao {
namespace {

TEST(SqlText, PiecesFollowEachOtherAndTheTerminatorComesLast)
{
    SqlText sql(L"meta.", L";");
    sql << L"DELETE FROM " << Table(L"qx_wrk_task_ctrl ") << L"WHERE wtc_task_key = " << -5 << L" OR wtc_task_key = "
        << 1234567;
    EXPECT_EQ(sql.Text(), L"DELETE FROM meta.qx_wrk_task_ctrl WHERE wtc_task_key = -5 OR wtc_task_key = 1234567");
    EXPECT_EQ(sql.Finish(), sql.Text() + L";");
    EXPECT_EQ(SqlText(L"", L"").Finish(), L"");
}

TEST(SqlText, TextLiteralsDoubleEveryQuote)
{
    EXPECT_EQ(Quoted(L"O'Brien"), L"'O''Brien'");
    EXPECT_EQ(Quoted(L"'"), L"''''");
    EXPECT_EQ(Quoted(L""), L"''");
    EXPECT_EQ(Quoted(L'\''), L"''''");
    EXPECT_EQ(UpperEquals(L"wtc_name", L"o'hara"), L"UPPER(wtc_name) = UPPER('o''hara')");
    EXPECT_EQ(QuotedOrNull(std::nullopt), L"NULL");
    EXPECT_EQ(IntegerOrNull(std::nullopt), L"NULL");
    EXPECT_EQ(IntegerOrNull(-1), L"-1");
}

TEST(SqlText, LikeTakesTheTextsWildcardsLiterally)
{
    EXPECT_EQ(LikeWithLiteralText(L"c", L"%$P", L"a_b%c!d'e", L"$%"), L"c LIKE '%$Pa!_b!%c!!d''e$%' ESCAPE '!'");
    EXPECT_EQ(LikeWithLiteralText(L"c", L"%", L"", L"%"), L"c LIKE '%%' ESCAPE '!'");
}

TEST(SqlText, InListsHaveNoBlanks)
{
    EXPECT_EQ(KeyList(std::vector<int32_t> {3, 4, 5}), L"(3,4,5)");
    EXPECT_EQ(CodeList(std::vector<std::wstring> {L"F", L"L"}), L"('F','L')");
    EXPECT_EQ(CodeList(std::set<std::wstring> {L"7", L"12", L"1"}), L"('1','12','7')");
    EXPECT_EQ(CodeList(std::vector<std::wstring> {L"x'"}), L"('x''')");
    EXPECT_EQ(KeyList(std::vector<int32_t> {}), L"()");
}

TEST(SqlText, SortOrderZeroIsAscending)
{
    EXPECT_EQ(SortDirection(0), L"ASC");
    EXPECT_EQ(SortDirection(1), L"DESC");
    EXPECT_EQ(SortDirection(-1), L"DESC");
}

TEST(SqlDialect, UnsupportedRepositoryTypesAreRefused)
{
    for (int32_t type : {0, 1, 6, -1}) {
        EXPECT_THROW(SqlDialect::ForRepositoryType(type), std::runtime_error) << type;
    }
    EXPECT_EQ(&SqlDialect::ForRepositoryType(5), &SqlDialect::Oracle());
}

}  // namespace
}  // namespace Quorix::Dao
