#include "RepositorySchema.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Quorix::Dao::Testing {

RepositorySchema::RepositorySchema(qxtest::FixtureConnection& connection, std::string name) : m_name(std::move(name))
{
    std::ifstream file(QX_SANDBOX_SQL_DIR "/tables.sql");
    if (!file)
        throw std::runtime_error("cannot read " QX_SANDBOX_SQL_DIR "/tables.sql");
    std::ostringstream tables;
    tables << file.rdbuf();
    connection.Execute("DROP SCHEMA IF EXISTS " + m_name + " CASCADE");
    connection.Execute("CREATE SCHEMA " + m_name);
    connection.Execute("SET search_path TO " + m_name);
    connection.Execute(tables.str());
}

std::string SchemaForCurrentTest()
{
    std::string name = "dao_";
    for (char c : std::string(testing::UnitTest::GetInstance()->current_test_info()->name())) {
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

}  // namespace Quorix::Dao::Testing
