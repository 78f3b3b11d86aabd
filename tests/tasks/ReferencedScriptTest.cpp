/*
 * Tests finding a host script's code and file extension by name in the repository, and writing
 * script code to a file in a work directory. The lookup tests talk to a scripted ODBC back end
 * that supplies rows or failures and records the statements sent. The file tests write into a real
 * temporary directory, made before each test and removed after it.
 */
#include "tasks/ReferencedScript.h"

#include "common/MetaConnectionSettings.h"
#include "repository/CQxlMetaCom.h"
#include "tests/fixtures/ScriptedOdbcBackEnd.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

using qxtest::Null;

// Binary mode keeps line endings as they are on disk, so comparisons see the exact bytes. A file
// that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class HostScriptCodeTest : public testing::Test {
protected:
    void SetUp() override { backEnd = &qxtest::UseScriptedOdbc(); }

    void UseRepository(int32_t databaseType, const std::string& schema)
    {
        InitialiseGlobalStatics("QxRepo", "qxuser", "secret", "QxMeta", schema, databaseType, 1);
        meta = std::make_unique<CQxlMetaCom>();
    }

    void ScriptHostScripts()
    {
        // Keys 7 and 9 both carry the wanted name; 9 comes last, so only it gets lines and a
        // header. The other rows differ in case, are null or merely begin with the name.
        backEnd->On("qx_obj_object where oo_type_key = 3")
            .Columns({"oo_obj_key", "oo_name"})
            .Rows({{5, "mylib"}, {6, Null}, {7, "MyLib"}, {9, "MyLib"}, {10, "MyLibrary"}});
        // The \r\n inside a row is dropped and each row ends in one {QX_EOL}. The null row counts
        // as an empty line, hence the doubled marker at the end.
        backEnd->On("qx_scr_line WHERE sl_obj_key = 9").Rows({{"one\r\n"}, {"two"}, {Null}});
        backEnd->On("qx_scr_header where sh_obj_key = 9")
            .Columns({"k", "n", "l", "sh_type"})
            .Rows({{9, "MyLib", "N", "W"}});
    }

    qxtest::ScriptedOdbcBackEnd* backEnd = nullptr;
    std::unique_ptr<CQxlMetaCom> meta;
};

TEST_F(HostScriptCodeTest, TheLastHostScriptOfExactlyThatNameGivesCodeAndExtension)
{
    const std::pair<int32_t, std::string> dialects[] = {
        {2, "SELECT * FROM dbo.qx_obj_object where oo_type_key = 3;"},
        {5, "SELECT * FROM qx_obj_object where oo_type_key = 3"},
    };
    for (const auto& [databaseType, query] : dialects) {
        SCOPED_TRACE(databaseType);
        backEnd->Reset();
        UseRepository(databaseType, databaseType == 5 ? "" : "dbo.");
        ScriptHostScripts();
        std::string code = "old", extension = "old";
        ASSERT_TRUE(GetHostScriptCode("MyLib", *meta, code, extension));
        EXPECT_EQ(code, "one{QX_EOL}two{QX_EOL}{QX_EOL}");
        EXPECT_EQ(extension, "bat");
        EXPECT_THAT(backEnd->Statements(), testing::Contains(query));
    }

    // These lookups run on the rows left by the last round above. The empty name must not match
    // the null row, and a miss leaves both outputs untouched.
    for (const char* name : {"MYLIB", "My", "", "MyLib "}) {
        std::string code = "kept", extension = "kept";
        EXPECT_FALSE(GetHostScriptCode(name, *meta, code, extension)) << name;
        EXPECT_EQ(code + extension, "keptkept");
    }
}

TEST_F(HostScriptCodeTest, FailuresReadAsNotFoundWithoutLogRows)
{
    UseRepository(2, "dbo.");
    backEnd->On("qx_obj_object").Fails("42S02", "no such table");
    std::string code, extension;
    EXPECT_FALSE(GetHostScriptCode("MyLib", *meta, code, extension));
    EXPECT_EQ(backEnd->Statements().size(), 1u) << "nothing but the query, no error row";

    // A failing fetch ends the reading; a match read before it stands.
    backEnd->Reset();
    ScriptHostScripts();
    // Three fetches deliver keys 5, 6 and 7; the fourth fails before key 9 is read, so the lines
    // of key 7 are asked for. Times(1) limits the failure to that one fetch.
    backEnd->OnCall("SQLFetch").AfterCalls(3).Times(1).Fails("08S01", "connection lost");
    EXPECT_TRUE(GetHostScriptCode("MyLib", *meta, code, extension));
    EXPECT_THAT(backEnd->Statements(), testing::Contains(testing::HasSubstr("sl_obj_key = 7 ")));
}

class ReferencedScriptFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X characters in place, so the pattern has to be a writable
        // string.
        std::string pattern = (std::filesystem::temp_directory_path() / "qx-referenced-XXXXXX").string();
        workDirectory = mkdtemp(pattern.data());
    }
    void TearDown() override { std::filesystem::remove_all(workDirectory); }

    std::string workDirectory;
};

TEST_F(ReferencedScriptFileTest, CodeIsWrittenLineByLineUnderPrefixNameAndExtension)
{
    const std::string path = WriteReferencedScript("qxl12j3", workDirectory, "MyLib", "a{QX_EOL}b{QX_EOL}c", "sh");
    EXPECT_EQ(path, workDirectory + "/qxl12j3_MyLib.sh");
    EXPECT_EQ(ReadFile(path), "a\nb\nc");

    // A trailing slash on the directory is not doubled, and an empty extension adds no dot.
    EXPECT_EQ(WriteReferencedScript("qxl12j3", workDirectory + "/", "Plain", "x", ""),
              workDirectory + "/qxl12j3_Plain");
    EXPECT_EQ(WriteReferencedScript("qxl12j3", workDirectory, "MyLib", "rewritten", "sh"), path);
    EXPECT_EQ(ReadFile(path), "rewritten");
}

TEST_F(ReferencedScriptFileTest, FilesOutsideTheWorkDirectoryOrInAMissingOneAreRefused)
{
    // Prefix and name join to "qxl12j3_x/escaped.sh". With this directory present the path could
    // be opened, so the exception must come from the slash in the name and not from a missing
    // directory.
    std::filesystem::create_directory(workDirectory + "/qxl12j3_x");
    EXPECT_THROW(WriteReferencedScript("qxl12j3", workDirectory, "x/escaped", "code", "sh"), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(workDirectory + "/qxl12j3_x/escaped.sh"));

    try {
        WriteReferencedScript("qxl12j3", workDirectory + "/missing", "MyLib", "code", "sh");
        ADD_FAILURE();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(),
                     ("An attempt to create the file " + workDirectory +
                      "/missing/qxl12j3_MyLib.sh has failed: No such file or directory")
                         .c_str());
    }
}

}  // namespace
