#pragma once
// Partitioning statements: the catalogue reads of Oracle and SQL Server, and
// the statements that drop the partition scheme and function a SQL Server
// table's storage defines.

#include <string>
#include <vector>

namespace Quorix::TargetAccess {

// The partition names of an Oracle table, by position.
std::string OraclePartitionsQuery(const std::string& schema, const std::string& table, const std::string& terminator);

// The partition functions and schemes of a SQL Server table's indexes.
std::string SqlServerPartitioningQuery(const std::string& referenceName, const std::string& terminator);

// The drop statement of each CREATE PARTITION SCHEME statement of a scheme
// text: each statement up to its " AS " (any case, the first of the three
// forms found), with the terminator. A text without " AS " is one statement.
std::vector<std::string> PartitionSchemeDrops(const std::string& schemeText, const std::string& terminator);

// The drop statement of a CREATE PARTITION FUNCTION text: cut before its
// parameter list, with the terminator.
std::string PartitionFunctionDrop(const std::string& functionText, const std::string& terminator);

}  // namespace Quorix::TargetAccess
