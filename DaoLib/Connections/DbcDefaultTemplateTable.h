#pragma once
// The default template of a connection (qx_dbc_default_template) per table
// type key, operation type and, optionally, table subtype and routine type,
// with its version copy (qx_dbc_default_template_v). Reads join each default
// to its connection (qx_dbc_connect) and template (qx_tem_header) for their
// names. One class serves every repository database; only the insert that
// checks for the connection writes Oracle's FROM Dual.
//
// The key fields of a default, in argument order: connection key, table type
// key, table subtype, then (where an operation takes one) the template, then
// operation type and routine type. Of the letter codes only the first
// character counts; an optional that is absent or empty leaves its column
// out, in inserts and conditions alike. The letters are stored upper-case
// and compared case-blind.

#include <cstdint>
#include <optional>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_DBC_DEFAULT_TEMPLATE_COLUMNS(COLUMN)                                                                        \
    COLUMN(Integer, ddt_connect_key)                                                                                   \
    COLUMN(Integer, ddt_table_type_key)                                                                                \
    COLUMN(Integer, ddt_template_key)                                                                                  \
    COLUMN(Text, ddt_operation_type, 1)                                                                                \
    COLUMN(Text, ddt_table_subtype, 1)                                                                                 \
    COLUMN(Text, ddt_routine_type, 1)                                                                                  \
    COLUMN(Text, dc_name, 64)                                                                                          \
    COLUMN(Text, th_name, 64)

struct DbcDefaultTemplateTableRow {
    QX_DAO_ROW(DbcDefaultTemplateTableRow, QX_DBC_DEFAULT_TEMPLATE_COLUMNS)
};

using OptionalCode = std::optional<std::wstring>;

class IDbcDefaultTemplateTable {
public:
    virtual ~IDbcDefaultTemplateTable() = default;
    // The template named case-blind; false, and nothing inserted, when no
    // template has the name. A name that several templates share is refused
    // by the database.
    virtual bool InsertByTemplateName(int32_t connectionKey, int32_t tableTypeKey, const OptionalCode& tableSubtype,
                                      const std::wstring& templateName, const std::wstring& operationType,
                                      const OptionalCode& routineType) = 0;
    virtual void Insert(int32_t connectionKey, int32_t tableTypeKey, const OptionalCode& tableSubtype,
                        int32_t templateKey, const std::wstring& operationType, const OptionalCode& routineType) = 0;
    // Inserts nothing when no connection has the key.
    virtual void InsertIfConnectionExists(int32_t connectionKey, int32_t tableTypeKey, const OptionalCode& tableSubtype,
                                          int32_t templateKey, const std::wstring& operationType,
                                          const OptionalCode& routineType) = 0;
    // Every default of the connection, under the version number.
    virtual void CopyToVersion(int32_t versionNumber, int32_t connectionKey) = 0;
    // The reads below return only defaults whose connection and template
    // both exist.
    virtual RowSet<DbcDefaultTemplateTableRow> ListByConnection(int32_t connectionKey) = 0;
    virtual RowSet<DbcDefaultTemplateTableRow> ListByTemplate(int32_t templateKey) = 0;
    // Without subtype or routine type, defaults with any value there match.
    virtual RowSet<DbcDefaultTemplateTableRow> GetDefault(int32_t connectionKey, int32_t tableTypeKey,
                                                          const OptionalCode& tableSubtype,
                                                          const std::wstring& operationType,
                                                          const OptionalCode& routineType) = 0;
    // Defaults left over after their connection was deleted (dc_name NULL).
    virtual RowSet<DbcDefaultTemplateTableRow> ListWithMissingConnection() = 0;
    // Defaults left over after their template was deleted (th_name NULL).
    virtual RowSet<DbcDefaultTemplateTableRow> ListWithMissingTemplate() = 0;
    // The subtype must hold a value (std::bad_optional_access otherwise); it
    // is compared whole and as it is, without UPPER.
    virtual RowSet<DbcDefaultTemplateTableRow> ListByConnectionAndSubtype(int32_t connectionKey,
                                                                          const OptionalCode& tableSubtype) = 0;
    virtual void DeleteByConnection(int32_t connectionKey) = 0;
    virtual void DeleteByTemplate(int32_t templateKey) = 0;
    virtual void DeleteDefault(int32_t connectionKey, int32_t tableTypeKey, const OptionalCode& tableSubtype,
                               const std::wstring& operationType, const OptionalCode& routineType) = 0;
    virtual void UpdateTemplate(int32_t connectionKey, int32_t tableTypeKey, const OptionalCode& tableSubtype,
                                int32_t templateKey, const std::wstring& operationType,
                                const OptionalCode& routineType) = 0;
};

class DbcDefaultTemplateTable : public RepositoryBoundTable<IDbcDefaultTemplateTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    bool InsertByTemplateName(int32_t connectionKey, int32_t tableTypeKey, const OptionalCode& tableSubtype,
                              const std::wstring& templateName, const std::wstring& operationType,
                              const OptionalCode& routineType) override;
    void Insert(int32_t connectionKey, int32_t tableTypeKey, const OptionalCode& tableSubtype, int32_t templateKey,
                const std::wstring& operationType, const OptionalCode& routineType) override;
    void InsertIfConnectionExists(int32_t connectionKey, int32_t tableTypeKey, const OptionalCode& tableSubtype,
                                  int32_t templateKey, const std::wstring& operationType,
                                  const OptionalCode& routineType) override;
    void CopyToVersion(int32_t versionNumber, int32_t connectionKey) override;
    RowSet<DbcDefaultTemplateTableRow> ListByConnection(int32_t connectionKey) override;
    RowSet<DbcDefaultTemplateTableRow> ListByTemplate(int32_t templateKey) override;
    RowSet<DbcDefaultTemplateTableRow> GetDefault(int32_t connectionKey, int32_t tableTypeKey,
                                                  const OptionalCode& tableSubtype, const std::wstring& operationType,
                                                  const OptionalCode& routineType) override;
    RowSet<DbcDefaultTemplateTableRow> ListWithMissingConnection() override;
    RowSet<DbcDefaultTemplateTableRow> ListWithMissingTemplate() override;
    RowSet<DbcDefaultTemplateTableRow> ListByConnectionAndSubtype(int32_t connectionKey,
                                                                  const OptionalCode& tableSubtype) override;
    void DeleteByConnection(int32_t connectionKey) override;
    void DeleteByTemplate(int32_t templateKey) override;
    void DeleteDefault(int32_t connectionKey, int32_t tableTypeKey, const OptionalCode& tableSubtype,
                       const std::wstring& operationType, const OptionalCode& routineType) override;
    void UpdateTemplate(int32_t connectionKey, int32_t tableTypeKey, const OptionalCode& tableSubtype,
                        int32_t templateKey, const std::wstring& operationType,
                        const OptionalCode& routineType) override;

private:
    SqlText JoinedHead() const;
};

}  // namespace Quorix::Dao
