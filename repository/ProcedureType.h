#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The code of a procedure type letter: B 0 SQL block, T 1 Teradata BTEQ
// script, F 2 function, M 3 macro, P 4 stored procedure (case-sensitive);
// nothing for any other letter.
std::optional<int32_t> ParseProcedureType(char letter);

// Whether a procedure type text begins with the letter of that kind; false
// for an empty text.
bool IsBlockProcedureType(const std::string& type);
bool IsTeradataBteqProcedureType(const std::string& type);
bool IsMacroProcedureType(const std::string& type);
