/*
 * Runs six sets of global repository settings through a new factory and compares the metadata
 * descriptor it hands out. InitialiseGlobalStatics must come before the factory in each round,
 * because the descriptor is expected to show that round's settings. Narrow strings go in and wide
 * ones come out, and the schema serves as both table and schema prefix.
 */
#include <gtest/gtest.h>

#include <string>

#include "DaoLib/SingleConnectionDaoFactory.h"
#include "common/MetaConnectionSettings.h"

namespace Quorix {
namespace {

// The descriptor is filled from the process-wide settings; attaching to the
// creator's handles makes no ODBC call, so no data source is needed here.
TEST(SingleConnectionDaoFactory, FillsItsDescriptorFromTheRepositorySettings)
{
    struct Case {
        int32_t settingsType;
        std::string schema;
        int32_t type;
        std::wstring prefix;
        std::wstring terminator;
    };
    // Types 2 to 5 are expected unchanged, while 1 and 7 come out as 0. The terminator is empty
    // for type 5 alone.
    const Case cases[] = {
        {2, "meta.", 2, L"meta.", L";"}, {5, "meta.", 5, L"meta.", L""},  {3, "", 3, L"", L";"},
        {4, "m.", 4, L"m.", L";"},       {1, "meta.", 0, L"meta.", L";"}, {7, "", 0, L"", L";"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settingsType);
        InitialiseGlobalStatics("QxRepository", "qxuser", "secret", "meta", c.schema, c.settingsType, 1);
        SingleConnectionDaoFactory factory(nullptr, nullptr);
        const Rdbms::IMetadataRepository& repository = factory.GetMetadataRepository();
        EXPECT_EQ(repository.GetType(), c.type);
        EXPECT_EQ(repository.GetTablePrefix(), c.prefix);
        EXPECT_EQ(repository.GetSchemaPrefix(), c.prefix);
        EXPECT_EQ(repository.GetStatementTerminator(), c.terminator);
        EXPECT_EQ(repository.GetDataSourceName(), L"QxRepository");
        EXPECT_EQ(repository.GetUserName(), L"qxuser");
        EXPECT_EQ(repository.GetPassword(), L"secret");
        EXPECT_EQ(repository.GetDsnArchitecture(), 1);
        EXPECT_TRUE(factory.GetConnection());
    }
}

}  // namespace
}  // namespace Quorix
