#pragma once
// What the load asks a PostgreSQL session: its server process; from a
// session of its own, whether another session waits on a lock of that
// process, directly or behind other sessions (a load whose source and target
// are one server can wait on itself: its source's transaction holds what its
// target's statement waits for, and the server cannot see a deadlock that
// goes through the client); and a mark on its transaction, which tells
// whether the transaction is still the one begun (a driver may undo the
// whole transaction when a statement fails in it, a server may end it); and
// what the transaction did, so that one that changed nothing ends with its
// read.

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
// Whether the transaction marked is the session's still, not undone nor
// aborted; nothing where the question itself fails (the server ended the
// session or its transaction), with the driver's reason in `failure`.
std::optional<bool> AskTransactionMarked(Quorix::Rdbms::SessionStatement& statement, std::string& failure);

// What a session's server tells of the transactions it keeps, asked outside
// one: the function that answers whether a transaction was given an id
// (pg_current_xact_id_if_assigned from PostgreSQL 13,
// txid_current_if_assigned from 10), empty where the server has none or
// lacks what AskTransactionState reads beside it; and the limits after which
// it ends a transaction (TransactionState::limits).
struct TransactionFacts {
    std::string assignedIdFunction;
    std::string limits;
};
TransactionFacts ReadTransactionFacts(Quorix::Rdbms::SessionStatement& statement);

// What the session's transaction did so far.
enum class TransactionEffect {
    // The server was not asked, or cannot tell.
    Untold,
    // No id, no table held for writing: it read, and changed nothing.
    ReadOnly,
    // No id, but a table held for writing or locked beyond reading (a
    // write to a foreign or a distributed table leaves no id of the
    // session's own; so does LOCK TABLE).
    HeldForWriting,
    // The server gave it an id: it wrote.
    Changed,
};
struct TransactionState {
    TransactionEffect effect = TransactionEffect::Untold;
    // Cursors of the session's are open (other than the question's own, which
    // a driver that reads through cursors declares for it).
    bool cursorsOpen = false;
    // The limits after which the server ends a transaction, as it names them
    // ("idle_in_transaction_session_timeout = 2s"), joined; empty for none.
    std::string limits;
};
// Asked in the transaction, on a statement of the session that is free,
// with the function ReadTransactionFacts found; it reads and changes
// nothing. Nothing where the answer cannot be read.
std::optional<TransactionState> AskTransactionState(Quorix::Rdbms::SessionStatement& statement,
                                                    const std::string& assignedIdFunction);
