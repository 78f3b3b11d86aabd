/*
 * Supplies the display text, the equality and the ordering of data sources. Equality and ordering
 * share one case-folding comparison, so a set ordered this way treats as duplicates exactly the
 * entries SameDataSource calls equal.
 */
#include "scheduler/service/dsnpicker/OdbcDsnInfo.h"

#include <algorithm>

#include "common/DsnArchitecture.h"

namespace {

char FoldCase(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string OdbcDsnInfo::GetDisplayText() const
{
    return name + " (" + ArchitectureToString(architecture) + "-bit)";
}

int CompareIgnoringCase(std::string_view a, std::string_view b)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        // Unsigned, so that bytes above 127, as in UTF-8 text, sort after ASCII on every platform.
        const auto x = static_cast<unsigned char>(FoldCase(a[i]));
        const auto y = static_cast<unsigned char>(FoldCase(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When one text begins the other, the shorter comes first: "Sales" before "Sales2".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool SameDataSource(const OdbcDsnInfo& a, const OdbcDsnInfo& b)
{
    return a.architecture == b.architecture && CompareIgnoringCase(a.name, b.name) == 0;
}

bool OdbcDsnOrder::operator()(const OdbcDsnInfo& a, const OdbcDsnInfo& b) const
{
    if (a.architecture != b.architecture)
        return a.architecture != 0;
    return CompareIgnoringCase(a.name, b.name) < 0;
}
