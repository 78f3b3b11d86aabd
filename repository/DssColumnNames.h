#pragma once

#include <optional>
#include <string>

// The actual names of the standard columns that generated tables carry, as
// a site has set them in qx_meta_names. An entry is absent until a row
// fills it.
struct DssColumnNames {
    struct Column {
        std::string name;
    };
    struct OptionalColumn {
        bool used = false;
        std::string name;
    };
    struct KeyedColumn {
        bool used = false;
        std::string name;
        std::string keyColumnName;
    };
    struct KeyedTable {
        std::string tableName;
        std::string keyColumnName;
    };
    struct NumberedTable {
        std::string tableName;
        std::string numberColumnName;
    };

    std::optional<KeyedColumn> sourceSystem;
    std::optional<KeyedTable> factTable;
    std::optional<Column> updateTime;
    std::optional<OptionalColumn> createTime;
    std::optional<Column> startDate;
    std::optional<Column> endDate;
    std::optional<Column> version;
    std::optional<Column> currentFlag;
    std::optional<OptionalColumn> count;
    std::optional<Column> fileName;
    std::optional<NumberedTable> batchTable;
    std::optional<Column> loadDate;
    std::optional<Column> recordSource;
    std::optional<Column> changeHash;
};
