/*
 * Brackets work on one pooled connection in a transaction that ends in Commit or in the
 * destructor's rollback. The statement must already hold its slot, because the slot number picks
 * the connection.
 */
#include "repository/RepositoryTransaction.h"

using namespace odbc;

RepositoryTransaction::RepositoryTransaction(CQxlMetaCom& meta, RepositoryStatement& statement)
    : meta(meta), slot(statement.Slot()), connection(meta.poolConnection[statement.Slot()])
{
    const SQLRETURN rc = connection.SetAutocommit(false);
    // The last argument keeps the slot held on failure: the RepositoryStatement owns it and would
    // not learn of a release made here.
    started = !meta.CheckOdbcResult(slot, rc, "Begin transaction", "Attempt to begin a transaction has failed!\n", true,
                                    true, false);
    // A transaction that never started counts as finished, so the destructor does not roll back.
    finished = !started;
}

bool RepositoryTransaction::Commit(const std::string& failureMessage)
{
    const SQLRETURN rc = connection.EndTransaction(true);
    if (meta.CheckOdbcResult(slot, rc, "Commit", failureMessage, true, true, false))
        return false;
    finished = true;
    return true;
}

RepositoryTransaction::~RepositoryTransaction()
{
    if (!finished)
        connection.EndTransaction(false);
    if (started)
        connection.SetAutocommit(true);
}
