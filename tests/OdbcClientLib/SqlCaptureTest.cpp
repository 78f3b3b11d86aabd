// The capture of the texts the scripted back end is given, for the grammar
// check: each distinct text once, with the database type of the data source
// its connection reached and the test that sent it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "OdbcClientLib/QxOdbc.h"
#include "common/MetaConnectionSettings.h"
#include "tests/fixtures/ScriptedOdbcBackEnd.h"
#include "tests/fixtures/SqlCapture.h"

namespace {

using namespace Quorix::Odbc;
using Record = std::tuple<std::string, std::string, std::string>;  // type, place, text

class SqlCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* before = std::getenv("QX_SQL_CAPTURE"))
            saved = before;
        // A folder of each test's own: the capture keeps its file open while
        // the folder's name stays the same.
        folder = std::filesystem::temp_directory_path() /
            ("qx-sql-capture-" + std::to_string(getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        setenv("QX_SQL_CAPTURE", folder.c_str(), 1);
        qxtest::UseScriptedOdbc();
        ASSERT_EQ(SQLAllocEnv(&environment), SQL_SUCCESS);
    }
    void TearDown() override
    {
        SQLFreeEnv(environment);
        if (saved.empty())
            unsetenv("QX_SQL_CAPTURE");
        else
            setenv("QX_SQL_CAPTURE", saved.c_str(), 1);
        std::filesystem::remove_all(folder);
    }

    // A statement on a new connection to the data source.
    SQLHSTMT On(const char16_t* dataSource)
    {
        SQLHDBC connection = nullptr;
        SQLHSTMT statement = nullptr;
        EXPECT_EQ(SQLAllocConnect(environment, &connection), SQL_SUCCESS);
        EXPECT_EQ(QxOdbcConnect(connection, dataSource, u"qx", u"pw", QX_DSN_ARCHITECTURE_64), SQL_SUCCESS);
        EXPECT_EQ(SQLAllocStmt(connection, &statement), SQL_SUCCESS);
        return statement;
    }

    std::vector<Record> Captured() const
    {
        std::vector<Record> records;
        for (const auto& file : std::filesystem::directory_iterator(folder)) {
            std::ifstream in(file.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::vector<std::string> fields;
            for (std::size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
                fields.push_back(bytes.substr(start, end - start));
            for (std::size_t i = 0; i + 2 < fields.size(); i += 3)
                records.emplace_back(fields[i], fields[i + 1], fields[i + 2]);
        }
        return records;
    }

    std::filesystem::path folder;
    std::string saved;
    SQLHENV environment = nullptr;
};

TEST_F(SqlCaptureTest, EachTextOnceWithTheTypeOfItsDataSourceAndItsTest)
{
    InitialiseGlobalStatics("QxRepo", "qx", "pw", "QxMeta", "", 5, 1);
    qxtest::DeclareSqlKind("tgt_sqls", 2);
    qxtest::DeclareSqlKind("tgt_repo_type", 0);

    SQLHSTMT repository = On(u"QxRepo");
    SQLHSTMT target = On(u"tgt_sqls");
    for (int i = 0; i < 2; ++i)
        SQLExecDirectA(repository, (SQLCHAR*)"SELECT 1 FROM dual", SQL_NTS);
    SQLExecDirectW(target, (SQLWCHAR*)u"SELECT 1 FROM dual", SQL_NTS);
    SQLExecDirectA(On(u"tgt_repo_type"), (SQLCHAR*)"SELECT 2 FROM dual", SQL_NTS);
    SQLExecDirectA(On(u"undeclared"), (SQLCHAR*)"SELECT 3", SQL_NTS);

    const std::string place = "OdbcScriptedCallTest SqlCaptureTest.EachTextOnceWithTheTypeOfItsDataSourceAndItsTest";
    EXPECT_THAT(Captured(),
                ::testing::UnorderedElementsAre(
                    Record {"Oracle", place, "SELECT 1 FROM dual"}, Record {"SQL Server", place, "SELECT 1 FROM dual"},
                    Record {"Oracle", place, "SELECT 2 FROM dual"}, Record {"Unknown", place, "SELECT 3"}));
}

// A later test of the same program that declares nothing must not send its
// texts as the database an earlier test set up.
TEST_F(SqlCaptureTest, ADeclarationEndsWithItsTest)
{
    qxtest::DeclareSqlKind("tgt_sqls", 2);
    qxtest::SqlKindsPerTest().OnTestEnd(*::testing::UnitTest::GetInstance()->current_test_info());
    SQLExecDirectA(On(u"tgt_sqls"), (SQLCHAR*)"SELECT 5", SQL_NTS);

    ASSERT_EQ(Captured().size(), 1u);
    EXPECT_EQ(std::get<0>(Captured()[0]), "Unknown");
}

TEST_F(SqlCaptureTest, NothingWithoutTheVariable)
{
    unsetenv("QX_SQL_CAPTURE");
    SQLExecDirectA(On(u"QxRepo"), (SQLCHAR*)"SELECT 4", SQL_NTS);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

}  // namespace
