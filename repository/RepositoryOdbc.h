#pragma once

// The ODBC call interface as the repository access code uses it.
#include "OdbcClientLib/QxOdbc.h"

namespace odbc = Quorix::Odbc;
