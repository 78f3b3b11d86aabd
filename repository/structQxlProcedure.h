#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A repository procedure as a task runs it: its header, the target and
// connection it runs on, its names qualified for that target, and the
// parameter name and value pairs it expects.
struct structQxlProcedure {
    bool flag = false;
    int32_t procedureKey = 0;
    int32_t connectionKey = 0;
    int32_t targetKey = 0;
    std::string terminator;
    int32_t connectionDbTypeCopy = 0;
    int32_t dbType = 0;
    int32_t templateKey = 0;
    std::string type;
    std::string lockIndicator;
    bool attributeIndicator = false;
    std::string name;
    std::string database;
    std::string schema;
    std::string purpose;
    std::string author;
    std::string status;
    std::string created;
    std::string updated;
    std::string compiled;
    std::string userName;
    std::string state;
    std::string documentation;
    std::string spareText;
    std::vector<std::pair<std::string, std::string>> parameters;
    std::string fullName;
    std::string callName;
    std::string furtherText1;
    std::string furtherText2;
    std::string furtherText3;
};
