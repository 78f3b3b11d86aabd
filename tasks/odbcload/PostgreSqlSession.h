#pragma once
// What the load asks a PostgreSQL session: its server process; from a
// session of its own, whether another session waits on a lock of that
// process, directly or behind other sessions (a load whose source and target
// are one server can wait on itself: its source's transaction holds what its
// target's statement waits for, and the server cannot see a deadlock that
// goes through the client); and a mark on its transaction, which tells
// whether the transaction is still the one begun (a driver may undo the
// whole transaction when a statement fails in it, a server may end it).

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

// What the statement's server answers on whether `waiting` waits on
// `holder`.
struct LockWaitAnswer {
    // Nothing where the server cannot tell (the reason in `failure`).
    std::optional<bool> waits;
    std::string failure;
};

// Whether the backend `waiting` waits on a lock the backend `holder` holds,
// directly or behind the waits of other sessions, each session followed
// once; asked on the statement's session, of the same server as both. With
// `cancel`, the statement `waiting` runs is cancelled when it so waits; a
// cancel the server refuses is a failure.
LockWaitAnswer AskLockWait(Quorix::Rdbms::SessionStatement& statement, const PostgreSqlBackend& waiting,
                           const PostgreSqlBackend& holder, bool cancel);

// Marks the session's transaction, as its first statement; false where the
// server refuses the mark.
bool MarkTransaction(Quorix::Rdbms::SessionStatement& statement);
// The transaction marked is the session's still, not undone nor aborted.
bool TransactionMarked(Quorix::Rdbms::SessionStatement& statement);
