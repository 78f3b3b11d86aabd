#include "uiconfig/CheckJsonFields.h"

#include <algorithm>
#include <set>

#include "common/TextConversion.h"
#include "uiconfig/UiConfigDocument.h"

namespace Quorix::UiConfig {

bool JsonTypeMatches(const std::wstring& key, const std::wstring& typeName, const web::json::value& value)
{
    const web::json::value& member = value.at(ToUtf8(key));
    if (typeName == L"string")
        return member.is_string();
    if (typeName == L"boolean")
        return member.is_boolean();
    if (typeName == L"array")
        return member.is_array();
    if (typeName == L"object")
        return member.is_object();
    if (typeName == L"int")
        return member.is_integer();
    return typeName == L"any";
}

bool CheckJsonFields(const UiConfigRuleTable& rules, const web::json::value& value, UiConfigMessages& messages)
{
    std::set<std::string> knownKeys;
    for (const UiConfigFieldRule& rule : rules) {
        const std::string key = ToUtf8(rule.key);
        knownKeys.insert(key);
        if (!value.is_object() || !value.has_field(key)) {
            messages.push_back(rule.context + L" doesn't contain " + rule.key + L" Field");
            return false;
        }
        if (!JsonTypeMatches(rule.key, rule.type, value)) {
            messages.push_back(rule.key + L" should have " + rule.type + L" Type");
            return false;
        }
    }
    if (!value.is_object())
        return true;

    const std::vector<std::wstring>* optionalKeys = nullptr;
    if (!rules.empty()) {
        const auto found = OptionalFieldKeys.find(rules.front().context);
        if (found != OptionalFieldKeys.end())
            optionalKeys = &found->second;
    }
    std::set<std::string> seenKeys;
    for (const auto& [key, member] : value.as_object()) {
        if (!seenKeys.insert(key).second) {
            messages.push_back(L"Duplicate definition of " + WideText(key) + L" Field");
            return false;
        }
        if (knownKeys.contains(key))
            continue;
        const std::wstring wideKey = WideText(key);
        if (optionalKeys && std::ranges::find(*optionalKeys, wideKey) != optionalKeys->end())
            continue;
        messages.push_back(L"Unrecognized field " + wideKey);
        return false;
    }
    return true;
}

}  // namespace Quorix::UiConfig
