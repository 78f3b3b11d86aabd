/*
 * Checks the tables that turn numeric codes and letters into names, and the predicates that say
 * what a database or object type supports. Several lookups take 0 as "the type of the repository",
 * which they read from process-wide settings, so tests that depend on it call RepositoryOfType
 * first. Codes outside a table are tested too, because the fallback differs: a fixed word, an
 * empty text, the number as text or the input itself.
 */
#include <gtest/gtest.h>

#include "common/DatabaseTypes.h"
#include "common/MetaConnectionSettings.h"
#include "common/ObjectTypes.h"
#include "common/StatusCodes.h"
#include "common/TableTypeNames.h"
#include "common/TemplateType.h"

namespace {

// Replaces the process-wide settings, which also puts the custom object type names back to their
// initial state. The setting outlives the test, so a test that relies on it must set its own.
void RepositoryOfType(int32_t databaseType)
{
    InitialiseGlobalStatics("dsn", "user", "pwd", "db", "", databaseType, 1);
}

}  // namespace

TEST(CodeTables, DatabaseTypeNames)
{
    EXPECT_EQ(DatabaseTypeName(0), "(local)");
    EXPECT_EQ(DatabaseTypeName(11), "PDW");
    EXPECT_EQ(DatabaseTypeName(13), "Custom*");
    EXPECT_EQ(DatabaseTypeName(14), "Unknown");
    EXPECT_EQ(DatabaseTypeName(-1), "Unknown");
}

// Zero stands for the repository's type in the first three checks. The same call
// IsSqlServerDb2OrOracle(0) is true after type 5 is set and false after type 4, so the answer must
// not be cached across a change of settings.
TEST(CodeTables, DatabasePredicatesResolveZeroOnlyWhereTheyShould)
{
    RepositoryOfType(5);
    EXPECT_TRUE(IsSqlServerDb2OrOracle(0));
    EXPECT_TRUE(IsOracleNetezzaGreenplumOrParAccel(0));
    EXPECT_TRUE(DatabaseTypeSupportsIndexes(0));
    EXPECT_FALSE(DatabaseTypeSupportsStatistics(0));
    EXPECT_FALSE(DatabaseTypeSupportsIndexes(6));
    EXPECT_FALSE(DatabaseTypeSupportsIndexes(12));
    EXPECT_TRUE(DatabaseTypeSupportsStatistics(10));
    EXPECT_FALSE(DatabaseTypeSupportsStatistics(8));
    RepositoryOfType(4);
    EXPECT_FALSE(IsSqlServerDb2OrOracle(0));
}

TEST(CodeTables, ConnectionTypeLetters)
{
    EXPECT_EQ(ConnectionTypeCode(4), "W");
    EXPECT_EQ(ConnectionTypeCode(0), "");
    EXPECT_EQ(ConnectionTypeCode(9), "");
    // A whole word is accepted as well as its letter, but case counts: "Windows" gives 4 while "w"
    // gives 0, the same result as for empty text.
    EXPECT_EQ(ParseConnectionType("Windows"), 4);
    EXPECT_EQ(ParseConnectionType("Z"), 8);
    EXPECT_EQ(ParseConnectionType("w"), 0);
    EXPECT_EQ(ParseConnectionType(""), 0);
}

TEST(CodeTables, ObjectTypeNamesPreferRepositoryNames)
{
    RepositoryOfType(2);
    EXPECT_EQ(GetObjectTypeName(5), "Fact Table");
    // An empty custom name counts as not set, so the built-in name still shows; a non-empty one
    // such as "Fact" replaces it.
    SetObjectTypeName(5, "");
    EXPECT_EQ(GetObjectTypeName(5), "Fact Table");
    SetObjectTypeName(5, "Fact");
    EXPECT_EQ(GetObjectTypeName(5), "Fact");
    // Type 33 has a slot with an empty name and gives empty text, whereas 0, -7 and 69 have no
    // name to offer and come back as their digits.
    EXPECT_EQ(GetObjectTypeName(33), "");
    EXPECT_EQ(GetObjectTypeName(0), "0");
    EXPECT_EQ(GetObjectTypeName(-7), "-7");
    EXPECT_EQ(GetObjectTypeName(69), "69");
    SetObjectTypeName(40, "Beyond");  // grows the array without harm
    EXPECT_EQ(GetMetaSettings()->CustomObjectTypeNames.at(40), "Beyond");
}

