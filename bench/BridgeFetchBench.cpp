// Fetches 1,000,000 rows of (integer, varchar(50), timestamp) from the test
// PostgreSQL cluster through our call interface, alternately over the bridge
// (DSN architecture 0, a bridge server process) and the direct road
// (architecture 1), and prints both times and their ratio.
//
//   bridge_fetch_bench [rounds]      (default 5)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "OdbcClientLib/QxOdbc.h"
#include "bench/BenchDatabaseFixture.h"

namespace {

using namespace Quorix::Odbc;
using Clock = std::chrono::steady_clock;

// Must agree with the literal 1000000 in the CREATE TABLE statement in main, since FetchAll checks
// both the row count and the id sum against it.
constexpr int kRows = 1'000'000;
const char* const kSelect = "SELECT id, name, created FROM qx_bridge_bench_rows";

// Success with information also passes; any other code, including SQL_NO_DATA, throws and ends the
// benchmark through main's handler.
void Check(SQLRETURN rc, const std::string& what)
{
    if (!SQL_SUCCEEDED(rc))
        throw std::runtime_error(what + " failed: " + std::to_string(rc));
}

class Connection {
public:
    explicit Connection(std::int32_t architecture)
    {
        Check(SQLAllocEnv(&environment_), "SQLAllocEnv");
        Check(SQLAllocConnect(environment_, &connection_), "SQLAllocConnect");
        Check(QxOdbcConnect(connection_, u"qx_pg", u"qxadmin", u"", architecture), "QxOdbcConnect");
    }
    ~Connection()
    {
        // Teardown runs from the inside out: a connection must be disconnected before it is freed,
        // and freed before its environment.
        SQLDisconnect(connection_);
        SQLFreeConnect(connection_);
        SQLFreeEnv(environment_);
    }
    void Execute(const char* sql)
    {
        SQLHSTMT statement = nullptr;
        Check(SQLAllocStmt(connection_, &statement), "SQLAllocStmt");
        Check(SQLExecDirectA(statement, (SQLCHAR*)sql, SQL_NTS), sql);
        SQLFreeStmt(statement, SQL_DROP);
    }
    // Runs the query and fetches every row into bound buffers; returns seconds.
    double FetchAll()
    {
        // The time covers allocating the statement, running the query, fetching and dropping the
        // statement, but not connecting, which the constructor has already done.
        const auto start = Clock::now();
        SQLHSTMT statement = nullptr;
        Check(SQLAllocStmt(connection_, &statement), "SQLAllocStmt");
        Check(SQLExecDirectA(statement, (SQLCHAR*)kSelect, SQL_NTS), "SQLExecDirectA");
        std::int32_t id = 0;
        // Holds the 50 characters of varchar(50) and a terminator.
        char name[51];
        SQL_TIMESTAMP_STRUCT created {};
        SQLLEN idIndicator = 0, nameLength = 0, createdIndicator = 0;
        // The driver keeps these addresses and writes to them on each fetch, so the variables must
        // outlive the loop.
        SQLBindCol(statement, 1, SQL_C_SLONG, &id, 0, &idIndicator);
        SQLBindCol(statement, 2, SQL_C_CHAR, name, sizeof name, &nameLength);
        SQLBindCol(statement, 3, SQL_C_TYPE_TIMESTAMP, &created, 0, &createdIndicator);
        long rows = 0;
        long long idSum = 0;
        // The loop ends on an error as well as at the end of the rows; the row count check below
        // tells the two apart.
        while (SQL_SUCCEEDED(SQLFetch(statement))) {
            ++rows;
            idSum += id;
        }
        SQLFreeStmt(statement, SQL_DROP);
        if (rows != kRows)
            throw std::runtime_error("fetched " + std::to_string(rows) + " rows");
        // The ids run from 1 to kRows, so they add up to 500,000,500,000. The cast comes first
        // because the product does not fit in a 32-bit int.
        if (idSum != static_cast<long long>(kRows) * (kRows + 1) / 2)
            throw std::runtime_error("wrong ids");
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

private:
    SQLHENV environment_ = nullptr;
    SQLHDBC connection_ = nullptr;
};

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    try {
        // Declared before the connections for two reasons: its constructor sets the ODBC
        // environment variables they need to find qx_pg, and destruction in reverse order
        // disconnects them before the cluster stops.
        BenchDatabaseFixture fixture("bridge-bench-fixture");
        Connection direct(QX_DSN_ARCHITECTURE_64);
        Connection bridged(QX_DSN_ARCHITECTURE_32);
        // Clears a table left by an interrupted run, which would make the CREATE fail.
        direct.Execute("DROP TABLE IF EXISTS qx_bridge_bench_rows");
        direct.Execute("CREATE TABLE qx_bridge_bench_rows AS SELECT g AS id, ('row name ' || g)::varchar(50) AS name, "
                       "timestamp '2024-01-01' + g * interval '1 second' AS created "
                       "FROM generate_series(1, 1000000) AS g");

        double bridgeTotal = 0, directTotal = 0;
        std::vector<double> ratios;
        std::printf("round  bridge(s)  direct(s)  ratio\n");
        for (int round = 1; round <= rounds; ++round) {
            // Alternate which goes first, so that neither always meets a warm cache.
            double bridgeTime = 0, directTime = 0;
            // Odd rounds start with the bridge, so with five rounds it goes first three times.
            if (round % 2 == 1) {
                bridgeTime = bridged.FetchAll();
                directTime = direct.FetchAll();
            } else {
                directTime = direct.FetchAll();
                bridgeTime = bridged.FetchAll();
            }
            // A ratio above 1 means the bridge was slower: 3.0 s against 2.0 s prints 1.50.
            std::printf("%5d  %9.3f  %9.3f  %5.2f\n", round, bridgeTime, directTime, bridgeTime / directTime);
            bridgeTotal += bridgeTime;
            directTotal += directTime;
            ratios.push_back(bridgeTime / directTime);
        }
        std::sort(ratios.begin(), ratios.end());
        const std::size_t middle = ratios.size() / 2;
        // Five ratios give the one at index 2; four give the mean of those at indexes 1 and 2.
        const double median = ratios.size() % 2 == 1 ? ratios[middle] : (ratios[middle - 1] + ratios[middle]) / 2;
        // The overall ratio divides the summed times, so slow rounds weigh more in it than in the
        // median of the per-round ratios.
        std::printf("total  %9.3f  %9.3f\nratio bridge/direct: %.3f (%d rounds of %d rows); per round min / median / "
                    "max %.2f / %.2f / %.2f\n",
                    bridgeTotal, directTotal, bridgeTotal / directTotal, rounds, kRows, ratios.front(), median,
                    ratios.back());
        direct.Execute("DROP TABLE qx_bridge_bench_rows");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bridge_fetch_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
