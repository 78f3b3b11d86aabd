#include "rdbms/Transaction.h"

#include <stdexcept>

namespace Quorix::Rdbms {

namespace {

IConnection& ConnectionOf(const IStatement& statement)
{
    const std::shared_ptr<IConnection>& connection = statement.GetConnection();
    if (!connection)
        throw std::runtime_error("Unable to retrieve an active connection");
    return *connection;
}

}  // namespace

Transaction::Transaction(IConnection& connection) : connection_(connection), own_(!connection.InTransaction())
{
    if (own_)
        connection_.BeginTransaction();
}

Transaction::Transaction(const IStatement& statement) : Transaction(ConnectionOf(statement))
{
}

Transaction::~Transaction()
{
    if (!own_ || ended_)
        return;
    try {
        connection_.EndTransaction(false);
    } catch (...) {
        // The failure that brought us here is the one to report.
    }
}

void Transaction::Commit()
{
    if (!own_ || ended_)
        return;
    ended_ = true;
    connection_.EndTransaction(true);
}

}  // namespace Quorix::Rdbms
