/*
 * Carries each back-end operation to the driver manager function of the same name, and answers for
 * functions the driver manager lacks. Forward tests the function pointer; a null one is noted in
 * the thread's missingFunction and never called. The diagnostic operations look at that note first
 * and make up an IM001 record from it, otherwise they ask the driver manager. Because the note is
 * per thread, a caller has to ask for diagnostics on the thread whose call failed. Only
 * SQLAllocEnv and SQLConnectW add work of their own to the plain forwarding.
 */
#include "OdbcClientLib/QxOdbcDirectBackEnd.h"

#include <string>
#include <type_traits>

#include "OdbcClientLib/QxOdbcDiagnostic.h"

namespace Quorix {

using namespace Odbc;

namespace {

// The function a call of this thread found missing, until the thread's next
// call that reaches the driver manager. Diagnostic requests answer it first.
thread_local const char* missingFunction = nullptr;

// Call it only while missingFunction is set, since the name is appended to the message text.
QxOdbcDiagnostic MissingFunctionDiagnostic()
{
    return {"IM001", std::string("The driver manager does not provide ") + missingFunction, 0};
}

// Calls the function with the arguments as given, or notes its name when the pointer is null. The
// name must outlive the call, as only the pointer is stored; the callers here pass string
// literals.
template <typename Function, typename... Args> auto Forward(Function function, const char* name, Args... args)
{
    using Result = decltype(function(args...));
    if (function == nullptr) {
        missingFunction = name;
        if constexpr (std::is_same_v<Result, SQLRETURN>) {
            return SQL_ERROR;
        } else {
            // For a function that does not return SQLRETURN, zero stands for failure, as FALSE
            // does for a BOOL.
            return Result {0};
        }
    }
    // Cleared before the call, so that a diagnostic request after it reaches the driver manager's
    // own records and not an older missing-function note.
    missingFunction = nullptr;
    return function(args...);
}

// A missing function yields exactly one record, so record 1 is answered and any other number gives
// SQL_NO_DATA.
template <typename Char>
SQLRETURN AnswerMissingFunction(SQLSMALLINT record, Char* state, SQLINTEGER* nativeError, Char* message,
                                SQLSMALLINT messageSize, SQLSMALLINT* messageLength)
{
    if (record != 1)
        return SQL_NO_DATA;
    return WriteDiagnosticRecord(MissingFunctionDiagnostic(), state, nativeError, message, messageSize, messageLength);
}

// Returns a copy of at least 256 characters, filled up with NULs: "abc" becomes three letters and
// 253 NULs, while a text of 300 characters keeps its length. A null pointer is treated as an empty
// text.
std::u16string PaddedText(const SQLWCHAR* text)
{
    constexpr std::size_t minimumLength = 256;
    std::u16string padded(text != nullptr ? text : u"");
    if (padded.size() < minimumLength)
        padded.resize(minimumLength, u'\0');
    return padded;
}

// The diagnostic twins answer the record of a function the driver manager
// lacks before they ask the driver manager. SQLError consumes that record.

template <typename Function, typename Char>
SQLRETURN ErrorTwin(Function function, const char* name, SQLHENV environment, SQLHDBC connection, SQLHSTMT statement,
                    Char* state, SQLINTEGER* nativeError, Char* message, SQLSMALLINT messageSize,
                    SQLSMALLINT* messageLength)
{
    // Clearing the note after the answer lets a caller that repeats SQLError until there is no
    // more data move on: its next call goes to the driver manager.
    if (missingFunction != nullptr) {
        const SQLRETURN rc = AnswerMissingFunction(1, state, nativeError, message, messageSize, messageLength);
        missingFunction = nullptr;
        return rc;
    }
    return Forward(function, name, environment, connection, statement, state, nativeError, message, messageSize,
                   messageLength);
}

// Unlike ErrorTwin this leaves the note in place, because SQLGetDiagRec addresses records by
// number: asking for record 1 twice gives the same answer, and record 2 gives SQL_NO_DATA.
template <typename Function, typename Char>
SQLRETURN GetDiagRecTwin(Function function, const char* name, SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record,
                         Char* state, SQLINTEGER* nativeError, Char* message, SQLSMALLINT messageSize,
                         SQLSMALLINT* messageLength)
{
    if (missingFunction != nullptr) {
        return AnswerMissingFunction(record, state, nativeError, message, messageSize, messageLength);
    }
    return Forward(function, name, kind, handle, record, state, nativeError, message, messageSize, messageLength);
}

template <bool wide, typename Function>
SQLRETURN GetDiagFieldTwin(Function function, const char* name, SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record,
                           SQLSMALLINT field, SQLPOINTER buffer, SQLSMALLINT bufferSize, SQLSMALLINT* length)
{
    if (missingFunction != nullptr) {
        // The writer answers text fields in narrow characters only.
        if (wide && (field == SQL_DIAG_SQLSTATE || field == SQL_DIAG_MESSAGE_TEXT))
            return SQL_ERROR;
        // The single record is passed as a span of one, so SQL_DIAG_NUMBER answers 1. The note
        // stays set, as in GetDiagRecTwin.
        const QxOdbcDiagnostic diagnostic = MissingFunctionDiagnostic();
        return WriteDiagnosticField({&diagnostic, 1}, record, field, buffer, bufferSize, length);
    }
    return Forward(function, name, kind, handle, record, field, buffer, bufferSize, length);
}

}  // namespace

QxOdbcDirectBackEnd::QxOdbcDirectBackEnd() : QxOdbcDirectBackEnd(std::make_unique<QxOdbcDriverManager>())
{
}

// Takes over a driver manager built by the caller. The operations use it without a null check, so
// it must not be null.
QxOdbcDirectBackEnd::QxOdbcDirectBackEnd(std::unique_ptr<QxOdbcDriverManager> driverManager)
    : driverManager_(std::move(driverManager))
{
}

// The functions the driver manager does the whole work of.
#define QX_ODBC_FORWARD(name, call, backEnd, manager, bridge, result, parameters, arguments)                           \
    QX_ODBC_IF_FORWARDED(backEnd)                                                                                      \
    (result QxOdbcDirectBackEnd::name parameters {                                                                     \
        return Forward(driverManager_->Functions().name, #name, QX_ODBC_ARGUMENTS arguments);                          \
    })
// The stringized name passed to Forward is what a later IM001 message shows.
QX_ODBC_FUNCTIONS(QX_ODBC_FORWARD)
#undef QX_ODBC_FORWARD

SQLRETURN QxOdbcDirectBackEnd::SQLAllocEnv(SQLHENV* environment)
{
    // Asks for ODBC 3 behaviour right after the allocation, before a connection can be made on the
    // environment. The result of that second call does not change rc, so the caller still receives
    // the environment it was given.
    const auto& f = driverManager_->Functions();
    const SQLRETURN rc = Forward(f.SQLAllocEnv, "SQLAllocEnv", environment);
    if (SQL_SUCCEEDED(rc)) {
        // For an integer attribute ODBC takes the value itself in the pointer argument and ignores
        // the length.
        Forward(f.SQLSetEnvAttr, "SQLSetEnvAttr", *environment, SQL_ATTR_ODBC_VERSION,
                reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), SQLINTEGER {0});
    }
    return rc;
}

SQLRETURN QxOdbcDirectBackEnd::SQLConnectW(SQLHDBC connection, const SQLWCHAR* dataSourceName, const SQLWCHAR* user,
                                           const SQLWCHAR* password)
{
    const auto& f = driverManager_->Functions();
    // SQL_NTS makes the text end at its first NUL. Passing the padded size instead would make the
    // filling part of the name, user or password.
    constexpr auto nts = static_cast<SQLSMALLINT>(SQL_NTS);
    // For an ANSI driver the driver manager converts each text from a buffer
    // of a fixed size, reading past the end of a shorter text: it gets copies
    // padded with NULs.
    const std::u16string paddedName = PaddedText(dataSourceName);
    // The copies are named locals because their c_str() pointers must stay valid until SQLConnectW
    // returns.
    const std::u16string paddedUser = PaddedText(user);
    const std::u16string paddedPassword = PaddedText(password);
    return Forward(f.SQLConnectW, "SQLConnectW", connection, paddedName.c_str(), nts, paddedUser.c_str(), nts,
                   paddedPassword.c_str(), nts);
}

SQLRETURN QxOdbcDirectBackEnd::SQLErrorW(SQLHENV environment, SQLHDBC connection, SQLHSTMT statement, SQLWCHAR* state,
                                         SQLINTEGER* nativeError, SQLWCHAR* message, SQLSMALLINT messageSize,
                                         SQLSMALLINT* messageLength)
{
    return ErrorTwin(driverManager_->Functions().SQLErrorW, "SQLErrorW", environment, connection, statement, state,
                     nativeError, message, messageSize, messageLength);
}

SQLRETURN QxOdbcDirectBackEnd::SQLErrorA(SQLHENV environment, SQLHDBC connection, SQLHSTMT statement, SQLCHAR* state,
                                         SQLINTEGER* nativeError, SQLCHAR* message, SQLSMALLINT messageSize,
                                         SQLSMALLINT* messageLength)
{
    return ErrorTwin(driverManager_->Functions().SQLErrorA, "SQLErrorA", environment, connection, statement, state,
                     nativeError, message, messageSize, messageLength);
}

SQLRETURN QxOdbcDirectBackEnd::SQLGetDiagRecW(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record, SQLWCHAR* state,
                                              SQLINTEGER* nativeError, SQLWCHAR* message, SQLSMALLINT messageSize,
                                              SQLSMALLINT* messageLength)
{
    return GetDiagRecTwin(driverManager_->Functions().SQLGetDiagRecW, "SQLGetDiagRecW", kind, handle, record, state,
                          nativeError, message, messageSize, messageLength);
}

SQLRETURN QxOdbcDirectBackEnd::SQLGetDiagRecA(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record, SQLCHAR* state,
                                              SQLINTEGER* nativeError, SQLCHAR* message, SQLSMALLINT messageSize,
                                              SQLSMALLINT* messageLength)
{
    return GetDiagRecTwin(driverManager_->Functions().SQLGetDiagRecA, "SQLGetDiagRecA", kind, handle, record, state,
                          nativeError, message, messageSize, messageLength);
}

SQLRETURN QxOdbcDirectBackEnd::SQLGetDiagFieldW(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record,
                                                SQLSMALLINT field, SQLPOINTER buffer, SQLSMALLINT bufferSize,
                                                SQLSMALLINT* length)
{
    // The template flag tells the twin that the caller expects wide characters. The made-up record
    // then refuses the two text fields, while the record count and the native error are answered
    // alike for both widths.
    return GetDiagFieldTwin<true>(driverManager_->Functions().SQLGetDiagFieldW, "SQLGetDiagFieldW", kind, handle,
                                  record, field, buffer, bufferSize, length);
}

SQLRETURN QxOdbcDirectBackEnd::SQLGetDiagFieldA(SQLSMALLINT kind, SQLHANDLE handle, SQLSMALLINT record,
                                                SQLSMALLINT field, SQLPOINTER buffer, SQLSMALLINT bufferSize,
                                                SQLSMALLINT* length)
{
    return GetDiagFieldTwin<false>(driverManager_->Functions().SQLGetDiagFieldA, "SQLGetDiagFieldA", kind, handle,
                                   record, field, buffer, bufferSize, length);
}

}  // namespace Quorix
