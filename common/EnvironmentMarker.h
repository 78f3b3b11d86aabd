#pragma once
// Environment markers: "QXENV~" + variable name + "~" stands in a command
// line where the value of that variable is meant; the child program puts the
// value from its environment in its place, so secrets never appear on a
// command line.

#include <optional>
#include <string>
#include <string_view>

extern const std::wstring EnvironmentMarkerHead;

// The empty name gives the empty text.
std::string MakeEnvironmentMarker(std::string_view name);
std::wstring MakeEnvironmentMarkerWide(std::wstring_view name);

// The variable's value when it exists in the process environment (an empty
// value counts as existing); nothing otherwise.
std::optional<std::string> GetEnvironmentVariableValue(const std::string& name);
