#pragma once
// The generic check of one JSON object against one rule table.

#include <string>

#include <cpprest/json.h>

#include "uiconfig/UiConfigFieldRule.h"

namespace Quorix::UiConfig {

// Whether member `key` of value (which the caller knows to exist) has the
// JSON type the type name denotes; "int" is a number held as an integer
// (written without fraction or exponent), "any" matches everything, an
// unknown type name nothing.
bool JsonTypeMatches(const std::wstring& key, const std::wstring& typeName, const web::json::value& value);

// True when value is an object that carries every member of the rules with
// its type, no member twice and no member beyond the rules and the optional
// keys of the first rule's context. Otherwise false after appending exactly
// one message: the first failing rule in table order, else the first
// repeated or unrecognised member in key order.
bool CheckJsonFields(const UiConfigRuleTable& rules, const web::json::value& value, UiConfigMessages& messages);

}  // namespace Quorix::UiConfig
