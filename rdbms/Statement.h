#pragma once
// An ODBC statement handle on a connection of this layer, always owned.

#include <memory>

#include "rdbms/IStatement.h"
#include "rdbms/OdbcTypes.h"

namespace Quorix::Rdbms {

class Statement final : public IStatement, public std::enable_shared_from_this<Statement> {
public:
    // The connection must be a Connection.
    explicit Statement(std::shared_ptr<IConnection> connection);
    ~Statement() override;

    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    StatementResult Execute(const std::wstring& sql) override;
    int GetResultColumnCount() override;
    StatementResult Fetch() override;
    void CloseCursor() override;
    DiagnosticRecords GetDiagnosticRecords() const override;
    ErrorRecord GetLastError() override;
    std::optional<std::int32_t> GetRowCount() override;
    const std::shared_ptr<IConnection>& GetConnection() const override { return connection_; }
    void BindColumns(const Dao::ColumnDescriptors& columns) override;
    void BindParameters(const std::vector<ParameterDescriptor>& parameters) override;
    void SetExecuteCallback(ExecuteCallback callback) override;
    ResultClaim ClaimResult() override;
    void ReleaseResult(ResultClaim claim) noexcept override;

    SQLHSTMT GetHandle() const noexcept { return handle_; }

private:
    [[noreturn]] void Fail(SQLRETURN rc, std::wstring_view message) const;

    std::shared_ptr<IConnection> connection_;
    SQLHSTMT handle_ = nullptr;
    ExecuteCallback executeCallback_;
    ResultClaim lastClaim_ = 0;
    ResultClaim cursorClaim_ = 0;  // 0: nobody holds the cursor
    ResultClaim bindingClaim_ = 0;  // 0: nobody holds the bindings
};

}  // namespace Quorix::Rdbms
