#pragma once

#include "common/IntegrationServicesSettings.h"

#include <array>
#include <cstdint>
#include <string>

// The definition of an export object (a table or query unloaded into a
// file), as the job thread reads it for an export task. The caller sets
// objectKey or tableName before it asks for the rest.
struct structQxlExport {
    static constexpr size_t documentCount = 16;

    int32_t objectKey = -1;
    std::string tableName;
    std::string shortName;
    std::string schema;
    std::string description;
    char active = ' ';
    std::string created;
    std::string updated;
    std::string tablespace;
    int32_t initialKb = 0;
    int32_t nextKb = 0;
    int32_t minExtents = 0;
    int32_t maxExtents = 0;
    int32_t pctIncrease = 0;
    char exportType = ' ';
    int32_t connectKey = -1;
    int32_t scriptKey = 0;
    std::string sourceSchema;
    std::string sourceTable;
    std::string sourceColumns;
    std::string fromTable;
    std::string viewTable;
    std::string viewColumns;
    std::string whereClause;
    std::string viewName;
    std::string viewWhere;
    std::string exportStatement;
    std::string author;
    char preAction = ' ';
    std::string preSql;
    std::string dbCreated;
    std::string dbModified;
    std::string postFix;
    std::string fileName;
    std::string filePath;
    char compressIndicator = ' ';
    std::string compressName;
    std::string compressPath;
    std::string compressParameter;
    std::string triggerName;
    std::string triggerPath;
    std::string triggerDelimiter;
    std::string triggerParameter1;
    std::string triggerParameter2;
    std::string triggerParameter3;
    int32_t procedureKey = -1;
    char transformIndicator = ' ';
    char nonMandatoryIndicator = ' ';
    char missingColumnAction = ' ';
    int32_t pctFree = 0;
    char bufferPoolIndicator = ' ';
    std::string exportOptions;
    std::string fromClause;
    std::string exportFormat;
    std::string exportRoutine;
    std::array<std::string, documentCount> documents;
    std::string fileDelimiter;
    std::string comments;
    char headerRowIndicator = ' ';
    std::string enclosedBy;
    std::string indexSpace;
    int32_t useTempTable = 0;
    IntegrationServicesSettings ssisOptions;
};
