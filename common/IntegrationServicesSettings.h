#pragma once
// Settings of one Integration Services load or export, read from its option
// text.

#include <cstdint>
#include <string>
#include <string_view>

struct IntegrationServicesSettings {
    int32_t tableLock = 0;
    int32_t rowCount = 0;
    std::string batchSizeText;
    std::string commitSizeText;
    std::string modeText;
    std::string upsertKeyText;
    int32_t rollback = 0;
    int32_t useStage = 0;
    int32_t commitSize = 0;  // set by the caller from commitSizeText
    int32_t batchSize = 0;  // set by the caller from batchSizeText
    int32_t batchSizeGiven = 0;  // set by the caller
    std::string columnEncapsulation;
    int32_t sourceCase = 0;  // 1 upper, 2 lower, 3 none
    int32_t targetCase = 0;  // 1 upper, 2 lower, 3 explicit none, 4 none
    int32_t fastLoad = 0;  // the caller sets the default before parsing
    int32_t destinationUseDefaultCodePage = 0;
    int32_t destinationCodePageGiven = 0;
    int32_t destinationCodePage = 0;
    int32_t sourceUseDefaultCodePage = 0;
    int32_t sourceCodePageGiven = 0;
    int32_t sourceCodePage = 0;
};

// Sets every member read from option texts to its default, then applies the
// keys the text holds. Always true.
bool ParseSsisOptions(std::string_view options, IntegrationServicesSettings& settings);
