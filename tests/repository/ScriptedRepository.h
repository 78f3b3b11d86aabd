#pragma once

#include "OdbcClientLib/QxOdbc.h"
#include "common/MetaConnectionSettings.h"
#include "repository/CQxlMetaCom.h"
#include "tests/fixtures/ScriptedOdbcBackEnd.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// A repository access object over the scripted ODBC back end, on a
// repository of the chosen database type.
class ScriptedRepositoryTest : public testing::Test {
protected:
    void SetUp() override
    {
        odbc = &qxtest::UseScriptedOdbc();
        UseRepository(2, "dbo.");
    }

    static void UseRepository(int32_t databaseType, const std::string& schema, const std::string& user = "qxuser")
    {
        InitialiseGlobalStatics("QxRepo", user, "secret", "QxMeta", schema, databaseType, 1);
    }

    // The statements the back end ran, without the client identifier that
    // tags each new Oracle connection.
    std::vector<std::string> RepositoryStatements() const
    {
        std::vector<std::string> statements;
        for (auto& text : odbc->Statements())
            if (text.find("DBMS_SESSION.set_identifier") == std::string::npos)
                statements.push_back(text);
        return statements;
    }

    // Statements the back end ran whose text contains the fragment.
    std::vector<std::string> StatementsWith(const std::string& fragment) const
    {
        std::vector<std::string> found;
        for (auto& text : odbc->Statements())
            if (text.find(fragment) != std::string::npos)
                found.push_back(text);
        return found;
    }

    size_t CallCount(const std::string& function) const
    {
        size_t count = 0;
        for (const auto& call : odbc->Calls())
            count += call.function == function;
        return count;
    }

    qxtest::ScriptedOdbcBackEnd* odbc = nullptr;
};

// Names the task "load_x" of job "Daily" (sequence 812, task key 31, job
// key 7) in the object's error rows.
inline void NameErrorRowsAfterDailyTask(CQxlMetaCom& meta)
{
    static const structQxlTask daily = [] {
        structQxlTask task;
        task.jobName = "Daily";
        task.taskName = "load_x";
        task.sequence = 812;
        task.taskKey = 31;
        task.jobKey = 7;
        return task;
    }();
    meta.NameErrorRowsAfter(&daily);
}

// Test-name suffix for a repository database type.
inline std::string DialectName(int32_t databaseType)
{
    switch (databaseType) {
    case 2: return "SqlServer";
    case 3: return "Db2";
    case 4: return "Teradata";
    case 5: return "Oracle";
    default: return "Type" + std::to_string(databaseType);
    }
}

// Collects what a repository access object sends to its log callback.
struct LogRecorder {
    std::vector<std::pair<std::string, int32_t>> lines;

    CQxlMetaCom::LogCallback Callback()
    {
        return [this](const std::string& text, int32_t level) { lines.emplace_back(text, level); };
    }
};