TEST(CodeTables, JobStatusFrequencyAndStatistics)
{
    const auto completed = DecodeJobStatus("Completed");
    EXPECT_EQ(completed.number, 7);
    EXPECT_EQ(completed.text, "Completed");
    EXPECT_EQ(DecodeJobStatus("G").text, "Failed - Aborted");
    // Letters are matched by case: "c" is no known status, so the number is 0 and the text is
    // handed back unchanged.
    const auto lower = DecodeJobStatus("c");
    EXPECT_EQ(lower.number, 0);
    EXPECT_EQ(lower.text, "c");
    EXPECT_EQ(DecodeJobStatus("").number, 0);
    EXPECT_EQ(FrequencyName(10), "End Month");
    EXPECT_EQ(FrequencyName(11), "Unknown Frequency");
    EXPECT_EQ(FrequencyName(-1), "Unknown Frequency");
    EXPECT_EQ(StatisticsActionName(12), "Quick Analyze");
    EXPECT_EQ(StatisticsActionName(13), "Statistics");
}

TEST(CodeTables, ObjectTypePredicates)
{
    // One row holds an object type and the expected answer of the five predicates, in the order
    // they are called below. Type 20 counts as a table but drops out once join indexes are
    // excluded, and type 10 passes only the table-or-index check.
    struct Case {
        int32_t type;
        bool table, tableOrIndex, exceptJoinIndex, view, joinFlag;
    };
    const Case cases[] = {
        {2, true, true, true, false, false},    {4, false, false, false, false, false},
        {10, false, true, false, false, false}, {12, false, false, false, true, false},
        {18, false, false, false, true, true},  {20, true, true, false, false, true},
        {32, true, true, true, false, false},   {33, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        // The type is streamed into the message because a failure inside the loop would otherwise
        // not tell which row it came from.
        EXPECT_EQ(IsTableObjectType(c.type), c.table) << c.type;
        EXPECT_EQ(IsTableOrIndexObjectType(c.type), c.tableOrIndex) << c.type;
        EXPECT_EQ(IsTableObjectTypeExceptJoinIndex(c.type), c.exceptJoinIndex) << c.type;
        EXPECT_EQ(IsViewObjectType(c.type), c.view) << c.type;
        EXPECT_EQ(HasJoinFlagColumn(c.type), c.joinFlag) << c.type;
    }
}

TEST(CodeTables, CommentsPartitioningAndSourceMapping)
{
    // Database 0 takes its answer from the repository: object type 5 is refused comments under
    // types 11 and 12 and allowed them under type 2. The later calls name database 4 outright.
    RepositoryOfType(11);
    EXPECT_FALSE(SupportsComments(0, 5));
    RepositoryOfType(12);
    EXPECT_FALSE(SupportsComments(0, 5));
    RepositoryOfType(2);
    EXPECT_TRUE(SupportsComments(0, 5));
    EXPECT_TRUE(SupportsComments(4, 30));
    EXPECT_FALSE(SupportsComments(4, 33));
    EXPECT_FALSE(SupportsComments(4, 13));

    EXPECT_TRUE(SupportsPartitioning(5, 3));
    EXPECT_FALSE(SupportsPartitioning(6, 2));
    EXPECT_TRUE(SupportsPartitioning(6, 8));

    EXPECT_FALSE(IsSourceMappedObjectType(12, 5));
    EXPECT_FALSE(IsSourceMappedObjectType(2, 8));
    EXPECT_TRUE(IsSourceMappedObjectType(2, 30));
    // Pins the size of the list, so adding or removing a source-mapped type must be matched here.
    EXPECT_EQ(GetSourceMappedObjectTypes().size(), 11u);
}

// The name depends on the object type, a subtype letter and the last argument together. For type
// 12, "V" gives "Dimension View", while the unlisted "Z" gives "View" with 2 and "Model Table"
// with 4. Letters are accepted in lower case too, as "t" and "i" show.
TEST(CodeTables, TableTypeNames)
{
    RepositoryOfType(4);
    EXPECT_EQ(TableTypeName(5, "", 2), "Fact");
    EXPECT_EQ(TableTypeName(2, "x", 2), "KPI");
    EXPECT_EQ(TableTypeName(5, "q", 2), "Rollup");
    EXPECT_EQ(TableTypeName(6, "t", 0), "Time");
    EXPECT_EQ(TableTypeName(6, "t", 2), "Time Dimension");
    EXPECT_EQ(TableTypeName(6, "M", 2), "Mapping Table");
    EXPECT_EQ(TableTypeName(18, "M", 4), "Model View");
    EXPECT_EQ(TableTypeName(18, "D", 2), "Dimension View");
    EXPECT_EQ(TableTypeName(12, "V", 2), "Dimension View");
    EXPECT_EQ(TableTypeName(12, "Z", 2), "View");
    EXPECT_EQ(TableTypeName(12, "Z", 4), "Model Table");
    EXPECT_EQ(TableTypeName(7, "S", 2), "Stage");
    EXPECT_EQ(TableTypeName(13, "i", 2), "Integration Services export");
    EXPECT_EQ(TableTypeName(27, "X", 2), "EDW 3NF");
    EXPECT_EQ(TableTypeName(29, "", 2), "Satellite");
    EXPECT_EQ(TableTypeName(69, "", 2), "Source Mapping");
    // An object type without names falls back to the first character of the subtype in upper case,
    // so "abc" gives "A"; an empty subtype gives empty text.
    EXPECT_EQ(TableTypeName(99, "abc", 2), "A");
    EXPECT_EQ(TableTypeName(99, "", 2), "");
}

TEST(CodeTables, DistributionTypeNames)
{
    // With no distribution code the second argument decides: 5 gives "Hash" and 7 gives
    // "Replicate". A code overrides that, so 7 with "E" is "Round_Robin".
    EXPECT_EQ(DistributionTypeName(11, 5, ""), "Hash");
    EXPECT_EQ(DistributionTypeName(11, 7, ""), "Replicate");
    EXPECT_EQ(DistributionTypeName(11, 7, "R"), "Replicate");
    EXPECT_EQ(DistributionTypeName(11, 7, "E"), "Round_Robin");
    EXPECT_EQ(DistributionTypeName(6, 5, "N"), "Netezza Designated");
    // The whole code is compared, not its first letter: "N" and "NN" have different names.
    EXPECT_EQ(DistributionTypeName(6, 5, "NN"), "Random (Round-Robin)");
    EXPECT_EQ(DistributionTypeName(2, 5, "H"), "Hash");
}

// A letter and number that do not form an accepted pair collapse to {'0', 0} instead of raising an
// error. Thus '6' with 2 is kept, while '6' with 1 and '5' with 2 are not.
TEST(CodeTables, TemplateTypes)
{
    EXPECT_EQ(MakeTemplateType(u'6', 1), (TemplateType {u'0', 0}));
    EXPECT_EQ(MakeTemplateType(u'6', 2), (TemplateType {u'6', 2}));
    EXPECT_EQ(MakeTemplateType(u'5', 2), (TemplateType {u'0', 0}));
    EXPECT_EQ(MakeTemplateType(u'0', 0), (TemplateType {u'0', 0}));
    EXPECT_EQ(MakeTemplateType(u'1', 3), (TemplateType {u'0', 0}));
    EXPECT_EQ(GetTemplateKind(69), 1);
    EXPECT_EQ(GetTemplateKind(11), 2);
    EXPECT_EQ(GetTemplateKind(10), 0);
}
