#pragma once
// Project memberships (qx_obj_pro_map): each row places an object, a job or
// a parameter (each in a column of its own) in a project. Parameter names and
// project descriptions compare case-blind.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "DaoLib/Objects/ObjectEntry.h"
#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_OBJ_PRO_MAP_COLUMNS(COLUMN)                                                                                 \
    COLUMN(Integer, opm_project_key)                                                                                   \
    COLUMN(Integer, opm_obj_key)                                                                                       \
    COLUMN(Integer, opm_job_key)                                                                                       \
    COLUMN(Text, opm_parameter_name, 256)

struct ObjProMapTableRow {
    QX_DAO_ROW(ObjProMapTableRow, QX_OBJ_PRO_MAP_COLUMNS)
};

class IObjProMapTable {
public:
    virtual ~IObjProMapTable() = default;
    // One row with the members given; at least one must be: none throws
    // std::runtime_error before anything is sent.
    virtual void Insert(int32_t projectKey, std::optional<int32_t> objectKey, std::optional<int32_t> jobKey,
                        const std::optional<std::wstring>& parameterName) = 0;
    virtual RowSet<ObjProMapTableRow> ListByObjectKey(int32_t objectKey) = 0;
    virtual RowSet<ObjProMapTableRow> GetByProjectAndObject(int32_t projectKey, int32_t objectKey) = 0;
    virtual RowSet<ObjProMapTableRow> GetByProjectAndJob(int32_t projectKey, int32_t jobKey) = 0;
    virtual RowSet<ObjProMapTableRow> GetByProjectAndParameter(int32_t projectKey,
                                                               const std::wstring& parameterName) = 0;
    virtual int32_t CountByProjectAndObject(int32_t projectKey, int32_t objectKey) = 0;
    // The objects of the listed types in the projects of that description,
    // by name; an object in two such projects is listed twice.
    virtual std::vector<ObjectEntry> ListObjectsOfProject(const std::wstring& projectDescription) = 0;
    virtual void DeleteByObjectKey(int32_t objectKey) = 0;
    virtual void DeleteByJobKey(int32_t jobKey) = 0;
    virtual void DeleteByParameterName(const std::wstring& parameterName) = 0;
    virtual void DeleteByProjectAndObject(int32_t projectKey, int32_t objectKey) = 0;
};

class ObjProMapTable : public RepositoryBoundTable<IObjProMapTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    void Insert(int32_t projectKey, std::optional<int32_t> objectKey, std::optional<int32_t> jobKey,
                const std::optional<std::wstring>& parameterName) override;
    RowSet<ObjProMapTableRow> ListByObjectKey(int32_t objectKey) override;
    RowSet<ObjProMapTableRow> GetByProjectAndObject(int32_t projectKey, int32_t objectKey) override;
    RowSet<ObjProMapTableRow> GetByProjectAndJob(int32_t projectKey, int32_t jobKey) override;
    RowSet<ObjProMapTableRow> GetByProjectAndParameter(int32_t projectKey, const std::wstring& parameterName) override;
    int32_t CountByProjectAndObject(int32_t projectKey, int32_t objectKey) override;
    std::vector<ObjectEntry> ListObjectsOfProject(const std::wstring& projectDescription) override;
    void DeleteByObjectKey(int32_t objectKey) override;
    void DeleteByJobKey(int32_t jobKey) override;
    void DeleteByParameterName(const std::wstring& parameterName) override;
    void DeleteByProjectAndObject(int32_t projectKey, int32_t objectKey) override;

private:
    RowSet<ObjProMapTableRow> Select(const std::wstring& condition);
    void DeleteWhere(const std::wstring& condition);
};

}  // namespace Quorix::Dao
