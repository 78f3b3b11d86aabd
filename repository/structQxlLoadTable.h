#pragma once

#include "common/LoadOptions.h"
#include "repository/ScriptType.h"

#include <cstdint>
#include <string>

// Everything the repository knows about a load table: where the data comes
// from, how it is loaded, the source connection's login, and the loader
// settings parsed from its option text. The caller sets loadTableKey and
// targetDbType.
struct structQxlLoadTable {
    int32_t loadTableKey = 0;
    int32_t targetDbType = 0;
    int32_t loadMethod = 0;
    std::string loadType;
    std::string sourceSchema;
    std::string sourceTable;
    std::string sourceColumns;
    std::string whereClause;
    std::string viewName;
    std::string viewWhere;
    std::string loadStatement;
    std::string sourceConnectionName;
    std::string sourceDatabaseLink;
    std::string scriptName;
    std::string preLoadAction;
    std::string preLoadSql;
    std::string sourceExtractUser;
    std::string sourceExtractPassword;
    std::string fromTable;
    std::string viewTable;
    std::string viewColumns;
    int32_t sourceConnectionKey = 0;
    int32_t scriptKey = 0;
    ScriptType scriptType;
    int32_t scriptConnectionKey = 0;
    std::string connectionTypeLetter;
    int32_t connectionTypeIndex = 0;
    int32_t procedureKey = 0;
    std::string procedureName;
    std::string transformIndicator;
    std::string nonMandatoryIndicator;
    std::string missingColumnAction;
    std::string sourceDatabase;
    std::string sourceHost;
    std::string loadOptions;
    std::string sourceConnectionAttributes;
    int32_t fileWait = 0;
    std::string waitAction;
    std::string fileName;
    std::string filePath;
    std::string fileRenameName;
    std::string fileRenamePath;
    std::string triggerFileName;
    std::string triggerFilePath;
    std::string triggerRenameName;
    std::string triggerRenamePath;
    std::string triggerDelimiter;
    std::string triggerPrefix;
    std::string fileDelimiter;
    std::string fileHeaderLineIndicator;
    std::string fileParsedIndicator;

    // Parsed from loadOptions.
    LoaderSettings loader;

    // Derived after reading.
    int32_t waitForFile = 0;
    int32_t fileHasHeaderLine = 0;
    int32_t noTransformation = 0;
    int32_t nonMandatory = 0;
    int32_t splitByColumnGiven = 0;
    int32_t minSessions = 0;
    int32_t maxSessions = 0;
    int32_t maxSessionsGiven = 0;
    std::string sourceHostForLoads;
};

// A UI configuration document of the repository, by name.
struct structQxlUiConfig {
    int32_t key = 0;
    std::string configJson;
    std::string secondText;
    std::string name;
};
