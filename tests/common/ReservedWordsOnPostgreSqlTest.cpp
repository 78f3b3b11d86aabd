// The words PostgreSQL itself reports as its keywords, held against the
// value writer where a name stands: each word the server reserves is
// refused there, on a PostgreSQL-family connection and on one of another
// type, and every other keyword of the server stands as a name.

#include "tests/common/SqlValueCases.h"
#include "tests/fixtures/OdbcFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace sqlvaluecases;

bool RefusedAsAlias(const Database& database, const std::string& word)
{
    try {
        WriteStatement(database, "SELECT * FROM t @V@", word);
        return false;
    } catch (const SubstitutedValueRefused&) {
        return true;
    }
}

TEST(ReservedWordsOnPostgreSql, TheServersReservedKeywordsAreRefusedAsNamesAndItsOtherKeywordsStand)
{
    qxtest::UseOdbcFixture();
    qxtest::FixtureConnection connection {qxtest::PgDsn};
    const auto keywords = connection.Query("SELECT word, catcode FROM pg_get_keywords()");
    ASSERT_GT(keywords.size(), 400u);
    // PL/pgSQL reserves these besides, where a body reads them as its own.
    const std::set<std::string> blockWords = {"begin", "by",   "declare", "execute", "foreach",
                                              "if",    "loop", "strict",  "while"};
    int reserved = 0;
    for (const auto& row : keywords) {
        const std::string& word = row.at(0);
        const std::string& category = row.at(1);
        if (category == "R" || category == "T") {
            ++reserved;
            EXPECT_TRUE(RefusedAsAlias(Greenplum, word)) << word;
            EXPECT_TRUE(RefusedAsAlias(Other, word)) << word;
        } else {
            EXPECT_EQ(RefusedAsAlias(Greenplum, word), blockWords.count(word) != 0) << word;
        }
    }
    EXPECT_GT(reserved, 90);
}

}  // namespace
