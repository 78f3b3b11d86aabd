/*
 * Checks the reader that splits a simple command line into words, an output file and an error file
 * without running a shell. It accepts a narrow form and returns an empty optional for the rest, so
 * a caller can tell which lines still need a shell. The last test feeds it paths quoted by
 * EscapeForCommandShell, which ties the reader to the quoting used when such lines are written.
 */
#include "common/PlainCommandLine.h"

#include "common/ShellEscaping.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Adjacent quoted and bare pieces join into one word, so "/p/"x"y"z reads as /p/xyz, and "" is
// kept as an empty argument. Inside quotes a backslash goes away before a quote, dollar sign,
// backtick or backslash but stays before another character, as in \e. The two redirections may
// come in either order, and 2>&1 after the output gives both the same file.
TEST(ReadPlainCommandLine, ReadsAProgramWithArgumentsAndBothRedirections)
{
    struct Case {
        const char* line;
        std::vector<std::string> words;
        const char* output;
        const char* error;
    };
    const Case cases[] = {
        // As the script-file writer composes it: two blanks before ">".
        {R"("/w/qxl1j2t3h0a.bat"  >"/w/qxl1j2t3h0a.aud" 2>"/w/qxl1j2t3h0a.err")",
         {"/w/qxl1j2t3h0a.bat"},
         "/w/qxl1j2t3h0a.aud",
         "/w/qxl1j2t3h0a.err"},
        {R"("/usr/bin/pwsh" -ExecutionPolicy Bypass -File "/w/a.ps1" >"/w/a.aud" 2>"/w/a.err")",
         {"/usr/bin/pwsh", "-ExecutionPolicy", "Bypass", "-File", "/w/a.ps1"},
         "/w/a.aud",
         "/w/a.err"},
        {R"(  "/p/x" a=b,c+d@e%f:g  > "/o"   2> "/e"  )", {"/p/x", "a=b,c+d@e%f:g"}, "/o", "/e"},
        {R"("/p/x" 2>"/e" >"/o")", {"/p/x"}, "/o", "/e"},
        {R"("/p/x" >"/o" 2>&1)", {"/p/x"}, "/o", "/o"},
        {R"("/p/"x"y"z "" >/o 2>/e)", {"/p/xyz", ""}, "/o", "/e"},
        {R"("/p/a\"b\$c\`d\\e\f" >"/o" 2>"/e")", {"/p/a\"b$c`d\\e\\f"}, "/o", "/e"},
    };
    for (const Case& c : cases) {
        // Names the line in the failure message, since every case runs the same checks.
        SCOPED_TRACE(c.line);
        const std::optional<PlainCommandLine> command = ReadPlainCommandLine(c.line);
        // Stops here on an empty optional, which must not be dereferenced below.
        ASSERT_TRUE(command.has_value());
        EXPECT_EQ(command->words, c.words);
        EXPECT_EQ(command->outputFile, c.output);
        EXPECT_EQ(command->errorFile, c.error);
    }
}

// Whatever a shell would have to interpret stays the shell's.
TEST(ReadPlainCommandLine, LeavesEverythingElseToTheShell)
{
    // The program must be quoted, both redirections must be there once, and no word may follow
    // them. Expansions, single quotes, bare backslashes, further operators and line breaks are
    // refused. Order matters for 2>&1: placed before the output redirection, a shell would send
    // errors to the old standard output and not to /o, so that line is refused too.
    const char* lines[] = {
        "",
        "exit 0",
        R"(/p/x >"/o" 2>"/e")",
        R"(A=1 "/p/x" >"/o" 2>"/e")",
        R"("/p/x" "$HOME" >"/o" 2>"/e")",
        R"("/p/x" "`id`" >"/o" 2>"/e")",
        R"("/p/x" $(id) >"/o" 2>"/e")",
        R"("/p/x" *.txt >"/o" 2>"/e")",
        R"("/p/x" ~/f >"/o" 2>"/e")",
        R"("/p/x" 'a' >"/o" 2>"/e")",
        R"("/p/x" a\ b >"/o" 2>"/e")",
        R"("/p/x" >"/o" 2>"/e"; rm -rf /w)",
        R"("/p/x" >"/o" 2>"/e" && y)",
        R"("/p/x" | y >"/o" 2>"/e")",
        R"("/p/x" >"/o" 2>"/e" &)",
        R"("/p/x" >>"/o" 2>"/e")",
        R"("/p/x" >|"/o" 2>"/e")",
        R"("/p/x" >"/o" >"/p" 2>"/e")",
        R"("/p/x" 2>&1 >"/o")",
        R"("/p/x" >"/o" 2>&1x)",
        R"("/p/x" >"/o" 2>&2)",
        R"("/p/x" 1>"/o" 2>"/e")",
        R"("/p/x" 12>"/o" 2>"/e")",
        R"("/p/x">"/o" 2>"/e")",
        R"("/p/x" >"/o" arg 2>"/e")",
        R"("/p/x" >"/o")",
        R"("/p/x" 2>"/e")",
        R"("/p/x" <"/i" >"/o" 2>"/e")",
        R"("/p/x" >"/o" 2>"/e" #)",
        "\"/p/x\" \"a\nb\" >\"/o\" 2>\"/e\"",
        "\"/p/x\"\n>\"/o\" 2>\"/e\"",
        R"("/p/x >"/o" 2>"/e")",
        R"("/p/x" > 2>"/e")",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(ReadPlainCommandLine(line).has_value());
    }
    // A NUL inside quotes would cut the word short in the argument vector.
    EXPECT_FALSE(ReadPlainCommandLine(std::string("\"/p/x\" \"a\0b\" >\"/o\" 2>\"/e\"", 25)).has_value());
}

// A path the writer quotes for the inside of double quotes reads back as
// the path itself, whatever it holds.
TEST(ReadPlainCommandLine, ReadsBackWhatTheWriterQuoted)
{
    // These names hold quotes, substitutions, separators, wildcards, a trailing backslash, UTF-8
    // bytes and a tab, all of which must come back as plain characters.
    const std::string paths[] = {
        "/w/it's here", "/w/$(touch x)", "/w/`id`",  "/w/\"q\"",       "/w/back\\slash\\",
        "/w/${HOME}",   "/w/a;b|c&d",    "/w/*?[a]", "/w/caf\xC3\xA9", "/w/tab\there",
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // The escaping covers the inside of double quotes, so the surrounding quotes are added
        // here.
        const auto quoted = [](const std::string& text) {
            return "\"" + EscapeForCommandShell(text, 2, 0, 0, false) + "\"";
        };
        const std::optional<PlainCommandLine> command =
            ReadPlainCommandLine(quoted(path) + "  >" + quoted(path + ".aud") + " 2>" + quoted(path + ".err"));
        ASSERT_TRUE(command.has_value());
        // Exactly one word is expected; a path split at its blank would give more.
        EXPECT_EQ(command->words, std::vector<std::string> {path});
        EXPECT_EQ(command->outputFile, path + ".aud");
        EXPECT_EQ(command->errorFile, path + ".err");
    }
}

}  // namespace
