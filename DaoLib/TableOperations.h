#pragma once
// The operation shapes that recur in table classes, each run on the table's
// statement with one complete SQL text.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "common/TextConversion.h"
#include "rdbms/CompoundDataType.h"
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

// The one row of a query that yields no row or one; a second row throws.
template <class Row>
std::optional<Row> SelectOptionalRow(const std::shared_ptr<Rdbms::IStatement>& statement, const std::wstring& sql)
{
    return ToOptionalRow(SelectRows<Row>(statement, sql));
}

// How far a fetched text went beyond its buffer: empty when it fit (or is
// NULL), else the length in characters the driver reported, 0 when it
// reported none.
std::optional<std::uint64_t> LengthBeyondBuffer(Rdbms::WStringDataType& text);

// The one row of a query, as SelectOptionalRow, with one text column read
// whole however long it is: when the first read comes back cut, the query
// runs once more with the column bound as wide as the database reported. A
// value that still does not fit (it grew in between, or the driver told no
// length) throws std::runtime_error naming the column; nothing is cut.
template <class Row>
std::optional<Row> SelectOptionalRowWithWholeText(const std::shared_ptr<Rdbms::IStatement>& statement,
                                                  const std::wstring& sql, Rdbms::WStringDataType Row::*text)
{
    std::uint64_t width = 0;  // 0: as the row declares it
    std::wstring columnName;
    for (int read = 0; read < 2; ++read) {
        statement->Execute(sql);
        RowSet<Row> rows = OpenRowSet<Row>(statement, [&](Row& row) {
            ColumnDescriptors columns = Row::GetColumnDescriptors(row);
            for (ColumnDescriptor& column : columns) {
                if (column.buffer != &(row.*text))
                    continue;
                columnName = column.columnName;
                if (width != 0)
                    column.width = width;
            }
            return columns;
        });
        if (rows->IsEmpty())
            return std::nullopt;
        const std::optional<std::uint64_t> length = LengthBeyondBuffer(rows->GetRow().*text);
        if (!length)
            return ToOptionalRow(std::move(rows));
        if (*length == 0)
            break;
        width = *length;
    }
    throw std::runtime_error(std::string("The value of column ") + ToUtf8(columnName) +
                             " is longer than its buffer and could not be read whole");
}

// The single integer of a query's first row; empty when the query yields no
// row. A NULL value throws "Can't access null object".
std::optional<int32_t> SelectNumber(Rdbms::IStatement& statement, const std::wstring& sql);

// As SelectNumber, but a NULL value (MAX over no rows) is empty too.
std::optional<int32_t> SelectNullableNumber(Rdbms::IStatement& statement, const std::wstring& sql);

// Runs a statement whose outcome is not examined.
void ExecuteStatement(Rdbms::IStatement& statement, const std::wstring& sql);

// Runs an UPDATE, DELETE, MERGE or INSERT: false when it touched no row,
// whether the driver answers "no data" or a row count of 0.
bool ExecuteReportingChange(Rdbms::IStatement& statement, const std::wstring& sql);

// An INSERT that returns the new key as its own result (OUTPUT INSERTED);
// -1 when it yields no row.
int32_t InsertReturningKey(Rdbms::IStatement& statement, const std::wstring& insert);

// An INSERT followed by the query of its new key; -1 when the query yields
// no row, or when the INSERT (an INSERT ... SELECT) added none: the query
// would then answer with the key of an earlier insert.
int32_t InsertThenSelectKey(Rdbms::IStatement& statement, const std::wstring& insert, const std::wstring& keyQuery);

}  // namespace Quorix::Dao
