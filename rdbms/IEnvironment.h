#pragma once
// An ODBC environment: the connections made in it and its pool of
// connection and statement pairs.

#include <cstdint>
#include <memory>
#include <string>

#include "rdbms/DiagnosticRecord.h"

namespace Quorix::Rdbms {

class IConnection;
class PooledConnection;

class IEnvironment {
public:
    virtual ~IEnvironment() = default;

    // A new connection of its own, connected to the data source.
    virtual std::shared_ptr<IConnection> CreateConnection(const std::wstring& dataSource, const std::wstring& user,
                                                          const std::wstring& password,
                                                          std::int32_t dsnArchitecture) = 0;
    virtual bool IsPoolExhausted() const = 0;
    virtual PooledConnection AcquirePooledConnection(const std::wstring& dataSource, const std::wstring& user,
                                                     const std::wstring& password, std::int32_t dsnArchitecture) = 0;
    virtual DiagnosticRecords GetDiagnosticRecords() const = 0;
};

}  // namespace Quorix::Rdbms
