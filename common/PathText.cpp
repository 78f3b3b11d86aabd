/*
 * Trims texts and paths and completes or cuts them at a separator, so that more text can be
 * appended.
 */
#include "common/PathText.h"

namespace {

constexpr const char* WhiteSpace = " \t\r\n\f\v";

void Trim(std::string& text)
{
    const std::size_t first = text.find_first_not_of(WhiteSpace);
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    // The tail goes first; erasing the front first would shift the position found for the end.
    text.erase(text.find_last_not_of(WhiteSpace) + 1);
    text.erase(0, first);
}

}  // namespace

void EnsureTrailingChar(std::string& text, char c, bool trim)
{
    if (trim)
        Trim(text);
    if (!text.empty() && text.back() != c)
        text += c;
}

std::string EnsureTrailingPathSeparator(const std::string& path)
{
    std::string result = path;
    Trim(result);
    if (result.empty() || result.back() == '\\' || result.back() == '/')
        return result;
    // "C:/data" gets "\" because of its colon, "/srv/data" gets "/".
    result += result.find_first_of(":\\") != std::string::npos ? '\\' : '/';
    return result;
}

std::string FolderBeforeToken(const std::string& path)
{
    const std::size_t token = path.find("$P");
    if (token == std::string::npos) {
        std::string folder = path;
        Trim(folder);
        return folder;
    }
    // Searches backwards from the token: "/srv/in/a$P1/b" gives "/srv/in/". Unlike the whole path
    // above, this part isn't trimmed.
    const std::size_t separator = path.find_last_of("/\\", token);
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}
