#pragma once

#include "repository/RepositoryStatement.h"

// One transaction on the connection of a held statement slot: autocommit is
// switched off on construction; Commit makes the work stick, and anything
// not committed is rolled back on destruction. Autocommit is switched on
// again in either case, as the pool's connections expect.
class RepositoryTransaction {
public:
    RepositoryTransaction(CQxlMetaCom& meta, RepositoryStatement& statement);
    ~RepositoryTransaction();
    RepositoryTransaction(const RepositoryTransaction&) = delete;
    RepositoryTransaction& operator=(const RepositoryTransaction&) = delete;

    // False (the failure checked and reported) when autocommit could not be
    // switched off; nothing may then be relied on to roll back.
    bool Started() const { return started; }
    // True when the work was committed; a failure is checked and reported.
    bool Commit(const std::string& failureMessage);

private:
    CQxlMetaCom& meta;
    int32_t slot;
    Quorix::Rdbms::SessionConnection& connection;
    bool started = false;
    bool finished = false;
};
