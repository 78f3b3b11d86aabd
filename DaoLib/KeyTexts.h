#pragma once
// Keys as the texts of an IN list. The table classes of every area build
// their key lists with these.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace Quorix::Dao {

// Each key as decimal text, in order: "-" before a negative key, no other
// sign, no leading zeros or grouping.
std::vector<std::wstring> ToWideStrings(const std::vector<int32_t>& keys);

// The items with every repeat removed but the last: each item stays at the
// place of its last occurrence (4, 7, 4 gives 7, 4).
template <class T> std::vector<T> KeepingLastOccurrences(const std::vector<T>& items)
{
    std::vector<T> kept;
    for (auto item = items.begin(); item != items.end(); ++item) {
        if (std::find(std::next(item), items.end(), *item) == items.end())
            kept.push_back(*item);
    }
    return kept;
}

}  // namespace Quorix::Dao
