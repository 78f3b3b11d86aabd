// A client of the bridge for tests of the server's lifetime: connects through
// the bridge to the SQLite data source its parent set up (inherited through
// the environment), prints its own process id once the connection works, and
// then waits to be killed.
#include <unistd.h>

#include <cstdio>

#include "OdbcClientLib/QxOdbc.h"
#include "tests/OdbcShmServer/SqliteDataSource.h"

int main()
{
    using namespace Quorix::Odbc;
    SQLHENV environment = nullptr;
    SQLHDBC connection = nullptr;
    SQLAllocEnv(&environment);
    SQLAllocConnect(environment, &connection);
    if (!SQL_SUCCEEDED(QxOdbcConnect(connection, Quorix::BridgeTest::kSqliteDsn, u"", u"", QX_DSN_ARCHITECTURE_32)))
        return 1;
    std::printf("%d\n", static_cast<int>(getpid()));
    std::fflush(stdout);
    for (;;)
        pause();
}
