#include "rdbms/Transaction.h"

namespace Quorix::Rdbms {

Transaction::Transaction(IConnection& connection) : connection_(connection), own_(!connection.InTransaction())
{
    if (own_)
        connection_.BeginTransaction();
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
