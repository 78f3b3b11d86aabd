#include "uiconfig/ValidateUiConfiguration.h"

#include <optional>
#include <set>

#include "uiconfig/CheckJsonFields.h"
#include "uiconfig/UiConfigDocument.h"

namespace Quorix::UiConfig {

namespace {

const UiConfigRuleTable* TopLevelRules(UiConfigTypeCode type)
{
    switch (type) {
    case UiConfigTypeCode::ConnectionProperties: return &ConnectionConfigRules;
    case UiConfigTypeCode::LoadTableProperties: return &LoadTableConfigRules;
    case UiConfigTypeCode::ColumnProperties: return &ColumnConfigRules;
    }
    return nullptr;
}

const UiConfigRuleTable& FieldRules(UiConfigTypeCode type)
{
    switch (type) {
    case UiConfigTypeCode::LoadTableProperties: return LoadTableFieldRules;
    case UiConfigTypeCode::ColumnProperties: return ColumnFieldRules;
    default: return ConnectionFieldRules;
    }
}

std::optional<UiConfigTypeCode> TypeNamed(const std::string& name)
{
    const std::string lower = LowerAscii(name);
    if (lower == "connectionproperties")
        return UiConfigTypeCode::ConnectionProperties;
    if (lower == "loadtableproperties")
        return UiConfigTypeCode::LoadTableProperties;
    if (lower == "columnproperties")
        return UiConfigTypeCode::ColumnProperties;
    return std::nullopt;
}

std::optional<UiConfigFieldKind> KindNamed(const std::string& type)
{
    const std::string lower = LowerAscii(type);
    if (lower == "listview")
        return UiConfigFieldKind::ListView;
    if (lower == "numeric")
        return UiConfigFieldKind::Numeric;
    if (lower == "checkbox")
        return UiConfigFieldKind::CheckBox;
    if (lower == "textbox")
        return UiConfigFieldKind::TextBox;
    return std::nullopt;
}

bool IsLetterOrDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The settings object of a numeric or check-box field: present, an object,
// and an optional defaultValue of the kind's type.
void ValidateDefaultValueSettings(const web::json::value& element, const char* member, bool numeric,
                                  UiConfigMessages& messages)
{
    const std::wstring name = numeric ? L"numericSettings" : L"checkBoxSettings";
    if (!element.has_field(member)) {
        messages.push_back(
            name + (numeric ? L" missing from numeric uiConfig Item" : L" missing from checkbox uiConfig Item"));
        return;
    }
    const web::json::value& settings = element.at(member);
    if (!settings.is_object()) {
        messages.push_back(name + L" should be a json object");
        return;
    }
    if (!settings.has_field("defaultValue"))
        return;
    const web::json::value& defaultValue = settings.at("defaultValue");
    if (numeric && !defaultValue.is_integer())
        messages.push_back(L"numericSettings defaultValue should be a number");
    else if (!numeric && !defaultValue.is_boolean())
        messages.push_back(L"checkBoxSettings defaultValue should be a boolean");
}

}  // namespace

UiConfigMessages ValidateUiConfiguration(const std::wstring&, UiConfigTypeCode type, const std::wstring& text, int mode)
{
    UiConfigMessages messages;
    const std::optional<web::json::value> parsed = ParseUiConfigDocument(text);
    if (!parsed)
        return {L"Invalid Json Structure"};
    const web::json::value& document = *parsed;

    UiConfigRuleTable rules;
    if (mode == HeaderValidationMode) {
        const bool isObject = document.is_object();
        if (!isObject || !document.has_field("uiConfigType"))
            return {L"uiConfigType not found"};
        if (!document.at("uiConfigType").is_string())
            return {L"uiConfigType should be string"};
        if (!document.has_field("uiConfigName"))
            return {L"uiConfigName not found"};
        if (!document.at("uiConfigName").is_string())
            return {L"uiConfigName should be string"};
        const std::optional<UiConfigTypeCode> named = TypeNamed(document.at("uiConfigType").as_string());
        if (!named)
            return {L"Invalid Config Type"};
        type = *named;
        rules = ConfigHeaderRules;
    }
    const UiConfigRuleTable* topLevel = TopLevelRules(type);
    if (!topLevel)
        return {L"Invalid Config Type"};
    rules.insert(rules.end(), topLevel->begin(), topLevel->end());

    if (!CheckJsonFields(rules, document, messages))
        return messages;
    if (type == UiConfigTypeCode::ConnectionProperties)
        ValidateConnectionProperties(document, messages);
    else if (type == UiConfigTypeCode::LoadTableProperties)
        ValidateLoadTableProperties(document, messages);
    ValidateUiConfigFields(document, type, messages);
    return messages;
}

void ValidateConnectionProperties(const web::json::value& document, UiConfigMessages& messages)
{
    const web::json::value& properties = document.at("ConnectionProperties");
    if (!CheckJsonFields(ConnectionPropertiesRules, properties, messages))
        return;
    if (LowerAscii(properties.at("connectionPropertiesType").as_string()) != "source") {
        messages.push_back(L"conenctionPropertiesType should be \"Source\"");
        return;
    }
    CheckJsonFields(ConnectionFieldVisibilityRules, properties.at("quorixFieldVisibility"), messages);
}

void ValidateLoadTableProperties(const web::json::value& document, UiConfigMessages& messages)
{
    const web::json::value& properties = document.at("LoadTableProperties");
    if (!CheckJsonFields(LoadTablePropertiesRules, properties, messages))
        return;
    const web::json::value& visibility = properties.at("quorixFieldVisibility");
    if (!CheckJsonFields(LoadTableFieldVisibilityRules, visibility, messages))
        return;
    CheckJsonFields(SourceTabRules, visibility.at("sourceTab"), messages);
}

void ValidateUiConfigFields(const web::json::value& document, UiConfigTypeCode type, UiConfigMessages& messages)
{
    std::set<std::string> names;
    for (const web::json::value& element : document.at("uiConfigFields").as_array()) {
        if (!element.is_object()) {
            messages.push_back(L"uiConfigFields contains invalid data. All elements should be json objects");
            return;
        }
        // Whatever added them, earlier messages end the walk here: the
        // properties check or the previous field's settings.
        ValidateUiConfigField(element, type, messages);
        if (!messages.empty())
            return;
        const std::string& name = element.at("name").as_string();
        if (!names.insert(name).second) {
            messages.push_back(L"UI Config Field 'name' already in use");
            return;
        }
        const std::optional<UiConfigFieldKind> kind = KindNamed(element.at("type").as_string());
        if (!kind) {
            messages.push_back(L"Invalid Field type for " + WideText(name) +
                               L". Valid types are listview, textbox, numeric and checkbox");
            return;
        }
        ValidateFieldTypeSettings(element, *kind, messages);
    }
}

void ValidateUiConfigField(const web::json::value& element, UiConfigTypeCode type, UiConfigMessages& messages)
{
    if (!CheckJsonFields(FieldRules(type), element, messages))
        return;
    if (element.has_field("setEnvVarForScripts") && !element.at("setEnvVarForScripts").is_boolean()) {
        messages.push_back(L"setEnvVarForScripts should have a boolean value.");
        return;
    }
    if (element.has_field("encryption")) {
        const web::json::value& encryption = element.at("encryption");
        if (!encryption.is_string()) {
            messages.push_back(L"encryption should be a string");
            return;
        }
        const std::string lower = LowerAscii(encryption.as_string());
        if (lower != "none" && lower != "quorix" && lower != "external") {
            messages.push_back(L"encryption should be none|quorix|external");
            return;
        }
    }
    for (char c : element.at("name").as_string()) {
        if (!IsLetterOrDigit(c)) {
            messages.push_back(L"name should not contain spaces or special characters");
            return;
        }
    }
}

void ValidateFieldTypeSettings(const web::json::value& element, UiConfigFieldKind kind, UiConfigMessages& messages)
{
    switch (kind) {
    case UiConfigFieldKind::ListView: ValidateListViewSettings(element, messages); break;
    case UiConfigFieldKind::Numeric: ValidateDefaultValueSettings(element, "numericSettings", true, messages); break;
    case UiConfigFieldKind::CheckBox: ValidateDefaultValueSettings(element, "checkBoxSettings", false, messages); break;
    case UiConfigFieldKind::TextBox: ValidateTextBoxSettings(element, messages); break;
    }
}

void ValidateListViewSettings(const web::json::value& element, UiConfigMessages& messages)
{
    if (!element.has_field("listViewSettings")) {
        messages.push_back(L"listViewSettings missing from list uiConfig Item");
        return;
    }
    const web::json::value& settings = element.at("listViewSettings");
    if (!settings.is_object()) {
        messages.push_back(L"listViewSettings should be a json object");
        return;
    }
    if (!CheckJsonFields(ListViewSettingsRules, settings, messages))
        return;
    for (const web::json::value& item : settings.at("list").as_array()) {
        if (!item.is_string()) {
            messages.push_back(L"listViewSettings list doesn't contain valid items. It can contain only strings.");
            return;
        }
    }
    if (settings.has_field("defaultListItem") && !settings.at("defaultListItem").is_integer()) {
        messages.push_back(L"listViewSettings default item should be an integer (position)");
        return;
    }
    if (!settings.at("editable").as_bool())
        return;
    if (!settings.has_field("length"))
        messages.push_back(L"length should be provided for editable list item");
    else if (!settings.at("length").is_integer())
        messages.push_back(L"length should be integer for editable list item");
}

void ValidateTextBoxSettings(const web::json::value& element, UiConfigMessages& messages)
{
    if (!element.has_field("textBoxSettings")) {
        messages.push_back(L"textBoxSettings missing from list uiConfig Item");
        return;
    }
    const web::json::value& settings = element.at("textBoxSettings");
    if (!settings.is_object()) {
        messages.push_back(L"textBoxSettings should be a json object");
        return;
    }
    if (!CheckJsonFields(TextBoxSettingsRules, settings, messages))
        return;
    if (settings.has_field("default") && !settings.at("default").is_string())
        messages.push_back(L"Default Value for textbox should be string");
}

}  // namespace Quorix::UiConfig
