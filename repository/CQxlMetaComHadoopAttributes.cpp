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
    if (found == 0)
        return true;
    if (text.empty()) {
        hadoopAttributeError = "Empty Hadoop connection attributes";
        return false;
    }
    return ReadHadoopAttributeText(text, attributes, hadoopAttributeError);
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
