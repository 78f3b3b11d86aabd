#pragma once
// Rows for a PostgreSQL target sent as one array per column: the statement
// takes a text parameter per column holding a PostgreSQL array of the
// batch's values, and unnest turns the arrays back into rows. One statement
// carries thousands of rows, where psqlODBC runs an ODBC parameter array as
// one statement per row.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "rdbms/SessionHandles.h"
#include "tasks/odbcload/RowBatch.h"
#include "tasks/odbcload/ValueBinding.h"

// The array text of the column's values: {"v1",NULL,"v2"}, each value (bytes
// as bytea's "\x" and hex digits, a boolean as its binding sends it) quoted with its backslashes and double
// quotes escaped, made in one pass into `text` (whose space is kept from
// batch to batch). It stays UTF-8: the statement takes it as bytes, which no
// driver or locale converts, and decodes it itself; the server reads each
// value into its column's type by its own rules.
void PostgreSqlArrayText(const RowBatch& batch, std::size_t column, const ColumnBinding& binding, std::string& text);

struct PostgreSqlColumn {
    std::string name;
    // The column's type without its modifier ("numeric", "character
    // varying", "pg_catalog.bpchar"): the arrays are cast to it, and storing
    // into the column then checks the length and scale as a plain INSERT
    // would.
    std::string type;
};

// The table's columns in their order, read from the catalogue on the
// statement (the table name travels as a parameter); nothing when they
// cannot be read. The statement is closed and its parameters reset.
std::optional<std::vector<PostgreSqlColumn>> ReadPostgreSqlColumns(Quorix::Rdbms::SessionStatement& statement,
                                                                   const std::string& tableName);

// The table's columns that take the values: the named target columns (load
// column names, folded as PostgreSQL folds unquoted names) or, without
// names, the table's first `valueCount` columns, each with its name as the
// INSERT writes it and its type. Nothing when a column is unknown.
std::optional<std::vector<PostgreSqlColumn>> PostgreSqlValueColumns(const std::vector<PostgreSqlColumn>& tableColumns,
                                                                    const std::vector<std::string>& targetColumns,
                                                                    std::size_t valueCount);

// "INSERT INTO table (columns) SELECT * FROM unnest((SELECT
// CAST(convert_from(CAST(? AS bytea), 'UTF8') AS type[])), ...)", each
// parameter the UTF-8 bytes of an array text. Nothing when a column is of a
// type an array cannot carry (an array type itself).
std::optional<std::string> PostgreSqlArrayInsert(const std::string& tableName,
                                                 const std::vector<PostgreSqlColumn>& valueColumns);
