#pragma once
// Work files of the executors: creating one with a readable reason when that
// fails, and quoting texts for SQL literals. Opening files that another
// process may still hold and renaming loaded files are services of the
// scheduler (TaskContext).

#include <cstdio>
#include <string>
#include <sys/types.h>

// Creates (or empties) the file for writing in text mode, with the given
// permissions when it is new. On failure returns null and fills message
// with the path and the reason.
std::FILE* CreateFileWithMessage(const std::string& path, std::string& message, mode_t permissions = 0666);

// The text with every single quote doubled.
std::string QuoteSqlString(const std::string& text);
