/*
 * Turns the text files in which child programs report into a code, a message and extra lines.
 * ReadTaskErrFile builds the path and maps the code to a status; ReadResultFile does the
 * splitting, on the lines that ReadFileLines collects. For example the lines "0", "loaded" and
 * "row 3 skipped" give code 0, the message "loaded" and one extra line, which ReadTaskErrFile
 * reports as status -1 when the caller passes a list.
 */
#include "common/ResultFiles.h"

#include <charconv>
#include <cstdio>
#include <optional>

#include "common/Format.h"
#include "common/PathText.h"
#include "common/TextFileLines.h"

namespace {

std::string Trimmed(const std::string& line)
{
    constexpr const char* Blanks = " \t\r\n";
    const std::size_t first = line.find_first_not_of(Blanks);
    if (first == std::string::npos)
        return {};
    return line.substr(first, line.find_last_not_of(Blanks) - first + 1);
}

std::optional<int32_t> ParseCode(const std::string& line)
{
    int32_t code = 0;
    // from_chars takes a minus sign but no plus, so a leading "+" is skipped. The number has to
    // fill the whole line and fit 32 bits: "+5" gives 5, while "12 rows" gives nothing and so
    // becomes a message.
    const char* begin = line.data() + (line.starts_with('+') ? 1 : 0);
    const char* end = line.data() + line.size();
    const auto [stop, error] = std::from_chars(begin, end, code);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return code;
}

// Sentinel for "no line at all" in the error file: any value but 0 counts
// as a failure there.
constexpr int32_t NoResultCode = -2;

}  // namespace

bool ReadFileLines(const std::string& path, std::vector<std::string>& lines)
{
    return ForEachFileLine(path, [&lines](std::string& line) { lines.push_back(std::move(line)); });
}

bool ReadResultFile(const std::string& path, int32_t& code, std::string& message, std::vector<std::string>* extraLines,
                    bool rewrite)
{
    std::vector<std::string> lines;
    if (!ReadFileLines(path, lines))
        return false;
    std::vector<std::string> counted;
    for (const std::string& line : lines) {
        std::string trimmed = Trimmed(line);
        if (!trimmed.empty())
            counted.push_back(std::move(trimmed));
    }
    std::vector<std::string> extras;
    // Stays true for a file without any text, so with rewrite such a file is recreated empty.
    bool firstIsNumber = true;
    if (!counted.empty()) {
        const auto number = ParseCode(counted[0]);
        firstIsNumber = number.has_value();
        std::size_t firstExtra;
        if (firstIsNumber) {
            code = *number;
            message = counted.size() > 1 ? counted[1] : "";
            firstExtra = 2;
        } else {
            code = -2;
            message = counted[0];
            firstExtra = 1;
        }
        // With a single line "0" firstExtra is 2 but counted holds 1; the minimum keeps the start
        // within the vector, and extras stays empty.
        extras.assign(counted.begin() + std::min(firstExtra, counted.size()), counted.end());
    }
    if (rewrite && firstIsNumber) {
        // A new file in place of the name, never written through a link
        // someone put there: the name goes first, then "x" creates it
        // exclusively.
        std::remove(path.c_str());
        if (std::FILE* out = std::fopen(path.c_str(), "wbx")) {
            for (const std::string& line : extras)
                std::fprintf(out, "%s\n", line.c_str());
            std::fclose(out);
        }
    }
    // Comes after the rewriting, which still reads extras.
    if (extraLines != nullptr)
        *extraLines = std::move(extras);
    return true;
}

bool ReadTaskErrFile(const std::string& directory, const std::string& objectName, int32_t sequence, int32_t& status,
                     std::string& message, std::vector<std::string>* extraLines, bool rewrite)
{
    const std::string path =
        Format("%sqxl_%s%d.err", EnsureTrailingPathSeparator(directory).c_str(), objectName.c_str(), sequence);
    // Stays in place when the file has no non-empty line, which leads to status -3 below.
    int32_t code = NoResultCode;
    if (!ReadResultFile(path, code, message, extraLines, rewrite))
        return false;
    if (code != 0) {
        status = -3;
    } else if (extraLines != nullptr && !extraLines->empty()) {
        status = -1;
        message += ", but warnings were detected";
    } else {
        status = 1;
    }
    return true;
}
