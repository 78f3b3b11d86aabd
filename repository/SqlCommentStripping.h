#pragma once

#include <string>

// Removes "--" line comments and "/* */" block comments from custom SQL kept
// in the repository and trims the rest. Quoted text ('literal' or
// "identifier") is never taken for a comment. A line comment ends at LF or
// CR LF and takes its line break with it, and one directly following empty
// line as well. Of nested block comments only the innermost one up to the
// first "*/" goes; an unterminated "/*" stays with everything after it.
std::string StripSqlComments(std::string text);
