#include "repository/RepositoryTransaction.h"

using namespace odbc;

namespace {
SQLPOINTER AutocommitValue(SQLULEN value)
{
    return reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(value));
}
}  // namespace

RepositoryTransaction::RepositoryTransaction(CQxlMetaCom& meta, RepositoryStatement& statement)
    : meta(meta), slot(statement.Slot()), connection(statement.ConnectionHandle())
{
    const SQLRETURN rc = SQLSetConnectAttr(connection, SQL_ATTR_AUTOCOMMIT, AutocommitValue(SQL_AUTOCOMMIT_OFF), 0);
    started = !meta.CheckOdbcResult(slot, rc, "Begin transaction", "Attempt to begin a transaction has failed!\n", true,
                                    true, false);
    finished = !started;
}

bool RepositoryTransaction::Commit(const std::string& failureMessage)
{
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, connection, SQL_COMMIT);
    if (meta.CheckOdbcResult(slot, rc, "Commit", failureMessage, true, true, false))
        return false;
    finished = true;
    return true;
}

RepositoryTransaction::~RepositoryTransaction()
{
    if (!finished)
        SQLEndTran(SQL_HANDLE_DBC, connection, SQL_ROLLBACK);
    if (started)
        SQLSetConnectAttr(connection, SQL_ATTR_AUTOCOMMIT, AutocommitValue(SQL_AUTOCOMMIT_ON), 0);
}
