// The line sources over the data-access tables, on a factory that borrows a
// connection of the scripted ODBC back end as the job thread borrows its
// slot's connection.

#include "tasks/ScriptLineSource.h"

#include "DaoLib/SingleConnectionDaoFactory.h"
#include "OdbcClientLib/QxOdbc.h"
#include "common/MetaConnectionSettings.h"
#include "tests/fixtures/ScriptedOdbcBackEnd.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace odbc = Quorix::Odbc;
using qxtest::Null;
using testing::HasSubstr;

class ScriptLineSourceTest : public testing::Test {
protected:
    void SetUp() override
    {
        backEnd = &qxtest::UseScriptedOdbc();
        InitialiseGlobalStatics("QxRepo", "qxuser", "secret", "QxMeta", "dbo.", 2, 1);
        odbc::SQLAllocEnv(&environment);
        odbc::SQLAllocConnect(environment, &connection);
        ASSERT_TRUE(odbc::SQL_SUCCEEDED(odbc::QxOdbcConnect(connection, u"QxRepo", u"qxuser", u"secret", 1)));
        factory = std::make_unique<Quorix::SingleConnectionDaoFactory>(environment, connection);
    }
    void TearDown() override
    {
        factory.reset();
        odbc::SQLDisconnect(connection);
        odbc::SQLFreeConnect(connection);
        odbc::SQLFreeEnv(environment);
    }

    static std::vector<std::wstring> Lines(Quorix::Dao::RowSet<std::wstring> lines)
    {
        std::vector<std::wstring> texts;
        for (; !lines->IsEnd(); lines->MoveNext())
            texts.push_back(lines->GetRow());
        return texts;
    }

    qxtest::ScriptedOdbcBackEnd* backEnd = nullptr;
    odbc::SQLHENV environment = nullptr;
    odbc::SQLHDBC connection = nullptr;
    std::unique_ptr<Quorix::SingleConnectionDaoFactory> factory;
};

TEST_F(ScriptLineSourceTest, WorkTaskLinesAreReadForTheKeysAsTheyStandWhenCalled)
{
    backEnd->On("wtsl_sequence = 56")
        .Columns({"wtsl_line_no", "wtsl_line"})
        .Rows({{1, "echo one"}, {2, Null}, {3, "echo 'three'"}});
    backEnd->On("wtsl_sequence = 57").Columns({"wtsl_line_no", "wtsl_line"}).Rows({});
    int32_t jobKey = 0, taskKey = 0, sequence = 0;
    ScriptLineSource source = ReadWorkTaskScriptLines(*factory, jobKey, taskKey, sequence);
    jobKey = 12;
    taskKey = 34;
    sequence = 56;

    EXPECT_EQ(Lines(source()), (std::vector<std::wstring> {L"echo one", L"", L"echo 'three'"}));
    const std::string query = backEnd->Statements().back();
    EXPECT_THAT(query, HasSubstr("FROM dbo.qx_wrk_task_scr_line"));
    EXPECT_THAT(query, HasSubstr("WHERE wtsl_job_key = 12\n  AND wtsl_task_key = 34\n  AND wtsl_sequence = 56"));

    // Each call runs the query anew and gives a row set of its own.
    Quorix::Dao::RowSet<std::wstring> first = source();
    Quorix::Dao::RowSet<std::wstring> second = source();
    first->MoveNext();
    EXPECT_EQ(first->GetRow(), L"");
    EXPECT_EQ(second->GetRow(), L"echo one");

    sequence = 57;
    Quorix::Dao::RowSet<std::wstring> none = source();
    EXPECT_TRUE(none->IsEmpty());
    EXPECT_TRUE(none->IsEnd());
    try {
        none->GetRow();
        ADD_FAILURE() << "a row at the end";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "At end of data");
    }
}

TEST_F(ScriptLineSourceTest, ScriptLinesAreReadByTheScriptsObjectKey)
{
    backEnd->On("WHERE sl_obj_key = 42").Columns({"sl_obj_key", "sl_line_no", "sl_line"}).Rows({{42, 1, "only line"}});
    backEnd->On("WHERE sl_obj_key = 43").Fails("08S01", "connection lost");
    int32_t scriptKey = 42;
    ScriptLineSource source = ReadScriptLines(*factory, scriptKey);

    Quorix::Dao::RowSet<std::wstring> lines = source();
    EXPECT_EQ(lines->GetRow(), L"only line");
    lines->MoveNext();
    EXPECT_TRUE(lines->IsEnd());
    EXPECT_THROW(lines->MoveNext(), std::runtime_error);
    EXPECT_THAT(backEnd->Statements().back(),
                HasSubstr("FROM dbo.qx_scr_line\nWHERE sl_obj_key = 42\nORDER BY sl_line_no"));

    scriptKey = 43;
    EXPECT_THROW(source(), std::runtime_error) << "a failing query passes out of the call";
}

}  // namespace
