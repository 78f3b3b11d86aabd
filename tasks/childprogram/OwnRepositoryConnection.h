#pragma once
// A repository connection of the caller's own, for the look-ups that choose
// a tool program and its arguments: opened with the repository's data
// source, user, password and DSN architecture of the process-wide
// connection settings, so that it never touches the job thread's
// connection. Everything is freed when it goes.

#include "common/MetaConnectionSettings.h"
#include "rdbms/SessionHandles.h"

class OwnRepositoryConnection {
public:
    // Allocates the environment and connection and connects; false, with
    // the failure in Error(), when any step fails (what was allocated is
    // freed).
    bool Open(const MetaConnectionSettings& settings);
    // Allocates the one statement of the look-ups on the open connection.
    bool AllocateStatement();

    Quorix::Rdbms::SessionStatement& Statement() { return statement_; }
    // Ready for the next query: cursor closed, columns unbound.
    void ResetStatement();
    const Quorix::Rdbms::SessionError& Error() const { return error_; }

private:
    Quorix::Rdbms::Session session_;
    Quorix::Rdbms::SessionStatement statement_;
    Quorix::Rdbms::SessionError error_;
};
