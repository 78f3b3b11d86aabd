#pragma once
// One ODBC data source as the data-source picker shows it, and the one order
// in which the picker lists data sources.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

struct OdbcDsnInfo {
    std::string name;
    // What the driver manager reports with the name (the "Driver" column).
    std::string driverDescription;
    // 0 for a 32-bit data source, 1 for a 64-bit one.
    int32_t architecture = 0;

    // The name with its architecture: "Sales (64-bit)".
    std::string GetDisplayText() const;
};

// Texts compared byte by byte with ASCII letters folded to lower case.
int CompareIgnoringCase(std::string_view a, std::string_view b);

// True when both name the same data source: same architecture, names equal
// ignoring case.
bool SameDataSource(const OdbcDsnInfo& a, const OdbcDsnInfo& b);

// 64-bit data sources first; within one architecture by name ignoring case.
// Names equal apart from case are one entry.
struct OdbcDsnOrder {
    bool operator()(const OdbcDsnInfo& a, const OdbcDsnInfo& b) const;
};

using OdbcDsnSet = std::set<OdbcDsnInfo, OdbcDsnOrder>;
