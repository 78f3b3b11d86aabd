#include "rdbms/Transaction.h"

#include <stdexcept>
#include <utility>

namespace Quorix::Rdbms {

Transaction::Transaction(std::shared_ptr<IConnection> connection) : connection_(std::move(connection))
{
    if (!connection_)
        throw std::runtime_error("Unable to retrieve an active connection");
    connection_->SetAutoCommit(false);
}

// Only reached without Commit when something failed already; that failure is
// the one the caller sees.
Transaction::~Transaction()
{
    if (!open_)
        return;
    // Rolled back first: turning auto-commit on would commit the open work.
    try {
        connection_->Rollback();
    } catch (...) {
    }
    try {
        connection_->SetAutoCommit(true);
    } catch (...) {
    }
}

void Transaction::Commit()
{
    connection_->Commit();
    open_ = false;
    connection_->SetAutoCommit(true);
}

}  // namespace Quorix::Rdbms
