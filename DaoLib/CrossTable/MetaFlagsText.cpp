/*
 * Reads, writes and replaces the marker inside a flags text, working on strings alone. Finding and
 * replacing search with the same pattern, so both act on the same first match, and FlagsMarkerText
 * must keep producing what that pattern accepts.
 */
#include "DaoLib/CrossTable/MetaFlagsText.h"

#include <cstdint>
#include <limits>
#include <regex>
#include <stdexcept>

namespace Quorix::Dao {
namespace {

const std::wregex& MarkerPattern()
{
    static const std::wregex pattern(L"~CO(Y|N)-(Y|N)-([0-9]+)CO;");
    return pattern;
}

}  // namespace

std::optional<MetaFlagsMarker> FindFlagsMarker(std::wstring_view flags)
{
    std::match_results<std::wstring_view::const_iterator> match;
    if (!std::regex_search(flags.begin(), flags.end(), match, MarkerPattern()))
        return std::nullopt;
    const auto count = static_cast<uint32_t>(std::stoi(match[3].str()));
    // The month count splits by twelve: 18 gives 1 year and 6 months.
    return MetaFlagsMarker {match[1].str() == L"Y", match[2].str() == L"Y", count / 12, count % 12};
}

std::wstring FlagsMarkerText(const MetaFlagsMarker& marker)
{
    // Widened to 64 bits before multiplying, so that a large year number cannot wrap round and
    // pass the limit.
    const uint64_t count = uint64_t {marker.years} * 12 + marker.months;
    if (marker.months >= 12 || count > uint64_t {std::numeric_limits<int32_t>::max()})
        throw std::invalid_argument("A flags marker takes months below 12 and at most 2147483647 months in all");
    return std::wstring(L"~CO") + (marker.firstFlag ? L"Y" : L"N") + L"-" + (marker.secondFlag ? L"Y" : L"N") + L"-" +
        std::to_wstring(count) + L"CO;";
}

std::wstring WithFlagsMarker(std::wstring_view flags, std::wstring_view markerText)
{
    std::match_results<std::wstring_view::const_iterator> match;
    if (!std::regex_search(flags.begin(), flags.end(), match, MarkerPattern()))
        return std::wstring(flags).append(markerText);
    // Text on both sides of the match is kept, later markers included.
    return std::wstring(flags.begin(), match[0].first).append(markerText).append(match[0].second, flags.end());
}

}  // namespace Quorix::Dao
