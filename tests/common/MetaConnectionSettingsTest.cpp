/*
 * Checks the process-wide connection settings that InitialiseGlobalStatics publishes and
 * GetMetaSettings hands out as a snapshot. Initialising again replaces the values, the object type
 * names and the list of environment pairs together. One test reads while another thread keeps
 * publishing, to show that a reader does not see a mix of two sets.
 */
#include "common/MetaConnectionSettings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "common/ObjectTypes.h"

namespace {

void Initialise(int32_t databaseType, int32_t architecture = 1, const std::string& schema = "dbo.")
{
    InitialiseGlobalStatics("QxlWarehouse", "qxuser", "s3cret", "QXDB", schema, databaseType, architecture);
}

}  // namespace

// The statement terminator follows from the database type: empty for 5 and ";" for 2, 3 and 4.
TEST(MetaConnectionSettings, StoresValuesAndTerminatorByDatabaseType)
{
    Initialise(5);
    auto settings = GetMetaSettings();
    EXPECT_EQ(settings->MetaDsn, "QxlWarehouse");
    EXPECT_EQ(settings->MetaUser, "qxuser");
    EXPECT_EQ(settings->MetaPassword, "s3cret");
    EXPECT_EQ(settings->MetaDatabase, "QXDB");
    EXPECT_EQ(settings->MetaSchema, "dbo.");
    EXPECT_EQ(settings->MetaDatabaseType, 5);
    EXPECT_EQ(settings->MetaDsnArchitecture, 1);
    EXPECT_EQ(settings->MetaStatementTerminator, "");
    for (int32_t type : {2, 3, 4}) {
        Initialise(type);
        EXPECT_EQ(GetMetaSettings()->MetaStatementTerminator, ";") << type;
    }
}

TEST(MetaConnectionSettings, InitialisationResetsObjectTypeNames)
{
    Initialise(2);
    SetObjectTypeName(5, "Fact");
    // The second call must wipe the name "Fact" set just before, returning the 34 custom slots to
    // "Unused".
    Initialise(2);
    auto settings = GetMetaSettings();
    ASSERT_EQ(settings->CustomObjectTypeNames.size(), 34u);
    for (const auto& name : settings->CustomObjectTypeNames)
        EXPECT_EQ(name, "Unused");
    EXPECT_EQ(settings->ObjectTypeNames[11], "Connection");
    EXPECT_EQ(settings->ObjectTypeNames[0], "");
    EXPECT_EQ(settings->ObjectTypeNames[33], "");
}

TEST(MetaConnectionSettings, EnvironmentPairsAreKeptOutOfTheProcessEnvironment)
{
    Initialise(2, 1, "dbo.");
    // The order matters as well as the content, because the vectors are compared element by
    // element and the checks below use positions 3 and 5.
    const EnvironmentPairs expected = {
        {"ZIV_META_USER", "qxuser"}, {"ZIV_META_PWD", "s3cret"}, {"ZIV_META_DSN", "QxlWarehouse"},
        {"ZIV_META_SCHEMA", "dbo."}, {"ZIV_META_DB", "QXDB"},    {"ZIV_META_DSN_ARCH", "64"},
    };
    EXPECT_EQ(GetMetaEnvironment(), expected);
    // The password must not reach the process environment; this check also needs a test run that
    // did not inherit the variable.
    EXPECT_EQ(getenv("ZIV_META_PWD"), nullptr);

    Initialise(2, 0, "");
    EXPECT_EQ(GetMetaEnvironment()[3], (std::pair<std::string, std::string>("ZIV_META_SCHEMA", "")));
    EXPECT_EQ(GetMetaEnvironment()[5].second, "32");
}

// Architecture 2 has no text, so the call throws, yet the new settings are already visible by
// then. They hold five pairs and lack ZIV_META_DSN_ARCH, so a caller that catches the exception
// does not get the old settings back.
TEST(MetaConnectionSettings, InvalidArchitecturePublishesTheRestThenThrows)
{
    EXPECT_THROW(Initialise(3, 2), std::out_of_range);
    auto settings = GetMetaSettings();
    EXPECT_EQ(settings->MetaDatabaseType, 3);
    EXPECT_EQ(settings->MetaEnvironment.size(), 5u);
    EXPECT_EQ(settings->MetaEnvironment.back().first, "ZIV_META_DB");
}

TEST(MetaConnectionSettings, ReadersSeeOnlyWholeSnapshots)
{
    std::atomic<bool> stop = false;
    std::thread writer([&stop] {
        for (int i = 0; !stop; ++i) {
            const std::string n = std::to_string(i);
            // The values share one number per round, so parts from different rounds can be
            // recognised.
            InitialiseGlobalStatics("snapshot-dsn" + n, "user" + n, "pwd" + n, "db" + n, "s" + n + ".", 2, 1);
        }
    });
    int torn = 0;
    for (int i = 0; i < 20000; ++i) {
        auto settings = GetMetaSettings();
        // Until the writer has published once, the settings of an earlier test may still be in
        // place.
        if (!settings->MetaDsn.starts_with("snapshot-dsn"))
            continue;
        // The prefix "snapshot-dsn" is 12 characters long; the rest is the round number.
        const std::string n = settings->MetaDsn.substr(12);
        if (settings->MetaUser != "user" + n || settings->MetaPassword != "pwd" + n ||
            settings->MetaSchema != "s" + n + ".") {
            ++torn;
        }
    }
    // The writer loops until it sees this flag, so it must be set before the join.
    stop = true;
    writer.join();
    EXPECT_EQ(torn, 0);
}
