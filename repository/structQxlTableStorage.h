#pragma once

#include <cstdint>
#include <map>
#include <string>

// A table's extended storage attributes, read from its 'T' attribute text:
// external location, buckets, skew, file and row formats, table properties.
struct structQxlExtendedStorage {
    std::string attributeText;
    int32_t external = 0;
    std::string externalLocation;
    int32_t clustered = 0;
    int32_t bucketCount = 0;
    int32_t skewed = 0;
    int32_t skewStoredAsDirectories = 0;
    std::string skewValues;
    int32_t firstRowIsHeader = 0;
    int32_t tabularProcessingType = 0;
    int32_t tabularHidden = 0;
    int32_t native = 1;
    std::string storageFormat;
    std::string storageHandlerClass;
    std::string storageHandlerProperties;
    std::string fileFormat;
    std::string inputFormatClass;
    std::string outputFormatClass;
    std::string fieldDelimiter;
    std::string escapeCharacter;
    std::string nullText;
    std::string lineDelimiter;
    std::string serDeName;
    std::string serDeProperties;
    std::string rowFormatProperties;
    std::map<std::string, std::string> tableProperties;
};

// Everything the repository says about how a table is stored, for its
// CREATE statement. Built fresh for each call; the caller sets dbType,
// objectKey and objectType.
struct structQxlTableStorage {
    bool valid = false;
    int32_t dbType = 0;  // 0: the repository's type
    int32_t objectKey = 0;
    int32_t objectType = 0;
    std::string storageOptions;
    int32_t varDecimal = 0;
    int32_t volatileTable = 0;
    int32_t append = 0;
    int32_t compressRows = 0;
    std::string indexBuildLog;
    std::string dataCompression;
    std::string orientation;
    int32_t compressionLevel = 0;
    std::string sequenceOption;
    int32_t partitioned = 0;
    std::string postFix;
    int32_t initialKb = 0;
    int32_t nextKb = 0;
    int32_t minExtents = 0;
    int32_t maxExtents = 0;
    int32_t pctIncrease = 0;
    int32_t pctFree = 0;
    std::string bufferPool;
    bool multiset = false;
    bool fallback = false;
    std::string dataBlockSize;
    int32_t indexKey = 0;
    int32_t indexPresent = 0;
    std::string indexKind;
    int32_t indexUnique = 0;
    std::string indexName;
    std::string indexColumns;
    std::string distributionType;
    std::string distributionColumns;
    std::string indicatorColumns;
    std::string partitionFunction;
    std::string partitionScheme;
    std::string indexSpace;
    std::string partitionColumns;
    std::string clusterColumns;
    std::string sortColumns;
    std::string skewColumns;
    structQxlExtendedStorage extended;
};
