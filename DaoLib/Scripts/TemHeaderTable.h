#pragma once
// The headers of the repository's templates (qx_tem_header), one row per
// template, and their version copy (qx_tem_header_v); the template's text
// lies in qx_tem_line. The insert and the update stamp write the current
// time in each database's own dialect.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "DaoLib/DialectVariant.h"
#include "DaoLib/RowDeclaration.h"
#include "DaoLib/SqlDialect.h"
#include "DaoLib/TableBase.h"
#include "common/TemplateType.h"

namespace Quorix::Dao {

#define QX_TEM_HEADER_COLUMNS(COLUMN)                                                                                  \
    COLUMN(Integer, th_obj_key)                                                                                        \
    COLUMN(Text, th_name, 64)                                                                                          \
    COLUMN(Text, th_purpose, 4000)                                                                                     \
    COLUMN(Text, th_type, 1)                                                                                           \
    COLUMN(Timestamp, th_created)                                                                                      \
    COLUMN(Timestamp, th_updated)                                                                                      \
    COLUMN(Text, th_author, 64)                                                                                        \
    COLUMN(Integer, th_user_key)                                                                                       \
    COLUMN(Text, th_status, 64)                                                                                        \
    COLUMN(Integer, th_script_language_key)

struct TemHeaderTableRow {
    QX_DAO_ROW(TemHeaderTableRow, QX_TEM_HEADER_COLUMNS)
};

class ITemHeaderTable {
public:
    // One link of an object or source mapping to a template.
    struct ObjectInfo {
        int32_t objectKey;
        int32_t objectTypeKey;  // 69 for a source mapping
        TemplateType templateType;
        friend bool operator==(const ObjectInfo&, const ObjectInfo&) = default;
    };

    virtual ~ITemHeaderTable() = default;
    // A header created and updated now, with user key 0; without a language
    // key the column keeps the table's default.
    virtual bool Insert(int32_t key, const std::wstring& name, const std::wstring& purpose, const std::wstring& type,
                        const std::wstring& author, const std::optional<int32_t>& scriptLanguageKey) = 0;
    virtual RowSet<TemHeaderTableRow> List() = 0;
    virtual RowSet<TemHeaderTableRow> GetByKey(int32_t key) = 0;
    // Case-blind: every header whose name differs only in case.
    virtual RowSet<TemHeaderTableRow> GetByName(const std::wstring& name) = 0;
    virtual RowSet<TemHeaderTableRow> GetByUserKey(int32_t userKey) = 0;
    // The objects and source mappings that link the template, one entry per
    // link that stands for a valid template type of the object's kind, in
    // the order the database delivers them and by slot within an object.
    virtual std::vector<ObjectInfo> GetObjectsUsingTemplate(int32_t templateKey) const = 0;
    // Sets the update time to now; no update below does.
    virtual void MarkUpdated(int32_t key) = 0;
    // The updates by key and by name set an absent language key to NULL;
    // the one by user key leaves the language alone.
    virtual bool UpdateByKey(int32_t key, const std::wstring& name, const std::wstring& purpose,
                             const std::wstring& type, const std::wstring& author,
                             const std::optional<int32_t>& scriptLanguageKey) = 0;
    virtual bool UpdateByName(const std::wstring& name, const std::wstring& purpose, const std::wstring& type,
                              const std::wstring& author, const std::optional<int32_t>& scriptLanguageKey) = 0;
    virtual bool UpdateByUserKey(int32_t userKey, const std::wstring& name, const std::wstring& purpose,
                                 const std::wstring& type, const std::wstring& author) = 0;
    virtual bool SetUserKey(int32_t key, int32_t userKey) = 0;
    virtual bool ClearUserKey(int32_t key) = 0;
    virtual bool DeleteByKey(int32_t key) = 0;
    virtual bool DeleteByName(const std::wstring& name) = 0;
    virtual bool DeleteByUserKey(int32_t userKey) = 0;
    virtual void CopyToVersion(int32_t versionNumber, int32_t key) = 0;
};

class TemHeaderTable : public RepositoryBoundTable<ITemHeaderTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    bool Insert(int32_t key, const std::wstring& name, const std::wstring& purpose, const std::wstring& type,
                const std::wstring& author, const std::optional<int32_t>& scriptLanguageKey) override;
    RowSet<TemHeaderTableRow> List() override;
    RowSet<TemHeaderTableRow> GetByKey(int32_t key) override;
    RowSet<TemHeaderTableRow> GetByName(const std::wstring& name) override;
    RowSet<TemHeaderTableRow> GetByUserKey(int32_t userKey) override;
    std::vector<ObjectInfo> GetObjectsUsingTemplate(int32_t templateKey) const override;
    void MarkUpdated(int32_t key) override;
    bool UpdateByKey(int32_t key, const std::wstring& name, const std::wstring& purpose, const std::wstring& type,
                     const std::wstring& author, const std::optional<int32_t>& scriptLanguageKey) override;
    bool UpdateByName(const std::wstring& name, const std::wstring& purpose, const std::wstring& type,
                      const std::wstring& author, const std::optional<int32_t>& scriptLanguageKey) override;
    bool UpdateByUserKey(int32_t userKey, const std::wstring& name, const std::wstring& purpose,
                         const std::wstring& type, const std::wstring& author) override;
    bool SetUserKey(int32_t key, int32_t userKey) override;
    bool ClearUserKey(int32_t key) override;
    bool DeleteByKey(int32_t key) override;
    bool DeleteByName(const std::wstring& name) override;
    bool DeleteByUserKey(int32_t userKey) override;
    void CopyToVersion(int32_t versionNumber, int32_t key) override;

protected:
    // The time expression of the insert and the update stamp.
    virtual const SqlDialect& Dialect() const = 0;

private:
    // "SELECT {columns}\nFROM {prefix}qx_tem_header\n", to be followed by
    // the condition.
    SqlText SelectHeaders() const;
};

class TemHeaderTableSqlServer : public DialectVariant<TemHeaderTable, &SqlDialect::SqlServer> {
public:
    using DialectVariant::DialectVariant;
};
class TemHeaderTableDb2 : public DialectVariant<TemHeaderTable, &SqlDialect::Db2> {
public:
    using DialectVariant::DialectVariant;
};
class TemHeaderTableTeradata : public DialectVariant<TemHeaderTable, &SqlDialect::Teradata> {
public:
    using DialectVariant::DialectVariant;
};
class TemHeaderTableOracle : public DialectVariant<TemHeaderTable, &SqlDialect::Oracle> {
public:
    using DialectVariant::DialectVariant;
};

}  // namespace Quorix::Dao
