#pragma once
// What the repository's database-system text tells the scheduler: which
// kind of database holds the repository, hence its SQL dialect, and the
// text of the Qx_Job_Wait call in that dialect.

#include <cstdint>
#include <string>

#include "common/DatabaseTypes.h"

struct RepositorySystem {
    bool oracle = false;
    bool sqlServer = false;
    bool db2 = false;
    bool teradata = false;
};

// Case-sensitive substring search of the database-system text (current
// database name, system name and version, joined).
RepositorySystem ClassifyDatabaseSystem(const std::string& databaseSystemText);

// 2 SQL Server, else 5 Oracle, else 3 DB2, else 4 (Teradata and anything
// unrecognised).
std::int32_t RepositoryTypeOf(const RepositorySystem& system);

// The Qx_Job_Wait call with the host type 'WIN' and the scheduler name as
// a quoted literal: six output markers, or on Oracle and unrecognised
// systems a return value and five.
std::string BuildJobWaitCall(const RepositorySystem& system, const std::string& metadataDatabase,
                             const std::string& schedulerName);
