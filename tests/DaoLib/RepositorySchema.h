#pragma once
// A schema of its own on the PostgreSQL fixture holding the repository
// tables, for table classes to run against. Each test uses a
// schema named after it, so that tests running side by side never meet.

#include <string>
#include <vector>

#include "tests/fixtures/OdbcFixture.h"

namespace Quorix::Dao::Testing {

class RepositorySchema {
public:
    // Drops and recreates the schema with the sandbox's repository tables
    // and the tables only the tests use (repository-tables.sql) in it, then
    // runs each extra SQL file (an area's rows, triggers and test-only
    // tables); the connection is left with its search path on the schema.
    RepositorySchema(qxtest::FixtureConnection& connection, std::string name,
                     const std::vector<std::string>& extraSqlFiles = {});

    // The table-name prefix that reaches the schema's tables.
    std::string Prefix() const { return m_name + "."; }
    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
};

// The schema name for the running test: "dao_" and the test's name in
// small letters.
std::string SchemaForCurrentTest();

}  // namespace Quorix::Dao::Testing
