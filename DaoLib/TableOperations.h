#pragma once
// The operation shapes that recur in table classes, each run on the table's
// statement with one complete SQL text.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rdbms/IStatement.h"
#include "rdbms/RdbmsRowSet.h"
#include "rdbms/RowSet.h"

namespace Quorix::Dao {

// The rows of a query, already on the first row.
template <class Row>
RowSet<Row> SelectRows(const std::shared_ptr<Rdbms::IStatement>& statement, const std::wstring& sql)
{
    statement->Execute(sql);
    return OpenRowSet<Row>(statement);
}

// The same for a row whose column names are chosen at run time: describe
// gives its columns (see RdbmsRowSet.h).
template <class Row, class Describe>
RowSet<Row> SelectRows(const std::shared_ptr<Rdbms::IStatement>& statement, const std::wstring& sql,
                       Describe&& describe)
{
    statement->Execute(sql);
    return OpenRowSet<Row>(statement, std::forward<Describe>(describe));
}

// The one row of a query that yields no row or one; a second row throws.
template <class Row>
std::optional<Row> SelectOptionalRow(const std::shared_ptr<Rdbms::IStatement>& statement, const std::wstring& sql)
{
    return ToOptionalRow(SelectRows<Row>(statement, sql));
}

// The single integer of a query's first row; empty when the query yields no
// row. A NULL value throws "Can't access null object".
std::optional<int32_t> SelectNumber(Rdbms::IStatement& statement, const std::wstring& sql);

// As SelectNumber, but a NULL value (MAX over no rows) is empty too.
std::optional<int32_t> SelectNullableNumber(Rdbms::IStatement& statement, const std::wstring& sql);

// Every value of a query of one integer column, in row order; NULL values
// are empty. The buffer is bound for the call only.
std::vector<std::optional<int32_t>> SelectNumberColumn(Rdbms::IStatement& statement, const std::wstring& sql);

// Runs a statement whose outcome is not examined.
void ExecuteStatement(Rdbms::IStatement& statement, const std::wstring& sql);

// Runs an UPDATE, DELETE or MERGE: false when it touched no row.
bool ExecuteReportingChange(Rdbms::IStatement& statement, const std::wstring& sql);

// Runs an INSERT ... SELECT: false when it inserted no row. Drivers that
// answer success for a select of no rows still report a row count of 0.
bool InsertReportingRows(Rdbms::IStatement& statement, const std::wstring& insert);

// An INSERT that returns the new key as its own result (OUTPUT INSERTED);
// -1 when it yields no row.
int32_t InsertReturningKey(Rdbms::IStatement& statement, const std::wstring& insert);

// An INSERT followed by the query of its new key; -1 when the query yields
// no row.
int32_t InsertThenSelectKey(Rdbms::IStatement& statement, const std::wstring& insert, const std::wstring& keyQuery);

}  // namespace Quorix::Dao
