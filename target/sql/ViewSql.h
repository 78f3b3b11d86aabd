#pragma once
// The statements of views and their aliases: the CREATE VIEW text generated
// from a view's columns, and the plain SELECT each alias (a row the
// repository reads, ViewAliasReads.h) is.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "repository/ObjectColumnList.h"
#include "repository/ViewAliasReads.h"
#include "repository/structQxlObject.h"
#include "repository/structQxlScript.h"

namespace Quorix::TargetAccess {

// The verb that creates a view on the database type: SQL Server alters and
// Teradata replaces a view that exists (when `existing`), Oracle, Netezza
// and ParAccel create or replace, and so does Greenplum for a view that
// exists and for aliases (`alias`).
std::string ViewVerb(int32_t databaseType, bool existing, bool alias);

// "DROP VIEW $OBJECT$" with Greenplum's CASCADE and the terminator.
std::string DropViewStatement(int32_t databaseType, const std::string& terminator);

// The distinct source tables of the columns (compared without regard to
// case) in order of first appearance, at most 2048.
std::vector<std::string> ViewSourceTables(const ObjectColumnList& columns);

// A source table of a view and the name it is read by: the repository
// object's full name, or the source name itself.
struct ViewSourceTable {
    std::string name;
    std::string reference;
};

inline constexpr const char* noSourceTables = "The specified view had no src tables defined. Aborting...";

// The CREATE VIEW text of a view that is not a complete statement of its
// own: the verb, "$OBJECT$", its column names and the generated SELECT (or
// the user's text); a Teradata connection adds titles and lock lines.
// Nothing when a generated view that needs a FROM list has no source
// tables.
std::optional<std::string> ViewDdl(const std::string& verb, int32_t connectionType, const ObjectColumnList& columns,
                                   const std::vector<ViewSourceTable>& tables, const structQxlView& view);

// The alias as a SELECT of every column of the view, ended by the view's
// terminator.
std::string ViewAliasDdl(const std::string& verb, int32_t viewConnectionType, const ViewAlias& alias,
                         const structQxlObject& view, const ObjectColumnList& columns);

}  // namespace Quorix::TargetAccess
