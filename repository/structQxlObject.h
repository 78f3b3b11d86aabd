#pragma once

#include "repository/structQxlTargetAttributes.h"

#include <array>
#include <cstdint>
#include <string>

// A repository object as a task works with it: keys and type, the target and
// connection it lives on, its names (short, display, qualified for the
// target's dialect), database and schema, artificial key and documentation.
// A plain copyable value.
struct structQxlObject {
    static constexpr int32_t sourceMappingType = 69;
    static constexpr size_t documentCount = 16;

    bool detailLoaded = false;
    int32_t exists = -1;  // on the target: -1 unknown, 0 absent, 1 present
    int32_t objectKey = 0;
    int32_t objectType = 0;
    int32_t connectionKey = 0;
    int32_t targetKey = 0;
    int32_t connectionDbType = -1;
    int32_t targetDbType = -1;
    std::string terminator;
    std::string typeName;
    std::string name;
    std::string shortName;
    std::string displayName;
    std::string description;
    std::string database;
    std::string tempDatabase;
    std::string schema;
    std::string owner;
    std::string tablespace;
    std::string tablespace2;
    std::string fullName;
    std::string referenceName;
    std::string schemaName;
    bool usesSequence = false;
    std::string sequenceName;
    std::string qualifiedSequenceName;
    std::string keyColumnName;
    std::string keyDataType;
    int32_t getKey = 0;
    int32_t buildKey = 0;
    int32_t updateKey = 0;
    int32_t scriptKey = 0;
    int32_t reservedKey = 0;
    std::string typeIndicator;
    bool historyIndicator = false;
    bool rangedIndicator = false;
    bool isView = false;
    std::array<std::string, documentCount> documents;
    int32_t parentKey = -1;
    int32_t parentType = -1;
    std::string parentName;
    std::string parentTypeIndicator;

    // Builds fullName, schemaName and referenceName from database, schema
    // and name for targetDbType, quoting database and schema identifiers
    // when the attributes ask for it.
    void BuildQualifiedNames(structQxlTargetAttributes attributes);
};

// The identifier between double quotes (its own double quotes doubled)
// when the target's attributes ask for quoting, else unchanged.
std::string QuoteIdentifierIfAsked(const std::string& identifier, const structQxlTargetAttributes& attributes);

// How GetObject looks an object up.
struct GetObjectOptions {
    int32_t lookupKind = 0;  // 0 object by key or name, 1 source mapping by key
    bool quiet = false;  // accepted; changes neither result nor message
    bool noDetail = false;  // stop after the object row
    bool resolveDatabase = false;  // let the repository supply an empty target database
};

// Result codes of GetObject.
enum GetObjectResult : int {
    ObjectFound = 0,
    ObjectNotFound = 1,
    ObjectLookupError = 2,
};
