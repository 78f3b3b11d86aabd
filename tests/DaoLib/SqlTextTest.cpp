/*
 * Checks the SQL pieces character by character, since each database must receive exactly the text
 * it can parse. The free functions turn names, values and lists into fragments, SqlText joins
 * fragments behind a table prefix, and a SqlDialect decides the forms that differ between the
 * databases. The cases lean on quotes, wildcards, empty input and limits, where a wrong character
 * changes what a statement means. Expected patterns are C++ literals, so each backslash sent to
 * the database appears twice here.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "DaoLib/Enclose.h"
#include "DaoLib/KeyTexts.h"
#include "DaoLib/SqlDialect.h"
#include "DaoLib/SqlText.h"
#include "common/DatabaseTypes.h"

namespace Quorix::Dao {
namespace {

TEST(SqlText, PiecesFollowEachOtherAndTheTerminatorComesLast)
{
    // The prefix goes before each Table() name and the terminator is added by Finish() alone, so
    // Text() can be read while the statement is still being built. The blank after
    // qx_wrk_task_ctrl comes from the caller's name.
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
    // Four quotes: the two delimiters around one doubled quote.
    EXPECT_EQ(Quoted(L"'"), L"''''");
    EXPECT_EQ(Quoted(L""), L"''");
    EXPECT_EQ(Quoted(L'\''), L"''''");
    EXPECT_EQ(UpperEquals(L"wtc_name", L"o'hara"), L"UPPER(wtc_name) = UPPER('o''hara')");
    EXPECT_EQ(QuotedOrNull(std::nullopt), L"NULL");
    EXPECT_EQ(IntegerOrNull(std::nullopt), L"NULL");
    EXPECT_EQ(IntegerOrNull(-1), L"-1");
}

TEST(SqlText, InListsHaveNoBlanks)
{
    EXPECT_EQ(KeyList(std::vector<int32_t> {3, 4, 5}), L"(3,4,5)");
    EXPECT_EQ(CodeList(std::vector<std::wstring> {L"F", L"L"}), L"('F','L')");
    // A std::set of texts is ordered as text, so '12' comes before '7'.
    EXPECT_EQ(CodeList(std::set<std::wstring> {L"7", L"12", L"1"}), L"('1','12','7')");
    EXPECT_EQ(CodeList(std::vector<std::wstring> {L"x'"}), L"('x''')");
    // No database here accepts IN (), so a caller must deal with an empty list before building the
    // statement.
    EXPECT_EQ(KeyList(std::vector<int32_t> {}), L"()");
}

TEST(SqlText, SortOrderZeroIsAscending)
{
    EXPECT_EQ(SortDirection(0), L"ASC");
    EXPECT_EQ(SortDirection(1), L"DESC");
    EXPECT_EQ(SortDirection(-1), L"DESC");
}

TEST(SqlText, KeyTextsForInLists)
{
    EXPECT_EQ(ToWideStrings({5, -1, 0, INT32_MIN, INT32_MAX}),
              (std::vector<std::wstring> {L"5", L"-1", L"0", L"-2147483648", L"2147483647"}));
    EXPECT_TRUE(ToWideStrings({}).empty());
    // The earlier 4 is dropped and the later one keeps its place, which gives 7, 4.
    EXPECT_EQ(KeepingLastOccurrences(std::vector<int32_t> {4, 7, 4}), (std::vector<int32_t> {7, 4}));
    EXPECT_EQ(KeepingLastOccurrences(std::vector<int32_t> {1, 1, 2, 1, 3, 2}), (std::vector<int32_t> {1, 3, 2}));
}

TEST(SqlDialect, LikeContainingTakesEveryCharacterAsItself)
{
    EXPECT_EQ(SqlDialect::Oracle().LikeContaining(L"oo_name", L""), L"oo_name LIKE '%%' ESCAPE '\\'");
    EXPECT_EQ(SqlDialect::Db2().LikeContaining(L"oo_name", L"a%b_c\\d'e[f"),
              L"oo_name LIKE '%a\\%b\\_c\\\\d''e[f%' ESCAPE '\\'");
    // Only the opening bracket needs the escape: without it, "]" is an ordinary character.
    EXPECT_EQ(SqlDialect::SqlServer().LikeContaining(L"oo_name", L"[x]"), L"oo_name LIKE '%\\[x]%' ESCAPE '\\'")
        << "a bracket opens a character class on SQL Server only";
}

TEST(SqlDialect, CallerTimestampsTakeEachDatabasesLiteral)
{
    // The fraction counts nanoseconds and is cut, not rounded: 123456789 becomes .1234567 on Db2,
    // .123 on SQL Server and Teradata, and nothing in Oracle's TO_DATE.
    const Rdbms::TIMESTAMP_STRUCT t {2024, 2, 29, 23, 5, 9, 123456789};
    EXPECT_EQ(SqlDialect::Db2().TimestampLiteral(t), L"'2024-02-29 23:05:09.1234567'");
    // The ISO form with "T": a datetime reads "2024-02-03 ..." as the 2nd of
    // March under a British or German login.
    EXPECT_EQ(SqlDialect::SqlServer().TimestampLiteral(t), L"'2024-02-29T23:05:09.123'");
    EXPECT_EQ(SqlDialect::Teradata().TimestampLiteral(t), L"'2024-02-29 23:05:09.123'");
    EXPECT_EQ(SqlDialect::Oracle().TimestampLiteral(t), L"TO_DATE('2024-02-29 23:05:09', 'yyyy-mm-dd hh24:mi:ss')");
    EXPECT_EQ(SqlDialect::Db2().TimestampOrNull(std::nullopt), L"CAST(NULL AS TIMESTAMP)");
    EXPECT_EQ(SqlDialect::Oracle().TimestampOrNull(std::nullopt), L"NULL");

    // A SQL Server datetime starts in 1753: an earlier time is refused here,
    // with the time named, rather than by the server halfway through a task.
    EXPECT_EQ(SqlDialect::SqlServer().TimestampLiteral({1753, 1, 1, 0, 0, 0, 0}), L"'1753-01-01T00:00:00.000'");
    // EXPECT_THROW would check only the type; catching the exception lets the test compare the
    // message too.
    try {
        SqlDialect::SqlServer().TimestampLiteral({1752, 12, 31, 23, 59, 59, 0});
        ADD_FAILURE() << "a time before 1753 was written";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "A SQL Server repository holds no time before 1753: 1752-12-31 23:59:59.000");
    }
    EXPECT_EQ(SqlDialect::Db2().TimestampLiteral({1066, 10, 14, 9, 0, 0, 0}), L"'1066-10-14 09:00:00.0000000'");
}

TEST(SqlDialect, NamesAreComparedAsTheColumnHoldsThem)
{
    // Without the N prefix SQL Server converts the literal to the database's code page, which can
    // lose the letter.
    EXPECT_EQ(SqlDialect::SqlServer().UpperEqualsName(L"om_name", L"\u00c5r's"),
              L"UPPER(om_name) = UPPER(N'\u00c5r''s')");
    for (const SqlDialect* dialect : {&SqlDialect::Db2(), &SqlDialect::Teradata(), &SqlDialect::Oracle()})
        EXPECT_EQ(dialect->UpperEqualsName(L"om_name", L"\u00c5r's"), L"UPPER(om_name) = UPPER('\u00c5r''s')");
}

TEST(SqlDialect, UnsupportedRepositoryTypesAreRefused)
{
    for (int32_t type : {0, 1, 6, -1}) {
        EXPECT_THROW(SqlDialect::ForRepositoryType(type), std::runtime_error) << type;
    }
    // Comparing addresses shows that the lookup returns the shared dialect and no copy.
    EXPECT_EQ(&SqlDialect::ForRepositoryType(5), &SqlDialect::Oracle());
}

TEST(SqlText, CallerNamesMustBePlain)
{
    EXPECT_EQ(SqlName(L"qx_dim_col"), L"qx_dim_col");
    EXPECT_EQ(SqlName(L"_x9"), L"_x9");
    // A name stands in the statement without quotes, so nothing could escape it: blanks,
    // punctuation, a leading digit and even an accented letter are refused.
    for (const wchar_t* name : {L"", L"9col", L"qx dim", L"a;DROP TABLE t", L"x'", L"a.b", L"a-b", L"\u00e9"}) {
        EXPECT_THROW(SqlName(name), std::invalid_argument) << name;
    }
}

TEST(SqlText, ContainsPatternsEscapeWildcardsAndQuotes)
{
    EXPECT_EQ(ContainsPattern(L"", DatabaseType::Oracle), L"'%%'");
    EXPECT_EQ(ContainsPattern(L"qx_dim", DatabaseType::Oracle), L"'%qx\\_dim%'");
    EXPECT_EQ(ContainsPattern(L"100% o'k\\", DatabaseType::Oracle), L"'%100\\% o''k\\\\%'");
    EXPECT_EQ(ContainsPattern(L"[a]", DatabaseType::Oracle), L"'%[a]%'");
    EXPECT_EQ(ContainsPattern(L"[a]", DatabaseType::SqlServer), L"'%\\[a]%'");
    EXPECT_EQ(LikeEscape, L" ESCAPE '\\'");
    // The first and third texts pass through unchanged, and only a_b is escaped.
    EXPECT_EQ(LiteralLikePattern(L"%$P", L"a_b", L"$%", DatabaseType::Oracle), L"'%$Pa\\_b$%'")
        << "the caller's pieces stay wildcards";
}

TEST(Enclose, PutsTheTextBetweenDelimitersUnchanged)
{
    EXPECT_EQ(Enclose(L"", L"'"), L"''");
    // The inner quote stays single here, whereas Quoted doubles it.
    EXPECT_EQ(Enclose(L"O'Neil", L"'"), L"'O'Neil'");
    EXPECT_EQ(Enclose(L"x", L"[]"), L"[]x[]");
}

}  // namespace
}  // namespace Quorix::Dao
