#pragma once
// Target operations over the scripted ODBC back end, on a SQL Server
// repository whose connection rows the test scripts.

#include "common/MetaConnectionSettings.h"
#include "tests/fixtures/ScriptedOdbcBackEnd.h"
#include "tests/fixtures/SqlCapture.h"
#include "tests/target/TargetTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ScriptedTargetTest : public testing::Test {
protected:
    // The target connection most tests script.
    static constexpr int connection = 12;

    void SetUp() override
    {
        odbc = &qxtest::UseScriptedOdbc();
        InitialiseGlobalStatics("QxRepo", "qxuser", "repo-pw", "QxMeta", "dbo.", 2, 1);
        linked = std::make_unique<qxtest::LinkedOperations>();
    }

    Quorix::TargetAccess::TargetOperations& Operations() { return linked->operations; }
    qxtest::RecordingView& View() { return linked->view; }
    qxtest::ManualClock& Clock() { return linked->clock; }

    // The repository's row of a target connection (qx_dbc_connect), with
    // further attributes ("Name~=length;value").
    void ScriptConnection(int key, const std::string& dataSource, int databaseType,
                          const std::string& user = "tgt_user", const std::string& attributes = "")
    {
        std::vector<qxtest::Cell> row(26, qxtest::Null);
        row[0] = std::int64_t {key};
        row[1] = "target " + std::to_string(key);
        row[2] = "O";
        row[7] = dataSource;
        row[8] = user;
        row[9] = "tgt-pw";
        row[20] = "OdbcDsnArch~=2;64" + attributes;
        row[24] = std::int64_t {databaseType};
        odbc->On("qx_dbc_connect WHERE dc_obj_key = " + std::to_string(key) + " ").Rows({row});
        qxtest::DeclareSqlKind(dataSource, databaseType);
    }

    // Object `owner` links template 77, named `name`, for the operation code.
    void LinkTemplate(int owner, const std::string& name, const std::string& code = "3")
    {
        std::vector<qxtest::Cell> link(24, qxtest::Null);
        link[0] = code;
        link[12] = std::int64_t {77};
        odbc->On("ta_type = 'L' AND ta_obj_key = " + std::to_string(owner)).Rows({link});
        odbc->On("WHERE th_obj_key = 77")
            .Rows({{name, "7", "", "", "", "", std::int64_t {1}, "", qxtest::Null, qxtest::Null, std::int64_t {7},
                    qxtest::Null}});
    }

    // The connection's VRN service is at the host (and the port, when
    // given); the repository's shared secret is 9, "k3y".
    void ScriptVrnService(int connectionKey, const std::string& host, int port = 0)
    {
        std::string attributes = "CP_VRN_Host[QXH]" + host + "[QXH]";
        if (port > 0)
            attributes += "CP_VRN_Port[QXH]" + std::to_string(port) + "[QXH]";
        odbc->On("ta_obj_key = " + std::to_string(connectionKey) + " AND ta_type = 'B'").Rows({{attributes}});
        odbc->On("ta_type = 'Z'").Rows({{std::int64_t {9}, "k3y"}});
    }

    // Takes an entry for the key, expecting one.
    int Take(int key)
    {
        int entry = -1;
        Quorix::Rdbms::SessionStatement* statement = nullptr;
        EXPECT_TRUE(Operations().GetConnection(key, entry, statement)) << Operations().lastErrorText;
        EXPECT_TRUE(statement != nullptr && statement->Allocated());
        return entry;
    }

    // The trace lines of target calls that begin with the prefix (the
    // repository's own calls go to the data source QxRepo and are left out
    // of connects).
    std::vector<std::string> TraceWith(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const auto& line : odbc->Trace())
            if (line.starts_with(prefix) && line.find("QxRepo") == std::string::npos)
                found.push_back(line);
        return found;
    }

    std::vector<std::string> StatementsWith(const std::string& fragment) const
    {
        std::vector<std::string> found;
        for (const auto& text : odbc->Statements())
            if (text.find(fragment) != std::string::npos)
                found.push_back(text);
        return found;
    }

    // The repository parameter "batch" holds a value that cannot stand
    // unquoted in a statement.
    void ScriptRefusedBatch() { odbc->On("UPPER(LTRIM(RTRIM('batch')))").Rows({{"0 OR 1=1"}}); }

    // The operation failed its own way on the value of "batch": the reason,
    // which names the parameter and not the value, as the last error text,
    // shown and written as an "E" row of the task where the operation's
    // refusals write one (the statistics' write none).
    enum class RefusalRow { Written, None };
    void ExpectBatchRefused(RefusalRow row = RefusalRow::Written)
    {
        const std::string& reason = Operations().lastErrorText;
        EXPECT_THAT(
            reason,
            testing::StartsWith(
                "The value of parameter \"batch\" was read from a trigger file and cannot stand unquoted in the "
                "statement"));
        EXPECT_THAT(reason, testing::Not(testing::HasSubstr("0 OR 1")));
        if (row == RefusalRow::None) {
            EXPECT_THAT(View().With("ShowError"), testing::IsEmpty());
            EXPECT_THAT(View().With("ErrorLog"), testing::IsEmpty());
            return;
        }
        EXPECT_THAT(View().With("ShowError"), testing::ElementsAre("ShowError: " + reason));
        EXPECT_THAT(View().With("ErrorLog: E"),
                    testing::ElementsAre("ErrorLog: E|nightly|load_sales|42|" + reason + "|||11|7|"));
    }

    // An operation on an object of the database type whose connection has
    // the attributes, meeting the refused value of "batch".
    struct RefusalCase {
        const char* name;
        int32_t type;
        std::string attributes;
        std::function<bool(structQxlObject&)> run;
    };

    // Runs the case on the object, present on its target: the operation
    // fails its own way (ExpectBatchRefused), nothing of it reaches the
    // output text and the object stays present.
    void RunRefusalCase(const RefusalCase& refusal, structQxlObject object)
    {
        ScriptRefusedBatch();
        object.exists = 1;
        bool done = true;
        EXPECT_NO_THROW(done = refusal.run(object));
        EXPECT_FALSE(done);
        ExpectBatchRefused();
        EXPECT_EQ(Operations().outputText, "");
        EXPECT_EQ(object.exists, 1);
    }

    qxtest::ScriptedOdbcBackEnd* odbc = nullptr;
    std::unique_ptr<qxtest::LinkedOperations> linked;
};
