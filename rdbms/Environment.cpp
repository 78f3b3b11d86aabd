/*
 * Manages an ODBC environment handle and creates connections and pooled pairs under it. The pool
 * is made on the first request for a pair, and later requests go to the same pool. Objects are
 * created through Create or Attach, because shared_from_this needs a shared_ptr owner.
 */
#include "rdbms/Environment.h"

#include "OdbcClientLib/QxOdbc.h"
#include "rdbms/Connection.h"
#include "rdbms/ConnectionStatementPool.h"
#include "rdbms/ExceptionBase.h"

namespace Quorix::Rdbms {

std::shared_ptr<Environment> Environment::Create(std::uint64_t poolCapacity)
{
    SQLHENV handle = nullptr;
    const SQLRETURN rc = Odbc::SQLAllocEnv(&handle);
    // Without a handle there is nothing to read diagnostics from, so the error carries an empty
    // record list.
    if (!SQL_SUCCEEDED(rc))
        throw ExceptionBase(rc, L"Failed to allocate a new SQL Environment handle", DiagnosticRecords {});
    return std::shared_ptr<Environment>(new Environment(handle, false, poolCapacity));
}

std::shared_ptr<Environment> Environment::Attach(SQLHENV handle, std::uint64_t poolCapacity)
{
    return std::shared_ptr<Environment>(new Environment(handle, true, poolCapacity));
}

Environment::Environment(SQLHENV handle, bool borrowed, std::uint64_t poolCapacity)
    : handle_(handle), borrowed_(borrowed), poolCapacity_(poolCapacity)
{
}

Environment::~Environment()
{
    // The pooled pairs are disconnected while the handle is still there.
    pool_.reset();
    if (!borrowed_)
        Odbc::SQLFreeEnv(handle_);
}

std::shared_ptr<IConnection> Environment::CreateConnection(const std::wstring& dataSource, const std::wstring& user,
                                                           const std::wstring& password, std::int32_t dsnArchitecture)
{
    return std::make_shared<Connection>(shared_from_this(), dataSource, user, password, dsnArchitecture);
}

bool Environment::IsPoolExhausted() const
{
    // Before the first request there is no pool and the count is 0, so a capacity of 0 reports
    // exhaustion from the start. Acquire refuses to lend beyond the capacity, which makes the test
    // for equality enough.
    const std::uint64_t inUse = pool_ ? pool_->GetInUseCount() : 0;
    return inUse == poolCapacity_;
}

PooledConnection Environment::AcquirePooledConnection(const std::wstring& dataSource, const std::wstring& user,
                                                      const std::wstring& password, std::int32_t dsnArchitecture)
{
    if (!pool_)
        pool_ = ConnectionStatementPool::Create(shared_from_this(), poolCapacity_);
    return pool_->Acquire(dataSource, user, password, dsnArchitecture);
}

DiagnosticRecords Environment::GetDiagnosticRecords() const
{
    DiagnosticRecords records;
    // The return code is dropped; the caller gets whatever records were read, possibly none.
    ReadDiagnosticRecords(records, SQL_HANDLE_ENV, handle_);
    return records;
}

}  // namespace Quorix::Rdbms
