#pragma once
// The database fixture of the tests (a throwaway PostgreSQL cluster and the
// ODBC configuration that names it: data sources qx_pg and qx_sqlite), for
// the life of a benchmark, in a folder of the build its own. The program
// defines QX_SOURCE_DIR and QX_BINARY_DIR.

#include <cstdlib>
#include <stdexcept>
#include <string>

class BenchDatabaseFixture {
public:
    explicit BenchDatabaseFixture(const std::string& folderName) : directory_(QX_BINARY_DIR "/" + folderName)
    {
        if (std::system(("'" + Script() + "' start '" + directory_ + "' >/dev/null").c_str()) != 0)
            throw std::runtime_error("cannot start the database fixture");
        setenv("ODBCSYSINI", directory_.c_str(), 1);
        setenv("ODBCINI", (directory_ + "/odbc.ini").c_str(), 1);
    }
    ~BenchDatabaseFixture() { std::system(("'" + Script() + "' stop '" + directory_ + "' >/dev/null").c_str()); }
    BenchDatabaseFixture(const BenchDatabaseFixture&) = delete;
    BenchDatabaseFixture& operator=(const BenchDatabaseFixture&) = delete;

private:
    static std::string Script() { return QX_SOURCE_DIR "/tests/fixtures/odbc-fixture"; }

    std::string directory_;
};
