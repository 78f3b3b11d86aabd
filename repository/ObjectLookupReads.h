#pragma once
// The executors' reads of repository objects: an object's key by its name,
// the settings that choose a cube's program or the Integration Services
// version (over a connection of the executor's own), the host scripts a
// script pulls in (on the access object's statements) and whether a parent
// has source mappings (on the job thread's statement).

#include <cstdint>
#include <optional>
#include <string>

#include "common/MetaConnectionSettings.h"
#include "repository/CQxlMetaCom.h"
#include "repository/SessionReads.h"

// The key of the object named objectName (blanks around it and letter case
// ignored): 0 when no object has the name; the failure when the statement
// failed.
struct ObjectKeyRead {
    std::int32_t key = 0;
    std::optional<SessionReadFailure> failure;
};
ObjectKeyRead ReadObjectKeyByName(SessionRead& read, const std::string& objectName,
                                  const MetaConnectionSettings& settings);

// The reads that choose a cube's program, each on a statement made ready
// by its caller. Each reads one row; nothing when the statement fails or
// finds no row, or where said, when the value is NULL.
// The object's type (nothing for NULL).
std::optional<std::int32_t> ReadObjectType(SessionRead& read, std::int32_t objectKey,
                                           const MetaConnectionSettings& settings);
// The attributes of an OLAP cube's (or dimension's) connection; NULL reads
// as empty.
std::optional<std::string> ReadOlapConnectionAttributes(SessionRead& read, bool cube, std::int32_t objectKey,
                                                        const MetaConnectionSettings& settings);
// A cube's generation method and attributes, each nothing for NULL.
struct CubeGenerationRow {
    std::optional<std::string> method;
    std::optional<std::string> attributes;
};
std::optional<CubeGenerationRow> ReadCubeGeneration(SessionRead& read, std::int32_t objectKey,
                                                    const MetaConnectionSettings& settings);
// The key of the cube named cubeName (nothing for NULL).
std::optional<std::int32_t> ReadSourceCubeKey(SessionRead& read, const std::string& cubeName,
                                              const MetaConnectionSettings& settings);
// The type letter of a cube's connection (nothing for NULL).
std::optional<std::string> ReadCubeConnectionType(SessionRead& read, std::int32_t cubeKey,
                                                  const MetaConnectionSettings& settings);

// The Integration Services version name and architecture of the
// repository's settings rows (NULL read as empty).
struct SsisVersionRow {
    std::string versionName;
    std::string architecture;
};
SessionRows<SsisVersionRow> ReadSsisVersion(SessionRead& read, const MetaConnectionSettings& settings);

// The key of the last host script named exactly name; nothing when none was
// read before the end of the data or a failure.
std::optional<std::int32_t> FindHostScriptKey(CQxlMetaCom& meta, const std::string& name);

// True when at least one source mapping names the object as its parent;
// false also when the repository cannot be asked. The statement is left
// unbound and closed.
bool HasSourceMappings(SessionRead& read, const RepositoryNaming& naming, std::int32_t parentObjectKey);
