#pragma once
// What the load asks a PostgreSQL session: its server process, and whether
// another session of the same server holds a lock it waits for (a load
// whose source and target are one server can wait on itself: its source's
// transaction holds what its target's insert waits for, and the server
// cannot see a deadlock that goes through the client); and a mark on its
// transaction, which tells whether the transaction is still the one begun
// after a statement failed in it (a driver may undo the whole transaction
// then).

#include <optional>
#include <string>

#include "rdbms/SessionHandles.h"

// Its pid, and its server's start (seconds since the epoch as the server
// writes them), which tells it apart from a process of the same pid on
// another server.
struct PostgreSqlBackend {
    std::string pid;
    std::string serverStart;
};

// The backend of the statement's session; nothing where the server does not
// tell it.
std::optional<PostgreSqlBackend> ReadPostgreSqlBackend(Quorix::Rdbms::SessionStatement& statement);

// Whether the statement's session holds a lock the backend waits for (on
// the same server); nothing where the server cannot tell.
std::optional<bool> HoldsLockAwaitedBy(Quorix::Rdbms::SessionStatement& statement, const PostgreSqlBackend& backend);

// Marks the session's transaction, as its first statement; false where the
// server refuses the mark.
bool MarkTransaction(Quorix::Rdbms::SessionStatement& statement);
// The transaction marked is the session's still, not undone nor aborted.
bool TransactionMarked(Quorix::Rdbms::SessionStatement& statement);
