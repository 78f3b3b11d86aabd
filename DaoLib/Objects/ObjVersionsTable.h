#pragma once
// The versions kept of objects (qx_obj_versions): number, object, name and
// type at the time, description, detail, when it was made and until when it
// is retained. The caller numbers the versions. Only the insert differs
// between the databases, in how it writes the two dates.

#include <cstdint>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_OBJ_VERSIONS_COLUMNS(COLUMN)                                                                                \
    COLUMN(Integer, ov_version_no)                                                                                     \
    COLUMN(Integer, ov_obj_key)                                                                                        \
    COLUMN(Text, ov_obj_name, 64)                                                                                      \
    COLUMN(Integer, ov_obj_type_key)                                                                                   \
    COLUMN(Text, ov_version_description, 256)                                                                          \
    COLUMN(Text, ov_version_detail, 4000)                                                                              \
    COLUMN(Timestamp, ov_creation_date)                                                                                \
    COLUMN(Timestamp, ov_retain_till_date)                                                                             \
    COLUMN(Integer, ov_target_key)

struct ObjVersionsTableRow {
    QX_DAO_ROW(ObjVersionsTableRow, QX_OBJ_VERSIONS_COLUMNS)
};

// The day until which a version is retained, as three numbers; the database
// refuses a day that does not exist.
struct RetainDate {
    int32_t year;
    int32_t month;
    int32_t day;
};

class IObjVersionsTable {
public:
    virtual ~IObjVersionsTable() = default;
    // Made now by the database's clock, retained until midnight of the day.
    virtual void Insert(int32_t versionNo, int32_t objectKey, const std::wstring& objectName, int32_t objectTypeKey,
                        const std::wstring& versionDescription, const std::wstring& versionDetail, int32_t retainYear,
                        int32_t retainMonth, int32_t retainDay, int32_t targetKey) = 0;
    virtual RowSet<ObjVersionsTableRow> ListByObjectKey(int32_t objectKey) = 0;
    // The latest version of the object of that name (case-blind) and type.
    virtual RowSet<ObjVersionsTableRow> GetLatestByName(const std::wstring& objectName, int32_t objectTypeKey) = 0;
};

class ObjVersionsTable : public RepositoryBoundTable<IObjVersionsTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    void Insert(int32_t versionNo, int32_t objectKey, const std::wstring& objectName, int32_t objectTypeKey,
                const std::wstring& versionDescription, const std::wstring& versionDetail, int32_t retainYear,
                int32_t retainMonth, int32_t retainDay, int32_t targetKey) final;
    RowSet<ObjVersionsTableRow> ListByObjectKey(int32_t objectKey) override;
    RowSet<ObjVersionsTableRow> GetLatestByName(const std::wstring& objectName, int32_t objectTypeKey) override;

protected:
    // The variant's current time and its literal of the retain date.
    virtual std::wstring_view Now() const = 0;
    virtual std::wstring RetainDateLiteral(const RetainDate& date) const = 0;
};

class ObjVersionsTableSqlServer : public ObjVersionsTable {
public:
    using ObjVersionsTable::ObjVersionsTable;

protected:
    std::wstring_view Now() const override;
    std::wstring RetainDateLiteral(const RetainDate& date) const override;
};

class ObjVersionsTableDb2 : public ObjVersionsTable {
public:
    using ObjVersionsTable::ObjVersionsTable;

protected:
    std::wstring_view Now() const override;
    std::wstring RetainDateLiteral(const RetainDate& date) const override;
};

class ObjVersionsTableTeradata : public ObjVersionsTable {
public:
    using ObjVersionsTable::ObjVersionsTable;

protected:
    std::wstring_view Now() const override;
    std::wstring RetainDateLiteral(const RetainDate& date) const override;
};

class ObjVersionsTableOracle : public ObjVersionsTable {
public:
    using ObjVersionsTable::ObjVersionsTable;

protected:
    std::wstring_view Now() const override;
    std::wstring RetainDateLiteral(const RetainDate& date) const override;
};

}  // namespace Quorix::Dao
