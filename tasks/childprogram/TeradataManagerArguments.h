#pragma once
// The arguments of the Teradata job manager (QxlSchedTera.exe) and the
// table of its option names.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tasks/childprogram/ChildArguments.h"

struct TeradataManagerArguments {
    std::wstring metaDsn;
    std::wstring metaDsnArchitecture;
    std::wstring metaUserName;
    std::wstring metaPassword;
    std::wstring metaDatabase;
    std::wstring logFileName;
    std::wstring workDirectory;
    std::int32_t threadNumber = 0;
    std::int32_t jobKey = 0;
    std::int32_t jobSequence = 0;
    std::int32_t jobThreadNumber = 0;
    std::int32_t logLevel = 3;
    std::wstring jobName;
    std::wstring taskName;
    std::wstring flag;

    // Style 1 writes "-" and the short names, 2 "/" and the short names, 0
    // "--" and the long names, any other "--" and the short names. The
    // architecture, user, password and database only when set. The words
    // are UTF-8.
    ChildArguments ToCommandLine(std::int32_t style) const;
};

// The short name of one of the job manager's long option names (the
// architecture's "meta-dsn-arch" aside), compared without regard to case;
// throws boost::program_options::invalid_option_value for any other name.
std::wstring TeradataShortOptionName(const std::wstring& longName);
