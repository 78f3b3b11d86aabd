#pragma once
// The values a trigger file holds: its lines, joined without a separator,
// split at the load table's delimiter.

#include <cstdio>
#include <string>
#include <vector>

struct TriggerFileValues {
    // In the order found; each at most 1,999 characters when it was longer
    // than 2,000.
    std::vector<std::string> values;
    // The text before a delimiter passed 7,500 characters; nothing after
    // that point was taken.
    bool tooMuchData = false;
    // errno of a read that failed before the file's end (one that would
    // have waited fails with EAGAIN); no values are taken then.
    int readError = 0;
};

// Reads the open file from its current position. Lines are read in pieces
// of at most 254 characters (a NUL byte kept as U+FFFD); trailing line
// breaks and blanks are cut and empty pieces skipped. At most one value is
// taken per piece read; what is left when the file ends is split at every
// delimiter, the last value ending at the end of the text. An empty
// delimiter, or one holding a line feed or the two characters "\n", makes
// every piece a value of its own.
TriggerFileValues ReadTriggerFileValues(std::FILE* file, const std::string& delimiter);
