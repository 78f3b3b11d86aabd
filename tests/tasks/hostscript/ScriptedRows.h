#pragma once
// What an executor sent to the scripted repository: the statements that
// contain a text, and the audit and error rows as "letter message"; and the
// rows a script task reads: its connections and its script's lines.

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
// QxWrkError) call, quotes undoubled; the texts are N'' literals on a SQL
// Server repository.
inline std::vector<std::string> LogRows(const ScriptedOdbcBackEnd& odbc, const std::string& procedure)
{
    static const std::regex row(R"(\(\t N?'(.)',N?'(?:[^']|'')*',N?'(?:[^']|'')*', -?\d+ ,N?'((?:[^']|'')*)')");
    std::vector<std::string> rows;
    for (const std::string& text : StatementsWith(odbc, procedure + "(")) {
        std::smatch match;
        if (std::regex_search(text, match, row))
            rows.push_back(match[1].str() + " " + std::regex_replace(match[2].str(), std::regex("''"), "'"));
    }
    return rows;
}

// A qx_dbc_connect row: key, name, type letter, ODBC source, user, work
// directory.
inline Row ConnectionRow(int key, const std::string& type, const std::string& dataSource,
                         const std::string& workDirectory)
{
    Row row(26, Null);
    row[0] = key;
    row[1] = "Connection " + std::to_string(key);
    row[2] = type;
    row[7] = dataSource;
    row[8] = "reader";
    row[12] = workDirectory;
    return row;
}

// The lines of the host script with the key.
inline void ScriptLines(ScriptedOdbcBackEnd& odbc, int scriptKey, const std::vector<std::string>& lines)
{
    std::vector<Row> rows;
    for (std::size_t i = 0; i < lines.size(); ++i)
        rows.push_back({scriptKey, static_cast<std::int64_t>(i + 1), lines[i]});
    odbc.On("WHERE sl_obj_key = " + std::to_string(scriptKey))
        .Columns({"sl_obj_key", "sl_line_no", "sl_line"})
        .Rows(rows);
}

}  // namespace qxtest
