/*
 * Replaces the first "$...$" pair in a text with the load's sequence or with parts of the given
 * local time. Text without a complete pair comes back unchanged, and later pairs are left as they
 * are.
 */
#include <cstdio>

#include "common/Format.h"
#include "tasks/loaderload/LoadActions.h"

namespace {

constexpr std::size_t TokenNameLength = 255;

bool Names(const std::string& token, const char* part)
{
    return token.find(part) != std::string::npos;
}

}  // namespace

std::string ExpandFirstActionToken(const std::string& text, std::int32_t sequence, const std::tm& localTime)
{
    const std::size_t open = text.find('$');
    if (open == std::string::npos)
        return text;
    const std::size_t close = text.find('$', open + 1);
    if (close == std::string::npos)
        return text;
    const std::string token = text.substr(open + 1, std::min(close - open - 1, TokenNameLength));
    std::string value;
    if (token == "SEQUENCE") {
        value = std::to_string(sequence);
    } else {
        // Parts are found anywhere in the token but written in this fixed order: on 5 March 2024
        // both "$YYYYMMDD$" and "$DD-MM-YYYY$" give 20240305. The four-letter year is tested first
        // because it also contains "YY".
        if (Names(token, "YYYY"))
            value += Format("%04d", localTime.tm_year + 1900);
        else if (Names(token, "YY"))
            value += Format("%02d", (localTime.tm_year + 1900) % 100);
        if (Names(token, "MM"))
            value += Format("%02d", localTime.tm_mon + 1);
        if (Names(token, "DD"))
            value += Format("%02d", localTime.tm_mday);
        if (Names(token, "HH"))
            value += Format("%02d", localTime.tm_hour);
        if (Names(token, "MI"))
            value += Format("%02d", localTime.tm_min);
        if (Names(token, "SS"))
            value += Format("%02d", localTime.tm_sec);
        // A token with no known part is put back between its dollar signs, so "$ABC$" stays
        // visible in the result.
        if (value.empty())
            value = "$" + token + "$";
    }
    return text.substr(0, open) + value + text.substr(close + 1);
}
