#pragma once

#include "common/MetaConnectionSettings.h"
#include "repository/CQxlMetaCom.h"
#include "tests/fixtures/ScriptedOdbcBackEnd.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A repository access object over the scripted ODBC back end, on a
// repository of the chosen database type (2 SQL Server, 3 DB2, 4 Teradata,
// 5 Oracle).
class ScriptedReaderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        odbc = &qxtest::UseScriptedOdbc();
        UseRepository(2);
    }

    // A new access object on the repository type: settings first, so that
    // the object sees them.
    void UseRepository(int32_t databaseType, const std::string& schema = "dbo.")
    {
        InitialiseGlobalStatics("QxRepo", "qxuser", "secret", "QxMeta", databaseType == 5 ? "" : schema,
                                databaseType, 1);
        meta = std::make_unique<CQxlMetaCom>();
    }

    // The statements run whose text contains the fragment.
    std::vector<std::string> StatementsWith(const std::string& fragment) const
    {
        std::vector<std::string> found;
        for (auto& text : odbc->Statements())
            if (text.find(fragment) != std::string::npos)
                found.push_back(text);
        return found;
    }

    // The only statement run that contains the fragment.
    std::string OnlyStatementWith(const std::string& fragment) const
    {
        const auto found = StatementsWith(fragment);
        EXPECT_EQ(found.size(), 1u) << "statements with " << fragment;
        return found.empty() ? std::string() : found.front();
    }

    // The error rows written, by their message argument.
    std::vector<std::string> ErrorRows() const { return StatementsWith("QxWrkError"); }

    qxtest::ScriptedOdbcBackEnd* odbc = nullptr;
    std::unique_ptr<CQxlMetaCom> meta;
};
