#pragma once
// How a load table is loaded, and the loader settings held in its option
// text.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/IntegrationServicesSettings.h"

// The load method by load type letter, source connection type letter and
// whether the load table has a load script; -1 for an unknown load type.
// 3 is the native load.
int32_t GetLoadMethod(std::string_view loadType, std::string_view connectionType, bool hasLoadScript);

inline constexpr int32_t NativeLoadMethod = 3;

// The loader settings of a load table, in the order the load-table record
// holds them.
struct LoaderSettings {
    std::string truncateOption;
    std::string recordDelimiter;
    std::string loaderRoutine;
    std::string loaderName;
    std::string loaderOptions;
    std::string optionsDelimiter;
    std::string modifier;
    std::string loadOption;
    std::string loggingMode;
    std::string nativeOption;
    std::string enclosure;
    int32_t encodingType = 0;
    std::string nullText;
    std::string nullTextNs;
    std::string escape;
    int32_t compressOnRename = 0;
    int32_t loadNewestFile = 0;
    int32_t logDetail = 0;
    int32_t fileLoop = 0;
    int32_t headTailValidation = 0;
    int32_t failIncompleteLoad = 0;
    int32_t auditAction = 0;
    int32_t dataStoreLoadFile = 0;
    std::string insertHint;
    int32_t unicode = 0;
    int32_t writeParameters = 0;
    int32_t distinct = 0;
    std::string tptMode;
    std::string tptLoadAttributes;
    std::string tptOdbcAttributes;
    std::string characterSet;
    std::string characterSet2;
    std::string minSessionsText;
    std::string maxSessionsText;
    std::string fileFormat;
    int32_t localBigDataFile = 0;
    int32_t checkExists = 0;
    int32_t readInstances = 0;
    int32_t writeInstances = 0;
    std::string memorySize;
    std::string logJobName;
    std::string tableOptions;
    std::string toolOptions;
    int32_t maxErrors = 0;
    IntegrationServicesSettings ssis;
    std::string pdwLoadMode;
    std::string pdwUpsertKey;
    int32_t pdwUseStage = 0;
    int32_t pdwMultiTransactionMode = 0;
    std::string sqoopGenericOptions;
    std::string sqoopToolOptions;
    std::string sqoopTempDir;
    std::string sqoopSplitBy;
};

// Fills the loader settings from the load options text. The load method,
// target database type and connection type letter come from the load-table
// record; its file delimiter becomes "|" when empty on a native load. The
// caller sets settings.ssis.fastLoad to its default first. Always true.
bool ParseLoadOptions(std::string_view loadOptions, int32_t loadMethod, int32_t targetDatabaseType,
                      std::string_view connectionType, std::string& fileDelimiter, LoaderSettings& settings);
