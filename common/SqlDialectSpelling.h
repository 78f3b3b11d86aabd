#pragma once
// How each database spells what its SQL writes differently from the others:
// the current time, substring, coalesce and text-length functions, a typed
// NULL and the end of a statement. The one table the repository's
// statements, the SQL tokens (%QXNOW% ...) and the data-access library's
// dialect all read, each in the letter case of its own statements.

#include <cstdint>
#include <string>

enum class SqlLetterCase { Lower, Upper };

struct SqlFunctionNames {
    // "getdate()", "current timestamp", "current_timestamp", "sysdate".
    std::string currentTimestamp;
    std::string substring;
    std::string coalesce;
    std::string length;
};

// A database type other than SQL Server, DB2, Teradata and Oracle gets the
// standard spelling.
SqlFunctionNames SqlFunctionNamesFor(std::int32_t databaseType, SqlLetterCase letterCase = SqlLetterCase::Lower);

// A NULL of the SQL type as a value list or select list takes it: DB2
// cannot type a bare NULL there. A bare NULL is written in capitals.
std::string TypedNull(std::int32_t databaseType, const std::string& sqlType,
                      SqlLetterCase letterCase = SqlLetterCase::Lower);

// ";" ends a statement, except on Oracle and Hive, whose ODBC drivers refuse
// it.
std::string StatementEnd(std::int32_t databaseType);
