#pragma once
// What an executor sent to the scripted repository: the statements that
// contain a text, and the audit and error rows as "letter message".

#include <regex>
#include <string>
#include <vector>

#include "tests/fixtures/ScriptedOdbcBackEnd.h"

namespace qxtest {

inline std::vector<std::string> StatementsWith(const ScriptedOdbcBackEnd& odbc, const std::string& fragment)
{
    std::vector<std::string> found;
    for (const std::string& text : odbc.Statements())
        if (text.find(fragment) != std::string::npos)
            found.push_back(text);
    return found;
}

// "I 3 parameters created from trigger file" for each QxWrkAudit (or
// QxWrkError) call, quotes undoubled.
inline std::vector<std::string> LogRows(const ScriptedOdbcBackEnd& odbc, const std::string& procedure)
{
    static const std::regex row(R"(\(\t '(.)','(?:[^']|'')*','(?:[^']|'')*', -?\d+ ,'((?:[^']|'')*)')");
    std::vector<std::string> rows;
    for (const std::string& text : StatementsWith(odbc, procedure + "(")) {
        std::smatch match;
        if (std::regex_search(text, match, row))
            rows.push_back(match[1].str() + " " + std::regex_replace(match[2].str(), std::regex("''"), "'"));
    }
    return rows;
}

}  // namespace qxtest
