/*
 * Reads the diagnostic records of an ODBC handle one by one and turns them into text. Driver
 * buffers are cut to their valid length and converted from UTF-16 before they are stored or
 * formatted.
 */
#include "rdbms/DiagnosticRecord.h"

#include <algorithm>
#include <limits>

#include "OdbcClientLib/QxOdbc.h"
#include "common/Utf16Conversion.h"

namespace Quorix::Rdbms {
namespace {

constexpr SQLSMALLINT kMessageCapacity = 1024;

// The first `length` characters of a buffer the driver filled, never more
// than it holds before its terminator slot.
std::wstring TakeText(const SQLWCHAR* buffer, SQLSMALLINT length, SQLSMALLINT capacity)
{
    // For a truncated message the driver reports the full length, not what it wrote: 1500 with a
    // capacity of 1024 is cut to 1023. A negative length gives an empty text.
    const auto count = std::clamp<SQLSMALLINT>(length, 0, capacity - 1);
    return Utf16ToWide(std::u16string_view(buffer, count));
}

}  // namespace

std::wstring DiagnosticRecord::SqlState() const
{
    // The search stops before the last slot, so the state has at most five characters even if no
    // terminator is found.
    const auto end = std::find(sqlState.begin(), sqlState.end() - 1, SQLWCHAR {});
    return Utf16ToWide(std::u16string_view(sqlState.data(), end - sqlState.begin()));
}

SQLRETURN ReadDiagnosticRecords(DiagnosticRecords& records, SQLSMALLINT handleType, SQLHANDLE handle)
{
    // ODBC numbers diagnostic records from 1.
    for (SQLSMALLINT number = 1;; ++number) {
        DiagnosticRecord record;
        SQLWCHAR message[kMessageCapacity] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc = Odbc::SQLGetDiagRecW(handleType, handle, number, record.sqlState.data(),
                                                  &record.nativeError, message, kMessageCapacity, &length);
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            return rc;
        record.message = TakeText(message, length, kMessageCapacity);
        records.push_back(std::move(record));
        // Stops before the increment would overflow the record number; the code returned is then a
        // success code.
        if (number == std::numeric_limits<SQLSMALLINT>::max())
            return rc;
    }
}

std::wstring FormatDiagnosticRecord(const DiagnosticRecord& record)
{
    return L"[State=" + record.SqlState() + L", NativeError=" + std::to_wstring(record.nativeError) + L", Message=" +
        record.message + L"]";
}

std::wstring FormatDiagnosticRecords(const DiagnosticRecords& records)
{
    std::wstring text;
    for (const DiagnosticRecord& record : records) {
        // The separator goes before each record but the first, so the text has no trailing line
        // feed.
        if (!text.empty())
            text += L'\n';
        text += FormatDiagnosticRecord(record);
    }
    return text;
}

}  // namespace Quorix::Rdbms
