// Reading the result files of the tool's programs: pieces of at most 254
// bytes, trailing breaks and blanks cut, empty lines and leading "echo off"
// lines left out.

#include <cstdio>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tasks/childprogram/ResultFileLines.h"

namespace {

using testing::ElementsAre;

std::vector<std::string> Read(const std::string& content, bool skipLeadingEchoOff)
{
    std::FILE* file = std::tmpfile();
    std::fputs(content.c_str(), file);
    std::rewind(file);
    std::vector<std::string> lines = ReadResultLines(file, skipLeadingEchoOff);
    std::fclose(file);
    return lines;
}

TEST(ResultFileLines, LeadingEchoOffAndEmptyLinesDoNotCount)
{
    const std::string content = "@echo off\r\n\r\n  \n1 \r\nall done\necho off again\n";
    EXPECT_THAT(Read(content, true), ElementsAre("1", "all done", "echo off again"));
    EXPECT_THAT(Read(content, false), ElementsAre("@echo off", "1", "all done", "echo off again"));
}

TEST(ResultFileLines, LongLinesComeInPiecesNeverInsideACharacter)
{
    const std::string longLine(300, 'x');
    const std::string accented = std::string(253, 'a') + "\xC3\xA9" + "b";
    EXPECT_THAT(Read(longLine + "\n" + accented + "\n" + std::string(254, 'y') + "\r\n", false),
                ElementsAre(std::string(254, 'x'), std::string(46, 'x'), std::string(253, 'a'),
                            "\xC3\xA9"
                            "b",
                            std::string(254, 'y')));
}

TEST(ResultFileLines, LeadingNumber)
{
    EXPECT_EQ(LeadingNumber("-1"), -1);
    EXPECT_EQ(LeadingNumber("1 rows"), 1);
    EXPECT_EQ(LeadingNumber("OK"), 0);
    EXPECT_EQ(LeadingNumber("99999999999"), INT32_MAX);
}

}  // namespace
