/*
 * Collects a connection's property values and the names of those to be masked. Two JSON documents
 * are read in turn: the stored values, then the definition that says which fields are masked. Each
 * is validated before it is parsed, because the code after it reads members without checking that
 * they exist. Any failure is logged and fails the task.
 */
#include "tasks/hostscript/ConnectionUiConfig.h"

#include <optional>

#include "common/LogLevel.h"
#include "common/TextConversion.h"
#include "tasks/TaskSteps.h"
#include "uiconfig/UiConfigDocument.h"
#include "uiconfig/ValidatePersistedUiConfiguration.h"
#include "uiconfig/ValidateUiConfiguration.h"

using namespace Quorix::UiConfig;

namespace {

bool Stop(ScriptTaskContext& context, const std::string& notice)
{
    context.writePlainLog(LogLevel::Error, notice);
    FailTask(context, notice);
    return false;
}

// Gives each JSON value the text a script can use. Whole numbers outside the signed 64-bit range,
// such as 18446744073709551615, go through the unsigned branch; fractions, arrays and objects keep
// their JSON form, and null becomes empty text.
std::wstring ValueText(const web::json::value& value)
{
    if (value.is_string())
        return WideText(value.as_string());
    if (value.is_integer()) {
        const web::json::number& number = value.as_number();
        return WideText(number.is_int64() ? std::to_string(number.to_int64()) : std::to_string(number.to_uint64()));
    }
    if (value.is_boolean())
        return value.as_bool() ? L"true" : L"false";
    if (value.is_null())
        return L"";
    return WideText(value.serialize());
}

}  // namespace

bool ReadConnectionUiConfig(ScriptTaskContext& context, std::int32_t connectionKey, ConnectionUiConfigFields& fields)
{
    CQxlMetaCom& metaCom = context.metaCom;
    std::string stored;
    if (!metaCom.GetConnectionPropertiesJson(connectionKey, stored))
        return Stop(context, "Unexpected error occured while fetching UI Config Fields.");
    const std::wstring values = WideText(stored);
    const UiConfigMessages valueProblems =
        ValidatePersistedUiConfiguration(UiConfigTypeCode::ConnectionProperties, values);
    if (!valueProblems.empty())
        return Stop(context, "Unexpected error occured. " + ToUtf8(valueProblems.front()));
    // Validated: every element is an object with exactly these members.
    const web::json::value valueDocument = *ParseUiConfigDocument(values);
    for (const web::json::value& element : valueDocument.at("uiConfigFields").as_array()) {
        fields.values.push_back({WideText(element.at("name").as_string()), ValueText(element.at("value")),
                                 WideText(element.at("encryption").as_string()),
                                 element.at("setEnvVarForScripts").as_bool()});
    }

    // From here on the values are already in fields, so a later failure returns false with them
    // filled but no masked names; callers must go by the result.
    structQxlUiConfig definition;
    std::string loadTableConfigName;
    metaCom.GetLoadTableUiConfigNames(connectionKey, definition.name, loadTableConfigName);
    if (!metaCom.GetConfigInfo(definition))
        return Stop(context, "Attempt to Associated configuration details has failed!\n");
    const std::wstring definitionText = WideText(definition.configJson);
    if (!ValidateUiConfiguration(L"", UiConfigTypeCode::ConnectionProperties, definitionText, 0).empty())
        return Stop(context,
                    "The Connection Properties Configuration is invalid. Please update it through UI "
                    "Configuration Maintenance.");
    // The parse result is dereferenced without a test, which holds only because the validation
    // above found no problem in the same text.
    const web::json::value definitionDocument = *ParseUiConfigDocument(definitionText);
    for (const web::json::value& element : definitionDocument.at("uiConfigFields").as_array()) {
        // Masking is recorded by name, apart from the values, so a masked field is listed even
        // when the connection stores no value for it.
        if (element.at("masked").as_bool())
            fields.maskedNames.insert(WideText(element.at("name").as_string()));
    }
    return true;
}
