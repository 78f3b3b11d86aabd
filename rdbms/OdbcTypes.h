#pragma once
// The ODBC types and codes this layer works with, taken from our ODBC call
// interface.

#include "OdbcClientLib/QxOdbcSqlTypes.h"

namespace Quorix::Rdbms {

using Odbc::SQLHANDLE;
using Odbc::SQLHDBC;
using Odbc::SQLHENV;
using Odbc::SQLHSTMT;
using Odbc::SQLINTEGER;
using Odbc::SQLLEN;
using Odbc::SQLPOINTER;
using Odbc::SQLRETURN;
using Odbc::SQLSMALLINT;
using Odbc::SQLULEN;
using Odbc::SQLUSMALLINT;
using Odbc::SQLWCHAR;
using TIMESTAMP_STRUCT = Odbc::SQL_TIMESTAMP_STRUCT;

using Odbc::SQL_C_SLONG;
using Odbc::SQL_C_TIMESTAMP;
using Odbc::SQL_C_WCHAR;
using Odbc::SQL_ERROR;
using Odbc::SQL_HANDLE_DBC;
using Odbc::SQL_HANDLE_ENV;
using Odbc::SQL_HANDLE_STMT;
using Odbc::SQL_INVALID_HANDLE;
using Odbc::SQL_NO_DATA;
using Odbc::SQL_NO_TOTAL;
using Odbc::SQL_NULL_DATA;
using Odbc::SQL_PARAM_INPUT;
using Odbc::SQL_SUCCEEDED;
using Odbc::SQL_SUCCESS;
using Odbc::SQL_SUCCESS_WITH_INFO;
using Odbc::SQL_WLONGVARCHAR;

}  // namespace Quorix::Rdbms
