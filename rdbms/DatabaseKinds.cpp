/*
 * Searches the reported texts for known product names and collects a type code for each kind
 * found. The checks are independent, so one connection can yield several kinds, or none.
 */
#include "rdbms/DatabaseKinds.h"

#include <algorithm>
#include <initializer_list>

#include "common/DatabaseTypes.h"

namespace Quorix::Rdbms {
namespace {

bool ContainsAny(std::wstring_view text, std::initializer_list<std::wstring_view> needles)
{
    return std::any_of(needles.begin(), needles.end(),
                       [text](std::wstring_view needle) { return text.find(needle) != std::wstring_view::npos; });
}

}  // namespace

std::vector<std::int32_t> DetectDatabaseKinds(std::wstring_view dbmsText, std::wstring_view driverText)
{
    std::vector<std::int32_t> kinds;
    if (ContainsAny(dbmsText, {L"Oracle"}))
        kinds.push_back(DatabaseType::Oracle);
    // DB2 is the one kind also looked for in the driver text. A DBMS text with "Oracle" and a
    // driver text with "IBM" therefore give Oracle, then DB2.
    const auto db2Names = {std::wstring_view(L"DB2"), std::wstring_view(L"Db2"), std::wstring_view(L"IBM"),
                           std::wstring_view(L"Ibm")};
    if (ContainsAny(dbmsText, db2Names) || ContainsAny(driverText, db2Names))
        kinds.push_back(DatabaseType::Db2);
    // The search is case-sensitive, so each accepted spelling has to be listed.
    if (ContainsAny(dbmsText, {L"Sql Server", L"SQL SERVER", L"SQLSRV", L"SQL Server"}))
        kinds.push_back(DatabaseType::SqlServer);
    if (ContainsAny(dbmsText, {L"Teradata", L"TDATA"}))
        kinds.push_back(DatabaseType::Teradata);
    return kinds;
}

}  // namespace Quorix::Rdbms
