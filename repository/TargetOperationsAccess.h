#pragma once

#include "repository/RepositoryOdbc.h"

#include <cstdint>
#include <string>

struct structQxlConnection;

namespace Quorix::TargetAccess {
// What the repository access object needs of its thread's target
// operations: a connected target statement from their pool, its release, and
// their error reporting, and the server and database of a connection. The
// target operations implement it.
class ITargetOperations {
public:
    virtual ~ITargetOperations() = default;

    // A connected statement for the connection key (0 or less: the
    // repository's own database); false when none could be had, the failure
    // having been reported.
    virtual bool GetConnection(int connectionKey, int& slot, Quorix::Rdbms::SessionStatement*& statement) = 0;
    virtual bool ReleaseConnection(int slot) = 0;

    // True when the call failed; the flags are those of
    // CQxlMetaCom::CheckOdbcResult, in the same order.
    virtual bool ReportOdbcError(int slot, odbc::SQLRETURN returnCode, std::string sql, std::string message,
                                 bool appendDriverText, bool acceptInfo, bool releaseOnFailure, bool acceptNative100,
                                 bool enabled) = 0;

    // The connection details of a connection: server ("DBServer~"), port
    // ("DBPort~"), database, and its extract login in plain text; a server
    // or database the repository leaves empty is asked from the database
    // itself (never for Hive). True when server and database are both
    // known. Without an ODBC source nothing is written and the result is
    // false.
    virtual bool GetServerAndDatabase(const structQxlConnection& connection, std::string& server, std::string& port,
                                      std::string& database, std::string& user, std::string& password) = 0;
};
}  // namespace Quorix::TargetAccess
