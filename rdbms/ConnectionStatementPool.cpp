/*
 * Lends connection and statement pairs and keeps returned ones for reuse. Acquire takes a matching
 * idle pair out of free_, or makes a new one, stamps it with a new lease number and records it in
 * inUse_; Release moves it back if the lease still matches. Returned pairs are appended to free_,
 * so its front has been idle longest and its back was returned last.
 */
#include "rdbms/ConnectionStatementPool.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "rdbms/Environment.h"
#include "rdbms/IConnection.h"
#include "rdbms/IStatement.h"

namespace Quorix::Rdbms {

std::shared_ptr<ConnectionStatementPool>
ConnectionStatementPool::Create(const std::shared_ptr<IEnvironment>& environment, std::uint64_t capacity)
{
    std::shared_ptr<IEnvironment> connectionEnvironment = environment;
    // The attached object gets capacity 0 and so can lend no pairs itself. Another kind of
    // IEnvironment is used directly.
    if (const auto ours = std::dynamic_pointer_cast<Environment>(environment))
        connectionEnvironment = Environment::Attach(ours->GetHandle(), 0);
    return std::shared_ptr<ConnectionStatementPool>(
        new ConnectionStatementPool(environment, std::move(connectionEnvironment), capacity));
}

ConnectionStatementPool::ConnectionStatementPool(std::weak_ptr<IEnvironment> owner,
                                                 std::shared_ptr<IEnvironment> connectionEnvironment,
                                                 std::uint64_t capacity)
    : owner_(std::move(owner)), connectionEnvironment_(std::move(connectionEnvironment)), capacity_(capacity)
{
}

PooledConnection ConnectionStatementPool::Acquire(const std::wstring& dataSource, const std::wstring& user,
                                                  const std::wstring& password, std::int32_t dsnArchitecture)
{
    // Idle pairs do not count here, since one can be reused or evicted. A capacity of 0 refuses
    // every call.
    if (inUse_.size() >= capacity_)
        throw std::runtime_error("Connection statement pool is exhausted");
    const Credentials credentials {dataSource, user, dsnArchitecture};

    // The pair given back most recently by the same credentials.
    const auto match =
        std::find_if(free_.rbegin(), free_.rend(), [&](const Pair& pair) { return pair.credentials == credentials; });
    Pair pair;
    if (match != free_.rend()) {
        pair = std::move(*match);
        // base() of a reverse iterator points one past its element, hence the step forward: with
        // three idle pairs and a match on the last, erase gets index 2, not the end.
        free_.erase(std::next(match).base());
    } else {
        // Made before the eviction, so a failed connect leaves the idle pairs as they were. With
        // capacity 2, one pair lent and one idle for another user, the idle one is then dropped.
        pair = MakePair(credentials, password);
        // Stay within capacity: the oldest idle pair of other credentials goes.
        if (inUse_.size() + free_.size() >= capacity_ && !free_.empty())
            free_.erase(free_.begin());
    }
    pair.lease = ++lastLease_;
    inUse_.push_back(pair);
    // Giving a pair back must not fail for want of memory.
    free_.reserve(inUse_.size() + free_.size());
    return PooledConnection(shared_from_this(), owner_.lock(), std::move(pair.connection), std::move(pair.statement),
                            pair.lease);
}

void ConnectionStatementPool::Release(const PooledConnection& record)
{
    // Leases start at 1 and grow with each lending, so a record left from an earlier lending of
    // the same pair finds no match.
    const auto lent = std::find_if(inUse_.begin(), inUse_.end(), [&](const Pair& pair) {
        return pair.lease == record.GetLease() && pair.connection == record.GetConnection() &&
            pair.statement == record.GetStatement();
    });
    if (lent == inUse_.end())
        return;
    free_.push_back(std::move(*lent));
    inUse_.erase(lent);
}

ConnectionStatementPool::Pair ConnectionStatementPool::MakePair(const Credentials& credentials,
                                                                const std::wstring& password)
{
    auto connection = connectionEnvironment_->CreateConnection(credentials.dataSource, credentials.user, password,
                                                               credentials.dsnArchitecture);
    auto statement = connection->CreateStatement();
    return Pair {credentials, std::move(connection), std::move(statement)};
}

}  // namespace Quorix::Rdbms
