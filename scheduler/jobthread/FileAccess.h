#pragma once
// Work files of the job threads: creating one with a readable reason when
// that fails, and quoting texts for SQL literals. Opening files that
// another process may still hold and renaming loaded files are members of
// CScheduler (Scheduler.h), since they log for a job slot.

#include <cstdio>
#include <string>

// Creates (or empties) the file for writing in text mode. On failure
// returns null and fills message with the path and the reason.
std::FILE* CreateFileWithMessage(const std::string& path, std::string& message);

// The text with every single quote doubled.
std::string QuoteSqlString(const std::string& text);
