#pragma once
// The job threads of running jobs (qx_wrk_job_thread): one row per thread
// with its job, run sequence, thread number and database session. The
// scheduler core's job threads write their own rows; this class lists a
// job's rows and removes those of selected job runs with a MERGE, whose
// text differs by database.

#include <cstdint>
#include <string_view>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_WRK_JOB_THREAD_COLUMNS(COLUMN)                                                                              \
    COLUMN(Integer, wjt_job_key)                                                                                       \
    COLUMN(Integer, wjt_sequence)                                                                                      \
    COLUMN(Integer, wjt_thread)                                                                                        \
    COLUMN(Integer, wjt_sid)                                                                                           \
    COLUMN(Integer, wjt_serial)

struct WrkJobThreadTableRow {
    QX_DAO_ROW(WrkJobThreadTableRow, QX_WRK_JOB_THREAD_COLUMNS)
};

class IWrkJobThreadTable {
public:
    virtual ~IWrkJobThreadTable() = default;
    virtual RowSet<WrkJobThreadTableRow> GetByJobKey(int32_t jobKey) = 0;
    // Removes the thread rows of the job runs with this check-point count and
    // sequence; false when the database reports no row removed.
    virtual bool DeleteSubJobThreads(int32_t checkpointCount, int32_t sequence) = 0;
};

class WrkJobThreadTable : public RepositoryBoundTable<IWrkJobThreadTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<WrkJobThreadTableRow> GetByJobKey(int32_t jobKey) override;

protected:
    // The MERGE with the database's aliases and delete clause.
    bool DeleteSubJobThreadsWith(std::wstring_view targetAlias, std::wstring_view sourceAlias,
                                 std::wstring_view deleteClause, int32_t checkpointCount, int32_t sequence);
};

class WrkJobThreadTableSqlServer : public WrkJobThreadTable {
public:
    using WrkJobThreadTable::WrkJobThreadTable;
    bool DeleteSubJobThreads(int32_t checkpointCount, int32_t sequence) override;
};

class WrkJobThreadTableDb2 : public WrkJobThreadTable {
public:
    using WrkJobThreadTable::WrkJobThreadTable;
    bool DeleteSubJobThreads(int32_t checkpointCount, int32_t sequence) override;
};

// Teradata runs the SQL Server text.
class WrkJobThreadTableTeradata : public WrkJobThreadTableSqlServer {
public:
    using WrkJobThreadTableSqlServer::WrkJobThreadTableSqlServer;
};

class WrkJobThreadTableOracle : public WrkJobThreadTable {
public:
    using WrkJobThreadTable::WrkJobThreadTable;
    bool DeleteSubJobThreads(int32_t checkpointCount, int32_t sequence) override;
};

}  // namespace Quorix::Dao
