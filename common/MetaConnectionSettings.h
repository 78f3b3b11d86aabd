#pragma once
// The process-wide settings of the connection to the metadata repository.
// The main thread publishes them after each connection; every thread reads
// them. Readers take an immutable snapshot, so they never see a half-written
// value, and a snapshot stays valid while it is held.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Name/value pairs for the environment of a child program.
using EnvironmentPairs = std::vector<std::pair<std::string, std::string>>;

// Names of the variables through which ZIV's programs learn the repository.
inline constexpr const char* MetaEnvUser = "ZIV_META_USER";
inline constexpr const char* MetaEnvPassword = "ZIV_META_PWD";
inline constexpr const char* MetaEnvDsn = "ZIV_META_DSN";
inline constexpr const char* MetaEnvSchema = "ZIV_META_SCHEMA";
inline constexpr const char* MetaEnvDatabase = "ZIV_META_DB";
inline constexpr const char* MetaEnvDsnArchitecture = "ZIV_META_DSN_ARCH";

struct MetaConnectionSettings {
    std::string MetaDsn;
    std::string MetaUser;
    std::string MetaPassword;
    std::string MetaDatabase;
    // Written directly before every repository table name: empty, or a schema
    // name followed by ".".
    std::string MetaSchema;
    int32_t MetaDatabaseType = 0;
    int32_t MetaDsnArchitecture = 0;
    // Ends every repository statement: empty on Oracle, ";" otherwise.
    std::string MetaStatementTerminator;
    // Indexed by object type code; 34 entries once initialised.
    std::vector<std::string> ObjectTypeNames;
    std::vector<std::string> CustomObjectTypeNames;
    // The ZIV_META_* variables, kept here instead of in the process
    // environment so that only the children that need them receive them.
    EnvironmentPairs MetaEnvironment;
};

// The current snapshot; before the first initialisation all texts are
// empty, both numbers 0 and both arrays empty.
std::shared_ptr<const MetaConnectionSettings> GetMetaSettings();

// Publishes new settings: the values given, the statement terminator, both
// name arrays reset (every repository-defined name "Unused") and the
// ZIV_META_* pairs. An architecture other than 0 or 1 publishes everything
// except the ZIV_META_DSN_ARCH pair and then throws
// std::out_of_range("Invalid architecture enum").
void InitialiseGlobalStatics(const std::string& dsn, const std::string& user, const std::string& password,
                             const std::string& database, const std::string& schemaPrefix, int32_t databaseType,
                             int32_t architecture);

// The ZIV_META_* name/value pairs of the current settings, in the order
// user, password, data source, schema, database, architecture; for the
// environment block of a child program that reads the repository.
EnvironmentPairs GetMetaEnvironment();

// Stores a repository-defined object type name at index objectType, growing
// the array when needed; negative indices are ignored.
void SetObjectTypeName(int32_t objectType, const std::string& name);
