/*
 * Passes awkward values through the escaping and lets a real /bin/sh read the result, so that a
 * value is judged by the word the shell makes of it. A second test pins the exact text of three
 * results.
 */
#include "common/ShellEscaping.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// What /bin/sh makes of a command line.
std::string RunSh(const std::string& command)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return "<popen failed>";
    std::string output;
    char buffer[256];
    while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    pclose(pipe);
    return output;
}

const std::string HostileValues[] = {
    "50% a&b^c",
    "",
    "it's",
    "$(touch /tmp/qx_pwned)",
    "`id`",
    "a;b|c>d<e",
    "tab\there",
    "line\nbreak",
    "\\back\\slash\\",
    "\"double\"",
    "~user",
    "*?[a]",
    "${HOME}",
    "#comment",
    "caf\xC3\xA9",
    "!x",
};

}  // namespace

TEST(ShellEscaping, EveryValueStaysOneLiteralWord)
{
    for (const std::string& value : HostileValues) {
        EXPECT_EQ(RunSh("printf '[%s]' " + EscapeForCommandShell(value, 0, 3, 1, false)), "[" + value + "]") << value;
        EXPECT_EQ(RunSh("printf '[%s]' " + EscapeForCommandShell(value, 1, 3, 1, false)), "[" + value + "]") << value;
        // In this form the escaped text stands inside double quotes that the command line
        // supplies.
        EXPECT_EQ(RunSh("printf '[%s]' \"" + EscapeForCommandShell(value, 2, 3, 1, false) + "\""), "[" + value + "]")
            << value;
        // In an assignment the shell also expands a tilde right after the =, so "~user" is tested
        // there too.
        EXPECT_EQ(RunSh("V=" + EscapeForCommandShell(value, 0, 3, 1, false) + "; printf '[%s]' \"$V\""),
                  "[" + value + "]")
            << value;
    }
}

TEST(ShellEscaping, ShapesOfTheEscapedText)
{
    EXPECT_EQ(EscapeForCommandShell("50% a&b^c", 0, 3, 1, false), "50%\\ a\\&b\\^c");
    // Nothing escapes a quote within single quotes: the text closes them, adds \' and opens them
    // again.
    EXPECT_EQ(EscapeForCommandShell("it's", 1, 0, 0, true), "'it'\\''s'");
    EXPECT_EQ(EscapeForCommandShell("", 0, 0, 0, false), "''");
}
