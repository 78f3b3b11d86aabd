/*
 * Builds the ChangeType enumeration from ChangeTypeNames, so a name added there also becomes a
 * valid code here.
 */
#include "MetadataModelLib/src/ChangeTypeEnum.h"

#include <utility>
#include <vector>

namespace Quorix {

const Enumeration<std::wstring, std::wstring>& ChangeTypeEnum()
{
    // The static is initialised once, even when several threads make the first call together.
    static const Enumeration<std::wstring, std::wstring> changeTypes = [] {
        std::vector<std::pair<std::wstring, std::wstring>> entries;
        for (const wchar_t* name : ChangeTypeNames)
            entries.emplace_back(name, name);
        return Enumeration<std::wstring, std::wstring>(
            L"ChangeType", [](std::wstring code) { return code; }, entries);
    }();
    return changeTypes;
}

}  // namespace Quorix
