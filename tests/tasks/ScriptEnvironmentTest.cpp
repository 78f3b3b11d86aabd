#include "tasks/ScriptEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

std::vector<std::string> Describe(const ScriptEnvironment& environment)
{
    std::vector<std::string> lines;
    for (const ScriptVariable& variable : environment.Variables()) {
        lines.push_back(variable.Name + "=" + variable.Value + (variable.Secret ? " (secret)" : ""));
    }
    return lines;
}

TEST(ScriptEnvironment, NumbersParametersNamedLikeTheObjectAndSuffixesTheOthers)
{
    ScriptEnvironment environment;
    // Case-sensitive ascending order, as the repository's matches are visited.
    environment.AddParameterVariables("Sales", {{"SALES", "second"}, {"Sales", "first"}, {"Sales_DATE", "2024-01-01"}});
    EXPECT_EQ(Describe(environment),
              (std::vector<std::string>{"QXL_PARAM0=second", "QXL_PARAM1=first", "QXL_PARAM_DATE=2024-01-01"}));
}

TEST(ScriptEnvironment, MarksCredentialsSecretAndKeepsDuplicatesInOrder)
{
    ScriptEnvironment environment;
    environment.AddServerVariables("srv", "db", "meta", "admin", "pw");
    environment.AddEmptyTargetVariables("tu", "tp");
    environment.AddEmptyExportAndSourceVariables("su", "sp");
    std::vector<std::string> lines = Describe(environment);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
              (std::vector<std::string>{"QXL_SERVER=srv", "QXL_DATABASE=db", "QXL_METABASE=meta.",
                                        "QXL_USER=admin (secret)", "QXL_PWD=pw (secret)"}));
    EXPECT_EQ(lines[16], "QXL_TGT_DSN_ARCH=32");
    EXPECT_EQ(lines.back(), "QXL_SRC_DSN_ARCH=32");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "QXL_TEMP_DB="), 2);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.ends_with("(secret)"); }),
              6);

    ScriptEnvironment noMetabase;
    noMetabase.AddServerVariables("srv", "db", "", "", "");
    EXPECT_EQ(noMetabase.LastValue("QXL_METABASE"), "");
}

TEST(ScriptEnvironment, DirectoriesEndWithTheProgramFolder)
{
    ScriptEnvironment environment;
    environment.AddDirectoryVariables("/var/qx/work/");
    std::string binDirectory = environment.LastValue("QXL_BINDIR");
    ASSERT_FALSE(binDirectory.empty());
    EXPECT_EQ(binDirectory.back(), '/');
    EXPECT_EQ(environment.LastValue("QXL_WORKDIR"), "/var/qx/work/");
}

TEST(ScriptEnvironment, SourceConfigFieldsAreSecretWhenEncryptedOrMasked)
{
    std::vector<SourceConfigField> fields = {
        {L"Token", L"scrambled", L"quorix", true},
        {L"Key", L"stored", L"none", true},
        {L"Region", L"eu", L"none", true},
        {L"Hidden", L"x", L"none", false},
    };
    ScriptEnvironment environment;
    environment.AddSourceConfigVariables(
        fields, [](const std::wstring& value) { return L"plain-" + value; }, {L"Key"});
    EXPECT_EQ(Describe(environment),
              (std::vector<std::string>{"QXL_SRCCFG_Token=plain-scrambled (secret)",
                                        "QXL_SRCCFG_Key=stored (secret)", "QXL_SRCCFG_Region=eu"}));
}

}  // namespace
