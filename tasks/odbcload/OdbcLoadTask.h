#pragma once
// Result code 3: the ODBC load. The rows of a load table's source (a select
// generated from its load columns, or its own load statement) are read from
// the source data source over ODBC and written into the target table through
// the target operations' pool, or through the Oracle direct-path stream
// where that is on and the target is the repository's own database.

#include <cstdint>

#include "tasks/TaskContext.h"

// The entry of the executor table.
void RunOdbcLoadTask(TaskContext& context, std::int32_t resultCode);

// Loads the load table whose key is the context's object key and leaves the
// outcome (status and message) in its exchange. This is the entry for any
// caller that turns a task into an ODBC load, a target-aware action among
// them; the exchange flag becomes "REJOIN", which such a caller replaces.
void RunOdbcLoad(TaskContext& context);
