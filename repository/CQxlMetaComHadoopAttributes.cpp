/*
 * Fetches the Hadoop attribute text of one connection and parses it into a map, leaving the reason
 * for a failure in hadoopAttributeError.
 */
#include "repository/CQxlMetaCom.h"

#include "common/StaticTables.h"
#include "repository/HadoopAttributeText.h"

namespace {
constexpr int hadoopAttributeRequest = 15;
}  // namespace

bool CQxlMetaCom::GetHadoopAttributes(int32_t connectionKey, std::map<std::string, std::string>& attributes)
{
    std::string text;
    int found = 0;
    if (!GetTableAttribute(connectionKey, hadoopAttributeRequest, text, found)) {
        hadoopAttributeError = lastErrorText;
        return false;
    }
    // Having no stored attribute counts as success, and the map stays as the caller passed it.
    if (found == 0)
        return true;
    if (text.empty()) {
        hadoopAttributeError = "Empty Hadoop connection attributes";
        return false;
    }
    return ReadHadoopAttributeText(text, attributes, hadoopAttributeError);
}
