#pragma once
// The folders a value a trigger file brought may name a whole path in: those
// of the data file and the trigger file of the load tables whose trigger
// reading stores the parameter (its name is their trigger prefix, "_" and a
// number).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// "SELECT lt_file_path, lt_trig_path FROM <prefix>qx_load_tab" of the load
// tables whose trigger prefix is the parameter's (compared as parameter
// names are, trimmed and in any letter case); nothing for a name of no
// trigger parameter's form.
std::optional<std::string> TriggerFoldersQuery(const std::string& tablePrefix, std::int32_t repositoryType,
                                               std::string_view parameterName);

// The folders the rows' paths name before their first parameter token.
void AddTriggerFolders(std::vector<std::string>& folders, const std::string& filePath, const std::string& triggerPath);
