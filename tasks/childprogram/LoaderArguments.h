#pragma once
// The arguments of the loader program (QxlOdl.exe). The repository's
// connection values are passed as environment markers of the ZIV_META_*
// variables, which the loader reads from its environment.

#include <cstdint>
#include <optional>
#include <string>

#include "tasks/childprogram/ChildArguments.h"

// Option styles of the loader and the SQL-block runner: every value behind
// its option name, or the bare values in the record's order (any other
// style number).
inline constexpr std::int32_t NamedOptionStyle = 0;
inline constexpr std::int32_t PositionalOptionStyle = 1;

struct LoaderArguments {
    std::string metaDsn;
    std::string metaUserName;
    std::string metaPassword;
    std::string metaSchema;
    std::int32_t objectType = 0;
    std::int32_t objectKey = 0;
    std::string objectName;
    std::string action;
    std::int32_t sequence = 0;
    std::int32_t eventLevel = 0;
    std::int32_t jobNumber = 0;
    std::int32_t taskNumber = 0;
    std::string metaDatabase;
    std::string metaDsnArchitecture;
};

// The first ten values always; of the trailing four only those that are
// set, except that in the positional style a later value brings every
// earlier one along (with its default) to keep the positions.
ChildArguments FormatLoaderOptions(const LoaderArguments& arguments, std::int32_t style);

// The loader's arguments with the repository's markers; the job and task
// numbers and the database only when given, the architecture marker only
// when asked for.
ChildArguments BuildLoaderCommandLine(std::int32_t objectType, std::int32_t objectKey, const std::string& objectName,
                                      const std::string& action, std::int32_t sequence, std::int32_t eventLevel,
                                      bool withDsnArchitecture, std::optional<std::int32_t> jobNumber,
                                      std::optional<std::int32_t> taskNumber,
                                      const std::optional<std::string>& metaDatabase, std::int32_t style);
