#pragma once
// Result files through which child programs report their outcome: the first
// non-empty line a code, the second a message, later lines warnings.

#include <cstdint>
#include <string>
#include <vector>

// False when the file cannot be opened (outputs untouched). Otherwise the
// code comes from the first non-empty line (unchanged when there is none).
// When that line is a number the message is the next non-empty line (or
// empty) and the rest are extra lines; when it is not, the code is -2, the
// line is the message and the rest are extra lines. `extraLines`, when
// given, is replaced. With `rewrite`, unless the first line was not a
// number, the file is recreated holding only the extra lines.
bool ReadResultFile(const std::string& path, int32_t& code, std::string& message, std::vector<std::string>* extraLines,
                    bool rewrite);

// Reads the error file "<directory>/qxl_<objectName><sequence>.err" that a
// loader run leaves. Status 1: code 0 and no extra lines; -1: code 0 with
// extra lines (", but warnings were detected" appended to the message); -3:
// any other code, and also a file without any line. Extra lines are only
// seen when the caller passes a list.
bool ReadTaskErrFile(const std::string& directory, const std::string& objectName, int32_t sequence, int32_t& status,
                     std::string& message, std::vector<std::string>* extraLines, bool rewrite);

// Appends every line of the text file, untrimmed and without its line end
// (LF or CR LF), to `lines`. False when the file cannot be opened.
bool ReadFileLines(const std::string& path, std::vector<std::string>& lines);
