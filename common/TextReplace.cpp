/*
 * Replaces in place, resuming each search behind the inserted text.
 */
#include "common/TextReplace.h"

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // An empty search text matches everywhere, so the loop would never end.
    if (from.empty())
        return;
    for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size())) {
        text.replace(pos, from.size(), to);
    }
}
