#pragma once
// A connection to the sandbox repository through the project's ODBC call
// interface, with the few operations the sandbox tests need.

#include <string>
#include <vector>

#include "OdbcClientLib/QxOdbc.h"

namespace Quorix::SandboxTest {

// Takes a run sequence from the repository's own counter, so that no job run
// gets it later: for rows a test writes without a real run.
inline constexpr const char* TakeSequenceQuery = "INSERT INTO qx_wrk_sequence DEFAULT VALUES RETURNING qx_sequence";

class SandboxSession {
public:
    // Connects to a data source of the sandbox in the folder the build gave
    // (its odbc.ini is made the one the driver manager reads): the
    // repository, or the target database with u"QxSandboxTarget".
    explicit SandboxSession(const char16_t* dataSource = u"QxSandbox");
    ~SandboxSession();
    SandboxSession(const SandboxSession&) = delete;
    SandboxSession& operator=(const SandboxSession&) = delete;

    // Runs a statement; throws std::runtime_error with the driver's
    // diagnostic when it fails.
    void Execute(const std::string& sql);

    // Runs a statement and gives its diagnostic (SQLSTATE and text) when it
    // fails, or an empty text when it succeeds.
    std::string ExecuteExpectingFailure(const std::string& sql);

    // Runs a call text whose parameter markers are all output parameters,
    // bound as character data the way the scheduler binds them, and gives
    // their values (an empty text for NULL).
    std::vector<std::string> Call(const std::string& callText, int outputCount);

    // The first column of the first row of a query as text; "<none>" when no
    // row comes back and "<null>" for NULL.
    std::string Scalar(const std::string& query);

    // A sequence by TakeSequenceQuery.
    int TakeSequence();

    // Text of the driver's information item (SQL_DATABASE_NAME ...).
    std::string Info(Odbc::SQLUSMALLINT item);

private:
    Odbc::SQLHSTMT NewStatement();
    std::string Diagnostic(Odbc::SQLHSTMT statement);

    Odbc::SQLHENV environment_ = nullptr;
    Odbc::SQLHDBC connection_ = nullptr;
};

// A name unique to this test process among all that used the sandbox, at
// most `width` characters, so that tests never share jobs, schedulers or
// tables, whether they run side by side or one after another.
std::string UniqueName(const std::string& prefix, std::size_t width);

}  // namespace Quorix::SandboxTest
