#pragma once
// Validation of a UI configuration definition: the custom fields of a
// connection, load table or column with their display attributes and, for
// connections and load tables, the visibility flags of the built-in fields.

#include <string>

#include <cpprest/json.h>

#include "uiconfig/UiConfigFieldRule.h"

namespace Quorix::UiConfig {

// A field's kind, from its type member compared case-blind.
enum class UiConfigFieldKind { ListView = 0, Numeric = 1, CheckBox = 2, TextBox = 3 };

// The mode in which the document carries its own header (uiConfigName,
// uiConfigType, uiConfigDescription) and names its type itself; any other
// mode validates the stored body as the type given.
inline constexpr int HeaderValidationMode = 1;

// Every problem of the definition, as messages in the order found; empty
// when it is valid. Nothing is thrown for any text. The name is the
// configuration's as the caller knows it; no check depends on it.
UiConfigMessages ValidateUiConfiguration(const std::wstring& name, UiConfigTypeCode type, const std::wstring& text,
                                         int mode);

// The steps, each appending to the messages.
void ValidateConnectionProperties(const web::json::value& document, UiConfigMessages& messages);
void ValidateLoadTableProperties(const web::json::value& document, UiConfigMessages& messages);
void ValidateUiConfigFields(const web::json::value& document, UiConfigTypeCode type, UiConfigMessages& messages);
void ValidateUiConfigField(const web::json::value& element, UiConfigTypeCode type, UiConfigMessages& messages);
void ValidateFieldTypeSettings(const web::json::value& element, UiConfigFieldKind kind, UiConfigMessages& messages);
void ValidateListViewSettings(const web::json::value& element, UiConfigMessages& messages);
void ValidateTextBoxSettings(const web::json::value& element, UiConfigMessages& messages);

}  // namespace Quorix::UiConfig
