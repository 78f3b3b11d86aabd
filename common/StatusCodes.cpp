/*
 * Translates stored codes into texts and back through fixed tables. A table position is itself the
 * number, so reordering entries changes what existing numbers mean. Unknown input gives a
 * fallback, not an error.
 */
#include "common/StatusCodes.h"

#include <array>

namespace {

constexpr std::array<const char*, 9> ConnectionTypeLetters = {"", "D", "O", "U", "W", "M", "A", "H", "Z"};

struct JobStatusEntry {
    char letter;
    const char* text;
};

// The decoded number is the position plus one: 'H' gives 1 and 'E' gives 9.
constexpr std::array<JobStatusEntry, 9> JobStatuses = {{
    {'H', "On Hold"},
    {'W', "Waiting"},
    {'P', "Pending"},
    {'B', "Blocked"},
    {'R', "Running"},
    {'F', "Failed"},
    {'C', "Completed"},
    {'G', "Failed - Aborted"},
    {'E', "Error Completion"},
}};

constexpr std::array<const char*, 11> FrequencyNames = {
    "Never",  "Daily",    "Monday", "Tuesday",     "Wednesday", "Thursday",
    "Friday", "Saturday", "Sunday", "Start Month", "End Month",
};

}  // namespace

std::string ConnectionTypeCode(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(ConnectionTypeLetters.size()))
        return {};
    return ConnectionTypeLetters[index];
}

int32_t ParseConnectionType(std::string_view text)
{
    if (text.empty())
        return 0;
    // Starts at 1 because entry 0 is the empty text for no type. Only the first character counts,
    // and its case matters: "Oracle" gives 2, "oracle" 0.
    for (int32_t index = 1; index < static_cast<int32_t>(ConnectionTypeLetters.size()); ++index) {
        if (text.front() == ConnectionTypeLetters[index][0])
            return index;
    }
    return 0;
}

DecodedJobStatus DecodeJobStatus(const std::string& status)
{
    if (!status.empty()) {
        for (std::size_t i = 0; i < JobStatuses.size(); ++i) {
            if (status.front() == JobStatuses[i].letter) {
                return {static_cast<int32_t>(i) + 1, JobStatuses[i].text};
            }
        }
    }
    // An unknown status keeps its own text under number 0, so "X" gives 0 and "X".
    return {0, status};
}

std::string FrequencyName(int32_t frequency)
{
    // Valid numbers run from 0, "Never", to 10, "End Month"; Monday is 2.
    if (frequency < 0 || frequency >= static_cast<int32_t>(FrequencyNames.size()))
        return "Unknown Frequency";
    return FrequencyNames[frequency];
}

std::string StatisticsActionName(int32_t action)
{
    switch (action) {
    case 11: return "Analyze";
    case 12: return "Quick Analyze";
    case 14: return "Quick Statistics";
    default: return "Statistics";
    }
}
