/*
 * Proves with a real shell that a value written for a token reaches the command as its own bytes,
 * whatever quoting surrounds the token. Each template goes through SubstituteTemplate with a new
 * ShellValueContext, ShellRun runs the result, and the output is compared with what Expected
 * builds from the same place and value. A value that was run instead of passed can show in the
 * output or as a file in the run's folder. Further tests cover plain values, which stay unquoted,
 * and the refusals.
 */
#include "common/SubstitutedValue.h"
#include "common/ShellValueContext.h"
#include "tests/common/ValueTemplate.h"
#include "tests/fixtures/ShellOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <stdlib.h>

namespace {

std::string Substitute(SubstitutedValueContext& context, const std::string& text, const std::string& value)
{
    return SubstituteTemplate(context, text, value, "trigger_value");
}

std::string ShellScript(const std::string& text, const std::string& value)
{
    ShellValueContext context;
    return Substitute(context, text, value);
}

// Runs a script with /bin/sh in an empty folder of its own and answers its
// output; a file left in the folder means a value was run.
class ShellRun {
public:
    ShellRun()
    {
        // mkdtemp writes the folder's final name over the X's, so the pattern has to be a writable
        // string.
        std::string pattern = (std::filesystem::temp_directory_path() / "qx values XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
    }
    ~ShellRun() { std::filesystem::remove_all(folder_); }

    std::string Output(const std::string& script)
    {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the script before the shell reads it.
        std::ofstream(folder_ + "/script.sh", std::ios::binary) << script;
        // Errors of the shell join the output, so they break the comparison too. The script is
        // removed whatever its exit status, since LeftNothing would otherwise count it as a
        // leftover.
        return qxtest::ShellOutput("cd '" + folder_ + "' && /bin/sh ./script.sh 2>&1; rm -f script.sh");
    }
    bool LeftNothing() const { return std::filesystem::is_empty(folder_); }

private:
    std::string folder_;
};

// The touch values leave a file if they are run. The others catch quieter damage: an unquoted "*"
// would turn into "script.sh", the empty value would vanish as a word, and "EOF" can end a
// here-document.
const std::string HostileValues[] = {
    "x$(touch pwned_$(id -u))",
    "`touch pwned`",
    "a;touch pwned",
    "a|touch pwned",
    "a&touch pwned",
    "a&&touch pwned",
    "it's '; touch pwned; '",
    "say \"hi\" \"; touch pwned; \"",
    "back\\slash\\",
    "line\nbreak\ntouch pwned",
    "*",
    "-n",
    "--help",
    "${HOME}$0",
    "~root",
    "PATH=/nowhere",
    "#not a comment",
    "tab\tand  spaces",
    "!x {a,b} [ab]?",
    "",
    "EOF",
};

// Where a token may stand, each printing the value between brackets (or
// "[done]" where the value has no effect), so that every byte shows.
struct Place {
    const char* name;
    const char* script;
    // True where a token stands in the body of a here-document, even if another stands elsewhere;
    // "after a here-document" is false because its body holds no token.
    bool hereDocument;
};
// In the bare command substitution the "|" shields line ends at the end of a value, which $(...)
// would strip; ${X%|} then takes it off again.
const Place Places[] = {
    {"bare word", "printf '[%s]' @V@\n", false},
    {"inside a word", "printf '[%s]' pre@V@post\n", false},
    {"double quotes", "printf '[%s]' \"pre @V@ post\"\n", false},
    {"single quotes", "printf '[%s]' 'pre @V@ post'\n", false},
    {"single quotes over lines", "printf '[%s]' 'first\n@V@\nlast'\n", false},
    {"assignment", "X=@V@\nprintf '[%s]' \"$X\"\n", false},
    {"command substitution", "printf '[%s]' \"$(printf '%s' \"@V@\")\"\n", false},
    {"bare in command substitution", "X=$(printf '%s|' @V@)\nprintf '[%s]' \"${X%|}\"\n", false},
    {"parameter default", "printf '[%s]' \"${QX_UNSET:-@V@}\"\n", false},
    {"comment", "# value: @V@\nprintf '[%s]' done\n", false},
    {"here-document", "cat <<EOF\n[@V@]\nEOF\n", true},
    {"quoted here-document", "cat <<'EOF'\n[@V@]\nEOF\n", true},
    {"here-document without tabs", "cat <<-EOF\n\t[@V@]\n\tEOF\n", true},
    {"after a here-document", "cat <<EOF >/dev/null\n$HOME\nEOF\nprintf '[%s]' \"@V@\"\n", false},
    {"comment after a here-document", "cat <<EOF >/dev/null\n@V@\nEOF\n# @V@\nprintf '[%s]' done\n", true},
};

std::string Expected(const Place& place, const std::string& value)
{
    const std::string name = place.name;
    if (name == "inside a word")
        return "[pre" + value + "post]";
    if (name == "double quotes" || name == "single quotes")
        return "[pre " + value + " post]";
    if (name == "single quotes over lines")
        return "[first\n" + value + "\nlast]";
    // Has to come before the here-document check, since "comment after a here-document" is both
    // and prints only "[done]".
    if (name.find("comment") != std::string::npos)
        return "[done]";
    // The body's last line keeps its line end, unlike the output of printf.
    if (place.hereDocument)
        return "[" + value + "]\n";
    return "[" + value + "]";
}

// The script with the value written in as it stands.
std::string Raw(std::string text, const std::string& value)
{
    // The search goes on behind the inserted value, so a value is never searched for tokens
    // itself.
    for (std::size_t at = text.find("@V@"); at != std::string::npos; at = text.find("@V@", at + value.size()))
        text.replace(at, 3, value);
    return text;
}

// Whether the value as it stands would add a line that ends a here-document.
bool EndsAHereDocument(const Place& place, const std::string& value)
{
    auto endLines = [](const std::string& text) {
        std::istringstream lines(text);
        int count = 0;
        for (std::string line; std::getline(lines, line);)
            count += line == "EOF" || line == "\tEOF";
        return count;
    };
    // The template's own end line counts on both sides, so only an added one matters. "EOF" in
    // "[@V@]" gives "[EOF]" and the count stays 1, but alone on its line, as in "comment after a
    // here-document", it raises the count from 1 to 2.
    return place.hereDocument && endLines(Raw(place.script, value)) > endLines(place.script);
}

}  // namespace

// One run of sh per place: the scripts of all values, each followed by a
// line that tells where its output ends.
TEST(ShellValueContext, EveryValueReachesTheCommandAsItsOwnBytesWhereverItsTokenStands)
{
    ShellRun sh;
    for (const Place& place : Places) {
        SCOPED_TRACE(place.name);
        std::string script;
        std::string expected;
        for (const std::string& value : HostileValues) {
            // A refused value adds nothing to the script or to the expected output, so the two
            // stay in step.
            if (EndsAHereDocument(place, value)) {
                EXPECT_THROW(ShellScript(place.script, value), SubstitutedValueRefused) << value;
                continue;
            }
            // For the value "*" a bare word gives "[*]<end>" on one line, while a here-document
            // puts the marker on the next.
            script += ShellScript(place.script, value) + "echo '<end>'\n";
            expected += Expected(place, value) + "<end>\n";
        }
        EXPECT_EQ(sh.Output(script), expected) << script;
        EXPECT_TRUE(sh.LeftNothing()) << "a value was run as a command:\n" << script;
    }
}

TEST(ShellValueContext, PlainValuesAreWrittenAsTheyStand)
{
    for (const Place& place : Places) {
        for (const std::string value : {"2024-01-01", "/data/in/orders_42.csv", "Load_Date", "eu-west:1"}) {
            SCOPED_TRACE(std::string(place.name) + ": " + value);
            // Values that need no quoting must leave the script identical to a plain text
            // replacement, byte for byte.
            EXPECT_EQ(ShellScript(place.script, value), Raw(place.script, value));
        }
    }
}

TEST(ShellValueContext, RefusesWhatCannotStandWhereItsTokenIs)
{
    struct Case {
        const char* script;
        const char* value;
        const char* reason;
    };
    // The last two cases differ in the operator: "<<-" strips leading tabs, so a tab before "EOF"
    // still ends the document.
    const Case cases[] = {
        {"echo `echo @V@`\n", "a;b", "inside backquotes"},
        {"echo \"`echo @V@`\"\n", "$(id)", "inside backquotes"},
        {"echo \\@V@\n", "$(id)", "right after a backslash"},
        {"cat <<@V@\nx\n", "a b", "ends a here-document"},
        {"cat <<EOF\n@V@\nEOF\n", "EOF", "would end the here-document"},
        {"cat <<-EOF\nx\n@V@\nEOF\n", "\tEOF", "would end the here-document"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        try {
            ShellScript(c.script, c.value);
            ADD_FAILURE() << "taken";
        } catch (const SubstitutedValueRefused& refusal) {
            EXPECT_NE(std::string(refusal.what()).find("parameter \"trigger_value\""), std::string::npos);
            EXPECT_NE(std::string(refusal.what()).find(c.reason), std::string::npos) << refusal.what();
        }
    }
    // The place alone is no ground for refusal: a plain value is taken inside backquotes.
    EXPECT_EQ(ShellScript("echo `echo @V@`\n", "2024-01-01"), "echo `echo 2024-01-01`\n");
}

TEST(PlainValuesOnly, TakesPlainValuesAndRefusesTheRest)
{
    PlainValuesOnly context;
    EXPECT_EQ(context.Write("2024-01-01", "d"), "2024-01-01");
    EXPECT_EQ(context.Write("/data/in/x_1.csv", "d"), "/data/in/x_1.csv");
    // Text beyond ASCII is refused as well, here a single character of three bytes.
    for (const std::string value : {"a b", "it's", "$(x)", "a;b", "\xE2\x80\x99", "`x`", "a\nb"})
        EXPECT_THROW(context.Write(value, "d"), SubstitutedValueRefused) << value;
}
