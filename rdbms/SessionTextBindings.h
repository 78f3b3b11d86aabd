#pragma once
// The text edge of the narrow ODBC road. Callers of the session objects
// hold UTF-8 in 8-bit buffers (SQL_C_CHAR); drivers and driver managers
// would convert such buffers through the process locale, which garbles
// anything beyond ASCII under the C locale and characters outside the
// 16-bit range under any locale. So the driver never sees an 8-bit text
// buffer: each is bound as a UTF-16 buffer of ours (SQL_C_WCHAR) and
// converted explicitly, to the caller's buffer after each fetch and
// execution, from it before each execution.

#include <cstddef>
#include <map>
#include <string_view>
#include <vector>

#include "OdbcClientLib/QxOdbcSqlTypes.h"

namespace Quorix::Rdbms {

// Copies UTF-8 text into a buffer of capacity bytes (capacity above 0) with
// its terminating NUL, cut where no character is split.
void CopyUtf8(std::string_view text, char* buffer, std::size_t capacity);

class SessionTextBindings {
public:
    // SQLBindCol for a text column: binds a UTF-16 buffer in its place.
    Odbc::SQLRETURN BindColumn(Odbc::SQLHSTMT statement, Odbc::SQLUSMALLINT column, Odbc::SQLPOINTER buffer,
                               Odbc::SQLLEN bufferLength, Odbc::SQLLEN* indicator);
    // SQLBindParameter for a text parameter, likewise.
    Odbc::SQLRETURN BindParameter(Odbc::SQLHSTMT statement, Odbc::SQLUSMALLINT number,
                                  Odbc::SQLSMALLINT inputOutputType, Odbc::SQLSMALLINT sqlType,
                                  Odbc::SQLULEN columnSize, Odbc::SQLSMALLINT decimalDigits, Odbc::SQLPOINTER buffer,
                                  Odbc::SQLLEN bufferLength, Odbc::SQLLEN* indicator);
    // A column or parameter bound again with another C type.
    void ForgetColumn(Odbc::SQLUSMALLINT column) { columns_.erase(column); }
    void ForgetParameter(Odbc::SQLUSMALLINT number) { parameters_.erase(number); }
    void ForgetColumns() { columns_.clear(); }
    void ForgetParameters() { parameters_.clear(); }

    // Before an execution: the input values into their UTF-16 buffers
    // (rebinding a buffer too small for its value). Answers the first failed
    // rebinding, else SQL_SUCCESS.
    Odbc::SQLRETURN BeforeExecute(Odbc::SQLHSTMT statement);
    // After an execution: the output parameters into the callers' buffers.
    void AfterExecute();
    // After a fetch: the columns into the callers' buffers.
    void AfterFetch();

private:
    struct Binding {
        Odbc::SQLPOINTER buffer = nullptr;
        Odbc::SQLLEN bufferLength = 0;
        Odbc::SQLLEN* indicator = nullptr;
        std::vector<Odbc::SQLWCHAR> wide;
        Odbc::SQLLEN wideIndicator = 0;
        // Parameters only.
        Odbc::SQLSMALLINT inputOutputType = 0;
        Odbc::SQLSMALLINT sqlType = 0;
        Odbc::SQLULEN columnSize = 0;
        Odbc::SQLSMALLINT decimalDigits = 0;
    };
    static Odbc::SQLRETURN BindWide(Odbc::SQLHSTMT statement, Odbc::SQLUSMALLINT number, Binding& binding);
    static void ToCaller(Binding& binding);

    // Nodes of a map keep their addresses, which the driver holds.
    std::map<Odbc::SQLUSMALLINT, Binding> columns_;
    std::map<Odbc::SQLUSMALLINT, Binding> parameters_;
};

}  // namespace Quorix::Rdbms
