#pragma once
// The arguments of the SQL-block runner (QxlSQL.exe).

#include <cstdint>
#include <string>

#include "tasks/childprogram/ChildArguments.h"

struct SqlBlockArguments {
    std::string metaDsn;
    std::string metaUserName;
    std::string metaPassword;
    std::string metaSchema;
    std::int32_t sequence = 0;
    std::int32_t eventLevel = 3;
    std::string workDirectory;
    std::string outputFile;
    std::string processType;
    std::int32_t objectKey = 0;
    std::int32_t objectType = 0;
    std::string metaDsnArchitecture;

    // Style 0 writes every value behind "--" and its option name, any other
    // style the bare values; the architecture only when it is set.
    ChildArguments ToCommandLine(std::int32_t style) const;
};
