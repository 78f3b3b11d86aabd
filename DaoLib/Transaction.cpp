/*
 * Ties a database transaction to a scope: the constructor begins it, and the destructor rolls it
 * back while m_open is still set.
 */
#include "DaoLib/Transaction.h"

#include <stdexcept>

namespace Quorix::Dao {

Transaction::Transaction(Rdbms::IStatement& statement) : m_connection(statement.GetConnection())
{
    if (!m_connection)
        throw std::runtime_error("Unable to retrieve an active connection");
    m_connection->BeginTransaction();
    m_open = true;
}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    // A destructor is noexcept, so an exception leaving it would end the program.
    try {
        m_connection->RollbackTransaction();
    } catch (...) {
    }
}

void Transaction::Commit()
{
    m_connection->CommitTransaction();
    // Not reached when the commit throws, so the destructor then still rolls back.
    m_open = false;
}

}  // namespace Quorix::Dao
