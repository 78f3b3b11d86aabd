/*
 * Finds the SQL type for a C type in a table that is built on the first call and then kept; a type
 * outside the table gives an empty optional, which the caller has to handle.
 */
#include "rdbms/SqlTypeForCType.h"

#include <unordered_map>

namespace Quorix::Rdbms {
namespace {

using namespace Odbc;

std::unordered_map<SQLSMALLINT, SQLSMALLINT> BuildMap()
{
    // Signed and unsigned C integers of one width share a SQL type, so SQL_C_SLONG and SQL_C_ULONG
    // both give SQL_INTEGER.
    std::unordered_map<SQLSMALLINT, SQLSMALLINT> map {
        {SQL_C_CHAR, SQL_VARCHAR},
        {SQL_C_WCHAR, SQL_WVARCHAR},
        {SQL_C_LONG, SQL_INTEGER},
        {SQL_C_SHORT, SQL_SMALLINT},
        {SQL_C_FLOAT, SQL_FLOAT},
        {SQL_C_DOUBLE, SQL_DOUBLE},
        {SQL_C_NUMERIC, SQL_NUMERIC},
        {SQL_C_DATE, SQL_TYPE_DATE},
        {SQL_C_TIME, SQL_TYPE_TIME},
        {SQL_C_TIMESTAMP, SQL_TYPE_TIMESTAMP},
        {SQL_C_TYPE_DATE, SQL_TYPE_DATE},
        {SQL_C_TYPE_TIME, SQL_TYPE_TIME},
        {SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP},
        {SQL_C_BINARY, SQL_BINARY},
        {SQL_C_BIT, SQL_BIT},
        {SQL_C_SBIGINT, SQL_BIGINT},
        {SQL_C_UBIGINT, SQL_BIGINT},
        {SQL_C_TINYINT, SQL_TINYINT},
        {SQL_C_SLONG, SQL_INTEGER},
        {SQL_C_SSHORT, SQL_SMALLINT},
        {SQL_C_STINYINT, SQL_TINYINT},
        {SQL_C_ULONG, SQL_INTEGER},
        {SQL_C_USHORT, SQL_SMALLINT},
        {SQL_C_UTINYINT, SQL_TINYINT},
        {SQL_C_GUID, SQL_GUID},
    };
    // The interval types, SQL_C_INTERVAL_YEAR (101) to
    // SQL_C_INTERVAL_MINUTE_TO_SECOND (113), bind as themselves.
    for (SQLSMALLINT interval = 101; interval <= 113; ++interval)
        map.emplace(interval, interval);
    return map;
}

}  // namespace

std::optional<SQLSMALLINT> SqlTypeForCType(SQLSMALLINT cType)
{
    // A local static is initialised once even if several threads arrive together, and the const
    // map is only read afterwards, so lookups need no lock.
    static const auto map = BuildMap();
    const auto entry = map.find(cType);
    if (entry == map.end())
        return std::nullopt;
    return entry->second;
}

}  // namespace Quorix::Rdbms
