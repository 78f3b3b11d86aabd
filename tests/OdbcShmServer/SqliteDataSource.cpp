/*
 * Points unixODBC at a temporary folder with a driver entry and two SQLite data sources over one
 * database file, once per process, and removes the folder at exit.
 */
#include "tests/OdbcShmServer/SqliteDataSource.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>

namespace Quorix::BridgeTest {

void UseSqliteDataSource()
{
    static std::once_flag once;
    std::call_once(once, [] {
        char pattern[] = "/tmp/qx-bridge-sqlite-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            throw std::runtime_error("cannot make a temporary folder");
        // Static, so the exit handler can use it without a capture. It is constructed before the
        // handler is registered and therefore destroyed after it has run.
        static const std::string folder = pattern;
        // Registered before the first ODBC call, so it runs after the call
        // interface (and its bridge server) is gone.
        std::atexit([] { std::filesystem::remove_all(folder); });
        std::ofstream(folder + "/odbcinst.ini") << "[QxSQLite3]\nDriver=libsqlite3odbc.so\n";
        std::ofstream(folder + "/odbc.ini")
            << "[QxBridgeSqlite]\nDriver=QxSQLite3\nDatabase=" << folder << "/bridge.db\n"
            << "[QxBridgeSqliteStep]\nDriver=QxSQLite3\nStepAPI=1\nDatabase=" << folder << "/bridge.db\n";
        setenv("ODBCSYSINI", folder.c_str(), 1);
        setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
    });
}

}  // namespace Quorix::BridgeTest
