/*
 * Splits a result file into trimmed pieces and reads numbers from them. Pieces that are empty
 * after trimming are dropped, so positions in the returned vector count only pieces with content.
 */
#include "tasks/childprogram/ResultFileLines.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "repository/RepositoryText.h"

namespace {

constexpr std::size_t PieceLength = 254;

std::string WithoutTrailingBreaksAndBlanks(std::string_view piece)
{
    while (!piece.empty() && (piece.back() == '\n' || piece.back() == '\r' || piece.back() == ' '))
        piece.remove_suffix(1);
    return std::string(piece);
}

}  // namespace

std::vector<std::string> ReadResultLines(std::FILE* file, bool skipLeadingEchoOff)
{
    std::vector<std::string> lines;
    char* buffer = nullptr;
    std::size_t capacity = 0;
    ssize_t length;
    // getline enlarges the buffer as needed and reuses it, so one free after the loop is enough.
    while ((length = getline(&buffer, &capacity, file)) != -1) {
        std::string_view rest(buffer, static_cast<std::size_t>(length));
        while (!rest.empty()) {
            std::size_t size = CutTo(rest, PieceLength).size();
            // A size of 0 would never shorten rest and the loop would not end, so raw bytes are
            // taken instead.
            if (size == 0)
                size = std::min(rest.size(), PieceLength);
            std::string line = WithoutTrailingBreaksAndBlanks(rest.substr(0, size));
            rest.remove_prefix(size);
            if (line.empty())
                continue;
            if (skipLeadingEchoOff && lines.empty() && line.find("echo off") != std::string::npos)
                continue;
            lines.push_back(std::move(line));
        }
    }
    std::free(buffer);
    return lines;
}

std::int32_t LeadingNumber(const std::string& text)
{
    // "12 rows" gives 12, "abc" gives 0, and 3000000000 is held at 2147483647.
    const long number = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<std::int32_t>(std::clamp<long>(number, INT32_MIN, INT32_MAX));
}
