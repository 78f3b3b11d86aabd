// The values of trigger files written to real files.

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tasks/hostscript/TriggerFileValues.h"

namespace {

// Writes each content to a temporary file, has ReadTriggerFileValues split it at the delimiter,
// and compares the values and the tooMuchData flag. One table covers content that can be read to
// its end, including values that are cut to their length. The last test covers text that runs on
// so long without a delimiter that reading stops.
TriggerFileValues Read(const std::string& content, const std::string& delimiter)
{
    std::FILE* file = std::tmpfile();
    // The explicit size writes bytes after a NUL too, which the replacement character case needs.
    std::fwrite(content.data(), 1, content.size(), file);
    // A stream must be repositioned between writing and reading, and the reader has to start at
    // the first byte.
    std::rewind(file);
    TriggerFileValues values = ReadTriggerFileValues(file, delimiter);
    std::fclose(file);
    return values;
}

// The added line breaks do not count towards a value: Lines(a250, 8) is 2,008 bytes but gives a
// value of 2,000 characters, which still fits uncut.
std::string Lines(const std::string& line, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line + "\n";
    return text;
}

TEST(TriggerFileValues, SplitAtTheDelimiter)
{
    const std::string a250(250, 'a');
    const struct {
        const char* name;
        std::string content;
        std::string delimiter;
        std::vector<std::string> values;
    } cases[] = {
        {"one line of three", "A|B|C|\n", "|", {"A", "B", "C"}},
        {"lines joined without a separator", "x|y\nz|\n", "|", {"x", "yz"}},
        {"last value without its delimiter", "A|B|C", "|", {"A", "B", "C"}},
        {"one-character last value", "AB|C\n", "|", {"AB", "C"}},
        {"line breaks as delimiter", "one\r\n\ntwo  \n", "\\n", {"one", "two"}},
        {"no delimiter", "one\ntwo\n", "", {"one", "two"}},
        {"delimiter of two characters", "a||b||c", "||", {"a", "b", "c"}},
        {"last value ending in the delimiter's first character", "a||b|", "||", {"a", "b|"}},
        {"a NUL kept as a replacement character",
         std::string("A\0B|C\n", 6),
         "|",
         {"A\xEF\xBF\xBD"
          "B",
          "C"}},
        {"quotes stay as they are", "it's|", "|", {"it's"}},
        {"trailing blanks and returns cut", "A \r\nB|\r\n", "|", {"AB"}},
        {"empty file", "", "|", {}},
        {"blank lines only", "\n  \n\r\n", "|", {}},
        {"empty values", "||x|", "|", {"", "", "x"}},
        {"a line longer than a read", std::string(300, 'v') + "|w|\n", "|", {std::string(300, 'v'), "w"}},
        // The cut keeps the first 1,999 characters; the next value starts
        // after the delimiter, not inside the long one.
        {"a value of 2,500 characters", Lines(a250, 10) + "|next|\n", "|", {std::string(1999, 'a'), "next"}},
        {"a value of 2,000 characters", Lines(a250, 8) + "|", "|", {std::string(2000, 'a')}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TriggerFileValues read = Read(c.content, c.delimiter);
        EXPECT_EQ(read.values, c.values);
        // Cutting one long value is not an error: the 2,500 character case leaves the flag false
        // too.
        EXPECT_FALSE(read.tooMuchData);
    }
}

TEST(TriggerFileValues, TooMuchTextBeforeADelimiterStopsTheReading)
{
    // After "first" come 250 + 30 * 250 = 7,750 characters without a delimiter. The unfinished
    // value is dropped, not cut, and "last" is never reached.
    const TriggerFileValues read =
        Read("first|" + std::string(250, 'x') + "\n" + Lines(std::string(250, 'y'), 30) + "|last|\n", "|");
    EXPECT_TRUE(read.tooMuchData);
    EXPECT_EQ(read.values, std::vector<std::string> {"first"});
}

}  // namespace
