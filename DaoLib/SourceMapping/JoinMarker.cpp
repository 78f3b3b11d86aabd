/*
 * Composes SQL expressions as text; nothing is executed here. The other functions all find the
 * marker through JoinMarkerPosition. The caller's expression is pasted in unquoted, often several
 * times, so it must be valid SQL wherever it lands.
 */
#include "DaoLib/SourceMapping/JoinMarker.h"

#include "common/DatabaseTypes.h"

namespace Quorix::Dao {
namespace {

constexpr std::wstring_view kMarkerLiteral = L"'MANUAL_JOIN;'";
// Counts the marker without its two SQL quotes; it must change together with the literal.
constexpr std::wstring_view kMarkerLength = L"12";

}  // namespace

std::wstring JoinMarkerPosition(const SqlDialect& dialect, std::wstring_view text)
{
    return dialect.Position(kMarkerLiteral, text);
}

std::wstring JoinMarkerAbsent(const SqlDialect& dialect, std::wstring_view column)
{
    const std::wstring c(column);
    // Oracle treats '' as NULL, so the COALESCE used below would not help there.
    if (dialect.Type() == DatabaseType::Oracle)
        return L"(" + c + L" IS NULL OR " + JoinMarkerPosition(dialect, c) + L" = 0)";
    return JoinMarkerPosition(dialect, L"COALESCE(" + c + L", '')") + L" = 0";
}

std::wstring WithoutFirstJoinMarker(const SqlDialect& dialect, std::wstring_view text)
{
    const std::wstring s(text);
    const std::wstring position = JoinMarkerPosition(dialect, text);
    // In 'ab;MANUAL_JOIN;cd' the marker is at 4: the head is the first 3 characters and the tail
    // starts at 4 + 12 = 16, leaving 'ab;cd'.
    const std::wstring after = position + L" + " + std::wstring(kMarkerLength);
    // SQL Server has no SUBSTR, and its SUBSTRING wants a length.
    if (dialect.Type() == DatabaseType::SqlServer) {
        return dialect.Concat(L"SUBSTRING(" + s + L", 1, " + position + L" - 1)",
                              L"SUBSTRING(" + s + L", " + after + L", LEN(CAST(" + s + L" AS VARCHAR(MAX))))");
    }
    return dialect.Concat(L"SUBSTR(" + s + L", 1, " + position + L" - 1)", L"SUBSTR(" + s + L", " + after + L")");
}

std::wstring WithJoinMarker(const SqlDialect& dialect, std::wstring_view text)
{
    // A NULL text thus gives position 0, or NULL on Oracle; either way the ELSE branch yields the
    // marker alone.
    const std::wstring present = L"COALESCE(" + std::wstring(text) + L", '')";
    return L"CASE WHEN " + JoinMarkerPosition(dialect, present) + L" > 0 THEN " + std::wstring(text) + L" ELSE " +
        dialect.Concat(present, kMarkerLiteral) + L" END";
}

}  // namespace Quorix::Dao
