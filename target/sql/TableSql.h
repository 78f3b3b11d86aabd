#pragma once
// Statements on target tables by database type: whether a table exists, the
// statements after its creation, dropping and truncating it, and the probe
// of a table a load holds. Names that are values of a catalogue query are
// quoted as literals; names that stand as object names are the caller's to
// check.

#include <cstdint>
#include <string>
#include <vector>

#include "repository/structQxlObject.h"
#include "repository/structQxlTableStorage.h"

namespace Quorix::TargetAccess {

// The owner (schema or database) of an object as a catalogue query compares
// it: a quoted literal, or for an object named without one on Oracle, DB2
// and Teradata the owner the session resolves unqualified names in (an
// empty literal matches no owner; on Oracle it is NULL).
std::string CatalogueOwner(int32_t databaseType, const std::string& owner);

// The query whose one row counts the table or view (the object's view flag
// chooses the view catalogue where there is one), with the object's
// terminator; empty for a database type without one.
std::string TableCountQuery(const structQxlObject& object);

// The probe of other and custom database types: it runs exactly when the
// table exists.
std::string TableProbe(const structQxlObject& object);

// Hive's listing of the tables of a database whose name matches.
std::string HiveShowTables(const std::string& database, const std::string& name);

// A statement run after a built CREATE TABLE, with the message of its
// failure.
struct FollowUpStatement {
    std::string statement;
    std::string message;
};

// The statements after a built CREATE TABLE, in order, each with the
// object's terminator: Oracle NOLOGGING (when asked), SQL Server vardecimal
// storage, DB2 table options, Greenplum owner. objectName and ownerText are
// the names the statements use (placeholders or the object's).
std::vector<FollowUpStatement> CreateTableFollowUps(const structQxlObject& object, const structQxlTableStorage& storage,
                                                    const std::string& objectName, const std::string& ownerText,
                                                    bool noLogging);

std::string DropMaterializedView(const structQxlObject& object);
// "DROP TABLE" with Greenplum's CASCADE, and PURGE on Oracle when asked.
std::string DropTableStatement(const structQxlObject& object, bool purge);
// Whether an Oracle of the DBMS version text drops tables with PURGE:
// every version but 8 and 9.
bool OracleTakesPurge(const std::string& dbmsVersion);
// DB2 and Teradata delete every row of the full name; the others truncate
// the DDL name with the option text after it.
std::string TruncateTableStatement(const structQxlObject& object, const std::string& option);

// Teradata refuses to read a table a load utility holds.
std::string TableLoadedProbe(const structQxlObject& object);

}  // namespace Quorix::TargetAccess
