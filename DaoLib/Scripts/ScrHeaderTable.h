#pragma once
// The headers of the repository's scripts (qx_scr_header), one row per
// script, and their version copy (qx_scr_header_v). The insert and the
// update stamp write the current time in each database's own dialect.

#include <cstdint>
#include <optional>
#include <string>

#include "DaoLib/DialectVariant.h"
#include "DaoLib/RowDeclaration.h"
#include "DaoLib/SqlDialect.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_SCR_HEADER_COLUMNS(COLUMN)                                                                                  \
    COLUMN(Integer, sh_obj_key)                                                                                        \
    COLUMN(Text, sh_name, 64)                                                                                          \
    COLUMN(Text, sh_purpose, 4000)                                                                                     \
    COLUMN(Text, sh_type, 1)                                                                                           \
    COLUMN(Integer, sh_user_key)                                                                                       \
    COLUMN(Integer, sh_connect_key)                                                                                    \
    COLUMN(Timestamp, sh_created)                                                                                      \
    COLUMN(Timestamp, sh_updated)                                                                                      \
    COLUMN(Timestamp, sh_compiled)                                                                                     \
    COLUMN(Text, sh_author, 64)                                                                                        \
    COLUMN(Text, sh_status, 64)                                                                                        \
    COLUMN(Text, sh_doc_1, 4000)                                                                                       \
    COLUMN(Text, sh_doc_2, 4000)                                                                                       \
    COLUMN(Text, sh_doc_3, 4000)                                                                                       \
    COLUMN(Text, sh_lock_ind, 1)                                                                                       \
    COLUMN(Integer, sh_checkout_by)                                                                                    \
    COLUMN(Timestamp, sh_checkout_till)                                                                                \
    COLUMN(Text, sh_checkout_reason, 4000)                                                                             \
    COLUMN(Text, sh_modified, 1)                                                                                       \
    COLUMN(Text, sh_created_by, 64)                                                                                    \
    COLUMN(Text, sh_last_modify_by, 64)                                                                                \
    COLUMN(Text, sh_modify_history, 4000)                                                                              \
    COLUMN(Text, sh_template_type, 1)                                                                                  \
    COLUMN(Integer, sh_template_key)                                                                                   \
    COLUMN(Integer, sh_script_language_key)

struct ScrHeaderTableRow {
    QX_DAO_ROW(ScrHeaderTableRow, QX_SCR_HEADER_COLUMNS)
};

class IScrHeaderTable {
public:
    virtual ~IScrHeaderTable() = default;
    // A new header created now, with user key 0 and no compile time; its
    // update time is one step before now when backdated, else NULL. Without
    // a language key the column keeps the table's default. False when the
    // database reports no row inserted.
    virtual bool Insert(int32_t objectKey, const std::wstring& name, const std::wstring& purpose,
                        const std::wstring& type, const std::wstring& author, const std::wstring& status,
                        bool backdateUpdated, const std::optional<int32_t>& scriptLanguageKey, int32_t connectKey) = 0;
    virtual void CopyToVersion(int32_t versionNumber, int32_t objectKey) = 0;
    virtual RowSet<ScrHeaderTableRow> GetByObjectKey(int32_t objectKey) = 0;
    // Every header, by upper-cased name.
    virtual RowSet<ScrHeaderTableRow> List() = 0;
    // Case-blind; two scripts differing only in case are an error.
    virtual std::optional<ScrHeaderTableRow> GetByName(const std::wstring& name) = 0;
    // An absent language key clears the header's language.
    virtual void UpdateTypeAndLanguage(int32_t objectKey, const std::wstring& type,
                                       const std::optional<int32_t>& scriptLanguageKey) = 0;
    // Sets the update time to now.
    virtual void MarkUpdated(int32_t objectKey) = 0;
    // Deletes the header only; the script's lines stay.
    virtual void Delete(int32_t objectKey) = 0;
};

class ScrHeaderTable : public RepositoryBoundTable<IScrHeaderTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    bool Insert(int32_t objectKey, const std::wstring& name, const std::wstring& purpose, const std::wstring& type,
                const std::wstring& author, const std::wstring& status, bool backdateUpdated,
                const std::optional<int32_t>& scriptLanguageKey, int32_t connectKey) override;
    void CopyToVersion(int32_t versionNumber, int32_t objectKey) override;
    RowSet<ScrHeaderTableRow> GetByObjectKey(int32_t objectKey) override;
    RowSet<ScrHeaderTableRow> List() override;
    std::optional<ScrHeaderTableRow> GetByName(const std::wstring& name) override;
    void UpdateTypeAndLanguage(int32_t objectKey, const std::wstring& type,
                               const std::optional<int32_t>& scriptLanguageKey) override;
    void MarkUpdated(int32_t objectKey) override;
    void Delete(int32_t objectKey) override;

protected:
    // The time expressions of the insert and the update stamp.
    virtual const SqlDialect& Dialect() const = 0;
};

class ScrHeaderTableSqlServer : public DialectVariant<ScrHeaderTable, &SqlDialect::SqlServer> {
public:
    using DialectVariant::DialectVariant;
};
class ScrHeaderTableDb2 : public DialectVariant<ScrHeaderTable, &SqlDialect::Db2> {
public:
    using DialectVariant::DialectVariant;
};
class ScrHeaderTableTeradata : public DialectVariant<ScrHeaderTable, &SqlDialect::Teradata> {
public:
    using DialectVariant::DialectVariant;
};
class ScrHeaderTableOracle : public DialectVariant<ScrHeaderTable, &SqlDialect::Oracle> {
public:
    using DialectVariant::DialectVariant;
};

}  // namespace Quorix::Dao
