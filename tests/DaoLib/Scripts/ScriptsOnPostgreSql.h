#pragma once
// The script-area tables on the PostgreSQL fixture: each test gets a schema
// of its own with the sandbox tables and the area tables it names, and a
// factory on the fixture's connection for a repository type.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DaoLib/SingleConnectionDaoFactory.h"
#include "common/MetaConnectionSettings.h"
#include "tests/DaoLib/RepositorySchema.h"
#include "tests/DaoLib/RepositoryTypes.h"

namespace Quorix::Dao::Testing {

using Rows = std::vector<std::vector<std::string>>;

class ScriptsOnPostgreSql : public testing::Test {
protected:
    static void SetUpTestSuite() { qxtest::UseOdbcFixture(); }

    // tableFiles: SQL files of this folder, such as "TemplateTables.sql".
    void UseTables(const std::vector<std::string>& tableFiles)
    {
        std::vector<std::string> paths;
        for (const std::string& file : tableFiles)
            paths.push_back(std::string(QX_SCRIPTS_SQL_DIR "/") + file);
        schema = std::make_unique<RepositorySchema>(pg, SchemaForCurrentTest(), paths);
    }

    // A factory whose repository has the type and reaches the test's schema.
    std::unique_ptr<SingleConnectionDaoFactory> Factory(int32_t repositoryType)
    {
        InitialiseGlobalStatics(qxtest::PgDsn, qxtest::PgUser, "", "postgres", schema->Prefix(), repositoryType, 1);
        return std::make_unique<SingleConnectionDaoFactory>(pg.Environment(), pg.Handle());
    }

    qxtest::FixtureConnection pg {qxtest::PgDsn};
    std::unique_ptr<RepositorySchema> schema;
};

}  // namespace Quorix::Dao::Testing
