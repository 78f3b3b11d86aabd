/*
 * Passes a repository's calls on to another connection and changes one thing on the way, the text
 * of certain statements. ConnectionWithoutLockModifier wraps the statements it creates in
 * StatementWithoutLockModifier, whose Execute edits the text before handing it on. The remaining
 * methods forward as they are, so bindings, results, diagnostics and transaction state stay with
 * the inner objects, and neither wrapper keeps state beyond its pointer.
 */
#pragma once
// PostgreSQL runs the Teradata texts of the table classes as they stand but
// one: Teradata's key reads lock the table with the request modifier
// "LOCKING TABLE name FOR WRITE " in front of their INSERT, which PostgreSQL
// has no form of. The connection below hands out statements that leave that
// modifier out and run the rest on the fixture's connection, in the same
// transaction.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "rdbms/IConnection.h"
#include "rdbms/IStatement.h"

namespace Quorix::Dao::Testing {

// Has to be the object the table classes execute on, since the text is changed nowhere else.
class StatementWithoutLockModifier final : public Rdbms::IStatement {
public:
    explicit StatementWithoutLockModifier(std::shared_ptr<Rdbms::IStatement> statement)
        : statement_(std::move(statement))
    {
    }

    Rdbms::StatementResult Execute(const std::wstring& sql) override
    {
        static const std::wstring modifier = L"LOCKING TABLE ";
        static const std::wstring lockEnd = L" FOR WRITE ";
        // Searching backwards from position 0 can match at the very start alone, so this tests for
        // a prefix. The same words further inside a statement, for example in a text value, are
        // left as they are.
        if (sql.rfind(modifier, 0) == 0) {
            const size_t end = sql.find(lockEnd);
            // Cuts up to and including the blank after WRITE: "LOCKING TABLE t FOR WRITE INSERT
            // INTO t" becomes "INSERT INTO t". Without that ending, the text falls through and
            // runs unchanged.
            if (end != std::wstring::npos)
                return statement_->Execute(sql.substr(end + lockEnd.size()));
        }
        return statement_->Execute(sql);
    }
    int GetResultColumnCount() override { return statement_->GetResultColumnCount(); }
    Rdbms::StatementResult Fetch() override { return statement_->Fetch(); }
    void CloseCursor() override { statement_->CloseCursor(); }
    Rdbms::DiagnosticRecords GetDiagnosticRecords() const override { return statement_->GetDiagnosticRecords(); }
    Rdbms::ErrorRecord GetLastError() override { return statement_->GetLastError(); }
    std::optional<std::int32_t> GetRowCount() override { return statement_->GetRowCount(); }
    // Returns what the inner statement reports, not the wrapper. A statement created from that
    // connection would not have the modifier removed.
    const std::shared_ptr<Rdbms::IConnection>& GetConnection() const override { return statement_->GetConnection(); }
    void BindColumns(const ColumnDescriptors& columns) override { statement_->BindColumns(columns); }
    void BindParameters(const std::vector<Rdbms::ParameterDescriptor>& parameters) override
    {
        statement_->BindParameters(parameters);
    }
    void SetExecuteCallback(Rdbms::ExecuteCallback callback) override
    {
        statement_->SetExecuteCallback(std::move(callback));
    }
    // The claim belongs to the inner statement, so it is taken from and given back to the same
    // object.
    ResultClaim ClaimResult() override { return statement_->ClaimResult(); }
    void ReleaseResult(ResultClaim claim) noexcept override { statement_->ReleaseResult(claim); }

private:
    std::shared_ptr<Rdbms::IStatement> statement_;
};

class ConnectionWithoutLockModifier final : public Rdbms::IConnection {
public:
    explicit ConnectionWithoutLockModifier(std::shared_ptr<Rdbms::IConnection> connection)
        : connection_(std::move(connection))
    {
    }

    std::shared_ptr<Rdbms::IStatement> CreateStatement() override
    {
        // Wrapping here brings each statement created through this connection under the rule.
        return std::make_shared<StatementWithoutLockModifier>(connection_->CreateStatement());
    }
    Rdbms::DiagnosticRecords GetDiagnosticRecords() const override { return connection_->GetDiagnosticRecords(); }
    const std::shared_ptr<Rdbms::IEnvironment>& GetEnvironment() const override
    {
        return connection_->GetEnvironment();
    }
    std::vector<std::int32_t> GetDatabaseKinds() const override { return connection_->GetDatabaseKinds(); }
    std::wstring GetDriverName() const override { return connection_->GetDriverName(); }
    std::wstring GetDriverVersion() const override { return connection_->GetDriverVersion(); }
    std::wstring GetDatabaseName() const override { return connection_->GetDatabaseName(); }
    std::wstring GetDbmsName() const override { return connection_->GetDbmsName(); }
    std::wstring GetDbmsVersion() const override { return connection_->GetDbmsVersion(); }
    std::wstring GetServerName() const override { return connection_->GetServerName(); }
    bool InTransaction() const override { return connection_->InTransaction(); }
    void BeginTransaction() override { connection_->BeginTransaction(); }
    // Ends the transaction of the inner connection, the one its wrapped statements run in.
    void EndTransaction(bool commit) override { connection_->EndTransaction(commit); }

private:
    std::shared_ptr<Rdbms::IConnection> connection_;
};

}  // namespace Quorix::Dao::Testing
