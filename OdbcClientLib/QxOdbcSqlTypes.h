/*
 * Supplies the integer aliases, plain structs and typed constants through which callers, back ends
 * and a loaded driver manager exchange ODBC data, with no ODBC header included. Constants are
 * grouped by the call that takes them, and the groups reuse the same numbers: 1 is SQL_CHAR,
 * SQL_DROP and ODBC_ADD_DSN, so a value means something only together with its call. The struct
 * fields are filled in place through void pointers, which makes their order and width part of the
 * interface. QxOdbcTypeNames hands the type names, but none of the constants, to classes that
 * inherit from it.
 */
#pragma once
// The ODBC data types and constants the program works with, as the 64-bit
// ODBC binary interface defines them. They live in our own namespace so that
// nothing here can clash with a driver manager's declarations, and they are
// laid out so that a driver manager loaded at run time can be called with
// them directly (SQLLEN is 64 bits, SQLINTEGER 32, SQLWCHAR 16).
//
// Header only, with no dependencies: the bridge shares it.

#include <cstdint>

namespace Quorix::Odbc {

using SQLCHAR = unsigned char;
using SQLSCHAR = signed char;
using SQLWCHAR = char16_t;
using SQLSMALLINT = std::int16_t;
using SQLUSMALLINT = std::uint16_t;
using SQLINTEGER = std::int32_t;
using SQLUINTEGER = std::uint32_t;
using SQLLEN = std::int64_t;
using SQLULEN = std::uint64_t;
using SQLBIGINT = std::int64_t;
using SQLUBIGINT = std::uint64_t;
using SQLREAL = float;
using SQLDOUBLE = double;
using SQLRETURN = SQLSMALLINT;
using SQLPOINTER = void*;
using SQLHANDLE = void*;
using SQLHENV = SQLHANDLE;
using SQLHDBC = SQLHANDLE;
using SQLHSTMT = SQLHANDLE;
using SQLHDESC = SQLHANDLE;
using SQLHWND = void*;
// Installer types.
using BOOL = int;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;

// Three 16-bit fields, 6 bytes with no padding. The year alone is signed.
struct SQL_DATE_STRUCT {
    SQLSMALLINT year;
    SQLUSMALLINT month;
    SQLUSMALLINT day;
};

// A time of day in 6 bytes; it has no fraction field, so sub-second parts need
// SQL_TIMESTAMP_STRUCT.
struct SQL_TIME_STRUCT {
    SQLUSMALLINT hour;
    SQLUSMALLINT minute;
    SQLUSMALLINT second;
};

// The six 16-bit fields fill 12 bytes, so the 32-bit fraction lands on its natural boundary at
// offset 12 and the struct is 16 bytes without padding. Half a second is a fraction of 500000000.
struct SQL_TIMESTAMP_STRUCT {
    SQLSMALLINT year;
    SQLUSMALLINT month;
    SQLUSMALLINT day;
    SQLUSMALLINT hour;
    SQLUSMALLINT minute;
    SQLUSMALLINT second;
    SQLUINTEGER fraction;  // nanoseconds
};

inline constexpr int SQL_MAX_NUMERIC_LEN = 16;
// An exact number held as a sign and a scaled integer. All members are single bytes, so the struct
// is 19 bytes long with alignment 1.
struct SQL_NUMERIC_STRUCT {
    SQLCHAR precision;
    SQLSCHAR scale;
    SQLCHAR sign;  // 1 positive, 0 negative
    // The magnitude, least significant byte first. 123.45 with scale 2 is the integer 12345, hex
    // 3039, so val[0] is 0x39, val[1] is 0x30 and the rest are zero.
    SQLCHAR val[SQL_MAX_NUMERIC_LEN];
};

// Result codes.
inline constexpr SQLRETURN SQL_SUCCESS = 0;
inline constexpr SQLRETURN SQL_SUCCESS_WITH_INFO = 1;
// The lowest non-negative code that SQL_SUCCEEDED rejects, since that test accepts only 0 and 1.
inline constexpr SQLRETURN SQL_STILL_EXECUTING = 2;
inline constexpr SQLRETURN SQL_NEED_DATA = 99;
// Not an error: it ends a fetch or an enumeration. It still fails SQL_SUCCEEDED, so loops have to
// test for it separately.
inline constexpr SQLRETURN SQL_NO_DATA = 100;
inline constexpr SQLRETURN SQL_NO_DATA_FOUND = SQL_NO_DATA;
inline constexpr SQLRETURN SQL_ERROR = -1;
inline constexpr SQLRETURN SQL_INVALID_HANDLE = -2;

// True for SQL_SUCCESS and SQL_SUCCESS_WITH_INFO: the callers' test of a
// result, which reads SQL_INVALID_HANDLE as 65534 and so as a failure.
constexpr bool SQL_SUCCEEDED(SQLRETURN rc)
{
    // The unsigned cast turns the negative codes into large numbers, so one comparison covers both
    // ends: 1 passes, 100 fails, and SQL_ERROR (-1) becomes 65535 and fails.
    return static_cast<SQLUSMALLINT>(rc) < 2;
}

// Handle kinds.
inline constexpr SQLSMALLINT SQL_HANDLE_ENV = 1;
inline constexpr SQLSMALLINT SQL_HANDLE_DBC = 2;
inline constexpr SQLSMALLINT SQL_HANDLE_STMT = 3;
inline constexpr SQLSMALLINT SQL_HANDLE_DESC = 4;
inline const SQLHANDLE SQL_NULL_HANDLE = nullptr;
inline const SQLHENV SQL_NULL_HENV = nullptr;
inline const SQLHDBC SQL_NULL_HDBC = nullptr;
inline const SQLHSTMT SQL_NULL_HSTMT = nullptr;

// Lengths and indicators.
inline constexpr SQLINTEGER SQL_NTS = -3;
// The special lengths -1 to -4 are distinct and negative, so one indicator variable can carry
// either a real length or one of these markers.
inline constexpr SQLLEN SQL_NULL_DATA = -1;
inline constexpr SQLLEN SQL_DATA_AT_EXEC = -2;
inline constexpr SQLLEN SQL_NO_TOTAL = -4;
// Counts the five characters of the state only; a buffer that also takes the terminator needs six.
inline constexpr int SQL_SQLSTATE_SIZE = 5;
inline constexpr int SQL_MAX_MESSAGE_LENGTH = 512;
inline constexpr int SQL_MAX_DSN_LENGTH = 32;

// SQLFreeStmt options.
inline constexpr SQLUSMALLINT SQL_CLOSE = 0;
// Ends the statement itself, whereas the other three options keep the handle and reset one part of
// its state.
inline constexpr SQLUSMALLINT SQL_DROP = 1;
inline constexpr SQLUSMALLINT SQL_UNBIND = 2;
inline constexpr SQLUSMALLINT SQL_RESET_PARAMS = 3;

// SQL data types.
inline constexpr SQLSMALLINT SQL_UNKNOWN_TYPE = 0;
inline constexpr SQLSMALLINT SQL_CHAR = 1;
inline constexpr SQLSMALLINT SQL_NUMERIC = 2;
inline constexpr SQLSMALLINT SQL_DECIMAL = 3;
inline constexpr SQLSMALLINT SQL_INTEGER = 4;
inline constexpr SQLSMALLINT SQL_SMALLINT = 5;
inline constexpr SQLSMALLINT SQL_FLOAT = 6;
inline constexpr SQLSMALLINT SQL_REAL = 7;
inline constexpr SQLSMALLINT SQL_DOUBLE = 8;
inline constexpr SQLSMALLINT SQL_DATETIME = 9;
// Same number as SQL_DATETIME, so the two cannot both be case labels of one switch.
inline constexpr SQLSMALLINT SQL_DATE = 9;
inline constexpr SQLSMALLINT SQL_TIME = 10;
inline constexpr SQLSMALLINT SQL_TIMESTAMP = 11;
inline constexpr SQLSMALLINT SQL_VARCHAR = 12;
// The ODBC 3 codes for date, time and timestamp. The older codes 9, 10 and 11 stay in use beside
// them, so code that sorts by type has to expect both sets.
inline constexpr SQLSMALLINT SQL_TYPE_DATE = 91;
inline constexpr SQLSMALLINT SQL_TYPE_TIME = 92;
inline constexpr SQLSMALLINT SQL_TYPE_TIMESTAMP = 93;
inline constexpr SQLSMALLINT SQL_LONGVARCHAR = -1;
inline constexpr SQLSMALLINT SQL_BINARY = -2;
inline constexpr SQLSMALLINT SQL_VARBINARY = -3;
inline constexpr SQLSMALLINT SQL_LONGVARBINARY = -4;
inline constexpr SQLSMALLINT SQL_BIGINT = -5;
inline constexpr SQLSMALLINT SQL_TINYINT = -6;
inline constexpr SQLSMALLINT SQL_BIT = -7;
inline constexpr SQLSMALLINT SQL_WCHAR = -8;
inline constexpr SQLSMALLINT SQL_WVARCHAR = -9;
inline constexpr SQLSMALLINT SQL_WLONGVARCHAR = -10;
inline constexpr SQLSMALLINT SQL_GUID = -11;

// C data types.
inline constexpr SQLSMALLINT SQL_C_CHAR = SQL_CHAR;
inline constexpr SQLSMALLINT SQL_C_WCHAR = SQL_WCHAR;
// A 32-bit integer despite the name; on 64-bit Linux the C type long is twice as wide. Bind an
// SQLINTEGER to it.
inline constexpr SQLSMALLINT SQL_C_LONG = SQL_INTEGER;
inline constexpr SQLSMALLINT SQL_C_SHORT = SQL_SMALLINT;
inline constexpr SQLSMALLINT SQL_C_FLOAT = SQL_REAL;
inline constexpr SQLSMALLINT SQL_C_DOUBLE = SQL_DOUBLE;
inline constexpr SQLSMALLINT SQL_C_NUMERIC = SQL_NUMERIC;
inline constexpr SQLSMALLINT SQL_C_DEFAULT = 99;
inline constexpr SQLSMALLINT SQL_C_DATE = SQL_DATE;
inline constexpr SQLSMALLINT SQL_C_TIME = SQL_TIME;
inline constexpr SQLSMALLINT SQL_C_TIMESTAMP = SQL_TIMESTAMP;
inline constexpr SQLSMALLINT SQL_C_TYPE_DATE = SQL_TYPE_DATE;
inline constexpr SQLSMALLINT SQL_C_TYPE_TIME = SQL_TYPE_TIME;
inline constexpr SQLSMALLINT SQL_C_TYPE_TIMESTAMP = SQL_TYPE_TIMESTAMP;
inline constexpr SQLSMALLINT SQL_C_BINARY = SQL_BINARY;
inline constexpr SQLSMALLINT SQL_C_BIT = SQL_BIT;
inline constexpr SQLSMALLINT SQL_C_TINYINT = SQL_TINYINT;
// Explicitly signed C types lie 20 below the base code and unsigned ones 22 below. From SQL_C_LONG
// (4) this gives -16 here and -18 for SQL_C_ULONG.
inline constexpr SQLSMALLINT SQL_C_SLONG = SQL_C_LONG - 20;
inline constexpr SQLSMALLINT SQL_C_SSHORT = SQL_C_SHORT - 20;
inline constexpr SQLSMALLINT SQL_C_STINYINT = SQL_TINYINT - 20;
inline constexpr SQLSMALLINT SQL_C_ULONG = SQL_C_LONG - 22;
inline constexpr SQLSMALLINT SQL_C_USHORT = SQL_C_SHORT - 22;
inline constexpr SQLSMALLINT SQL_C_UTINYINT = SQL_TINYINT - 22;
// The 64-bit pair starts from the SQL type code -5, giving -25 for signed and -27 for unsigned.
inline constexpr SQLSMALLINT SQL_C_SBIGINT = SQL_BIGINT - 20;
inline constexpr SQLSMALLINT SQL_C_UBIGINT = SQL_BIGINT - 22;
inline constexpr SQLSMALLINT SQL_C_GUID = SQL_GUID;

// Parameter directions (SQLBindParameter) and column kinds.
inline constexpr SQLSMALLINT SQL_PARAM_TYPE_UNKNOWN = 0;
inline constexpr SQLSMALLINT SQL_PARAM_INPUT = 1;
inline constexpr SQLSMALLINT SQL_PARAM_INPUT_OUTPUT = 2;
// Describes a result column and not a parameter. It occupies 3, which is why SQL_PARAM_OUTPUT is
// 4.
inline constexpr SQLSMALLINT SQL_RESULT_COL = 3;
inline constexpr SQLSMALLINT SQL_PARAM_OUTPUT = 4;
inline constexpr SQLSMALLINT SQL_RETURN_VALUE = 5;

// Nullability.
inline constexpr SQLSMALLINT SQL_NO_NULLS = 0;
inline constexpr SQLSMALLINT SQL_NULLABLE = 1;
// A third answer besides no and yes, so a plain non-zero test counts an unknown column as
// nullable.
inline constexpr SQLSMALLINT SQL_NULLABLE_UNKNOWN = 2;

// Column attributes (SQLColAttributes).
inline constexpr SQLUSMALLINT SQL_COLUMN_COUNT = 0;
// Field 0 concerns the whole result set; the fields from here on describe the one column named in
// the call.
inline constexpr SQLUSMALLINT SQL_COLUMN_NAME = 1;
inline constexpr SQLUSMALLINT SQL_COLUMN_TYPE = 2;
inline constexpr SQLUSMALLINT SQL_COLUMN_LENGTH = 3;
inline constexpr SQLUSMALLINT SQL_COLUMN_PRECISION = 4;
inline constexpr SQLUSMALLINT SQL_COLUMN_SCALE = 5;
inline constexpr SQLUSMALLINT SQL_COLUMN_DISPLAY_SIZE = 6;
inline constexpr SQLUSMALLINT SQL_COLUMN_NULLABLE = 7;

// Fetch directions (SQLDataSources, SQLDrivers).
inline constexpr SQLUSMALLINT SQL_FETCH_NEXT = 1;
// An enumeration starts with one of the FIRST values and continues with SQL_FETCH_NEXT until
// SQL_NO_DATA. 31 and 32 restrict it to user or system data sources.
inline constexpr SQLUSMALLINT SQL_FETCH_FIRST = 2;
inline constexpr SQLUSMALLINT SQL_FETCH_FIRST_USER = 31;
inline constexpr SQLUSMALLINT SQL_FETCH_FIRST_SYSTEM = 32;

// Connection options and attributes.
inline constexpr SQLUSMALLINT SQL_ACCESS_MODE = 101;
inline constexpr SQLUSMALLINT SQL_AUTOCOMMIT = 102;
inline constexpr SQLUSMALLINT SQL_LOGIN_TIMEOUT = 103;
// The attribute calls take 32-bit numbers and the older option calls 16-bit ones. Defining one
// from the other keeps both interfaces on the same value.
inline constexpr SQLINTEGER SQL_ATTR_ACCESS_MODE = SQL_ACCESS_MODE;
inline constexpr SQLINTEGER SQL_ATTR_AUTOCOMMIT = SQL_AUTOCOMMIT;
inline constexpr SQLINTEGER SQL_ATTR_LOGIN_TIMEOUT = SQL_LOGIN_TIMEOUT;
inline constexpr SQLINTEGER SQL_ATTR_CONNECTION_TIMEOUT = 113;
inline constexpr SQLINTEGER SQL_ATTR_CONNECTION_DEAD = 1209;
// The answer to SQL_ATTR_CONNECTION_DEAD: true means that the connection is lost.
inline constexpr SQLULEN SQL_CD_TRUE = 1;
inline constexpr SQLULEN SQL_CD_FALSE = 0;
inline constexpr SQLULEN SQL_AUTOCOMMIT_OFF = 0;
inline constexpr SQLULEN SQL_AUTOCOMMIT_ON = 1;

// Statement attributes.
inline constexpr SQLINTEGER SQL_ATTR_QUERY_TIMEOUT = 0;
inline constexpr SQLINTEGER SQL_ATTR_MAX_ROWS = 1;
inline constexpr SQLINTEGER SQL_ATTR_ROW_ARRAY_SIZE = 27;
inline constexpr SQLINTEGER SQL_ATTR_PARAM_BIND_TYPE = 18;
inline constexpr SQLINTEGER SQL_ATTR_PARAMS_PROCESSED_PTR = 21;
inline constexpr SQLINTEGER SQL_ATTR_PARAMSET_SIZE = 22;
inline constexpr SQLULEN SQL_PARAM_BIND_BY_COLUMN = 0;

// Environment attributes.
inline constexpr SQLINTEGER SQL_ATTR_ODBC_VERSION = 200;
inline constexpr SQLULEN SQL_OV_ODBC2 = 2;
inline constexpr SQLULEN SQL_OV_ODBC3 = 3;

// Transactions.
inline constexpr SQLSMALLINT SQL_COMMIT = 0;
// Commit is 0, so a completion value that was merely zero-initialised asks for a commit.
inline constexpr SQLSMALLINT SQL_ROLLBACK = 1;

// Diagnostic fields (SQLGetDiagField).
inline constexpr SQLSMALLINT SQL_DIAG_RETURNCODE = 1;
// Return code, number, row count and the two dynamic function fields belong to the diagnostic
// header; the remaining fields are read from a numbered record.
inline constexpr SQLSMALLINT SQL_DIAG_NUMBER = 2;
inline constexpr SQLSMALLINT SQL_DIAG_ROW_COUNT = 3;
inline constexpr SQLSMALLINT SQL_DIAG_SQLSTATE = 4;
inline constexpr SQLSMALLINT SQL_DIAG_NATIVE = 5;
inline constexpr SQLSMALLINT SQL_DIAG_MESSAGE_TEXT = 6;
inline constexpr SQLSMALLINT SQL_DIAG_DYNAMIC_FUNCTION = 7;
inline constexpr SQLSMALLINT SQL_DIAG_CLASS_ORIGIN = 8;
inline constexpr SQLSMALLINT SQL_DIAG_SUBCLASS_ORIGIN = 9;
inline constexpr SQLSMALLINT SQL_DIAG_CONNECTION_NAME = 10;
inline constexpr SQLSMALLINT SQL_DIAG_SERVER_NAME = 11;
inline constexpr SQLSMALLINT SQL_DIAG_DYNAMIC_FUNCTION_CODE = 12;

// Information types (SQLGetInfo).
inline constexpr SQLUSMALLINT SQL_ACTIVE_CONNECTIONS = 0;
inline constexpr SQLUSMALLINT SQL_MAX_CONCURRENT_ACTIVITIES = 1;
inline constexpr SQLUSMALLINT SQL_DATA_SOURCE_NAME = 2;
inline constexpr SQLUSMALLINT SQL_DRIVER_NAME = 6;
inline constexpr SQLUSMALLINT SQL_DRIVER_VER = 7;
inline constexpr SQLUSMALLINT SQL_SERVER_NAME = 13;
inline constexpr SQLUSMALLINT SQL_DATABASE_NAME = 16;
inline constexpr SQLUSMALLINT SQL_DBMS_NAME = 17;
inline constexpr SQLUSMALLINT SQL_DBMS_VER = 18;
inline constexpr SQLUSMALLINT SQL_IDENTIFIER_QUOTE_CHAR = 29;
inline constexpr SQLUSMALLINT SQL_MAX_COLUMN_NAME_LEN = 30;
inline constexpr SQLUSMALLINT SQL_MAX_SCHEMA_NAME_LEN = 32;
inline constexpr SQLUSMALLINT SQL_MAX_TABLE_NAME_LEN = 35;
inline constexpr SQLUSMALLINT SQL_CATALOG_NAME_SEPARATOR = 41;
inline constexpr SQLUSMALLINT SQL_USER_NAME = 47;
inline constexpr SQLUSMALLINT SQL_ODBC_VER = 10;
inline constexpr SQLUSMALLINT SQL_DRIVER_ODBC_VER = 77;

// Installer requests (SQLConfigDataSource).
inline constexpr WORD ODBC_ADD_DSN = 1;
inline constexpr WORD ODBC_CONFIG_DSN = 2;
inline constexpr WORD ODBC_REMOVE_DSN = 3;
// Each system request is the matching user request plus 3, so 1, 2 and 3 become 4, 5 and 6.
inline constexpr WORD ODBC_ADD_SYS_DSN = 4;
inline constexpr WORD ODBC_CONFIG_SYS_DSN = 5;
inline constexpr WORD ODBC_REMOVE_SYS_DSN = 6;

inline constexpr SQLSMALLINT SQL_TRUE = 1;
inline constexpr SQLSMALLINT SQL_FALSE = 0;

}  // namespace Quorix::Odbc

namespace Quorix {

// The ODBC type names for the class scopes of namespace Quorix into which the
// ODBC function list is expanded (the back-end interface and the classes
// implementing it, the dispatcher, the driver-manager table).
struct QxOdbcTypeNames {
    using SQLCHAR = Odbc::SQLCHAR;
    using SQLWCHAR = Odbc::SQLWCHAR;
    using SQLSMALLINT = Odbc::SQLSMALLINT;
    using SQLUSMALLINT = Odbc::SQLUSMALLINT;
    using SQLINTEGER = Odbc::SQLINTEGER;
    using SQLLEN = Odbc::SQLLEN;
    using SQLULEN = Odbc::SQLULEN;
    using SQLRETURN = Odbc::SQLRETURN;
    using SQLPOINTER = Odbc::SQLPOINTER;
    using SQLHANDLE = Odbc::SQLHANDLE;
    using SQLHENV = Odbc::SQLHENV;
    using SQLHDBC = Odbc::SQLHDBC;
    using SQLHSTMT = Odbc::SQLHSTMT;
    using SQLHWND = Odbc::SQLHWND;
    using BOOL = Odbc::BOOL;
    using WORD = Odbc::WORD;
    using DWORD = Odbc::DWORD;
};

}  // namespace Quorix
