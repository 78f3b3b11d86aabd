#pragma once

#include "repository/RepositoryOdbc.h"

#include <cstdint>
#include <string>

struct structQxlConnection;

namespace Quorix::TargetAccess
{
// What the repository access object needs of its thread's target
// operations: a connected target statement from their pool, its release, and
// their error reporting, and the server and database of a connection. The
// target operations implement it.
class ITargetOperations
{
public:
    virtual ~ITargetOperations() = default;

    // A connected statement for the connection key (0 or less: the
    // repository's own database); false when none could be had, the failure
    // having been reported.
    virtual bool GetConnection(int connectionKey, int& slot, odbc::SQLHENV& environment, odbc::SQLHDBC& connection,
                               odbc::SQLHSTMT& statement) = 0;
    virtual bool ReleaseConnection(int slot) = 0;

    // True when the call failed; the flags are those of
    // CQxlMetaCom::CheckOdbcResult, in the same order.
    virtual bool ReportOdbcError(int slot, odbc::SQLRETURN returnCode, std::string sql, std::string message,
                                 bool appendDriverText, bool acceptInfo, bool releaseOnFailure, bool acceptNative100,
                                 bool enabled) = 0;

    // The server and database names of a connection, asking the target for
    // those the repository leaves empty; true when both are known. The
    // database is written in either case.
    virtual bool GetServerAndDatabase(const structQxlConnection& connection, std::string& server,
                                      std::string& database) = 0;
};
}
