#include "repository/RepositoryText.h"

std::string TrimRight(std::string_view text)
{
    const auto last = text.find_last_not_of(" \t\r\n\v\f");
    return std::string(last == std::string_view::npos ? std::string_view {} : text.substr(0, last + 1));
}

std::string ToUpperAscii(std::string_view text)
{
    std::string upper(text);
    for (auto& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

bool EqualsNoCase(std::string_view left, std::string_view right)
{
    return ToUpperAscii(left) == ToUpperAscii(right);
}

std::string CutTo(std::string_view text, size_t maxLength)
{
    if (text.size() <= maxLength)
        return std::string(text);
    size_t length = maxLength;
    // Step back over continuation bytes so that no character is split.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return std::string(text.substr(0, length));
}
