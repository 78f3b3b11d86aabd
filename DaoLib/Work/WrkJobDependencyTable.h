#pragma once
// Job-to-job dependencies (qx_wrk_job_dependency): each row names a parent
// and a child job by name and qualifies the dependency. Only the insert
// differs between the databases, in how the new key is made and read back.

#include <cstdint>
#include <string>
#include <string_view>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_WRK_JOB_DEPENDENCY_COLUMNS(COLUMN)                                                                          \
    COLUMN(Integer, wjd_sequence)                                                                                      \
    COLUMN(Text, wjd_parent_job_name, 64)                                                                              \
    COLUMN(Text, wjd_child_job_name, 64)                                                                               \
    COLUMN(Integer, wjd_first_check_lag)                                                                               \
    COLUMN(Integer, wjd_wait_interval)                                                                                 \
    COLUMN(Text, wjd_require_parent, 1)

struct WrkJobDependencyTableRow {
    QX_DAO_ROW(WrkJobDependencyTableRow, QX_WRK_JOB_DEPENDENCY_COLUMNS)
};

// Job names are compared case-blind. The updates that select by a name may
// match several dependencies, so they never write the key (wjd_sequence):
// the sequence they take has no effect.
class IWrkJobDependencyTable {
public:
    virtual ~IWrkJobDependencyTable() = default;
    // The new dependency's key; -1 when it cannot be read back.
    virtual int32_t Insert(const std::wstring& parentJobName, const std::wstring& childJobName, int32_t firstCheckLag,
                           int32_t waitInterval, const std::wstring& requireParent) = 0;
    virtual RowSet<WrkJobDependencyTableRow> GetByParentJobName(const std::wstring& parentJobName) = 0;
    virtual RowSet<WrkJobDependencyTableRow> GetByChildJobName(const std::wstring& childJobName) = 0;
    virtual void RenameChildJob(const std::wstring& currentChildJobName, const std::wstring& newChildJobName) = 0;
    // False when no row matched.
    virtual bool UpdateByParentJobName(const std::wstring& parentJobName, int32_t sequence,
                                       const std::wstring& childJobName, int32_t firstCheckLag, int32_t waitInterval,
                                       const std::wstring& requireParent) = 0;
    virtual bool UpdateByChildJobName(const std::wstring& childJobName, int32_t sequence,
                                      const std::wstring& parentJobName, int32_t firstCheckLag, int32_t waitInterval,
                                      const std::wstring& requireParent) = 0;
    virtual bool DeleteByParentJobName(const std::wstring& parentJobName) = 0;
    // Deletes the child's dependencies once no job control row carries the
    // child's stored name exactly.
    virtual bool DeleteByChildJobNameNotInJobCtrl(const std::wstring& childJobName) = 0;
};

class WrkJobDependencyTable : public RepositoryBoundTable<IWrkJobDependencyTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<WrkJobDependencyTableRow> GetByParentJobName(const std::wstring& parentJobName) override;
    RowSet<WrkJobDependencyTableRow> GetByChildJobName(const std::wstring& childJobName) override;
    void RenameChildJob(const std::wstring& currentChildJobName, const std::wstring& newChildJobName) override;
    bool UpdateByParentJobName(const std::wstring& parentJobName, int32_t sequence, const std::wstring& childJobName,
                               int32_t firstCheckLag, int32_t waitInterval, const std::wstring& requireParent) override;
    bool UpdateByChildJobName(const std::wstring& childJobName, int32_t sequence, const std::wstring& parentJobName,
                              int32_t firstCheckLag, int32_t waitInterval, const std::wstring& requireParent) override;
    bool DeleteByParentJobName(const std::wstring& parentJobName) override;
    bool DeleteByChildJobNameNotInJobCtrl(const std::wstring& childJobName) override;

protected:
    // "INSERT INTO ... " columns, betweenListAndValues, "VALUES (" keyValue
    // and the five values ")".
    SqlText InsertText(std::wstring_view columns, std::wstring_view betweenListAndValues, std::wstring_view keyValue,
                       const std::wstring& parentJobName, const std::wstring& childJobName, int32_t firstCheckLag,
                       int32_t waitInterval, const std::wstring& requireParent) const;

private:
    // Writes the other end's job name and the check settings into the
    // dependencies whose job in selectingColumn has the given name.
    bool UpdateSelectingBy(std::wstring_view selectingColumn, const std::wstring& selectingName,
                           std::wstring_view otherColumn, const std::wstring& otherName, int32_t firstCheckLag,
                           int32_t waitInterval, const std::wstring& requireParent);
};

#define QX_WRK_JOB_DEPENDENCY_VARIANT(Variant)                                                                         \
    class Variant : public WrkJobDependencyTable {                                                                     \
    public:                                                                                                            \
        using WrkJobDependencyTable::WrkJobDependencyTable;                                                            \
        int32_t Insert(const std::wstring& parentJobName, const std::wstring& childJobName, int32_t firstCheckLag,     \
                       int32_t waitInterval, const std::wstring& requireParent) override;                              \
    };

QX_WRK_JOB_DEPENDENCY_VARIANT(WrkJobDependencyTableSqlServer)
QX_WRK_JOB_DEPENDENCY_VARIANT(WrkJobDependencyTableDb2)
QX_WRK_JOB_DEPENDENCY_VARIANT(WrkJobDependencyTableTeradata)
QX_WRK_JOB_DEPENDENCY_VARIANT(WrkJobDependencyTableOracle)

#undef QX_WRK_JOB_DEPENDENCY_VARIANT

}  // namespace Quorix::Dao
