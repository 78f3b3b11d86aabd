#pragma once
// Names read from the repository or a target that go into target SQL.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Quorix::TargetAccess {

// A SQL Server identifier between square brackets, its closing brackets
// doubled.
std::string BracketIdentifier(std::string_view name);

// The name quoted as the target's database quotes an identifier: between
// square brackets on SQL Server and the parallel data warehouse, between
// double quotes elsewhere, the closing quote doubled inside.
std::string QuotedIdentifier(int32_t databaseType, std::string_view name);

// True for a name that can stand as it is where a statement names an
// object: parts separated by dots (a part may be empty, as in db..name),
// each made of letters, digits, "_", "$", "#", "@" and bytes of UTF-8
// sequences, or quoted whole in double quotes or square brackets that hold
// no closing one. Nothing else (no blank, quote, semicolon, parenthesis or
// brace) can end or extend the statement it stands in.
bool IsSafeObjectName(std::string_view name);

// True for a comma-separated list of such names (blanks around each), as a
// key or distribution column list stands in a statement.
bool IsSafeNameList(std::string_view list);

// A text of the repository that is to stand in a statement, with what it
// is in words ("data type", "post fix").
struct StatementText {
    const char* what;
    const std::string& text;
};

// "The <what> "<text>"" for the first text that is not a piece of SQL
// (IsSafeSqlFragment), or empty when all are.
std::string FirstUnsafeFragment(std::initializer_list<StatementText> texts, std::string_view separator = {});

// The same for lists of names (IsSafeNameList); an empty list passes.
std::string FirstUnsafeNameList(std::initializer_list<StatementText> texts);

// Why a load cannot write its rows: the table's name or a column's name that
// cannot stand in its statement, in words; empty when all can.
std::string RefusedLoadNames(const std::string& tableName, const std::vector<std::string>& columns);

// True for a piece of SQL that can stand inside a statement without ending
// it, commenting out its rest or starting another: a data type, default,
// option or storage text such as "decimal(18,2)" or "DEFAULT getdate()".
// Quoted literals and identifiers must close, parentheses outside them
// must balance, and no ";", "--", "/*", "*/", brace, control character
// other than tab and line break, line break inside quotes, or the
// separator (when not empty) may occur.
bool IsSafeSqlFragment(std::string_view text, std::string_view separator = {});

}  // namespace Quorix::TargetAccess
