/*
 * Runs the readers of result files over real files in a temporary directory that the fixture makes
 * before each test and removes after it. A test writes exact bytes, calls a reader on the path,
 * then checks the output arguments and, where the file is rewritten, what is left on disk. Output
 * variables are reused from call to call within a test, so a value left from an earlier read is
 * part of what is checked.
 */
#include "common/ResultFiles.h"
#include "common/TextFileLines.h"
#include "tests/fixtures/PlantedFifo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace {

class ResultFiles : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps parallel runs apart and the test's name keeps tests of one run
        // apart, so no test finds another's files.
        directory_ = std::filesystem::temp_directory_path() /
            ("qx_result_" + std::to_string(getpid()) + "_" +
             testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(directory_);
    }
    void TearDown() override { std::filesystem::remove_all(directory_); }

    std::string Write(const std::string& name, const std::string& content)
    {
        const std::string path = (directory_ / name).string();
        // Binary mode keeps "\r\n" and a NUL as given. The temporary stream closes at the end of
        // this statement, so the content is on disk before a reader gets the path.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path directory_;
};

}  // namespace

TEST_F(ResultFiles, CodeMessageAndExtraLines)
{
    // All three start with values the file does not hold: the read must overwrite the first two
    // and empty the list.
    int32_t code = 99;
    std::string message = "old";
    std::vector<std::string> extras = {"stale"};
    ASSERT_TRUE(ReadResultFile(Write("a.txt", "0\r\nDone\r\n"), code, message, &extras, false));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(message, "Done");
    EXPECT_TRUE(extras.empty());

    // The first line with text is no number, so the code becomes -2 and that line, trimmed, is the
    // message itself. Blank lines are skipped, which leaves "details" as the one extra line.
    ASSERT_TRUE(ReadResultFile(Write("b.txt", "\n  Failed to load \n\ndetails\n"), code, message, &extras, false));
    EXPECT_EQ(code, -2);
    EXPECT_EQ(message, "Failed to load");
    EXPECT_EQ(extras, std::vector<std::string> {"details"});

    // A file of blank lines only is a successful read that leaves code and message as they were.
    code = 5;
    message = "kept";
    ASSERT_TRUE(ReadResultFile(Write("c.txt", "\n \t\r\n\n"), code, message, &extras, false));
    EXPECT_EQ(code, 5);
    EXPECT_EQ(message, "kept");

    // The whole line must be a number: "12abc" gives -2 and not 12. A caller that wants no extra
    // lines passes nullptr.
    ASSERT_TRUE(ReadResultFile(Write("d.txt", "12abc\n"), code, message, nullptr, false));
    EXPECT_EQ(code, -2);
    EXPECT_FALSE(ReadResultFile((directory_ / "missing").string(), code, message, nullptr, false));
    EXPECT_EQ(code, -2);
}

TEST_F(ResultFiles, RewriteKeepsOnlyExtraLinesOfNumericResults)
{
    int32_t code = 0;
    std::string message;
    // The rewrite takes out the code, the message and the blank line between the extras, so five
    // lines become two.
    const std::string numeric = Write("n.txt", "3\nmsg\nw1\n\nw2\n");
    ASSERT_TRUE(ReadResultFile(numeric, code, message, nullptr, true));
    EXPECT_EQ(Read(numeric), "w1\nw2\n");
    // Without a numeric first line nothing is taken out.
    const std::string text = Write("t.txt", "oops\nw1\n");
    ASSERT_TRUE(ReadResultFile(text, code, message, nullptr, true));
    EXPECT_EQ(Read(text), "oops\nw1\n");

    // A link in the result file's place is read, but the rewrite replaces
    // the link and leaves the file it names as it was.
    const std::string victim = Write("victim.txt", "0\nfine\nkept\n");
    const std::string link = (directory_ / "link.err").string();
    std::filesystem::create_symlink(victim, link);
    ASSERT_TRUE(ReadResultFile(link, code, message, nullptr, true));
    EXPECT_EQ(message, "fine");
    EXPECT_EQ(Read(victim), "0\nfine\nkept\n");
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    EXPECT_EQ(Read(link), "kept\n");
}

