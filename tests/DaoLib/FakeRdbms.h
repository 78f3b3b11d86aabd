#pragma once
// In-memory stand-ins for the database object layer: a statement that
// records every call and answers from a script, a repository descriptor of
// plain values, and a connection and environment that hand out such
// statements.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "rdbms/IConnection.h"
#include "rdbms/IEnvironment.h"
#include "rdbms/IStatement.h"
#include "rdbms/MetadataRepository.h"
#include "rdbms/PooledConnection.h"

namespace Quorix::Dao::Testing {

// One fetched value: NULL, an integer or a text.
using FakeValue = std::variant<std::monostate, int32_t, std::wstring>;
using FakeRow = std::vector<FakeValue>;

class RecordingStatement final : public Rdbms::IStatement {
public:
    // Every call in order: "Execute <sql>", "BindColumns <n>",
    // "BindParameters <n>", "Fetch", "CloseCursor", "Claim", "Release".
    std::vector<std::wstring> calls;
    // The texts given to Execute, in order.
    std::vector<std::wstring> executed;
    // The text parameters bound at each Execute, in the same order.
    std::vector<std::vector<std::wstring>> executedParameters;
    // The SQL types they were bound as (empty: the type of the buffer).
    std::vector<std::vector<std::optional<int32_t>>> executedParameterTypes;
    // Answers of the next Execute calls; Success once they run out.
    std::deque<Rdbms::StatementResult> executeResults;
    // Rows of the next result, fetched one by one into the bound buffers.
    std::deque<FakeRow> rows;
    std::shared_ptr<Rdbms::IConnection> connection;
    // What the driver tells of the rows the last statement changed.
    std::optional<int32_t> rowCount;

    Rdbms::StatementResult Execute(const std::wstring& sql) override;
    int GetResultColumnCount() override { return static_cast<int>(bound.size()); }
    Rdbms::StatementResult Fetch() override;
    void CloseCursor() override { calls.push_back(L"CloseCursor"); }
    Rdbms::DiagnosticRecords GetDiagnosticRecords() const override { return {}; }
    Rdbms::ErrorRecord GetLastError() override { return {}; }
    std::optional<int32_t> GetRowCount() override { return rowCount; }
    const std::shared_ptr<Rdbms::IConnection>& GetConnection() const override { return connection; }
    void BindColumns(const ColumnDescriptors& columns) override;
    // Text buffers only.
    void BindParameters(const std::vector<Rdbms::ParameterDescriptor>& parameters) override;
    void SetExecuteCallback(Rdbms::ExecuteCallback) override { }
    ResultClaim ClaimResult() override;
    void ReleaseResult(ResultClaim claim) noexcept override;

    ColumnDescriptors bound;
    std::vector<Rdbms::ParameterDescriptor> boundParameters;

private:
    ResultClaim m_lastClaim = 0;
    ResultClaim m_currentClaim = 0;
};

class FakeRepository final : public Rdbms::IMetadataRepository {
public:
    // Statements the fake records from now on are taken for this type's SQL
    // by the capture of the grammar check.
    FakeRepository(int32_t type, std::wstring tablePrefix, std::wstring terminator);
    // The names a repository of that type has: ";" on all but Oracle.
    static FakeRepository OfType(int32_t type, std::wstring tablePrefix = L"")
    {
        return FakeRepository(type, std::move(tablePrefix), type == 5 ? L"" : L";");
    }

    int32_t GetType() const override { return m_type; }
    const std::wstring& GetDataSourceName() const override { return m_dataSource; }
    const std::wstring& GetUserName() const override { return m_user; }
    const std::wstring& GetPassword() const override { return m_password; }
    int32_t GetDsnArchitecture() const override { return 1; }
    const std::wstring& GetTablePrefix() const override { return m_tablePrefix; }
    const std::wstring& GetSchemaPrefix() const override { return m_tablePrefix; }
    const std::wstring& GetStatementTerminator() const override { return m_terminator; }

private:
    int32_t m_type;
    std::wstring m_tablePrefix;
    std::wstring m_terminator;
    std::wstring m_dataSource;
    std::wstring m_user = L"qxuser";
    std::wstring m_password = L"secret";
};

// Lends recording statements on a connection of its own, up to a capacity.
class FakeEnvironment final : public Rdbms::IEnvironment {
public:
    int acquired = 0;
    std::wstring lastDataSource;

    std::shared_ptr<Rdbms::IConnection> CreateConnection(const std::wstring&, const std::wstring&, const std::wstring&,
                                                         int32_t) override;
    bool IsPoolExhausted() const override { return false; }
    Rdbms::PooledConnection AcquirePooledConnection(const std::wstring& dataSource, const std::wstring& user,
                                                    const std::wstring& password, int32_t dsnArchitecture) override;
    Rdbms::DiagnosticRecords GetDiagnosticRecords() const override { return {}; }
};

class FakeConnection final : public Rdbms::IConnection, public std::enable_shared_from_this<FakeConnection> {
public:
    explicit FakeConnection(std::shared_ptr<Rdbms::IEnvironment> environment)
        : m_environment(std::move(environment)) { }

    // The statements made so far, in order; each holds the connection.
    std::vector<std::weak_ptr<RecordingStatement>> statements;

    std::shared_ptr<Rdbms::IStatement> CreateStatement() override;
    Rdbms::DiagnosticRecords GetDiagnosticRecords() const override { return {}; }
    const std::shared_ptr<Rdbms::IEnvironment>& GetEnvironment() const override { return m_environment; }
    std::vector<int32_t> GetDatabaseKinds() const override { return {}; }
    std::wstring GetDriverName() const override { return L"fake"; }
    std::wstring GetDriverVersion() const override { return L"1"; }
    std::wstring GetDatabaseName() const override { return L"fake"; }
    std::wstring GetDbmsName() const override { return L"fake"; }
    std::wstring GetDbmsVersion() const override { return L"1"; }
    std::wstring GetServerName() const override { return L"fake"; }
    // Transactions are recorded twice: "Begin", "Commit" and "Rollback" in
    // order here, and "BeginTransaction", "CommitTransaction" and
    // "RollbackTransaction" among the calls of every statement the
    // connection made.
    std::vector<std::wstring> transactions;
    bool InTransaction() const override { return m_inTransaction; }
    void BeginTransaction() override;
    void EndTransaction(bool commit) override;

private:
    void Record(const std::wstring& call);

    std::shared_ptr<Rdbms::IEnvironment> m_environment;
    bool m_inTransaction = false;
};

}  // namespace Quorix::Dao::Testing
