// Runs a one-row statement 10,000 times on a PostgreSQL target on a
// connection taken from the target operations' pool for each statement
// (GetConnection, statement, ReleaseConnection), and 10,000 times on one
// connection held open, and prints both times and their ratio. The held
// connection is the pool's own session, taken once per block, so both run
// on the same server process; the two alternate in blocks of 500
// statements, so that both meet the same load of a shared machine.
//
//   target_pool_bench [rounds]      (default 5)

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "OdbcClientLib/QxOdbcSqlTypes.h"
#include "bench/BenchDatabaseFixture.h"
#include "common/MetaConnectionSettings.h"
#include "target/IView.h"
#include "target/TargetOperations.h"

namespace {

using namespace Quorix::Odbc;
using Clock = std::chrono::steady_clock;

constexpr int kStatements = 10'000;
constexpr int kBlock = 500;
const char* const kStatement = "SELECT 1";

// Wall time, and the CPU time of this thread: the client side alone, less
// sensitive to a busy machine.
struct Seconds {
    double wall = 0;
    double cpu = 0;
};

double ThreadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

template <typename Work> Seconds Measure(Work&& work)
{
    const auto start = Clock::now();
    const double cpuStart = ThreadCpuSeconds();
    work();
    return {std::chrono::duration<double>(Clock::now() - start).count(), ThreadCpuSeconds() - cpuStart};
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Check(SQLRETURN rc, const char* what)
{
    if (!SQL_SUCCEEDED(rc))
        throw std::runtime_error(std::string(what) + " failed: " + std::to_string(rc));
}

void RunPooled(Quorix::TargetAccess::TargetOperations& operations, int count)
{
    for (int run = 0; run < count; ++run) {
        int entry = -1;
        Quorix::Rdbms::SessionStatement* statement = nullptr;
        if (!operations.GetConnection(0, entry, statement))
            throw std::runtime_error("GetConnection failed: " + operations.lastErrorText);
        SQLINTEGER value = 0;
        SQLLEN indicator = 0;
        Check(statement->ExecuteDirect(kStatement), "execute");
        Check(statement->BindColumn(1, SQL_C_SLONG, &value, sizeof value, &indicator), "bind");
        Check(statement->Fetch(), "fetch");
        if (value != 1)
            throw std::runtime_error("wrong value");
        operations.ReleaseConnection(entry);
    }
}

// The pool's session held for a whole block: the statement alone, with the
// calls the pooled loop makes for it.
void RunHeld(Quorix::TargetAccess::TargetOperations& operations, int count)
{
    int entry = -1;
    Quorix::Rdbms::SessionStatement* statement = nullptr;
    if (!operations.GetConnection(0, entry, statement))
        throw std::runtime_error("GetConnection failed: " + operations.lastErrorText);
    for (int run = 0; run < count; ++run) {
        SQLINTEGER value = 0;
        SQLLEN indicator = 0;
        Check(statement->ExecuteDirect(kStatement), "execute");
        Check(statement->BindColumn(1, SQL_C_SLONG, &value, sizeof value, &indicator), "bind");
        Check(statement->Fetch(), "fetch");
        if (value != 1)
            throw std::runtime_error("wrong value");
        statement->CloseCursor();
    }
    operations.ReleaseConnection(entry);
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    try {
        BenchDatabaseFixture fixture("bench-fixture");
        // Connection key 0 is the repository's own data source: here the
        // fixture's PostgreSQL database, taken for a Greenplum target.
        InitialiseGlobalStatics("qx_pg", "qxadmin", "", "postgres", "", 7, 1);
        Quorix::TargetAccess::EmptyViewBase view;
        Quorix::TargetAccess::TargetOperations operations(&view);
        RunPooled(operations, kBlock);  // connected and warm
        RunHeld(operations, kBlock);

        std::vector<double> wallRatios, cpuRatios;
        Seconds pooledTotal, heldTotal;
        std::printf("round  pooled wall/cpu (s)  held wall/cpu (s)  ratio wall/cpu\n");
        for (int round = 1; round <= rounds; ++round) {
            Seconds pooled, direct;
            for (int block = 0; block < kStatements / kBlock; ++block) {
                const bool pooledFirst = (block + round) % 2 == 0;
                Seconds first = Measure([&] {
                    if (pooledFirst)
                        RunPooled(operations, kBlock);
                    else
                        RunHeld(operations, kBlock);
                });
                Seconds second = Measure([&] {
                    if (pooledFirst)
                        RunHeld(operations, kBlock);
                    else
                        RunPooled(operations, kBlock);
                });
                Seconds& pooledPart = pooledFirst ? first : second;
                Seconds& heldPart = pooledFirst ? second : first;
                pooled.wall += pooledPart.wall;
                pooled.cpu += pooledPart.cpu;
                direct.wall += heldPart.wall;
                direct.cpu += heldPart.cpu;
            }
            wallRatios.push_back(pooled.wall / direct.wall);
            cpuRatios.push_back(pooled.cpu / direct.cpu);
            std::printf("%5d  %7.3f / %7.3f  %7.3f / %7.3f  %5.3f / %5.3f\n", round, pooled.wall, pooled.cpu,
                        direct.wall, direct.cpu, wallRatios.back(), cpuRatios.back());
            pooledTotal.wall += pooled.wall;
            pooledTotal.cpu += pooled.cpu;
            heldTotal.wall += direct.wall;
            heldTotal.cpu += direct.cpu;
        }
        std::printf("per statement: pooled %.1f us (client cpu %.1f us), held %.1f us (client cpu %.1f us)\n",
                    pooledTotal.wall / rounds / kStatements * 1e6, pooledTotal.cpu / rounds / kStatements * 1e6,
                    heldTotal.wall / rounds / kStatements * 1e6, heldTotal.cpu / rounds / kStatements * 1e6);
        std::printf("ratio pooled/held: wall %.3f (median of rounds %.3f), client cpu %.3f (median %.3f); %d rounds "
                    "of %d statements\n",
                    pooledTotal.wall / heldTotal.wall, Median(wallRatios), pooledTotal.cpu / heldTotal.cpu,
                    Median(cpuRatios), rounds, kStatements);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "target_pool_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
