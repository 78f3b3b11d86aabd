#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// The indexes of a table (or one index) that a rebuild, drop or pre-drop
// works on; entry i of the three arrays describes the same index.
struct TableIndexList {
    int32_t key = 0;  // the table's object key, or the index key for one index
    int32_t count = 0;
    std::vector<uint32_t> indexKeys;
    std::vector<std::string> indexNames;
    std::vector<uint8_t> preDropFlags;  // 1 when flagged for pre-drop
};

// Whether an index is due for a rebuild on the local day of `now`: flagged
// for pre-drop, rebuilt daily, on its weekday, on the first of the month
// ("Start Month") or on its last day ("End Month"). Frequency names are
// compared without regard to case.
bool IsIndexDueToday(const std::string& rebuildFrequency, bool preDrop, std::time_t now);
