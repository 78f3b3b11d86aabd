// Fetches 1,000,000 rows of (integer, varchar(50), timestamp) from the test
// PostgreSQL cluster, alternately through our call interface and through the
// same calls made straight on the driver manager loaded into this program,
// and prints both times and their ratio.
//
//   odbc_fetch_bench [rounds]      (default 5)

#include <dlfcn.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "OdbcClientLib/QxOdbc.h"
#include "bench/BenchDatabaseFixture.h"

namespace {

using namespace Quorix::Odbc;
using Clock = std::chrono::steady_clock;

// Must match the literal 1000000 in main's CREATE TABLE; FetchAll compares both the row count and
// the sum of the ids with it.
constexpr int kRows = 1'000'000;
// There is no ORDER BY, so the rows may come in any order; FetchAll therefore checks a sum of ids
// rather than a sequence.
const char* const kSelect = "SELECT id, name, created FROM qx_bench_rows";

// The statement calls the loop makes, from either road.
struct StatementCalls {
    SQLRETURN (*allocStmt)(SQLHDBC, SQLHSTMT*);
    SQLRETURN (*execDirectA)(SQLHSTMT, SQLCHAR*, SQLINTEGER);
    SQLRETURN (*bindCol)(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*);
    SQLRETURN (*fetch)(SQLHSTMT);
    SQLRETURN (*freeStmt)(SQLHSTMT, SQLUSMALLINT);
};

// SQL_SUCCESS_WITH_INFO passes as well as SQL_SUCCESS. The exception carries only the numeric
// return code, not the driver's diagnostic text.
void Check(SQLRETURN rc, const char* what)
{
    if (!SQL_SUCCEEDED(rc))
        throw std::runtime_error(std::string(what) + " failed: " + std::to_string(rc));
}

struct Seconds {
    double wall = 0;
    double cpu = 0;  // of this thread: the client side alone, less sensitive to a busy machine
    Seconds& operator+=(const Seconds& other)
    {
        wall += other.wall;
        cpu += other.cpu;
        return *this;
    }
};

double ThreadCpuSeconds()
{
    timespec now {};
    // Counts only CPU time spent on the calling thread, so waiting for the server adds to wall
    // time but not to this.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Runs the query and fetches every row into bound buffers.
Seconds FetchAll(const StatementCalls& calls, SQLHDBC connection)
{
    // Both clocks start before the statement is allocated and are read again after it is dropped,
    // so the figures cover allocation, execution, binding, every fetch and the release.
    const auto start = Clock::now();
    const double cpuStart = ThreadCpuSeconds();
    SQLHSTMT statement = nullptr;
    Check(calls.allocStmt(connection, &statement), "SQLAllocStmt");
    Check(calls.execDirectA(statement, (SQLCHAR*)kSelect, SQL_NTS), "SQLExecDirectA");
    std::int32_t id = 0;
    // Fifty characters of the varchar(50) column plus the terminating zero that SQL_C_CHAR adds.
    char name[51];
    SQL_TIMESTAMP_STRUCT created {};
    SQLLEN idIndicator = 0, nameLength = 0, createdIndicator = 0;
    // The driver keeps these addresses and writes to them on each fetch, so the buffers and
    // indicators must outlive the loop; the statement is dropped before they go out of scope.
    calls.bindCol(statement, 1, SQL_C_SLONG, &id, 0, &idIndicator);
    calls.bindCol(statement, 2, SQL_C_CHAR, name, sizeof name, &nameLength);
    calls.bindCol(statement, 3, SQL_C_TYPE_TIMESTAMP, &created, 0, &createdIndicator);
    long rows = 0;
    long long idSum = 0;
    // The loop ends on an error just as it does on SQL_NO_DATA; the row count below is what tells
    // a broken fetch from a complete one.
    while (SQL_SUCCEEDED(calls.fetch(statement))) {
        ++rows;
        idSum += id;
    }
    // SQL_DROP releases the handle itself, not just its cursor, and comes before the checks so
    // that a mismatch does not leave the statement open.
    calls.freeStmt(statement, SQL_DROP);
    if (rows != kRows)
        throw std::runtime_error("fetched " + std::to_string(rows) + " rows");
    // The ids run from 1 to kRows, so their sum is 1,000,000 * 1,000,001 / 2 = 500,000,500,000.
    // That exceeds 32 bits, hence the cast before the multiplication.
    if (idSum != static_cast<long long>(kRows) * (kRows + 1) / 2)
        throw std::runtime_error("wrong ids");
    return {std::chrono::duration<double>(Clock::now() - start).count(), ThreadCpuSeconds() - cpuStart};
}

// The driver manager bound by hand, as a program without our library would.
class PlainDriverManager {
public:
    // RTLD_LOCAL keeps the library's symbols out of the global scope, so its SQL functions are
    // reached through this handle and do not mix with the same names called directly elsewhere in
    // the program.
    PlainDriverManager() : module_(dlopen("libodbc.so.2", RTLD_NOW | RTLD_LOCAL))
    {
        if (module_ == nullptr)
            throw std::runtime_error(dlerror());
        // Filled by position, so the order must follow the fields of StatementCalls; each field's
        // own type serves as the cast for its function.
        calls_ = {Bind<decltype(calls_.allocStmt)>("SQLAllocStmt"),
                  Bind<decltype(calls_.execDirectA)>("SQLExecDirectA"), Bind<decltype(calls_.bindCol)>("SQLBindCol"),
                  Bind<decltype(calls_.fetch)>("SQLFetch"), Bind<decltype(calls_.freeStmt)>("SQLFreeStmt")};
        auto allocEnv = Bind<SQLRETURN (*)(SQLHENV*)>("SQLAllocEnv");
        auto setEnvAttr = Bind<SQLRETURN (*)(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER)>("SQLSetEnvAttr");
        auto allocConnect = Bind<SQLRETURN (*)(SQLHENV, SQLHDBC*)>("SQLAllocConnect");
        auto connect = Bind<SQLRETURN (*)(SQLHDBC, const SQLWCHAR*, SQLSMALLINT, const SQLWCHAR*, SQLSMALLINT,
                                          const SQLWCHAR*, SQLSMALLINT)>("SQLConnectW");
        Check(allocEnv(&environment_), "SQLAllocEnv");
        // The version is passed as the pointer's value, not as an address, and has to be set
        // before a connection is allocated on the environment.
        setEnvAttr(environment_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        Check(allocConnect(environment_, &connection_), "SQLAllocConnect");
        Check(connect(connection_, u"qx_pg", SQL_NTS, u"qxadmin", SQL_NTS, u"", SQL_NTS), "SQLConnectW");
    }
    ~PlainDriverManager()
    {
        // Teardown runs from the inside out: disconnect, free the connection, free the
        // environment. The library is closed last because these functions live in it.
        Bind<SQLRETURN (*)(SQLHDBC)>("SQLDisconnect")(connection_);
        Bind<SQLRETURN (*)(SQLHDBC)>("SQLFreeConnect")(connection_);
        Bind<SQLRETURN (*)(SQLHENV)>("SQLFreeEnv")(environment_);
        dlclose(module_);
    }
    const StatementCalls& Calls() const { return calls_; }
    SQLHDBC Connection() const { return connection_; }

private:
    // Nothing checks that Function matches the symbol's real signature; a wrong type compiles and
    // fails only when called.
    template <typename Function> Function Bind(const char* name)
    {
        void* address = dlsym(module_, name);
        if (address == nullptr)
            throw std::runtime_error(std::string("missing ") + name);
        return reinterpret_cast<Function>(address);
    }
    void* module_;
    StatementCalls calls_ {};
    SQLHENV environment_ = nullptr;
    SQLHDBC connection_ = nullptr;
};

class OurCallInterface {
public:
    OurCallInterface()
    {
        Check(SQLAllocEnv(&environment_), "SQLAllocEnv");
        Check(SQLAllocConnect(environment_, &connection_), "SQLAllocConnect");
        Check(QxOdbcConnect(connection_, u"qx_pg", u"qxadmin", u"", QX_DSN_ARCHITECTURE_64), "QxOdbcConnect");
    }
    ~OurCallInterface()
    {
        SQLDisconnect(connection_);
        SQLFreeConnect(connection_);
        SQLFreeEnv(environment_);
    }
    SQLHDBC Connection() const { return connection_; }
    // Runs one statement on a handle of its own and reads no result; the SQL text doubles as the
    // label in the error message.
    void Execute(const char* sql)
    {
        SQLHSTMT statement = nullptr;
        Check(SQLAllocStmt(connection_, &statement), "SQLAllocStmt");
        Check(SQLExecDirectA(statement, (SQLCHAR*)sql, SQL_NTS), sql);
        SQLFreeStmt(statement, SQL_DROP);
    }

private:
    SQLHENV environment_ = nullptr;
    SQLHDBC connection_ = nullptr;
};

const StatementCalls kOurCalls = {SQLAllocStmt, SQLExecDirectA, SQLBindCol, SQLFetch, SQLFreeStmt};

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    try {
        // Declared before the connections, so it is destroyed after both have disconnected.
        BenchDatabaseFixture fixture("bench-fixture");
        OurCallInterface ours;
        // Clears a table left by an interrupted run, which would make the CREATE fail.
        ours.Execute("DROP TABLE IF EXISTS qx_bench_rows");
        ours.Execute("CREATE TABLE qx_bench_rows AS SELECT g AS id, ('row name ' || g)::varchar(50) AS name, "
                     "timestamp '2024-01-01' + g * interval '1 second' AS created "
                     "FROM generate_series(1, 1000000) AS g");
        PlainDriverManager plain;

        Seconds ourTotal, plainTotal;
        std::printf("round  ours wall/cpu (s)  driver manager wall/cpu (s)\n");
        for (int round = 1; round <= rounds; ++round) {
            // Alternate which goes first, so that neither always meets a warm cache.
            Seconds ourTime, plainTime;
            if (round % 2 == 1) {
                ourTime = FetchAll(kOurCalls, ours.Connection());
                plainTime = FetchAll(plain.Calls(), plain.Connection());
            } else {
                plainTime = FetchAll(plain.Calls(), plain.Connection());
                ourTime = FetchAll(kOurCalls, ours.Connection());
            }
            std::printf("%5d  %7.3f / %7.3f  %7.3f / %7.3f\n", round, ourTime.wall, ourTime.cpu, plainTime.wall,
                        plainTime.cpu);
            ourTotal += ourTime;
            plainTotal += plainTime;
        }
        std::printf("total  %7.3f / %7.3f  %7.3f / %7.3f\n", ourTotal.wall, ourTotal.cpu, plainTotal.wall,
                    plainTotal.cpu);
        // A ratio of totals, not a mean of the rounds' ratios, so slow rounds weigh more: 1 s and
        // 3 s against 1 s and 2 s give 4 / 3 = 1.333, not 1.25. Below 1 means our interface took
        // less time.
        std::printf("ratio ours/driver manager: wall %.3f, client cpu %.3f (%d rounds of %d rows)\n",
                    ourTotal.wall / plainTotal.wall, ourTotal.cpu / plainTotal.cpu, rounds, kRows);
        ours.Execute("DROP TABLE qx_bench_rows");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "odbc_fetch_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
