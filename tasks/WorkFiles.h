#pragma once
// Work files of the executors: creating and writing one with a readable
// reason when that fails, and quoting texts for SQL literals. Opening files that another
// process may still hold and renaming loaded files are services of the
// scheduler (TaskContext).

#include <cstdio>
#include <string>
#include <sys/types.h>

// Creates the file new for writing in text mode, with exactly the given
// permissions (platform::CreateOwnFile: a leftover of the scheduler's own is
// replaced, another user's file fails the create). On failure returns null
// and fills message with the path and the reason.
std::FILE* CreateFileWithMessage(const std::string& path, std::string& message, mode_t permissions = 0600);

// Writes the text to a file made by CreateFileWithMessage; the first write
// that fails leaves its error number in error (0 while all went well).
void WriteWorkText(std::FILE* file, const std::string& text, int& error);

// Closes a file written with WriteWorkText. False, with the file removed
// (nothing half written is left to run) and message "Writing the file
// <path> has failed: <reason>", when a write or the close failed.
bool CloseWorkFile(std::FILE* file, const std::string& path, int error, std::string& message);

// "Err:<number> <reason>" for a file that could not be opened (the reason
// padded to 100 characters): the reason names what is at the path when it
// is no file ("it is a FIFO"), else it is the system's text of the error.
std::string OpenFailureText(const std::string& path, int error);

// The text with every single quote doubled.
std::string QuoteSqlString(const std::string& text);
