#include "tasks/odbcload/PostgreSqlSession.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

using namespace Quorix::Odbc;

namespace {

constexpr std::size_t AnswerCapacity = 64;
// A setting of the transaction's own, gone with it.
constexpr const char* TransactionMark = "'qx.load_transaction'";

// The texts of the first row of the statement's answer, each column (of
// `columns`) not NULL; nothing where it fails or has no row.
std::optional<std::vector<std::string>> FirstRow(Quorix::Rdbms::SessionStatement& statement, const std::string& sql,
                                                 std::size_t columns)
{
    std::vector<std::array<char, AnswerCapacity>> values(columns);
    std::vector<SQLLEN> lengths(columns, 0);
    bool read = SQL_SUCCEEDED(statement.ExecuteDirect(sql));
    for (std::size_t i = 0; read && i < columns; ++i)
        read = SQL_SUCCEEDED(statement.BindColumn(static_cast<SQLUSMALLINT>(i + 1), SQL_C_CHAR, values[i].data(),
                                                  static_cast<SQLLEN>(AnswerCapacity), &lengths[i]));
    read = read && SQL_SUCCEEDED(statement.Fetch());
    std::vector<std::string> row;
    for (std::size_t i = 0; read && i < columns; ++i) {
        read = lengths[i] >= 0 && static_cast<std::size_t>(lengths[i]) < AnswerCapacity;
        if (read)
            row.emplace_back(values[i].data(), static_cast<std::size_t>(lengths[i]));
    }
    statement.CloseCursor();
    statement.Unbind();
    return read ? std::optional(row) : std::nullopt;
}

// Digits, with at most one decimal point among them: the only answers
// written into the question the other session asks.
bool IsNumber(const std::string& text, bool withPoint)
{
    const auto points = std::count(text.begin(), text.end(), '.');
    return !text.empty() && text.front() != '.' && text.back() != '.' && points <= (withPoint ? 1 : 0) &&
        std::all_of(text.begin(), text.end(),
                    [](char c) { return c == '.' || std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

std::optional<PostgreSqlBackend> ReadPostgreSqlBackend(Quorix::Rdbms::SessionStatement& statement)
{
    const auto row = FirstRow(statement,
                              "SELECT pg_catalog.pg_backend_pid()::text, "
                              "extract(epoch FROM pg_catalog.pg_postmaster_start_time())::text",
                              2);
    if (!row || !IsNumber((*row)[0], false) || !IsNumber((*row)[1], true))
        return std::nullopt;
    return PostgreSqlBackend {(*row)[0], (*row)[1]};
}

std::optional<bool> HoldsLockAwaitedBy(Quorix::Rdbms::SessionStatement& statement, const PostgreSqlBackend& backend)
{
    if (!IsNumber(backend.pid, false) || !IsNumber(backend.serverStart, true))
        return std::nullopt;
    const auto row =
        FirstRow(statement,
                 "SELECT CASE WHEN extract(epoch FROM pg_catalog.pg_postmaster_start_time())::text = '" +
                     backend.serverStart + "' AND pg_catalog.pg_backend_pid() = ANY (pg_catalog.pg_blocking_pids(" +
                     backend.pid + ")) THEN 'y' ELSE 'n' END",
                 1);
    if (!row)
        return std::nullopt;
    return (*row)[0] == "y";
}

bool MarkTransaction(Quorix::Rdbms::SessionStatement& statement)
{
    return FirstRow(statement, "SELECT pg_catalog.set_config(" + std::string(TransactionMark) + ", 'open', true)", 1)
        .has_value();
}

bool TransactionMarked(Quorix::Rdbms::SessionStatement& statement)
{
    const auto row =
        FirstRow(statement, "SELECT pg_catalog.current_setting(" + std::string(TransactionMark) + ", true)", 1);
    return row && (*row)[0] == "open";
}
