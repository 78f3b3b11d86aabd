#include "tasks/GeneratedScript.h"

#include "DaoLib/Scripts/ScriptLanguageTable.h"
#include "common/MetaConnectionSettings.h"
#include "repository/CQxlMetaCom.h"
#include "tasks/CommandResult.h"
#include "tests/fixtures/ScriptedOdbcBackEnd.h"
#include "tests/tasks/ScriptLines.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The languages of user-defined script types, by key.
class LanguageTable final : public Quorix::Dao::IScriptLanguageTable {
public:
    std::map<int32_t, std::pair<std::wstring, std::wstring>> extensionAndCommand;
    std::vector<int32_t> keysAskedFor;

    Quorix::Dao::RowSet<Quorix::Dao::ScriptLanguageTableRow> List() override { throw std::logic_error("unused"); }
    std::optional<Quorix::Dao::ScriptLanguageTableRow> GetByKey(int32_t key) override
    {
        keysAskedFor.push_back(key);
        auto found = extensionAndCommand.find(key);
        if (found == extensionAndCommand.end())
            return std::nullopt;
        Quorix::Dao::ScriptLanguageTableRow row;
        row.sl_key.SetValue(key);
        Quorix::Rdbms::AssignWString(row.sl_file_extension, found->second.first);
        Quorix::Rdbms::AssignWString(row.sl_command, found->second.second);
        return row;
    }
    std::optional<Quorix::Dao::ScriptLanguageTableRow> GetByName(const std::wstring&) override
    {
        throw std::logic_error("unused");
    }
    void Insert(const std::wstring&, const std::wstring&, const std::wstring&, const std::wstring&) override {}
    void Update(int32_t, const std::wstring&, const std::wstring&, const std::wstring&, const std::wstring&) override
    {
    }
    void Delete(int32_t) override {}
};

class GeneratedScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        odbc_ = &qxtest::UseScriptedOdbc();
        InitialiseGlobalStatics("QxRepo", "qxuser", "secret", "QxMeta", "dbo.", 2, 1);
        meta_ = std::make_unique<CQxlMetaCom>();
        // A "$" in the folder's name shows where a path is taken for shell
        // syntax or for a replacement pattern.
        std::string pattern = (std::filesystem::temp_directory_path() / "qx work $HOME `x`XXXXXX").string();
        workDirectory_ = mkdtemp(pattern.data());
    }
    void TearDown() override { std::filesystem::remove_all(workDirectory_); }

    ScriptFileRequest Request(const std::vector<std::wstring>& lines)
    {
        ScriptFileRequest request;
        request.WorkDirectory = "  " + workDirectory_ + "  ";
        request.BaseName = "qxl12j3t4h1";
        request.EnvironmentNameSuffix = "_12_3";
        request.Variables = &variables_;
        request.Lines = LinesOf(lines);
        request.Languages = &languages_;
        request.MetaCom = meta_.get();
        return request;
    }

    // The lines of the script after its "#!/bin/sh" line and prologue.
    std::string Body(const GeneratedScript& script) const
    {
        std::string text = ReadFile(script.GetScriptFileName());
        size_t start = 0;
        while (text.compare(start, 2, "#!") == 0 || text.compare(start, 7, "export ") == 0)
            start = text.find('\n', start) + 1;
        return text.substr(start);
    }

    qxtest::ScriptedOdbcBackEnd* odbc_ = nullptr;
    std::unique_ptr<CQxlMetaCom> meta_;
    std::string workDirectory_;
    ScriptEnvironment variables_;
    LanguageTable languages_;
};

TEST_F(GeneratedScriptTest, RunsWithItsVariablesAndCapturesOutputInTheAuditAndErrorFiles)
{
    variables_.Add({"QXL_PLAIN", " a%b&c 'q' $HOME ", false});
    variables_.Add({"QXL_PWD", "  p@ss 'word' $x  ", true});
    variables_.Add({"QXL_BLANK_SECRET", "   ", true});
    variables_.Add({"QXL_PLAIN", "later", false});
    auto script = WriteScriptFile(Request({L"printf '%s|%s|%s' \"$QXL_PLAIN\" \"$QXL_PWD\" \"$QXL_BLANK_SECRET\"\r\n",
                                           L"echo oops >&2", L"exit 1"}));

    EXPECT_EQ(script->GetScriptFileName(), workDirectory_ + "/qxl12j3t4h1a.bat");
    EXPECT_EQ(script->GetAuditFileName(), workDirectory_ + "/qxl12j3t4h1a.aud");
    EXPECT_EQ(script->GetErrorFileName(), workDirectory_ + "/qxl12j3t4h1a.err");
    EXPECT_EQ(script->GetLanguageScriptFileName(), "");
    EXPECT_EQ(script->ChildEnvironment(),
              (platform::EnvironmentAdditions{{"QXL_PWD_12_3", "p@ss 'word' $x"}}));
    std::string text = ReadFile(script->GetScriptFileName());
    EXPECT_EQ(text.find("p@ss"), std::string::npos) << "a secret reached the file";
    EXPECT_NE(text.find("export QXL_PWD=\"${QXL_PWD_12_3}\"\n"), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(std::getenv("QXL_PWD_12_3"), nullptr) << "a secret reached the scheduler's environment";

    CommandResult result = RunCommand(script->GetCommandLine(), script->ChildEnvironment());
    EXPECT_EQ(result.Status, -1);
    EXPECT_EQ(ReadFile(script->GetAuditFileName()), "later|p@ss 'word' $x|");
    EXPECT_EQ(ReadFile(script->GetErrorFileName()), "oops\n");
}

}  // namespace
