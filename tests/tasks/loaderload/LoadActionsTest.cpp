// Load actions: the first $token$ of an action, and move, copy and delete
// on real files, with targets that would leave their folder refused.

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tasks/loaderload/LoadActions.h"
#include "tests/scheduler/SchedulerTestSupport.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Checks how a load action's row becomes a file operation and what that operation does to real
// files. MakeFileAction turns program name, target folder and target name into an action,
// expanding a $token$ from the sequence and the given time, or gives nothing for an unknown
// program. DoFileAction then carries the action out and returns a list of failures, empty on
// success. The fixture keeps a work folder with the files of one load and a separate target
// folder, and its request must have workDirectory set before either function is used.
std::tm At(int year, int month, int day, int hour, int minute, int second)
{
    std::tm time {};
    // std::tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return time;
}

// The parts come out as year, month, day whatever order the token names them in, so $DDMMYYYY$
// also gives 20240307. A second token, an unknown name or a single "$" stays as it is.
TEST(LoadActionTokenTest, OnlyTheFirstTokenIsExpandedWithItsPartsInDateOrder)
{
    const std::tm time = At(2024, 3, 7, 9, 5, 1);
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"day_$YYYYMMDD$.dat", "day_20240307.dat"},
        {"day_$DDMMYYYY$.dat", "day_20240307.dat"},
        {"$YY$-$MM$", "24-$MM$"},
        {"$HHMISS$", "090501"},
        {"run$SEQUENCE$/at$HH$", "run42/at$HH$"},
        {"$NOTHING$x", "$NOTHING$x"},
        {"one $ only", "one $ only"},
        {"no token", "no token"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandFirstActionToken(c.text, 42, time), c.expected) << c.text;
}

class FileActionTest : public testing::Test {
protected:
    FileActionTest()
    {
        request.workDirectory = work.Path() + "/";
        work.Write("qxl_7_11_42.dat", "data");
        work.Write("qxl_7_11_42.log", "1\n");
        // Sequence 4 is the beginning of 42, so a match on too short a prefix would take this file
        // along with the load's own.
        work.Write("qxl_7_11_4.dat", "other sequence");
    }

    std::vector<FileActionFailure> Do(const std::string& program, const std::string& param1,
                                      const std::string& param2 = "")
    {
        const std::optional<FileAction> action =
            MakeFileAction({program, param1, param2}, request, At(2024, 1, 2, 3, 4, 5));
        // An unknown program yields an empty list below, which looks like success, so this check
        // is what makes the test fail.
        EXPECT_TRUE(action.has_value()) << program;
        return action ? DoFileAction(*action, request) : std::vector<FileActionFailure> {};
    }

    TempFolder work;
    TempFolder target;
    // 7, 11 and 42 are the numbers in the work files' names, and 42 is also what $SEQUENCE$
    // becomes.
    LoadActionsRequest request {44, 7, 11, 42, ""};
};

TEST_F(FileActionTest, CommandTextsNameTheQuotedWorkFilesAndTheTarget)
{
    const std::tm time = At(2024, 1, 2, 3, 4, 5);
    const std::string data = "\"" + request.workDirectory + "qxl_7_11_42.dat\"";
    const std::string all = "\"" + request.workDirectory + "qxl_7_11_42.*\"";
    // The two parameters are joined with a single "/" before the token is expanded, so
    // "/run$SEQUENCE$" and "$HH$" share one expansion and give "/run42/$HH$". An empty second
    // parameter adds no "/", and the delete programs ignore both.
    const struct {
        LoadActionRow row;
        std::string expected;
    } cases[] = {
        {{"move data file", "/archive", ""}, "move " + data + " /archive"},
        {{"move all files", "/archive/", "x"}, "move " + all + " /archive/x"},
        {{"copy data file", "/archive", "day_$YYYYMMDD$.dat"}, "copy " + data + " /archive/day_20240102.dat"},
        {{"copy all files", "/run$SEQUENCE$", "$HH$"}, "copy " + all + " /run42/$HH$"},
        {{"delete data file", "ignored", "ignored"}, "del " + data},
        {{"delete all files", "", ""}, "del " + all},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeFileAction(c.row, request, time)->text, c.expected);
    // Program names are matched with their case, so this spelling gives no action.
    EXPECT_FALSE(MakeFileAction({"Move Data File", "/archive", ""}, request, time).has_value());
}

