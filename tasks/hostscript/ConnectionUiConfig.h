#pragma once
// The custom fields of a source connection whose properties are kept in a
// UI configuration: the values stored with the connection and the names its
// definition masks, both validated before they become script variables.

#include <set>
#include <string>
#include <vector>

#include "tasks/ScriptEnvironment.h"
#include "tasks/hostscript/ScriptTaskContext.h"

// The connection's field values in document order, each value as the text
// a script sees (a string as it stands, a whole number in decimal, a
// boolean as "true" or "false", null as an empty text, anything else as its
// JSON text), and the names of the fields the definition masks.
struct ConnectionUiConfigFields {
    std::vector<SourceConfigField> values;
    std::set<std::wstring> maskedNames;
};

// Reads and validates the connection's values and its definition. False
// when the script must not run: the task then fails (status -2) with the
// reason as its message, which is also logged so that it reaches the user
// in either mode without waiting for an answer.
bool ReadConnectionUiConfig(ScriptTaskContext& context, std::int32_t connectionKey, ConnectionUiConfigFields& fields);
