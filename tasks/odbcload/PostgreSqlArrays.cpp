#include "tasks/odbcload/PostgreSqlArrays.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

using namespace Quorix::Odbc;

namespace {

// Columns of the table in their order, each with a type an array can be
// cast to without cutting a value: the type without its modifier, and for
// character and bit (whose bare names mean a length of one) their types of
// any length.
const char* const ColumnsQuery =
    "SELECT a.attname, CASE a.atttypid WHEN 'pg_catalog.bpchar'::regtype THEN 'pg_catalog.bpchar' "
    "WHEN 'pg_catalog.bit'::regtype THEN 'pg_catalog.varbit' ELSE format_type(a.atttypid, NULL) END "
    "FROM pg_catalog.pg_attribute a "
    "WHERE a.attrelid = CAST(? AS regclass) AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum";
constexpr std::size_t NameCapacity = 256;
constexpr std::size_t TypeCapacity = 1024;

std::string QuotedIdentifier(const std::string& name)
{
    std::string quoted = "\"";
    for (char c : name) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// The name PostgreSQL stores for a column name written in SQL text.
std::string StoredName(const std::string& written)
{
    if (written.size() >= 2 && written.front() == '"' && written.back() == '"') {
        std::string name;
        for (std::size_t i = 1; i + 1 < written.size(); ++i) {
            name += written[i];
            if (written[i] == '"' && written[i + 1] == '"')
                ++i;
        }
        return name;
    }
    std::string name = written;
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return name;
}

// How many quotes and backslashes the value holds, each found by the C
// library's search, which passes quickly over a value without any.
std::size_t EscapedCharacters(std::string_view value)
{
    std::size_t count = 0;
    for (const char special : {'"', '\\'}) {
        const char* const end = value.data() + value.size();
        for (const char* at = value.data();
             (at = static_cast<const char*>(std::memchr(at, special, static_cast<std::size_t>(end - at)))) != nullptr;
             ++at)
            ++count;
    }
    return count;
}

// The value with a backslash before each quote and backslash; no byte of a
// longer UTF-8 character is either.
char* WriteEscaped(std::string_view value, char* out)
{
    for (const char c : value) {
        if (c == '"' || c == '\\')
            *out++ = '\\';
        *out++ = c;
    }
    return out;
}

}  // namespace

void PostgreSqlArrayText(const RowBatch& batch, std::size_t column, const ColumnBinding& binding, std::string& text)
{
    const bool bytes = binding.HeldAs() == ValueForm::Bytes;
    // Booleans are written in their text for the column first.
    std::string forms;
    std::vector<std::size_t> ends;
    if (binding.HeldAs() == ValueForm::Boolean) {
        ends.reserve(batch.Rows());
        for (std::size_t row = 0; row < batch.Rows(); ++row) {
            if (!batch.IsNull(row, column))
                binding.AppendValue(batch.Value(row, column), forms);
            ends.push_back(forms.size());
        }
    }
    const auto valueOf = [&](std::size_t row) {
        if (ends.empty())
            return batch.Value(row, column);
        const std::size_t begin = row == 0 ? 0 : ends[row - 1];
        return std::string_view(forms).substr(begin, ends[row] - begin);
    };
    // The array's exact length, so that a long value takes no more room
    // than it needs: braces, a comma between values, NULL, and each value
    // in quotes with a backslash before each of its quotes and backslashes;
    // bytes as "\\x" and two hex digits a byte.
    std::size_t escapes = 0;
    std::size_t length = 2 + (batch.Rows() > 0 ? batch.Rows() - 1 : 0);
    for (std::size_t row = 0; row < batch.Rows(); ++row) {
        if (batch.IsNull(row, column)) {
            length += 4;
            continue;
        }
        const std::string_view value = valueOf(row);
        length += 2 + (bytes ? 3 + 2 * value.size() : value.size());
        if (!bytes)
            escapes += EscapedCharacters(value);
    }
    text.resize(length + escapes);
    char* out = text.data();
    *out++ = '{';
    for (std::size_t row = 0; row < batch.Rows(); ++row) {
        if (row > 0)
            *out++ = ',';
        if (batch.IsNull(row, column)) {
            out = std::copy_n("NULL", 4, out);
            continue;
        }
        *out++ = '"';
        const std::string_view value = valueOf(row);
        if (bytes)
            out = WriteHexDigits(value, true, std::copy_n("\\\\x", 3, out));
        else if (escapes == 0)
            out = std::copy_n(value.data(), value.size(), out);
        else
            out = WriteEscaped(value, out);
        *out++ = '"';
    }
    *out++ = '}';
}

std::optional<std::vector<PostgreSqlColumn>> ReadPostgreSqlColumns(Quorix::Rdbms::SessionStatement& statement,
                                                                   const std::string& tableName)
{
    std::string name = tableName;
    SQLLEN nameLength = static_cast<SQLLEN>(name.size());
    std::array<char, NameCapacity> column {};
    std::array<char, TypeCapacity> type {};
    SQLLEN columnIndicator = 0;
    SQLLEN typeIndicator = 0;
    std::vector<PostgreSqlColumn> columns;
    bool read = SQL_SUCCEEDED(statement.BindParameter(1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                                      std::max<SQLULEN>(name.size(), 1), 0, name.data(), nameLength + 1,
                                                      &nameLength)) &&
        SQL_SUCCEEDED(statement.ExecuteDirect(ColumnsQuery)) &&
        SQL_SUCCEEDED(statement.BindColumn(1, SQL_C_CHAR, column.data(), column.size(), &columnIndicator)) &&
        SQL_SUCCEEDED(statement.BindColumn(2, SQL_C_CHAR, type.data(), type.size(), &typeIndicator));
    while (read) {
        const SQLRETURN rc = statement.Fetch();
        if (rc == SQL_NO_DATA)
            break;
        // A name or type cut by its buffer would name another column.
        if (rc != SQL_SUCCESS || columnIndicator < 0 || typeIndicator < 0) {
            read = false;
            break;
        }
        columns.push_back({std::string(column.data(), strnlen(column.data(), column.size())),
                           std::string(type.data(), strnlen(type.data(), type.size()))});
    }
    statement.CloseCursor();
    statement.Unbind();
    statement.ResetParameters();
    if (!read || columns.empty())
        return std::nullopt;
    return columns;
}

std::optional<std::vector<PostgreSqlColumn>> PostgreSqlValueColumns(const std::vector<PostgreSqlColumn>& tableColumns,
                                                                    const std::vector<std::string>& targetColumns,
                                                                    std::size_t valueCount)
{
    std::vector<PostgreSqlColumn> columns;
    if (targetColumns.empty()) {
        if (valueCount > tableColumns.size())
            return std::nullopt;
        for (std::size_t i = 0; i < valueCount; ++i)
            columns.push_back({QuotedIdentifier(tableColumns[i].name), tableColumns[i].type});
        return columns;
    }
    if (targetColumns.size() != valueCount)
        return std::nullopt;
    for (const std::string& target : targetColumns) {
        const std::string stored = StoredName(target);
        const PostgreSqlColumn* found = nullptr;
        for (const PostgreSqlColumn& column : tableColumns)
            if (column.name == stored)
                found = &column;
        if (found == nullptr)
            return std::nullopt;
        columns.push_back({target, found->type});
    }
    return columns;
}

std::optional<std::string> PostgreSqlArrayInsert(const std::string& tableName,
                                                 const std::vector<PostgreSqlColumn>& valueColumns)
{
    if (valueColumns.empty())
        return std::nullopt;
    std::string columns;
    std::string arrays;
    for (std::size_t i = 0; i < valueColumns.size(); ++i) {
        const PostgreSqlColumn& column = valueColumns[i];
        if (column.type.ends_with("]"))
            return std::nullopt;
        columns += (i ? ", " : "") + column.name;
        // Each array in a subquery of its own: the planner would otherwise
        // decode and parse it once more to estimate the rows of unnest.
        arrays += std::string(i ? ", " : "") + "(SELECT CAST(convert_from(CAST(? AS bytea), 'UTF8') AS " + column.type +
            "[]))";
    }
    return "INSERT INTO " + tableName + " (" + columns + ") SELECT * FROM unnest(" + arrays + ")";
}
