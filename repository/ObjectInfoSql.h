#pragma once

#include "common/MetaConnectionSettings.h"
#include "repository/structQxlObject.h"

#include <string>

// The repository statements of the object lookup, for the given settings.

std::string SourceMappingSql(const MetaConnectionSettings& settings, int32_t sourceMappingKey);

// By key when the object's key is above 0, else by its (upper-cased) name.
std::string ObjectRowSql(const MetaConnectionSettings& settings, const structQxlObject& object, bool resolveDatabase);

std::string ObjectDetailSql(const MetaConnectionSettings& settings, int32_t objectType, int32_t objectKey);

std::string ArtificialKeySql(int32_t objectType, int32_t objectKey);

std::string TeradataDefaultDatabaseSql(const MetaConnectionSettings& settings);

std::string IndexOwnerSql(const MetaConnectionSettings& settings, int32_t indexKey);
