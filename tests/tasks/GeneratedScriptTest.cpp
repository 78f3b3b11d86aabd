#include "tasks/GeneratedScript.h"

#include "tasks/CommandResult.h"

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

class GeneratedScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qx work $HOME `x`XXXXXX").string();
        workDirectory_ = mkdtemp(pattern.data());
    }
    void TearDown() override { std::filesystem::remove_all(workDirectory_); }

    ScriptFileRequest Request(const std::vector<std::wstring>& lines)
    {
        lines_ = lines;
        next_ = 0;
        ScriptFileRequest request;
        request.WorkDirectory = "  " + workDirectory_ + "  ";
        request.BaseName = "qxl12j3t4h1";
        request.EnvironmentNameSuffix = "_12_3";
        request.Variables = &variables_;
        request.NextLine = [this]() -> std::optional<std::wstring> {
            if (next_ == lines_.size()) {
                return std::nullopt;
            }
            return lines_[next_++];
        };
        return request;
    }

    std::string workDirectory_;
    ScriptEnvironment variables_;
    std::vector<std::wstring> lines_;
    size_t next_ = 0;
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
    EXPECT_EQ(script->ChildEnvironment(),
              (platform::EnvironmentAdditions{{"QXL_PWD_12_3", "p@ss 'word' $x"}}));
    std::string text = ReadFile(script->GetScriptFileName());
    EXPECT_EQ(text.find("p@ss"), std::string::npos) << "a secret reached the file";
    EXPECT_NE(text.find("export QXL_PWD=\"${QXL_PWD_12_3}\"\n"), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(std::getenv("QXL_PWD_12_3"), nullptr);

    CommandResult result = RunCommand(script->GetCommandLine(), script->ChildEnvironment());
    EXPECT_EQ(result.Status, -1);
    EXPECT_EQ(ReadFile(script->GetAuditFileName()), "later|p@ss 'word' $x|");
    EXPECT_EQ(ReadFile(script->GetErrorFileName()), "oops\n");
}

TEST_F(GeneratedScriptTest, SubstitutesSourceConfigTokensAndRepositoryTokensInEachLine)
{
    std::vector<SourceConfigField> fields = {{L"Region", L"$QXL_SRCCFG_Zone$", L"none", false},
                                             {L"Zone", L"eu-1", L"none", false}};
    ScriptFileRequest request = Request({L"echo $QXL_SRCCFG_Region$ $P_x$", L"keep\r\n"});
    request.SourceConfigFields = &fields;
    request.SubstituteLine = [](const std::string& line) {
        std::string result = line;
        size_t at = result.find("$P_x$");
        if (at != std::string::npos) {
            result.replace(at, 5, "value");
        }
        return result;
    };
    request.KeepLineEnds = true;
    auto script = WriteScriptFile(request);
    EXPECT_EQ(ReadFile(script->GetScriptFileName()), "#!/bin/sh\necho eu-1 valuekeep\r\n");
}

TEST_F(GeneratedScriptTest, UserDefinedLanguageRunsItsBodyFileThroughTheLanguageCommand)
{
    ScriptFileRequest request = Request({L"print('from body')"});
    request.Language = ScriptLanguage{"cat $SCRIPT_NAME$", "py"};
    auto script = WriteScriptFile(request);
    EXPECT_EQ(script->GetLanguageScriptFileName(), workDirectory_ + "/qxl12j3t4h1x.py");
    EXPECT_EQ(ReadFile(script->GetLanguageScriptFileName()), "print('from body')\n");
    EXPECT_EQ(RunCommand(script->GetCommandLine(), script->ChildEnvironment()).Status, 1);
    EXPECT_EQ(ReadFile(script->GetAuditFileName()), "print('from body')\n");
}

TEST_F(GeneratedScriptTest, RefusesWhatCannotBeWrittenOrRun)
{
    variables_.Add({"QXL_BAD;rm -rf x", "v", false});
    EXPECT_THROW(WriteScriptFile(Request({})), std::runtime_error);

    ScriptFileRequest missingFolder = Request({});
    missingFolder.WorkDirectory = workDirectory_ + "/missing";
    try {
        WriteScriptFile(missingFolder);
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()).rfind("An attempt to create the file " + workDirectory_ + "/missing/", 0), 0u);
    }
}

TEST_F(GeneratedScriptTest, PowerShellScriptsNeedPwsh)
{
    variables_.Add({"QXL_NAME", "it's", false});
    variables_.Add({"QXL_PWD", "secret", true});
    ScriptFileRequest request = Request({L"Write-Output $env:QXL_NAME"});
    request.IsPowerShell = true;
    std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    setenv("PATH", workDirectory_.c_str(), 1);
    EXPECT_THROW(WriteScriptFile(request), std::runtime_error);

    std::string fakePwsh = workDirectory_ + "/pwsh";
    std::ofstream(fakePwsh) << "#!/bin/sh\n";
    std::filesystem::permissions(fakePwsh, std::filesystem::perms::owner_all);
    auto script = WriteScriptFile(request);
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(ReadFile(script->GetScriptFileName()),
              "${env:QXL_NAME} = 'it''s'\n${env:QXL_PWD} = ${env:QXL_PWD_12_3}\nWrite-Output $env:QXL_NAME\n");
    EXPECT_EQ(RunCommand(script->GetCommandLine(), script->ChildEnvironment()).Status, 1);
}

}  // namespace
