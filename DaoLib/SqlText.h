#pragma once
// Builds the SQL text of one statement from the pieces a table class gives,
// one after another with nothing added between them. Values go in as
// literals: integers in decimal, texts through the one quoting helper.
//
//   Sql() << L"DELETE FROM " << Table(L"qx_wrk_task_ctrl ")
//         << L"WHERE " << UpperEquals(L"wtc_name", name)
// gives "DELETE FROM " + prefix + "qx_wrk_task_ctrl WHERE UPPER(wtc_name) =
// UPPER('...')" and Finish() adds the statement terminator.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/SqlQuoting.h"
#include "rdbms/OdbcTypes.h"

namespace Quorix::Dao {

// The sort direction argument of list operations: 0 ascending, any other
// value descending.
using SortOrder = int32_t;
inline constexpr SortOrder Ascending = 0;
inline constexpr SortOrder Descending = 1;

// A repository table's name piece ("qx_wrk_task_ctrl\n"); the builder puts
// the table-name prefix in front of it.
struct TablePiece {
    std::wstring_view piece;
};
inline TablePiece Table(std::wstring_view piece)
{
    return TablePiece {piece};
}

class SqlText {
public:
    SqlText(std::wstring_view tablePrefix, std::wstring_view statementTerminator)
        : m_tablePrefix(tablePrefix), m_statementTerminator(statementTerminator)
    {
    }

    SqlText& operator<<(std::wstring_view piece)
    {
        m_text.append(piece);
        return *this;
    }
    SqlText& operator<<(const std::wstring& piece) { return *this << std::wstring_view(piece); }
    SqlText& operator<<(const wchar_t* piece) { return *this << std::wstring_view(piece); }
    SqlText& operator<<(int32_t number)
    {
        m_text.append(std::to_wstring(number));
        return *this;
    }
    SqlText& operator<<(TablePiece table)
    {
        m_text.append(m_tablePrefix).append(table.piece);
        return *this;
    }
    // A character or a flag is not a number: write it as a quoted code or as
    // the literal the column expects.
    SqlText& operator<<(bool) = delete;
    SqlText& operator<<(wchar_t) = delete;
    SqlText& operator<<(char) = delete;

    // The text so far, without terminator.
    const std::wstring& Text() const { return m_text; }
    // The complete statement: the text and the statement terminator.
    std::wstring Finish() const { return std::wstring(m_text).append(m_statementTerminator); }
    std::wstring_view Terminator() const { return m_statementTerminator; }
    std::wstring_view TablePrefix() const { return m_tablePrefix; }

private:
    std::wstring_view m_tablePrefix;
    std::wstring_view m_statementTerminator;
    std::wstring m_text;
};

// A text literal: the text between single quotes, every quote doubled.
// Codes and single characters are written through it too.
inline std::wstring Quoted(std::wstring_view text)
{
    return QuoteSqlLiteral(text);
}
inline std::wstring Quoted(wchar_t code)
{
    return QuoteSqlLiteral(std::wstring_view(&code, 1));
}

// A case-blind comparison: UPPER(column) = UPPER('value'); the value's case
// is left to the database.
std::wstring UpperEquals(std::wstring_view column, std::wstring_view value);

// A table or column name that a caller hands in to become part of the SQL
// text: returned unchanged when it is a plain name (a letter or "_", then
// letters, digits or "_"); anything else throws std::invalid_argument, so
// that a name can never carry SQL of its own.
std::wstring SqlName(std::wstring_view name);

// A quoted LIKE pattern of the caller's own pattern pieces around a text
// that must match as itself: the text's "%", "_" and backslash are escaped
// with a backslash, and "[" too on a SQL Server repository, where it opens a
// character class. The LIKE ends with LikeEscape.
std::wstring LiteralLikePattern(std::wstring_view before, std::wstring_view text, std::wstring_view after,
                                int32_t repositoryType);
// The pattern that finds the text anywhere ('%text%').
std::wstring ContainsPattern(std::wstring_view text, int32_t repositoryType);
inline constexpr std::wstring_view LikeEscape = L" ESCAPE '\\'";

// The test that a text column is empty or NULL. Oracle stores the empty
// text as NULL, where a comparison with '' is never true (and a CLOB cannot
// be compared at all): there it is "column IS NULL".
std::wstring IsEmptyText(std::wstring_view column, int32_t repositoryType);

// "ASC" for 0, "DESC" for any other value.
std::wstring_view SortDirection(SortOrder order);

// An optional value: "NULL" when absent.
std::wstring IntegerOrNull(const std::optional<int32_t>& number);
std::wstring QuotedOrNull(const std::optional<std::wstring>& text);

// Items joined with a separator: the first item, then separator and item
// for each further one; no items give the empty text.
template <class Range, class Format> std::wstring Joined(const Range& items, std::wstring_view separator, Format format)
{
    std::wstring text;
    bool first = true;
    for (const auto& item : items) {
        if (!first)
            text.append(separator);
        first = false;
        text.append(format(item));
    }
    return text;
}

// An IN list of keys: "(3,4,5)".
template <class Range> std::wstring KeyList(const Range& keys)
{
    return L"(" + Joined(keys, L",", [](int32_t key) { return std::to_wstring(key); }) + L")";
}

// An IN list of codes, each a quoted literal: "('A','B')".
template <class Range> std::wstring CodeList(const Range& codes)
{
    return L"(" + Joined(codes, L",", [](std::wstring_view code) { return Quoted(code); }) + L")";
}

}  // namespace Quorix::Dao
