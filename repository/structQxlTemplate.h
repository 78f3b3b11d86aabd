#pragma once

#include "common/TemplateType.h"
#include "repository/DatabaseTypeDescriptor.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>

// Template types ordered by kind, then code.
struct TemplateTypeLess {
    bool operator()(const TemplateType& left, const TemplateType& right) const
    {
        return std::tie(left.kind, left.code) < std::tie(right.kind, right.code);
    }
};

// The links of one object: template key by link operation.
using TemplateLinks = std::map<TemplateType, int32_t, TemplateTypeLess>;

// One link from an object (or source mapping, object type 69) to a
// template; ordered by object key, object type, then type.
struct TemplateLink {
    TemplateType type;
    int32_t objectType = 0;
    int32_t objectKey = 0;

    bool operator<(const TemplateLink& other) const
    {
        if (objectKey != other.objectKey)
            return objectKey < other.objectKey;
        if (objectType != other.objectType)
            return objectType < other.objectType;
        return TemplateTypeLess()(type, other.type);
    }
};

// A template's header: its name, its type (a database type descriptor or a
// procedure-type letter), its target database type and editing details.
struct structQxlTemplate {
    int32_t key = 0;
    std::string name;
    DatabaseTypeDescriptor databaseType = DatabaseTypeDescriptor::None;
    char procedureType = 0;
    int32_t targetDbType = -1;
    bool readOnly = false;
    std::string purpose;
    std::string author;
    std::string created;
    std::string updated;
    int32_t userKey = 0;
    std::string status;
};

// The template type of a th_type character: a procedure-type letter (B, F,
// P, U, V, W), else a valid descriptor, else None with no letter.
std::pair<DatabaseTypeDescriptor, char> ParseTemplateHeaderType(char type, int32_t languageKey, bool languageKeyIsNull,
                                                                const std::string& languageName);
