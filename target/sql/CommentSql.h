#pragma once
// Comment statements by database type, and the repository queries of the
// descriptions they carry.

#include <cstdint>
#include <string>

#include "repository/structQxlObject.h"

namespace Quorix::TargetAccess {

// The statement that sets the comment of the object (empty column name) or
// of one of its columns, with the object's terminator: SQL Server's
// extended property, COMMENT ON elsewhere. Not for custom database types.
std::string CommentStatement(const structQxlObject& object, const std::string& columnName, const std::string& comment);

}  // namespace Quorix::TargetAccess
