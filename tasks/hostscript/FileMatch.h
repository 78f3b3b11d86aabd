#pragma once
// Finding a file by a name that may hold wildcards.

#include <optional>
#include <string>

// The name of the first file (in name order) of the path's directory whose
// name matches the path's last part, where "*" stands for any run of
// characters and "?" for any one character; every other character, "[" and
// "\" included, stands for itself. Nothing, with errno set (ENOENT when no
// entry matches), when there is none.
std::optional<std::string> FindFirstMatchingFile(const std::string& path);

// Whether the name matches the pattern of "*" and "?" wildcards.
bool MatchesWildcardPattern(const std::string& pattern, const std::string& name);
