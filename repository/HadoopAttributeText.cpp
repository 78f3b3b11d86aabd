/*
 * Cuts stored attribute text at its markers, taking the pieces in turn as name and value.
 */
#include "repository/HadoopAttributeText.h"

#include "common/Format.h"

namespace {
const std::string pairMarker = "[QXH]";
}  // namespace

bool ReadHadoopAttributeText(const std::string& text, std::map<std::string, std::string>& attributes,
                             std::string& error)
{
    std::size_t position = 0;
    for (std::size_t nameEnd; (nameEnd = text.find(pairMarker, position)) != std::string::npos;) {
        const std::string name = text.substr(position, nameEnd - position);
        const std::size_t valueStart = nameEnd + pairMarker.size();
        const std::size_t valueEnd = text.find(pairMarker, valueStart);
        if (valueEnd == std::string::npos) {
            error = Format("Malformed Hadoop connection attributes; missing terminator following %s'", name.c_str());
            return false;
        }
        // A repeated name overwrites, so the last value wins, even over an entry the caller's map
        // already held.
        attributes[name] = text.substr(valueStart, valueEnd - valueStart);
        position = valueEnd + pairMarker.size();
    }
    error.clear();
    // With "a[QXH]1[QXH]b" position ends at 12 of 13, giving false; empty text gives true.
    return position == text.size();
}
