#pragma once
// ODBC diagnostic records: reading all records of a handle and their text
// form.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "rdbms/OdbcTypes.h"

namespace Quorix::Rdbms {

struct DiagnosticRecord {
    std::array<SQLWCHAR, 6> sqlState {};  // five characters and a terminator
    std::int32_t nativeError = 0;
    std::wstring message;

    // The SQLSTATE up to its terminator.
    std::wstring SqlState() const;
};

using DiagnosticRecords = std::vector<DiagnosticRecord>;

// Appends every record of the handle (1 environment, 2 connection,
// 3 statement) to records. A message longer than the read buffer is kept as
// far as it was read, and reading goes on with the next record. Returns the
// code that ended the reading: SQL_NO_DATA normally. Never throws an ODBC
// error of its own.
SQLRETURN ReadDiagnosticRecords(DiagnosticRecords& records, SQLSMALLINT handleType, SQLHANDLE handle);

// "[State=42S02, NativeError=208, Message=...]"
std::wstring FormatDiagnosticRecord(const DiagnosticRecord& record);

// The records' texts separated by line feeds; empty for no records.
std::wstring FormatDiagnosticRecords(const DiagnosticRecords& records);

}  // namespace Quorix::Rdbms
