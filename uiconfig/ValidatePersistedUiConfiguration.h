#pragma once
// Validation of a persisted UI configuration document: the values entered
// for the custom fields of one connection, load table or column.

#include <string>

#include <cpprest/json.h>

#include "uiconfig/UiConfigFieldRule.h"

namespace Quorix::UiConfig {

// The problem of the document, if any: an empty list when it is valid, else
// exactly one message (the first failing element's; no element index).
// Nothing is thrown for any text.
UiConfigMessages ValidatePersistedUiConfiguration(UiConfigTypeCode type, const std::wstring& text);

// The walkers over uiConfigFields, one per type; each stops at the first
// failing element.
void ValidateConnectionPersistedFields(const web::json::value& document, UiConfigMessages& messages);
void ValidateLoadTablePersistedFields(const web::json::value& document, UiConfigMessages& messages);
void ValidateColumnPersistedFields(const web::json::value& document, UiConfigMessages& messages);

}  // namespace Quorix::UiConfig
