#include "tasks/odbcload/PostgreSqlSession.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

using namespace Quorix::Odbc;

namespace {

// Room for the longest answer asked for: the limits of a transaction.
constexpr std::size_t AnswerCapacity = 256;
// A setting of the transaction's own, gone with it.
constexpr const char* TransactionMark = "'qx.load_transaction'";
// The functions that answer a transaction's id where it was given one, the
// newer first.
constexpr std::array<const char*, 2> AssignedIdFunctions {"pg_current_xact_id_if_assigned", "txid_current_if_assigned"};
// The settings after which a server ends a transaction, where set: as the
// session has them (its data source or its role may set them), each named
// with its value.
constexpr const char* TransactionLimits =
    "coalesce((SELECT pg_catalog.string_agg(s.name || ' = ' || pg_catalog.current_setting(s.name), ', ' ORDER BY "
    "s.name) FROM pg_catalog.pg_settings AS s WHERE s.name IN ('idle_in_transaction_session_timeout', "
    "'transaction_timeout') AND s.setting <> '0'), '')";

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

std::optional<bool> AskTransactionMarked(Quorix::Rdbms::SessionStatement& statement, std::string& failure)
{
    // A mark gone with its transaction may leave an empty setting, or none.
    const auto row = FirstRow(
        statement, "SELECT coalesce(pg_catalog.current_setting(" + std::string(TransactionMark) + ", true), '')", 1,
        &failure);
    if (!row)
        return std::nullopt;
    return (*row)[0] == "open";
}

TransactionFacts ReadTransactionFacts(Quorix::Rdbms::SessionStatement& statement)
{
    // The function only where the catalogue also holds the views the
    // question about the transaction reads, so that it cannot fail there.
    const auto row = FirstRow(statement,
                              "SELECT coalesce((SELECT p.proname::text FROM pg_catalog.pg_proc AS p, "
                              "pg_catalog.pg_namespace AS n WHERE n.oid = p.pronamespace AND n.nspname = 'pg_catalog' "
                              "AND p.pronargs = 0 AND p.proname IN ('" +
                                  std::string(AssignedIdFunctions[0]) + "', '" + AssignedIdFunctions[1] +
                                  "') AND (SELECT pg_catalog.count(*) FROM pg_catalog.pg_class AS c WHERE "
                                  "c.relnamespace = n.oid AND c.relname IN ('pg_locks', 'pg_cursors', "
                                  "'pg_settings')) = 3 ORDER BY p.proname LIMIT 1), ''), " +
                                  TransactionLimits,
                              2);
    TransactionFacts facts;
    if (!row)
        return facts;
    for (const char* function : AssignedIdFunctions)
        if ((*row)[0] == function)
            facts.assignedIdFunction = function;
    facts.limits = (*row)[1];
    return facts;
}

std::optional<TransactionState> AskTransactionState(Quorix::Rdbms::SessionStatement& statement,
                                                    const std::string& assignedIdFunction)
{
    if (std::find(AssignedIdFunctions.begin(), AssignedIdFunctions.end(), assignedIdFunction) ==
        AssignedIdFunctions.end())
        return std::nullopt;
    // A driver that reads through cursors declares one for the question
    // too: the cursor whose statement holds the question's own common
    // table is not counted.
    const auto row = FirstRow(
        statement,
        "WITH qx_state AS (SELECT 1) SELECT CASE WHEN pg_catalog." + assignedIdFunction +
            "() IS NULL THEN 'n' ELSE 'y' END, CASE WHEN EXISTS (SELECT 1 FROM pg_catalog.pg_locks AS l, "
            "pg_catalog.pg_class AS c WHERE c.oid = l.relation AND l.locktype = 'relation' AND l.pid = "
            "pg_catalog.pg_backend_pid() AND l.granted AND l.mode NOT IN ('AccessShareLock', 'RowShareLock') AND "
            "c.relkind <> 'S') THEN 'y' ELSE 'n' END, (SELECT pg_catalog.count(*) FROM pg_catalog.pg_cursors AS k "
            "WHERE k.statement NOT LIKE '%qx_state AS (SELECT 1)%')::text, " +
            TransactionLimits,
        4);
    if (!row)
        return std::nullopt;
    TransactionState state;
    state.effect = (*row)[0] == "y" ? TransactionEffect::Changed
        : (*row)[1] == "y"          ? TransactionEffect::HeldForWriting
                                    : TransactionEffect::ReadOnly;
    state.cursorsOpen = (*row)[2] != "0";
    state.limits = (*row)[3];
    return state;
}
