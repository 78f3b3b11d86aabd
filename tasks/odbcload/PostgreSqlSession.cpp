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
// `columns`) not NULL; nothing where it fails or has no row, the driver's
// message then in `failure` where one is given.
std::optional<std::vector<std::string>> FirstRow(Quorix::Rdbms::SessionStatement& statement, const std::string& sql,
                                                 std::size_t columns, std::string* failure = nullptr)
{
    std::vector<std::array<char, AnswerCapacity>> values(columns);
    std::vector<SQLLEN> lengths(columns, 0);
    SQLRETURN rc = statement.ExecuteDirect(sql);
    for (std::size_t i = 0; SQL_SUCCEEDED(rc) && i < columns; ++i)
        rc = statement.BindColumn(static_cast<SQLUSMALLINT>(i + 1), SQL_C_CHAR, values[i].data(),
                                  static_cast<SQLLEN>(AnswerCapacity), &lengths[i]);
    if (SQL_SUCCEEDED(rc))
        rc = statement.Fetch();
    if (!SQL_SUCCEEDED(rc) && failure != nullptr)
        *failure = rc == SQL_NO_DATA ? "no row" : statement.Error().message;
    bool read = SQL_SUCCEEDED(rc);
    std::vector<std::string> row;
    for (std::size_t i = 0; read && i < columns; ++i) {
        read = lengths[i] >= 0 && static_cast<std::size_t>(lengths[i]) < AnswerCapacity;
        if (read)
            row.emplace_back(values[i].data(), static_cast<std::size_t>(lengths[i]));
        else if (failure != nullptr)
            *failure = "an answer that is no text";
    }
    statement.CloseCursor();
    statement.Unbind();
    return read ? std::optional(row) : std::nullopt;
}

// Digits, with at most one decimal point among them: the only answers
// written into the question asked of the sessions' waits.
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

LockWaitAnswer AskLockWait(Quorix::Rdbms::SessionStatement& statement, const PostgreSqlBackend& waiting,
                           const PostgreSqlBackend& holder, bool cancel)
{
    if (!IsNumber(waiting.pid, false) || !IsNumber(holder.pid, false) || !IsNumber(holder.serverStart, true))
        return {std::nullopt, "a backend that is not told by numbers"};
    // Backends of two servers wait on nothing of each other's.
    if (waiting.serverStart != holder.serverStart)
        return {false, ""};
    // The sessions `waiting` waits behind, and those they wait behind, each
    // once (UNION drops a session met before), so that the question ends
    // however the waits go round.
    const std::string then = cancel ? "pg_catalog.pg_cancel_backend(" + waiting.pid + ")::text" : "'y'";
    LockWaitAnswer answer;
    const auto row = FirstRow(
        statement,
        "WITH RECURSIVE waits (pid) AS (SELECT " + waiting.pid +
            " UNION SELECT b.pid FROM waits AS w, "
            "pg_catalog.unnest(pg_catalog.pg_blocking_pids(w.pid)) AS b (pid)) "
            "SELECT CASE WHEN extract(epoch FROM pg_catalog.pg_postmaster_start_time())::text = '" +
            holder.serverStart + "' AND " + holder.pid + " IN (SELECT pid FROM waits) THEN " + then + " ELSE 'n' END",
        1, &answer.failure);
    if (row)
        answer.waits = (*row)[0] != "n";
    return answer;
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
