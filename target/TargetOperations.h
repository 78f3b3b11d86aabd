#pragma once

#include "repository/TargetOperationsAccess.h"

#include <map>
#include <string>

namespace Quorix::TargetAccess {
// A job thread's operations on its target databases; each job thread owns
// one for its life and uses it alone.
//
// This build answers a connection's details (server, port, database and
// login). It keeps no pool of target connections: GetConnection hands
// nothing out, and the repository readers that borrow a target connection
// fail with lastErrorText saying so.
class TargetOperations : public ITargetOperations {
public:
    TargetOperations() = default;
    ~TargetOperations() override = default;
    TargetOperations(const TargetOperations&) = delete;
    TargetOperations& operator=(const TargetOperations&) = delete;

    bool GetConnection(int connectionKey, int& slot, Quorix::Rdbms::SessionStatement*& statement) override;
    bool ReleaseConnection(int slot) override;
    bool ReportOdbcError(int slot, odbc::SQLRETURN returnCode, std::string sql, std::string message,
                         bool appendDriverText, bool acceptInfo, bool releaseOnFailure, bool acceptNative100,
                         bool enabled) override;

    // A database is asked on a connection of the call's own, made with the
    // connection's login (the repository's own for a key of 0 or less) and
    // closed before the call returns. Its answers are kept for the life of
    // this object, so a job's later tasks do not pay for the connect again.
    bool GetServerAndDatabase(const structQxlConnection& connection, std::string& server, std::string& port,
                              std::string& database, std::string& user, std::string& password) override;

    // Why the latest operation failed, in words for the task's message.
    // Never holds a user name or password.
    std::string lastErrorText;

private:
    // The answers by login (architecture, data source and user) and by
    // information type.
    std::map<std::string, std::map<unsigned short, std::string>> answers_;
};
}  // namespace Quorix::TargetAccess
