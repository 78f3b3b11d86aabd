#include "uiconfig/ValidatePersistedUiConfiguration.h"

#include <optional>

#include "uiconfig/CheckJsonFields.h"
#include "uiconfig/UiConfigDocument.h"

namespace Quorix::UiConfig {

namespace {

// Visits the elements in order and stops at the first that is no object,
// fails the field rules, or (for connections) names an unknown encryption.
void WalkPersistedFields(const web::json::value& document, const UiConfigRuleTable& fieldRules, bool checkEncryption,
                         UiConfigMessages& messages)
{
    for (const web::json::value& element : document.at("uiConfigFields").as_array()) {
        if (!element.is_object()) {
            messages.push_back(L"uiConfigFields contains invalid data. All elements should be json objects");
            return;
        }
        if (!CheckJsonFields(fieldRules, element, messages))
            return;
        if (checkEncryption) {
            const std::string encryption = LowerAscii(element.at("encryption").as_string());
            if (encryption != "none" && encryption != "quorix" && encryption != "external") {
                messages.push_back(L"encryption should be none|quorix|external");
                return;
            }
        }
    }
}

}  // namespace

UiConfigMessages ValidatePersistedUiConfiguration(UiConfigTypeCode type, const std::wstring& text)
{
    const std::optional<web::json::value> parsed = ParseUiConfigDocument(text);
    if (!parsed)
        return {L"Invalid Json Structure"};
    UiConfigMessages messages;
    switch (type) {
    case UiConfigTypeCode::ConnectionProperties:
        if (CheckJsonFields(ConnectionPersistedRules, *parsed, messages))
            ValidateConnectionPersistedFields(*parsed, messages);
        break;
    case UiConfigTypeCode::LoadTableProperties:
        if (CheckJsonFields(LoadTablePersistedRules, *parsed, messages))
            ValidateLoadTablePersistedFields(*parsed, messages);
        break;
    case UiConfigTypeCode::ColumnProperties:
        if (CheckJsonFields(ColumnPersistedRules, *parsed, messages))
            ValidateColumnPersistedFields(*parsed, messages);
        break;
    default: messages.push_back(L"Invalid Config Type");
    }
    return messages;
}

void ValidateConnectionPersistedFields(const web::json::value& document, UiConfigMessages& messages)
{
    WalkPersistedFields(document, ConnectionPersistedFieldRules, true, messages);
}

void ValidateLoadTablePersistedFields(const web::json::value& document, UiConfigMessages& messages)
{
    WalkPersistedFields(document, LoadTablePersistedFieldRules, false, messages);
}

void ValidateColumnPersistedFields(const web::json::value& document, UiConfigMessages& messages)
{
    WalkPersistedFields(document, ColumnPersistedFieldRules, false, messages);
}

}  // namespace Quorix::UiConfig
