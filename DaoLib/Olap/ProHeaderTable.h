#pragma once
// The headers of the repository's procedures (qx_pro_header), one row per
// procedure object, and their version copy (qx_pro_header_v). The inserts
// and the stamps write times in each database's own dialect.
//
// A Teradata repository takes new headers and the compile and update
// stamps in qx_zt_pro_header; it reads, changes, copies and deletes them
// through qx_pro_header like every other repository.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "DaoLib/DialectVariant.h"
#include "DaoLib/RowDeclaration.h"
#include "DaoLib/RowValues.h"
#include "DaoLib/SqlDialect.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_PRO_HEADER_COLUMNS(COLUMN)                                                                                  \
    COLUMN(Integer, ph_obj_key)                                                                                        \
    COLUMN(Text, ph_name, 64)                                                                                          \
    COLUMN(Text, ph_purpose, 4000)                                                                                     \
    COLUMN(Text, ph_type, 1)                                                                                           \
    COLUMN(Integer, ph_user_key)                                                                                       \
    COLUMN(Timestamp, ph_created)                                                                                      \
    COLUMN(Timestamp, ph_updated)                                                                                      \
    COLUMN(Timestamp, ph_compiled)                                                                                     \
    COLUMN(Text, ph_author, 64)                                                                                        \
    COLUMN(Text, ph_status, 64)                                                                                        \
    COLUMN(Text, ph_lock_ind, 1)                                                                                       \
    COLUMN(Text, ph_qxl_ind, 1)                                                                                        \
    COLUMN(Text, ph_doc_1, 4000)                                                                                       \
    COLUMN(Text, ph_doc_2, 4000)                                                                                       \
    COLUMN(Text, ph_doc_3, 4000)                                                                                       \
    COLUMN(Integer, ph_checkout_by)                                                                                    \
    COLUMN(Timestamp, ph_checkout_till)                                                                                \
    COLUMN(Text, ph_checkout_reason, 4000)                                                                             \
    COLUMN(Text, ph_modified, 1)                                                                                       \
    COLUMN(Text, ph_created_by, 64)                                                                                    \
    COLUMN(Text, ph_last_modify_by, 64)                                                                                \
    COLUMN(Text, ph_modify_history, 4000)                                                                              \
    COLUMN(Text, ph_template_type, 1)                                                                                  \
    COLUMN(Integer, ph_template_key)                                                                                   \
    COLUMN(Integer, ph_connect_key)

struct ProHeaderTableRow {
    QX_DAO_ROW(ProHeaderTableRow, QX_PRO_HEADER_COLUMNS)
};

// Every column of a header, for InsertFullRow: integers, texts (written as
// given, the empty text included) and optional timestamps (an absent one is
// written as NULL: a procedure never compiled or never checked out).
struct ProHeaderValues {
    QX_PRO_HEADER_COLUMNS(QX_DAO_ROW_VALUE_MEMBER)
};

class IProHeaderTable {
public:
    virtual ~IProHeaderTable() = default;
    // A new header created now, with user key 0 and no compile time; its
    // update time is one step before now when backdated, else NULL. False
    // when the database reports no row inserted.
    virtual bool Insert(int32_t objectKey, const std::wstring& name, const std::wstring& purpose,
                        const std::wstring& type, const std::wstring& author, const std::wstring& status,
                        bool backdateUpdated, int32_t connectKey) = 0;
    virtual void InsertFullRow(const ProHeaderValues& values) = 0;
    virtual void CopyToVersion(int32_t versionNumber, int32_t objectKey) = 0;
    virtual RowSet<ProHeaderTableRow> List() = 0;
    virtual RowSet<ProHeaderTableRow> GetByKey(int32_t objectKey) = 0;
    // Every header, by upper-cased name.
    virtual RowSet<ProHeaderTableRow> ListOrderedByName() = 0;
    // The headers of the type's first character, case-blind; an empty type
    // throws std::out_of_range and sends nothing.
    virtual RowSet<ProHeaderTableRow> ListByType(const std::wstring& type) = 0;
    // Case-blind; two procedures differing only in case are an error.
    virtual std::optional<ProHeaderTableRow> GetByName(const std::wstring& name) = 0;
    virtual void UpdateType(int32_t objectKey, const std::wstring& type) = 0;
    virtual void UpdateConnectKey(int32_t objectKey, int32_t connectKey) = 0;
    // Set the compile or the update time to now; sentStatement, when given,
    // receives the statement sent, terminator included.
    virtual void MarkCompiled(int32_t objectKey, std::wstring* sentStatement = nullptr) = 0;
    virtual void MarkUpdated(int32_t objectKey, std::wstring* sentStatement = nullptr) = 0;
    virtual void DeleteByKey(int32_t objectKey) = 0;
};

class ProHeaderTable : public NameBoundTable<IProHeaderTable> {
public:
    using NameBoundTable::NameBoundTable;

    bool Insert(int32_t objectKey, const std::wstring& name, const std::wstring& purpose, const std::wstring& type,
                const std::wstring& author, const std::wstring& status, bool backdateUpdated,
                int32_t connectKey) override;
    void InsertFullRow(const ProHeaderValues& values) override;
    void CopyToVersion(int32_t versionNumber, int32_t objectKey) override;
    RowSet<ProHeaderTableRow> List() override;
    RowSet<ProHeaderTableRow> GetByKey(int32_t objectKey) override;
    RowSet<ProHeaderTableRow> ListOrderedByName() override;
    RowSet<ProHeaderTableRow> ListByType(const std::wstring& type) override;
    std::optional<ProHeaderTableRow> GetByName(const std::wstring& name) override;
    void UpdateType(int32_t objectKey, const std::wstring& type) override;
    void UpdateConnectKey(int32_t objectKey, int32_t connectKey) override;
    void MarkCompiled(int32_t objectKey, std::wstring* sentStatement) override;
    void MarkUpdated(int32_t objectKey, std::wstring* sentStatement) override;
    void DeleteByKey(int32_t objectKey) override;

protected:
    // The time expressions and timestamp literals of the inserts and stamps.
    virtual const SqlDialect& Dialect() const = 0;
    // The table that takes new headers and the two stamps.
    virtual std::wstring_view WrittenHeaders() const { return L"qx_pro_header"; }

private:
    // The headers, with a clause after the table (" WHERE ..." or none).
    RowSet<ProHeaderTableRow> SelectHeaders(std::wstring_view clause) const;
    void Stamp(std::wstring_view column, int32_t objectKey, std::wstring* sentStatement);
};

class ProHeaderTableSqlServer : public DialectVariant<ProHeaderTable, &SqlDialect::SqlServer> {
public:
    using DialectVariant::DialectVariant;
};
class ProHeaderTableDb2 : public DialectVariant<ProHeaderTable, &SqlDialect::Db2> {
public:
    using DialectVariant::DialectVariant;
};
class ProHeaderTableOracle : public DialectVariant<ProHeaderTable, &SqlDialect::Oracle> {
public:
    using DialectVariant::DialectVariant;
};
class ProHeaderTableTeradata : public DialectVariant<ProHeaderTable, &SqlDialect::Teradata> {
public:
    using DialectVariant::DialectVariant;

protected:
    std::wstring_view WrittenHeaders() const override { return L"qx_zt_pro_header"; }
};

}  // namespace Quorix::Dao
