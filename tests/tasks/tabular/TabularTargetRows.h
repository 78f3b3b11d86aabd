#pragma once
// What the repository answers for target 3 on connection 7, a tabular one.

#include <string>
#include <vector>

#include "tests/fixtures/ScriptedOdbcBackEnd.h"

namespace qxtest {

// `connectTable` is the connection table as the repository's statement
// names it (with or without a schema prefix).
inline void ScriptTabularTarget(ScriptedOdbcBackEnd& odbc, const std::string& connectTable)
{
    odbc.On("dt_target_key = 3")
        .Columns({"dt_name", "key", "db", "schema", "url", "dir", "attributes"})
        .Rows({{"Cube", 7, "cubedb", "", "", "", ""}});
    Row connection(26, Null);
    connection[0] = 7;
    connection[1] = "Tabular connection";
    connection[24] = 12;
    odbc.On("FROM " + connectTable).Columns(std::vector<std::string>(26, "c")).Rows({connection});
}

}  // namespace qxtest
