/*
 * Rebuilds a PostgreSQL schema from SQL files and leaves the connection working inside it. The
 * shared files run first and the caller's last, so an extra file can fill or alter tables that
 * already exist.
 */
#include "RepositorySchema.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Quorix::Dao::Testing {

namespace {

// Throws on a file that cannot be opened, so a wrong path is reported by name instead of running
// as an empty statement.
std::string ReadSqlFile(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

RepositorySchema::RepositorySchema(qxtest::FixtureConnection& connection, std::string name,
                                   const std::vector<std::string>& extraSqlFiles)
    : m_name(std::move(name))
{
    connection.Execute("DROP SCHEMA IF EXISTS " + m_name + " CASCADE");
    connection.Execute("CREATE SCHEMA " + m_name);
    // Must come before the files run: table names without a schema in them then land in this
    // schema.
    connection.Execute("SET search_path TO " + m_name);
    for (const char* file : {"tables.sql", "objects.sql", "repository-detail.sql", "repository-text.sql"})
        connection.Execute(ReadSqlFile(QX_SANDBOX_SQL_DIR "/" + std::string(file)));
    connection.Execute(ReadSqlFile(QX_DAO_TESTS_DIR "/repository-tables.sql"));
    for (const std::string& path : extraSqlFiles)
        connection.Execute(ReadSqlFile(path));
}

std::string SchemaForCurrentTest()
{
    // Call it only while a test is running, SetUp included; GoogleTest has no current test info
    // otherwise.
    std::string name = "dao_";
    for (char c : std::string(testing::UnitTest::GetInstance()->current_test_info()->name())) {
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

}  // namespace Quorix::Dao::Testing
