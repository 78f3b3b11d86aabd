#pragma once
// A connection to a data source and what its driver tells about it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rdbms/DiagnosticRecord.h"

namespace Quorix::Rdbms {

class IEnvironment;
class IStatement;

class IConnection {
public:
    virtual ~IConnection() = default;

    virtual std::shared_ptr<IStatement> CreateStatement() = 0;
    virtual DiagnosticRecords GetDiagnosticRecords() const = 0;
    virtual const std::shared_ptr<IEnvironment>& GetEnvironment() const = 0;
    // Database type codes (see DatabaseKind) recognised in the DBMS and
    // driver texts; empty when none matched.
    virtual std::vector<std::int32_t> GetDatabaseKinds() const = 0;
    virtual std::wstring GetDriverName() const = 0;
    virtual std::wstring GetDriverVersion() const = 0;
    virtual std::wstring GetDatabaseName() const = 0;
    virtual std::wstring GetDbmsName() const = 0;
    virtual std::wstring GetDbmsVersion() const = 0;
    virtual std::wstring GetServerName() const = 0;

    // Transactions: autocommit is on until BeginTransaction switches it off;
    // EndTransaction commits or rolls back the open transaction and switches
    // autocommit on again. Transaction (rdbms/Transaction.h) pairs them.
    virtual bool InTransaction() const = 0;
    virtual void BeginTransaction() = 0;
    virtual void EndTransaction(bool commit) = 0;
};

}  // namespace Quorix::Rdbms
