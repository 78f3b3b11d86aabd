#pragma once

#include "repository/ScriptType.h"

#include <cstdint>
#include <string>

// A script's header with the target and connection it runs on.
struct structQxlScript {
    int32_t leading = 0;
    int32_t scriptKey = 0;
    int32_t connectionKey = 0;
    int32_t targetKey = 0;
    std::string terminator;
    int32_t connectionDbType = 0;
    int32_t targetDbType = 0;
    int32_t templateKey = 0;
    ScriptType scriptType;
    std::string lockIndicator;
    std::string name;
    std::string database;
    std::string schema;
    std::string purpose;
    std::string author;
    std::string status;
    std::string created;
    std::string updated;
    std::string compiled;
    std::string editorName;
    std::string state;
    std::string documentation;
    std::string furtherText1;
    std::string furtherText2;
};

// What the scheduler needs of a view's or dimension view's definition.
struct structQxlView {
    std::string typeIndicator;
    int32_t userDefined = 0;
    int32_t completeStatement = 0;
    int32_t replaceAllowed = 0;
    int32_t distinct = 0;
    std::string viewWhere;
    std::string definition;
    std::string lockMode;
};
