#pragma once
// Writes a load's rows into the target table on connections of the target
// operations' pool. Values only ever travel as bound parameters: as
// PostgreSQL arrays when the target is PostgreSQL, else as ODBC parameter
// arrays where the driver takes them, else one row per execution.
//
// Rows are gathered into a batch; a full batch is written on a thread of its
// own while the load fetches the next one. A batch is written whole or not
// at all (one statement, or one transaction); when it fails, its rows are
// written again one by one, each committed, up to the row that fails, so the
// count of rows loaded is exact and the failing row is known.
//
// The pool is only touched on the caller's thread: a connection is taken
// when a batch starts and given back when its outcome is taken.

#include <cstddef>
#include <cstdint>
#include <future>
#include <string>
#include <vector>

#include "rdbms/SessionHandles.h"
#include "tasks/odbcload/RowBatch.h"

namespace Quorix::TargetAccess {
class TargetOperations;
}

// The table the rows go into.
struct TargetTable {
    std::string fullName;
    std::int32_t databaseType = 0;
    // Written as a table hint on SQL Server targets (database type 2).
    std::string insertHint;
    // The target columns of the load columns; empty: the table's own
    // columns, in their order.
    std::vector<std::string> columns;
    // Values per row.
    std::size_t valueCount = 0;
};

// The INSERT of one row: "INSERT INTO name [ WITH ( hint ) ] [(columns)]
// VALUES (?, ...)".
std::string RowInsertStatement(const TargetTable& table);

// The outcome of one batch.
struct WrittenRows {
    // Rows of the batch in the target.
    std::int32_t rows = 0;
    // A row failed: the load stops. failedRow is its index in the batch.
    bool failed = false;
    std::int32_t failedRow = -1;
    Quorix::Rdbms::SessionError error;
    // The failing row's statement and values, for the log.
    std::string failedStatement;
    // Milliseconds spent writing.
    std::int64_t writeMs = 0;
    // The arrays did not serve this target; later batches go one by one.
    bool arraysGivenUp = false;
    // Lines for the trace log: how the rows went, and any way of writing
    // that the writer gave up for the rest of the load.
    std::vector<std::string> notices;
};

class TargetRowWriter {
public:
    TargetRowWriter(Quorix::TargetAccess::TargetOperations& operations, int connectionKey, TargetTable table);
    // Waits for a batch still being written and gives its connection back.
    ~TargetRowWriter();
    TargetRowWriter(const TargetRowWriter&) = delete;
    TargetRowWriter& operator=(const TargetRowWriter&) = delete;

    // The batch being filled.
    RowBatch& Batch() { return filling_; }
    bool BatchFull() const;

    // A batch is being written.
    bool Writing() const { return pending_.valid(); }
    // Waits for the batch being written and gives its connection back.
    WrittenRows Wait();

    enum class Started { Writing, Empty, NoConnection };
    // Starts writing the filled batch (Writing() must be false). Without a
    // pool connection the batch's rows are dropped.
    Started Start();

    // How rows are sent.
    enum class Form { PostgreSqlArrays, ParameterArrays, SingleRows };
    // Chooses the form before the first batch (by default from the target's
    // database system and driver).
    void UseForm(Form form);

private:
    struct Plan {
        Form form = Form::SingleRows;
        std::string rowStatement;
        std::string arrayStatement;
    };
    void ChoosePlan(int entry, Quorix::Rdbms::SessionStatement& statement);
    static WrittenRows Write(const Plan& plan, Quorix::Rdbms::SessionConnection& connection,
                             Quorix::Rdbms::SessionStatement& statement, const RowBatch& batch);

    Quorix::TargetAccess::TargetOperations& operations_;
    const int connectionKey_;
    const TargetTable table_;
    Plan plan_;
    bool planned_ = false;
    bool forced_ = false;
    RowBatch filling_;
    RowBatch writing_;
    std::future<WrittenRows> pending_;
    int entry_ = -1;
    std::vector<std::string> planNotices_;
};
