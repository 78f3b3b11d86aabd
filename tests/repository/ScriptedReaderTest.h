#pragma once

#include "tests/repository/ScriptedRepository.h"

#include <memory>
#include <string>

// A repository access object over the scripted back end, made afresh for
// each repository type (2 SQL Server, 3 DB2, 4 Teradata, 5 Oracle without a
// schema prefix).
class ScriptedReaderTest : public ScriptedRepositoryTest {
protected:
    void SetUp() override
    {
        ScriptedRepositoryTest::SetUp();
        UseRepository(2);
    }

    void UseRepository(int32_t databaseType)
    {
        ScriptedRepositoryTest::UseRepository(databaseType, databaseType == 5 ? "" : "dbo.");
        meta = std::make_unique<CQxlMetaCom>();
    }

    // The only statement run that contains the fragment.
    std::string OnlyStatementWith(const std::string& fragment) const
    {
        const auto found = StatementsWith(fragment);
        EXPECT_EQ(found.size(), 1u) << "statements with " << fragment;
        return found.empty() ? std::string() : found.front();
    }

    std::unique_ptr<CQxlMetaCom> meta;
};
