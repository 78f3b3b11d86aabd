#pragma once
// An ODBC environment handle, allocated and owned or attached to a handle
// whose creator keeps owning it.

#include <cstdint>
#include <memory>

#include "rdbms/IEnvironment.h"
#include "rdbms/OdbcTypes.h"

namespace Quorix::Rdbms {

class ConnectionStatementPool;

class Environment final : public IEnvironment, public std::enable_shared_from_this<Environment> {
public:
    // Throws ExceptionBase "Failed to allocate a new SQL Environment handle".
    static std::shared_ptr<Environment> Create(std::uint64_t poolCapacity);
    // Never frees the handle.
    static std::shared_ptr<Environment> Attach(SQLHENV handle, std::uint64_t poolCapacity);
    ~Environment() override;

    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    std::shared_ptr<IConnection> CreateConnection(const std::wstring& dataSource, const std::wstring& user,
                                                  const std::wstring& password, std::int32_t dsnArchitecture) override;
    bool IsPoolExhausted() const override;
    PooledConnection AcquirePooledConnection(const std::wstring& dataSource, const std::wstring& user,
                                             const std::wstring& password, std::int32_t dsnArchitecture) override;
    DiagnosticRecords GetDiagnosticRecords() const override;

    SQLHENV GetHandle() const noexcept { return handle_; }

private:
    Environment(SQLHENV handle, bool borrowed, std::uint64_t poolCapacity);

    SQLHENV handle_;
    bool borrowed_;
    std::uint64_t poolCapacity_;
    std::shared_ptr<ConnectionStatementPool> pool_;
};

}  // namespace Quorix::Rdbms
