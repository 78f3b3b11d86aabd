#include "repository/CQxlMetaCom.h"

#include "common/Format.h"
#include "common/StaticTables.h"

namespace {
constexpr int hadoopAttributeRequest = 15;
const std::string pairMarker = "[QXH]";
}  // namespace

bool CQxlMetaCom::GetHadoopAttributes(int32_t connectionKey, std::map<std::string, std::string>& attributes)
{
    std::string text;
    int found = 0;
    if (!GetTableAttribute(connectionKey, hadoopAttributeRequest, text, found)) {
        hadoopAttributeError = lastErrorText;
        return false;
    }
    if (found == 0)
        return true;
    if (text.empty()) {
        hadoopAttributeError = "Empty Hadoop connection attributes";
        return false;
    }
    std::size_t position = 0;
    for (std::size_t nameEnd; (nameEnd = text.find(pairMarker, position)) != std::string::npos;) {
        const std::string name = text.substr(position, nameEnd - position);
        const std::size_t valueStart = nameEnd + pairMarker.size();
        const std::size_t valueEnd = text.find(pairMarker, valueStart);
        if (valueEnd == std::string::npos) {
            hadoopAttributeError =
                Format("Malformed Hadoop connection attributes; missing terminator following %s'", name.c_str());
            return false;
        }
        attributes[name] = text.substr(valueStart, valueEnd - valueStart);
        position = valueEnd + pairMarker.size();
    }
    hadoopAttributeError.clear();
    return position == text.size();
}

bool CQxlMetaCom::GetVrnConnectionSettings(int32_t connectionKey, VrnConnectionSettings& settings)
{
    std::map<std::string, std::string> attributes;
    const bool read = GetHadoopAttributes(connectionKey, attributes);
    const auto copy = [&](const char* name, std::string& field) {
        if (const auto found = attributes.find(name); found != attributes.end())
            field = found->second;
    };
    copy(HadoopAttributeHost, settings.host);
    copy(HadoopAttributePort, settings.port);
    copy(HadoopAttributeContext, settings.context);
    copy(HadoopAttributeSqoopBaseTargetDir, settings.sqoopBaseTargetDir);
    return read;
}
