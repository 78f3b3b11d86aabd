#pragma once
// Result code 21: the database-link load. The target database loads the
// table itself with one INSERT ... SELECT (or the load table's own load
// statement) run on a connection of the target operations' pool; the
// driver's row count is the result.

#include <cstdint>

#include "tasks/TaskContext.h"

// The entry of the executor table.
void RunDbLinkLoadTask(TaskContext& context, std::int32_t resultCode);

// Loads the load table whose key is the context's object key and leaves the
// outcome in its exchange; the entry for any caller that turns a task into
// a database-link load (the exchange flag becomes "REJOIN").
void RunDbLinkLoad(TaskContext& context);
