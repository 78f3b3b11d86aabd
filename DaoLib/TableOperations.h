#pragma once
// The operation shapes that recur in table classes, each run on the table's
// statement with one complete SQL text.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/TextConversion.h"
#include "rdbms/CompoundDataType.h"
#include "rdbms/IConnection.h"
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

// Every value of a query of one integer column, in row order; NULL values
// are empty. The buffer is bound for the call only.
std::vector<std::optional<int32_t>> SelectNumberColumn(Rdbms::IStatement& statement, const std::wstring& sql);

// Runs a statement whose outcome is not examined.
void ExecuteStatement(Rdbms::IStatement& statement, const std::wstring& sql);

// Runs an UPDATE, DELETE, MERGE or INSERT: false when it touched no row,
// whether the driver answers "no data" or a row count of 0.
bool ExecuteReportingChange(Rdbms::IStatement& statement, const std::wstring& sql);

// Runs a statement whose parameter markers take the given texts in order,
// for values that must not appear in the statement text (secrets) or do not
// fit a literal (a literal holds at most 4,000 bytes on some databases): a
// text longer than that is bound as a long text. The statement is unbound
// from them on every way out. False when the statement touched no row, as
// ExecuteReportingChange judges it.
bool ExecuteWithTextParameters(Rdbms::IStatement& statement, const std::wstring& sql,
                               const std::vector<std::wstring>& texts);
// Runs an INSERT ... SELECT: false when it inserted no row. Drivers that
// answer success for a select of no rows still report a row count of 0.
bool InsertReportingRows(Rdbms::IStatement& statement, const std::wstring& insert);

// An INSERT that returns the new key as its own result (OUTPUT INSERTED);
// -1 when it yields no row.
int32_t InsertReturningKey(Rdbms::IStatement& statement, const std::wstring& insert);

// An INSERT followed by the query of its new key; -1 when the query yields
// no row, or when the INSERT (an INSERT ... SELECT) added none: the query
// would then answer with the key of an earlier insert.
int32_t InsertThenSelectKey(Rdbms::IStatement& statement, const std::wstring& insert, const std::wstring& keyQuery);

// Teradata, which reads back no key of this session's own: the key of the
// one row the INSERT adds is the key that keysQuery (the keys of rows alike
// in what it names, such as earlier rows of the same name) finds after it
// and did not find before. Both reads and the INSERT run in one transaction
// whose first read, lockedKeysQuery (keysQuery behind the write-lock
// modifier), locks the table for write, so that no other session's row
// comes in between; nor does the order in which Teradata hands out identity
// values, which is not the order of inserts, play a part. -1 when the
// INSERT (an INSERT ... SELECT) added no row or none the query finds; a NULL key throws std::logic_error
// "Can't access null object". The row stays when the read after it fails;
// two new keys undo it and throw std::runtime_error.
int32_t InsertFindingNewKey(Rdbms::IStatement& statement, const std::wstring& lockedKeysQuery,
                            const std::wstring& insert, const std::wstring& keysQuery);

// An INSERT whose key the caller makes as the table's largest key plus one:
// nextKey reads it (empty: -1 is returned and nothing is inserted), insert
// writes the statement for it. Both run in one transaction on the
// statement's connection. When the table's unique key rejects the row
// because another session took the key meanwhile, the transaction is rolled
// back and both run again, up to a bound; a row that a unique key refuses
// with a key no one else took fails at once. Returns the key inserted.
int32_t InsertWithNextKey(Rdbms::IStatement& statement, const std::function<std::optional<int32_t>()>& nextKey,
                          const std::function<std::wstring(int32_t)>& insert);

}  // namespace Quorix::Dao
