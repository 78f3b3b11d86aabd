#pragma once
// Names read from the repository or a target that go into target SQL.

#include <string>
#include <string_view>

namespace Quorix::TargetAccess {

// A SQL Server identifier between square brackets, its closing brackets
// doubled.
std::string BracketIdentifier(std::string_view name);

// True for a name that can stand as it is where a statement names an
// object: parts separated by dots (a part may be empty, as in db..name),
// each made of letters, digits, "_", "$", "#", "@" and bytes of UTF-8
// sequences, or quoted whole in double quotes or square brackets that hold
// no closing one. Nothing else (no blank, quote, semicolon, parenthesis or
// brace) can end or extend the statement it stands in.
bool IsSafeObjectName(std::string_view name);

}  // namespace Quorix::TargetAccess
