/*
 * Holds one lent pair and returns it to the pool on destruction or when another record is assigned
 * over it. A record without a pool, such as one that was moved from, returns nothing.
 */
#include "rdbms/PooledConnection.h"

#include <utility>

#include "rdbms/ConnectionStatementPool.h"

namespace Quorix::Rdbms {

PooledConnection::PooledConnection(std::shared_ptr<ConnectionStatementPool> pool, std::shared_ptr<IEnvironment> owner,
                                   std::shared_ptr<IConnection> connection, std::shared_ptr<IStatement> statement,
                                   std::uint64_t lease)
    : owner_(std::move(owner)), pool_(std::move(pool)), connection_(std::move(connection)),
      statement_(std::move(statement)), lease_(lease)
{
}

PooledConnection::PooledConnection(PooledConnection&& other) noexcept
    : owner_(std::move(other.owner_)), pool_(std::move(other.pool_)), connection_(std::move(other.connection_)),
      statement_(std::move(other.statement_)), lease_(other.lease_)
{
}

PooledConnection& PooledConnection::operator=(const PooledConnection& other)
{
    // The temporary is moved from and so left without a pool; its destructor gives nothing back.
    if (this != &other)
        *this = PooledConnection(other);
    return *this;
}

PooledConnection& PooledConnection::operator=(PooledConnection&& other) noexcept
{
    if (this != &other) {
        // Must come before the members are replaced, because Release identifies the pair by this
        // record's lease, connection and statement.
        GiveBack();
        statement_ = std::move(other.statement_);
        connection_ = std::move(other.connection_);
        pool_ = std::move(other.pool_);
        owner_ = std::move(other.owner_);
        lease_ = other.lease_;
    }
    return *this;
}

PooledConnection::~PooledConnection()
{
    GiveBack();
}

void PooledConnection::GiveBack() noexcept
{
    // A repeated call is harmless, as the lease is no longer found. Release runs inside noexcept
    // here, so an exception from it would end the program; Acquire reserves the space it needs.
    if (pool_)
        pool_->Release(*this);
}

}  // namespace Quorix::Rdbms
