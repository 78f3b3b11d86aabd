#pragma once
// A connection and statement pair lent by a pool. Destroying the record that
// still holds its pool reference gives the pair back; moving the record moves
// that duty with it. A copy gives back only the lending it was copied from:
// once the pair is lent anew, a stale copy cannot take it from its new holder.

#include <cstdint>
#include <memory>

namespace Quorix::Rdbms {

class ConnectionStatementPool;
class IConnection;
class IEnvironment;
class IStatement;

class PooledConnection {
public:
    PooledConnection() = default;
    PooledConnection(std::shared_ptr<ConnectionStatementPool> pool, std::shared_ptr<IEnvironment> owner,
                     std::shared_ptr<IConnection> connection, std::shared_ptr<IStatement> statement,
                     std::uint64_t lease);
    PooledConnection(const PooledConnection&) = default;
    PooledConnection(PooledConnection&& other) noexcept;
    PooledConnection& operator=(const PooledConnection& other);
    PooledConnection& operator=(PooledConnection&& other) noexcept;
    ~PooledConnection();

    const std::shared_ptr<ConnectionStatementPool>& GetPool() const noexcept { return pool_; }
    const std::shared_ptr<IConnection>& GetConnection() const noexcept { return connection_; }
    const std::shared_ptr<IStatement>& GetStatement() const noexcept { return statement_; }
    // Which lending of the pair this record stands for.
    std::uint64_t GetLease() const noexcept { return lease_; }

private:
    void GiveBack() noexcept;

    // The environment that owns the pool stays alive while its pair is lent
    // out, so the pair never outlives the environment handle it was made on.
    std::shared_ptr<IEnvironment> owner_;
    std::shared_ptr<ConnectionStatementPool> pool_;
    std::shared_ptr<IConnection> connection_;
    std::shared_ptr<IStatement> statement_;
    std::uint64_t lease_ = 0;
};

}  // namespace Quorix::Rdbms
