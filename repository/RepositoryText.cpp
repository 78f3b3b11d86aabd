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
    // Step back over continuation bytes so that no character is split; a
    // character has at most three, so a longer run is no UTF-8 text and is
    // cut where the length says (stepping on would drop it all).
    size_t length = maxLength;
    while (length > 0 && maxLength - length < 3 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    if ((static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        length = maxLength;
    return std::string(text.substr(0, length));
}
