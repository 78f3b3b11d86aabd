#pragma once
// Connection type letters, job status letters, frequency and statistics
// action codes with their display texts.

#include <cstdint>
#include <string>
#include <string_view>

// The connection type letter at index 0 to 8 of "", D, O, U, W, M, A, H, Z;
// the empty text for any other index.
std::string ConnectionTypeCode(int32_t index);
// Index 1 to 8 of the letter equal to the text's first character
// (case-sensitive); 0 for an empty text or an unknown letter.
int32_t ParseConnectionType(std::string_view text);

struct DecodedJobStatus {
    int32_t number = 0;
    std::string text;
};
// By the first letter: H 1 "On Hold" ... E 9 "Error Completion"; any other
// status gives 0 and the status text unchanged.
DecodedJobStatus DecodeJobStatus(const std::string& status);

std::string FrequencyName(int32_t frequency);
std::string StatisticsActionName(int32_t action);
