#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One column of a repository object as DDL builders and loaders use it:
// its definition, where it comes from and how it is stored.
struct ObjectColumn {
    static constexpr size_t documentCount = 16;

    int32_t columnKey = 0;
    std::string name;
    std::string dataType;
    std::string nullsFlag;
    std::string format;
    std::string displayName;
    std::string caseFlag;
    std::string caseText;
    bool compress = false;
    std::string compressValue;
    std::string defaultValue;
    std::string numericFlag;
    std::string sourceTable;
    std::string sourceColumn;
    std::string sourceStrategy;
    std::string transformType;
    std::string transformCode;
    std::string sourceReference;
    std::string zeroKeyValue;
    std::string characterSet;
    int32_t joinState = 0;  // 0 no join, 1 join, 2 manual join, 3 join from another source
    int32_t rowJoinState = 0;  // the row's own join state, never raised afterwards
    std::string keyType;
    std::string attributes;
    std::string preJoinSource;
    bool additive = false;
    bool eulFlag = false;
    bool artificialKey = false;
    bool partitionColumn = false;
    int32_t clusterPosition = 0;
    int32_t sortPosition = 0;
    int32_t skewPosition = 0;
    std::array<std::string, documentCount> documents;
};

// The columns of one object. Entry 0 of `columns` is never used; entries 1
// to `count` hold the columns. It starts with room for 2048 columns, the
// usual limit of a table, and grows for tables that have more, so no
// column is ever dropped.
struct ObjectColumnList {
    static constexpr int32_t initialCapacity = 2048;

    bool valid = false;
    int32_t objectKey = 0;
    int32_t objectType = 0;
    int32_t targetDbType = -1;
    int32_t count = 0;
    std::vector<ObjectColumn> columns = std::vector<ObjectColumn>(initialCapacity + 1);
};
