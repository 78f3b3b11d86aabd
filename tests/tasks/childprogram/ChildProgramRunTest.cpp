// Starting a tool program from its argument vector with its output in
// files, over the stand-in program.

#include <cerrno>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/MetaConnectionSettings.h"
#include "tasks/childprogram/ChildProgramRun.h"
#include "tests/tasks/childprogram/ToolProgramStandIn.h"

namespace {

using qxtest::ToolProgramStandIn;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

ChildArguments Arguments(const std::vector<std::string>& values)
{
    ChildArguments arguments;
    for (const std::string& value : values)
        arguments.AddText("", value);
    return arguments;
}

class ChildProgramRunTest : public testing::Test {
protected:
    ChildProgramRunTest() { InitialiseGlobalStatics("QxRepo", "qxuser", "s3cret", "QXDB", "dbo.", 2, 1); }
    ~ChildProgramRunTest() override { InitialiseGlobalStatics("", "", "", "", "", 0, 0); }

    ToolProgramStandIn standIn;
    TempFolder folder;
    const std::string loader = ToolProgramStandIn::Directory() + "QxlOdl.exe";
};

TEST_F(ChildProgramRunTest, NoShellReadsTheValuesAndTheRepositoryComesThroughTheEnvironment)
{
    const std::vector<std::string> values {"QXENV~ZIV_META_PWD~", "a b", "\"quoted\"", "", "$(touch x); rm -rf y", "*"};
    standIn.Output("1\nout\n");
    standIn.Error("err\n");
    standIn.Exit(3);
    const ChildProgramExit run = RunChildProgram({loader, Arguments(values), folder / "run.log", folder / "run.det"});
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(run.Returned(), 3);
    EXPECT_EQ(run.error, 0);

    std::vector<std::string> expected {loader};
    expected.insert(expected.end(), values.begin(), values.end());
    EXPECT_EQ(standIn.Arguments("QxlOdl.exe"), expected);
    const std::vector<std::string> environment = standIn.Environment("QxlOdl.exe");
    EXPECT_THAT(environment, Contains("ZIV_META_PWD=s3cret"));
    EXPECT_THAT(environment, Contains("ZIV_META_DSN=QxRepo"));
    EXPECT_THAT(environment, Contains("ZIV_META_DSN_ARCH=64"));
    EXPECT_EQ(ReadWholeFile(folder / "run.log"), "1\nout\n");
    EXPECT_EQ(ReadWholeFile(folder / "run.det"), "err\n");
}

TEST_F(ChildProgramRunTest, OneFileTakesBothStreams)
{
    standIn.Output("out\n");
    standIn.Error("err\n");
    folder.Write("run.log", "an earlier run's longer text\n");
    const ChildProgramCommand command {loader, Arguments({"x"}), folder / "run.log", folder / "run.log"};
    EXPECT_EQ(RunChildProgram(command).Returned(), 0);
    EXPECT_EQ(ReadWholeFile(folder / "run.log"), "out\nerr\n");
    EXPECT_EQ(CommandLineText(command), "\"\"" + loader + "\" \"x\"  > \"" + folder / "run.log" + "\" 2>&1\"");
    EXPECT_EQ(CommandLineText({loader, Arguments({}), "o", "e"}), "\"\"" + loader + "\"  > \"o\" 2> \"e\"\"");
}

TEST_F(ChildProgramRunTest, ProgramThatCannotStartReportsWhy)
{
    struct Case {
        const char* name;
        std::string program, output;
    };
    const Case cases[] = {
        {"no such program", folder / "QxlOdl.exe", folder / "run.log"},
        {"no folder for the output", loader, folder / "missing/run.log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChildProgramExit run = RunChildProgram({c.program, Arguments({}), c.output, c.output});
        EXPECT_FALSE(run.Started());
        EXPECT_EQ(run.Returned(), -1);
        EXPECT_EQ(run.error, ENOENT);
    }
    EXPECT_THAT(standIn.Arguments("QxlOdl.exe"), ElementsAre());
}

}  // namespace