TEST_F(FileActionTest, MoveAndCopyTakeExactlyTheLoadsFiles)
{
    EXPECT_THAT(Do("copy data file", target.Path(), "kept.dat"), IsEmpty());
    EXPECT_EQ(ReadWholeFile(target / "kept.dat"), "data");
    EXPECT_TRUE(fs::exists(work / "qxl_7_11_42.dat"));

    // Without a target name the files keep their own names.
    EXPECT_THAT(Do("move all files", target.Path()), IsEmpty());
    EXPECT_TRUE(fs::exists(target / "qxl_7_11_42.dat"));
    EXPECT_TRUE(fs::exists(target / "qxl_7_11_42.log"));
    EXPECT_FALSE(fs::exists(work / "qxl_7_11_42.dat"));
    EXPECT_TRUE(fs::exists(work / "qxl_7_11_4.dat"));
}

TEST_F(FileActionTest, LinksPlantedAmongTheLoadsFilesAreNotFollowed)
{
    TempFolder secrets;
    secrets.Write("shadow", "secret");
    // The link's name fits "qxl_7_11_42.*", so it is among the candidates for "copy all files".
    fs::create_symlink(secrets / "shadow", work / "qxl_7_11_42.key");
    EXPECT_THAT(Do("copy all files", target.Path()), IsEmpty());
    EXPECT_TRUE(fs::exists(target / "qxl_7_11_42.dat"));
    // symlink_status looks at the link itself, so a copied link would be noticed as well as a
    // copied file.
    EXPECT_FALSE(fs::exists(fs::symlink_status(target / "qxl_7_11_42.key")));

    // A link in place of the data file is no data file.
    fs::remove(work / "qxl_7_11_42.dat");
    fs::create_symlink(secrets / "shadow", work / "qxl_7_11_42.dat");
    const std::vector<FileActionFailure> failures = Do("copy data file", target.Path(), "copied.dat");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].text, "Could Not Find " + request.workDirectory + "qxl_7_11_42.dat");
    EXPECT_FALSE(fs::exists(target / "copied.dat"));
    EXPECT_EQ(ReadWholeFile(secrets / "shadow"), "secret");
}

TEST_F(FileActionTest, DeleteTakesTheDataFileOrAllFilesOfTheLoad)
{
    // An empty folder is accepted here, though a move with an empty folder is refused.
    EXPECT_THAT(Do("delete data file", ""), IsEmpty());
    EXPECT_FALSE(fs::exists(work / "qxl_7_11_42.dat"));
    EXPECT_TRUE(fs::exists(work / "qxl_7_11_42.log"));
    EXPECT_THAT(Do("delete all files", ""), IsEmpty());
    EXPECT_FALSE(fs::exists(work / "qxl_7_11_42.log"));
    EXPECT_TRUE(fs::exists(work / "qxl_7_11_4.dat"));
}

TEST_F(FileActionTest, FailuresAndRefusalsLeaveTheFilesWhereTheyAre)
{
    // "sub/../../outside.dat" goes down one folder and up two, so it ends above the target just as
    // "../outside.dat" does. One target name for "move all files" is refused because the load has
    // two files here.
    const struct {
        const char* program;
        std::string param1;
        std::string param2;
        const char* reason;
    } cases[] = {
        {"move data file", target.Path(), "../outside.dat", "leaves its folder"},
        {"move data file", target.Path(), "sub/../../outside.dat", "leaves its folder"},
        {"copy all files", target.Path(), "/etc/qx.dat", "leaves its folder"},
        {"move data file", "", "", "No target folder"},
        {"move all files", target.Path(), "one.dat", "several files"},
        {"move data file", target / "missing/folder", "", "No such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.param2);
        const std::vector<FileActionFailure> failures = Do(c.program, c.param1, c.param2);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_THAT(failures[0].text, HasSubstr(c.reason));
        // Refusals by rule carry a nonzero error too, like failures of the file system.
        EXPECT_NE(failures[0].error, 0);
        EXPECT_TRUE(fs::exists(work / "qxl_7_11_42.dat"));
    }
    EXPECT_FALSE(fs::exists(fs::path(target.Path()).parent_path() / "outside.dat"));
    EXPECT_THAT(ReadWholeFile(target / "one.dat"), IsEmpty());

    // With the data file gone, the copy reports one failure naming the full path, rather than
    // passing as nothing to do.
    fs::remove(work / "qxl_7_11_42.dat");
    const std::vector<FileActionFailure> failures = Do("copy data file", target.Path());
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].text, "Could Not Find " + request.workDirectory + "qxl_7_11_42.dat");
}

}  // namespace
