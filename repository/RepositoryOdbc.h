#pragma once

// The ODBC types and codes the repository access code uses, and the session
// objects through which it makes its calls.
#include "OdbcClientLib/QxOdbcSqlTypes.h"
#include "rdbms/SessionHandles.h"

namespace odbc = Quorix::Odbc;
