#pragma once
// Reads a sh command line that is nothing but a program, plain arguments
// and the redirection of its standard output and error into files, the way
// sh would read it, so that it can be started without a shell in between.
// Anything else a shell would have to interpret gives nothing.

#include <optional>
#include <string>
#include <vector>

struct PlainCommandLine {
    // The program (first) and its arguments, unquoted.
    std::vector<std::string> words;
    std::string outputFile;
    // Equal to outputFile for "2>&1".
    std::string errorFile;
};

// Accepted: words separated by blanks, the first one starting with a double
// quote; a word is made of double-quoted parts (where only \\, \", \$ and \`
// are escapes, no "$" or "`" stands unescaped and no NUL stands at all) and
// bare characters (letters, digits, bytes above 127 and _ . / : = , + - @ %);
// after the words exactly one ">" and one "2>" redirection (in either order,
// "2>&1" only after ">"), each to a word, with or without blanks between.
// Nothing else: no expansions, globs, assignments, other descriptors,
// appends, operators or line breaks.
std::optional<PlainCommandLine> ReadPlainCommandLine(const std::string& commandLine);
