#pragma once
// The executors' reads of repository objects over a connection of their
// own or the job thread's statement: an object's key by its name, the
// settings that choose a cube's program or the Integration Services
// version, the host scripts a script pulls in, and a parent's source
// mappings.

#include <cstdint>
#include <string>

#include "common/MetaConnectionSettings.h"

// The condition on oo_name that finds an object by name in the repository's
// dialect, the name quoted as a literal.
std::string ObjectNameCondition(const std::string& objectName, std::int32_t repositoryType);

// The key of the object named objectName (blanks around it and letter case
// ignored).
std::string ObjectKeyByNameQuery(const std::string& objectName, const MetaConnectionSettings& settings);

// The reads that choose a cube's program: the object's type; the attributes
// of an OLAP cube's (or dimension's) connection; a cube's generation method
// and attributes; the key of the cube a virtual cube names first; the type
// of a cube's connection.
std::string ObjectTypeQuery(std::int32_t objectKey, const MetaConnectionSettings& settings);
std::string OlapConnectionAttributesQuery(bool cube, std::int32_t objectKey, const MetaConnectionSettings& settings);
std::string CubeGenerationQuery(std::int32_t objectKey, const MetaConnectionSettings& settings);
std::string SourceCubeKeyQuery(const std::string& cubeName, const MetaConnectionSettings& settings);
std::string CubeConnectionTypeQuery(std::int32_t cubeKey, const MetaConnectionSettings& settings);

// The Integration Services version name and architecture of the
// repository's settings row.
std::string SsisVersionQuery(const MetaConnectionSettings& settings);

// Every object of the type (key first, name second).
std::string ObjectsOfTypeQuery(std::int32_t objectType, const MetaConnectionSettings& settings);

// How many source mappings the parent object has.
std::string SourceMappingCountQuery(std::int32_t repositoryType, const std::string& metadataQualifier,
                                    std::int32_t parentObjectKey);
