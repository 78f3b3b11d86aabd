#pragma once
// SQL functions whose spelling differs between the repository's database
// products are written as tokens: %QXNOW%, %QXSUBSTRING%, %QXCOALESCE%,
// %QXLENGTH% and %QXNULL(type)%.

#include <cstdint>
#include <string>

// The tokens spelled for the database type; -1 stands for the repository's
// type. Tokens are case-sensitive; an unclosed %QXNULL( stays as it is.
std::string ReplaceSqlDialectTokens(std::string sql, int32_t databaseType);
