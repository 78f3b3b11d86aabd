/*
 * Lets row set code run with no driver behind it. BindColumns allocates the caller's buffers and
 * keeps their raw addresses; Fetch then writes the next scripted row through those addresses, so
 * the buffers must outlive the binding. Execute ignores its SQL and rewinds to the first row. The
 * public fields are both the script a test sets up and the record it checks afterwards.
 */
#pragma once
// A statement without a database: it serves scripted rows into whatever
// buffers are bound to it and records what its holders do.

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/Utf16Conversion.h"
#include "rdbms/IStatement.h"

// The C type of the bound column decides which member is read, and an empty one is delivered as
// SQL NULL.
struct FakeValue {
    std::optional<std::int32_t> number;  // for integer columns
    std::optional<std::wstring> text;  // for text columns
};
using FakeRow = std::vector<FakeValue>;

class FakeStatement final : public Quorix::Rdbms::IStatement {
public:
    using StatementResult = Quorix::Rdbms::StatementResult;

    std::vector<FakeRow> rows;
    std::size_t nextRow = 0;
    // What a driver keeps of a bound column: the addresses, not the object.
    struct Binding {
        Quorix::Rdbms::SQLSMALLINT cType;
        void* buffer;
        Quorix::Rdbms::SQLLEN size;
        Quorix::Rdbms::SQLLEN* indicator;
    };
    std::vector<Binding> bound;
    // Makes BindColumns throw when it reaches the second column, after the first is already bound.
    // Lists of no or one column still succeed.
    bool failBinding = false;
    int bindCalls = 0;
    std::vector<ResultClaim> released;

    StatementResult Execute(const std::wstring&) override
    {
        nextRow = 0;
        return StatementResult::Success;
    }
    int GetResultColumnCount() override { return 0; }
    StatementResult Fetch() override
    {
        if (nextRow >= rows.size())
            return StatementResult::NoData;
        bool cut = false;
        const FakeRow& row = rows[nextRow++];
        // Columns pair up by position. A bound column with no value in the row keeps what an
        // earlier fetch left in its buffer.
        for (std::size_t i = 0; i < bound.size() && i < row.size(); ++i)
            cut |= Write(bound[i], row[i]);
        return cut ? StatementResult::SuccessWithInfo : StatementResult::Success;
    }
    void CloseCursor() override { }
    Quorix::Rdbms::DiagnosticRecords GetDiagnosticRecords() const override { return {}; }
    Quorix::Rdbms::ErrorRecord GetLastError() override { return {}; }
    std::optional<std::int32_t> GetRowCount() override { return std::nullopt; }
    const std::shared_ptr<Quorix::Rdbms::IConnection>& GetConnection() const override { return connection_; }
    void BindColumns(const Quorix::Dao::ColumnDescriptors& columns) override
    {
        // Counted before anything can throw, so a failed attempt counts as well.
        ++bindCalls;
        // The old bindings go first, so a call with an empty list unbinds everything.
        bound.clear();
        for (const auto& column : columns) {
            if (failBinding && bound.size() == 1)
                throw std::runtime_error("bind failed");
            auto& buffer = *column.buffer;
            // Allocate comes before the addresses are read, since the binding must record the
            // buffer that fetches will write to.
            buffer.Allocate(column.width, column.truncation);
            bound.push_back({buffer.GetCType(), buffer.GetBuffer(), buffer.GetBufferSize(), buffer.GetIndicator()});
        }
    }
    void BindParameters(const std::vector<Quorix::Rdbms::ParameterDescriptor>&) override { }
    void SetExecuteCallback(Quorix::Rdbms::ExecuteCallback) override { }
    // Claims count up from 1, so the n-th claim on a statement is n and can be compared with
    // released.
    ResultClaim ClaimResult() override { return ++lastClaim_; }
    void ReleaseResult(ResultClaim claim) noexcept override { released.push_back(claim); }

private:
    // Writes like a driver: a text longer than the buffer is cut, its full
    // length reported. Returns whether it was cut.
    static bool Write(const Binding& binding, const FakeValue& value)
    {
        if (binding.cType == Quorix::Rdbms::SQL_C_SLONG) {
            *binding.indicator = value.number ? 4 : Quorix::Rdbms::SQL_NULL_DATA;
            if (value.number)
                std::memcpy(binding.buffer, &*value.number, 4);
            return false;
        }
        if (!value.text) {
            *binding.indicator = Quorix::Rdbms::SQL_NULL_DATA;
            return false;
        }
        const std::u16string units = WideToUtf16(*value.text);
        // The size is in bytes and a UTF-16 unit takes two, with one unit kept for the terminator:
        // 18 bytes leave room for 8 units. The size must be at least 2, or the unsigned
        // subtraction wraps.
        const std::size_t room = static_cast<std::size_t>(binding.size) / 2 - 1;
        const std::size_t written = std::min(room, units.size());
        auto* chars = static_cast<char16_t*>(binding.buffer);
        std::copy_n(units.data(), written, chars);
        chars[written] = u'\0';
        *binding.indicator = static_cast<Quorix::Rdbms::SQLLEN>(units.size() * 2);
        return written < units.size();
    }

    // Nothing sets this, so GetConnection returns an empty pointer.
    std::shared_ptr<Quorix::Rdbms::IConnection> connection_;
    ResultClaim lastClaim_ = 0;
};
