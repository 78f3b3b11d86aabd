#include "tests/sandbox/SandboxSession.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <stdexcept>

namespace Quorix::SandboxTest {

using namespace Quorix::Odbc;

namespace {

// Output buffers as wide as the widest output of the scheduling procedures.
constexpr SQLLEN OutputBufferSize = 4001;

void UseSandboxDataSources()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const std::string folder = QX_SANDBOX_DIR;
        setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
        setenv("ODBCSYSINI", folder.c_str(), 1);
        // The driver manager keeps what it read from the ini files in its
        // own globals. The ODBC library unloads it at exit, and the leak
        // checker of the sanitizer build then takes that memory for leaks;
        // pinned here for the life of the process, it stays reachable.
        for (const char* library : {"libodbc.so.2", "libodbcinst.so.2"})
            dlopen(library, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    });
}

SQLCHAR* Text(const std::string& text)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str()));
}

}  // namespace

SandboxSession::SandboxSession(const char16_t* dataSource)
{
    UseSandboxDataSources();
    if (!SQL_SUCCEEDED(SQLAllocEnv(&environment_)) || !SQL_SUCCEEDED(SQLAllocConnect(environment_, &connection_)))
        throw std::runtime_error("cannot allocate ODBC handles");
    SQLRETURN rc = SQL_ERROR;
    {
        // psqlODBC sets and reads the process's locale while it connects,
        // which two threads' sessions must not do at once.
        static std::mutex connecting;
        const std::lock_guard<std::mutex> oneAtATime(connecting);
        rc = QxOdbcConnect(connection_, dataSource, u"qxadmin", u"", QX_DSN_ARCHITECTURE_64);
    }
    if (!SQL_SUCCEEDED(rc)) {
        SQLCHAR state[6] = {};
        SQLCHAR message[512] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLErrorA(nullptr, connection_, nullptr, state, &native, message, sizeof message, &length);
        throw std::runtime_error("cannot connect to the sandbox: " + std::string(reinterpret_cast<char*>(message)));
    }
}

SandboxSession::~SandboxSession()
{
    SQLDisconnect(connection_);
    SQLFreeConnect(connection_);
    SQLFreeEnv(environment_);
}

SQLHSTMT SandboxSession::NewStatement()
{
    SQLHSTMT statement = nullptr;
    if (!SQL_SUCCEEDED(SQLAllocStmt(connection_, &statement)))
        throw std::runtime_error("cannot allocate a statement");
    return statement;
}

std::string SandboxSession::Diagnostic(SQLHSTMT statement)
{
    SQLCHAR state[6] = {};
    SQLCHAR message[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLErrorA(nullptr, nullptr, statement, state, &native, message, sizeof message, &length);
    return std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(message);
}

void SandboxSession::Execute(const std::string& sql)
{
    const std::string failure = ExecuteExpectingFailure(sql);
    if (!failure.empty())
        throw std::runtime_error(sql + ": " + failure);
}

std::string SandboxSession::ExecuteExpectingFailure(const std::string& sql)
{
    SQLHSTMT statement = NewStatement();
    const SQLRETURN rc = SQLExecDirectA(statement, Text(sql), SQL_NTS);
    std::string failure = (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA) ? std::string() : Diagnostic(statement);
    SQLFreeStmt(statement, SQL_DROP);
    return failure;
}

std::vector<std::string> SandboxSession::Call(const std::string& callText, int outputCount)
{
    SQLHSTMT statement = NewStatement();
    std::vector<std::vector<char>> buffers(outputCount, std::vector<char>(OutputBufferSize, '\0'));
    std::vector<SQLLEN> indicators(outputCount, OutputBufferSize);
    for (int i = 0; i < outputCount; ++i)
        SQLBindParameter(statement, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_OUTPUT, SQL_C_CHAR, SQL_VARCHAR,
                         OutputBufferSize - 1, 0, buffers[i].data(), OutputBufferSize, &indicators[i]);
    const SQLRETURN rc = SQLExecDirectA(statement, Text(callText), SQL_NTS);
    if (!SQL_SUCCEEDED(rc)) {
        const std::string failure = Diagnostic(statement);
        SQLFreeStmt(statement, SQL_DROP);
        throw std::runtime_error(callText + ": " + failure);
    }
    std::vector<std::string> values;
    for (int i = 0; i < outputCount; ++i)
        values.push_back(indicators[i] == SQL_NULL_DATA ? std::string() : std::string(buffers[i].data()));
    SQLFreeStmt(statement, SQL_DROP);
    return values;
}

std::string SandboxSession::Scalar(const std::string& query)
{
    SQLHSTMT statement = NewStatement();
    std::vector<char> buffer(OutputBufferSize, '\0');
    SQLLEN indicator = 0;
    if (!SQL_SUCCEEDED(SQLExecDirectA(statement, Text(query), SQL_NTS))) {
        const std::string failure = Diagnostic(statement);
        SQLFreeStmt(statement, SQL_DROP);
        throw std::runtime_error(query + ": " + failure);
    }
    SQLBindCol(statement, 1, SQL_C_CHAR, buffer.data(), OutputBufferSize, &indicator);
    const SQLRETURN fetched = SQLFetch(statement);
    std::string value = fetched == SQL_NO_DATA ? "<none>"
        : !SQL_SUCCEEDED(fetched)              ? "<fetch failed: " + Diagnostic(statement) + ">"
        : indicator == SQL_NULL_DATA           ? "<null>"
                                               : std::string(buffer.data());
    SQLFreeStmt(statement, SQL_DROP);
    return value;
}

int SandboxSession::TakeSequence()
{
    return std::stoi(Scalar(TakeSequenceQuery));
}

std::string SandboxSession::Info(SQLUSMALLINT item)
{
    char buffer[256] = {};
    SQLSMALLINT length = 0;
    SQLGetInfoA(connection_, item, buffer, sizeof buffer, &length);
    return buffer;
}

namespace {

// The number of this process among all the test processes that have used
// this sandbox, counted in a file beside it. Process ids come round again
// within one run of the tests, and a name built from one could meet the
// jobs and tables an earlier process left behind.
std::string ProcessNumber()
{
    const std::string path = std::string(QX_SANDBOX_DIR) + "/test-process-count";
    const int file = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (file < 0 || flock(file, LOCK_EX) != 0)
        throw std::runtime_error("cannot use the counter " + path);
    char text[32] = {};
    const ssize_t length = pread(file, text, sizeof text - 1, 0);
    const std::string next = std::to_string((length > 0 ? std::atoll(text) : 0) + 1);
    const bool written =
        ftruncate(file, 0) == 0 && pwrite(file, next.data(), next.size(), 0) == static_cast<ssize_t>(next.size());
    close(file);
    if (!written)
        throw std::runtime_error("cannot count in " + path);
    return next;
}

}  // namespace

std::string UniqueName(const std::string& prefix, std::size_t width)
{
    static const std::string process = ProcessNumber();
    const std::size_t room = width - prefix.size();
    if (process.size() > room)
        throw std::length_error("no room for a unique name after " + prefix);
    return prefix + process;
}

}  // namespace Quorix::SandboxTest