TEST_F(ResultFiles, TaskErrorFileStatus)
{
    const std::string dir = directory_.string();
    int32_t status = 0;
    std::string message;
    std::vector<std::string> extras;
    // The name looked for is "qxl_", the task's name, its number and ".err". Code 0 with extra
    // lines becomes -1 when the caller takes the lines, and 1 when it passes nullptr, as the next
    // call does.
    Write("qxl_load_cust7.err", "0\nLoaded\nwarn 1\nwarn 2\n");
    ASSERT_TRUE(ReadTaskErrFile(dir, "load_cust", 7, status, message, &extras, false));
    EXPECT_EQ(status, -1);
    EXPECT_EQ(message, "Loaded, but warnings were detected");
    ASSERT_TRUE(ReadTaskErrFile(dir + "/", "load_cust", 7, status, message, nullptr, false));
    EXPECT_EQ(status, 1);

    Write("qxl_x1.err", "5\nbad\n");
    ASSERT_TRUE(ReadTaskErrFile(dir, "x", 1, status, message, &extras, false));
    EXPECT_EQ(status, -3);
    // An empty file gives the same -3 as a non-zero code; a file that does not exist makes the
    // call itself fail.
    Write("qxl_x2.err", "");
    ASSERT_TRUE(ReadTaskErrFile(dir, "x", 2, status, message, &extras, false));
    EXPECT_EQ(status, -3);
    EXPECT_FALSE(ReadTaskErrFile(dir, "x", 3, status, message, &extras, false));
}

TEST_F(ResultFiles, ReadFileLinesAppendsUntrimmed)
{
    // The vector is added to, not cleared. Only the line end goes, "\r\n" or "\n"; blanks and
    // empty lines stay, and a last line needs no end.
    std::vector<std::string> lines = {"kept"};
    ASSERT_TRUE(ReadFileLines(Write("l.txt", " a \r\n\nb"), lines));
    EXPECT_EQ(lines, (std::vector<std::string> {"kept", " a ", "", "b"}));
}

// A child's result file in a shared work folder: a FIFO planted at its name
// (the child never made the file) is refused, not read until someone writes.
TEST_F(ResultFiles, AFifoInPlaceOfTheFileIsRefusedWithoutWaiting)
{
    const std::string fifo = (directory_ / "qxl_x4.err").string();
    qxtest::PlantFifo(fifo);
    qxtest::ReturnsWithin(fifo, [&] {
        // Starts at 1 to show that a refusal leaves the status untouched.
        int32_t status = 1;
        std::string message;
        EXPECT_FALSE(ReadTaskErrFile(directory_.string(), "x", 4, status, message, nullptr, false));
        EXPECT_EQ(errno, ENXIO);
        EXPECT_EQ(status, 1);
    });
}

TEST_F(ResultFiles, LinesStreamInChunksThatSplitNoCharacterAndHoldNoNul)
{
    struct Case {
        const char* name;
        std::string content;
        // Counts bytes, not characters. With 4, "ab" and the three-byte euro sign make 5, so the
        // chunk ends at "ab"; the sign and "c" then fill the next 4.
        std::size_t maxLength;
        std::vector<std::string> lines;
    };
    const std::string euro = "\xE2\x82\xAC";
    const Case cases[] = {
        {"line ends of both kinds, an empty line, no end at the last", "a\r\n\nb\nc", 100, {"a", "", "b", "c"}},
        {"a long line comes in chunks", "abcdefg\nh\n", 3, {"abc", "def", "g", "h"}},
        {"a chunk ends before a character it cannot hold whole", "ab" + euro + "cd", 4, {"ab", euro + "c", "d"}},
        {"a NUL byte becomes U+FFFD", std::string("x\0y\n", 4), 100, {"x\xEF\xBF\xBDy"}},
        {"nothing", "", 100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines;
        ASSERT_TRUE(ForEachFileLine(
            Write("s.txt", c.content), [&](std::string& line) { lines.push_back(line); }, c.maxLength));
        EXPECT_EQ(lines, c.lines);
    }
    EXPECT_FALSE(ForEachFileLine((directory_ / "missing").string(), [](std::string&) {}));
    // A path that opens but cannot be read is no empty file.
    errno = 0;
    EXPECT_FALSE(ForEachFileLine(directory_.string(), [](std::string&) {}));
    // On Linux a directory opens for reading and the first read fails with EISDIR, so the failure
    // is seen only if the reader checks the stream after reading.
    EXPECT_EQ(errno, EISDIR);
}
