#pragma once
// The select list of an ODBC load built from its load columns (qx_load_col,
// in their order): each column's source expression (a transformation, a
// qualified source column, or an empty text for a column without a source
// or missing from the source) and the target column list it feeds, with the
// counters and flags the load reports.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "repository/LoadTableReads.h"

// One row of qx_load_col; a NULL column reads as empty.
using LoadColumnRow = OdbcLoadColumnRow;

// What the load keeps of each column position (from 1).
struct LoadColumnFlags {
    bool date = false;
    bool numeric = false;
    bool derived = false;
    // The column has no source value (no source column, or one missing from
    // the source): it is selected as an empty text and loaded as NULL.
    bool noSource = false;
};

struct LoadColumnRules {
    // Names with a blank are enclosed in brackets (a SQL Server repository).
    bool bracketNamesWithBlanks = false;
    // The source driver reads text files: table prefixes are dropped.
    bool textDriver = false;
    // The load's non-mandatory indicator is "Y": source columns are looked
    // up on the source and missing ones are loaded without a source.
    bool checkMissingColumns = false;
};

class LoadColumnPass {
public:
    // Whether the source has the column; asked only under
    // checkMissingColumns, for columns with a table and a column name.
    using SourceHasColumn = std::function<bool(const std::string& table, const std::string& column)>;

    LoadColumnPass(LoadColumnRules rules, SourceHasColumn sourceHasColumn);

    // Adds the next column; returns its flags.
    const LoadColumnFlags& Add(LoadColumnRow row);

    const std::string& SelectList() const { return selectList_; }
    // Target column names joined by ", ".
    const std::string& TargetColumnList() const { return targetColumnList_; }
    const std::vector<std::string>& TargetColumns() const { return targetColumns_; }
    const std::vector<LoadColumnFlags>& Flags() const { return flags_; }
    // "The following column(s) where missing from the source system: " and
    // the missing columns as table.column, or empty.
    const std::string& MissingColumnsText() const { return missingText_; }
    std::int32_t Transformations() const { return transformations_; }
    std::int32_t Columns() const { return columns_; }
    std::int32_t Rejected() const { return rejected_; }

private:
    void AppendSeparators();

    LoadColumnRules rules_;
    SourceHasColumn sourceHasColumn_;
    std::string selectList_;
    std::string targetColumnList_;
    std::vector<std::string> targetColumns_;
    std::vector<LoadColumnFlags> flags_;
    std::string missingText_;
    std::int32_t transformations_ = 0;
    std::int32_t columns_ = 0;
    std::int32_t rejected_ = 0;
};

// The transformation code of a column missing from the source, with every
// reference to it (table.column, then the bare column, each as written,
// upper-cased and lower-cased) replaced by NULL.
std::string NullMissingColumn(const std::string& code, const std::string& table, const std::string& column);
