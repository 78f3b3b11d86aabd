#pragma once
// A bounded set of connection and statement pairs of one environment, lent
// out as PooledConnection records and given back when the holder is done.
// A pair given back is lent again only to a caller with the same data source,
// user and DSN architecture; the pool never holds more than its capacity.
// Each lending has its own lease number, so that only a record of the current
// lending gives the pair back.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rdbms/PooledConnection.h"

namespace Quorix::Rdbms {

class ConnectionStatementPool : public std::enable_shared_from_this<ConnectionStatementPool> {
public:
    // The pool refers to its environment without owning it: the environment
    // owns the pool, and the records it lends keep the environment alive.
    static std::shared_ptr<ConnectionStatementPool> Create(const std::shared_ptr<IEnvironment>& environment,
                                                           std::uint64_t capacity);

    // Throws std::runtime_error "Connection statement pool is exhausted" when
    // capacity pairs are in use; errors of making a new pair pass through.
    PooledConnection Acquire(const std::wstring& dataSource, const std::wstring& user, const std::wstring& password,
                             std::int32_t dsnArchitecture);
    // Takes the pair back if the record stands for its current lending;
    // otherwise nothing.
    void Release(const PooledConnection& record);

    std::uint64_t GetInUseCount() const noexcept { return inUse_.size(); }

private:
    struct Credentials {
        std::wstring dataSource;
        std::wstring user;
        std::int32_t dsnArchitecture;
        bool operator==(const Credentials&) const = default;
    };
    struct Pair {
        Credentials credentials;
        std::shared_ptr<IConnection> connection;
        std::shared_ptr<IStatement> statement;
        std::uint64_t lease = 0;
    };

    ConnectionStatementPool(std::weak_ptr<IEnvironment> owner, std::shared_ptr<IEnvironment> connectionEnvironment,
                            std::uint64_t capacity);
    Pair MakePair(const Credentials& credentials, const std::wstring& password);

    std::weak_ptr<IEnvironment> owner_;
    // Where the pairs' connections are made: for an environment of this layer
    // a second object attached to the same handle, so that the pairs do not
    // keep their owner alive.
    std::shared_ptr<IEnvironment> connectionEnvironment_;
    std::uint64_t capacity_;
    std::uint64_t lastLease_ = 0;
    std::vector<Pair> inUse_;
    std::vector<Pair> free_;
};

}  // namespace Quorix::Rdbms
