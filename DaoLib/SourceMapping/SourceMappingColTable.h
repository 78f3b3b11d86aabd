#pragma once
// The column rows of the source mappings (qx_source_mapping_col): for each
// column of a mapping's parent object, where its value comes from. A row is
// identified by its mapping (smc_source_mapping_key) and the parent
// column's key (smc_parent_col_key) in the column table of the parent's
// object type. Only the refresh from the parent's columns and the filling of
// empty source tables differ between the databases, in their text idioms.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DaoLib/DialectVariant.h"
#include "DaoLib/OptionalColumns.h"
#include "DaoLib/SourceMapping/SourceMappingRows.h"
#include "DaoLib/TableBase.h"
#include "DaoLib/VariantChoice.h"

#define QX_SOURCE_MAPPING_COL_OPTIONAL_MEMBER(kind, column, width) ::Quorix::Dao::OptionalText column;

namespace Quorix::Dao {

class InsertImportedSourceMappingsJoin;

// Texts are stored as given ('' for an empty one, never NULL). The object
// type keys choose the parent's column table; a key without one throws
// std::logic_error before anything is sent.
class ISourceMappingColTable {
public:
    // The new texts of UpdateColumns, members named after their columns: an
    // absent member leaves its column as it is, a present one (the empty
    // text too) sets it.
    struct ColumnsToUpdate {
        QX_SOURCE_MAPPING_COL_TEXT_COLUMNS(QX_SOURCE_MAPPING_COL_OPTIONAL_MEMBER)
    };

    virtual ~ISourceMappingColTable() = default;

    // Each insert and change returns false when it added or changed no row.
    virtual bool Insert(const SourceMappingColValues& values) = 0;
    // A row with every text empty for each column of the object.
    virtual bool InsertForObjectColumns(int32_t objectTypeKey, int32_t objectKey, int32_t sourceMappingKey) = 0;
    // A row for a new column of the object in each of the object's mappings;
    // its texts are the table's defaults.
    virtual bool InsertColumnIntoMappings(int32_t objectKey, int32_t columnKey) = 0;
    // The rows of one column of the object copied to another of its columns,
    // in each of its mappings.
    virtual bool CopyColumn(int32_t oldColumnKey, int32_t newColumnKey, int32_t objectKey) = 0;
    // The rows of the old mapping (live, or of one stored version) copied to
    // the new mapping of the new object, each to the new object's column of
    // the same name; a row whose column has no namesake is left out.
    virtual void CopyToObject(int32_t oldObjectTypeKey, int32_t newObjectTypeKey, int32_t newObjectKey,
                              int32_t newSourceMappingKey, int32_t oldSourceMappingKey) = 0;
    virtual void CopyToObjectFromVersion(int32_t oldObjectTypeKey, int32_t newObjectTypeKey, int32_t newObjectKey,
                                         int32_t newSourceMappingKey, int32_t oldSourceMappingKey,
                                         int32_t versionNumber) = 0;
    virtual RowSet<SourceMappingColTableRow> ListByMapping(int32_t sourceMappingKey) = 0;
    virtual RowSet<SourceMappingColTableRow> GetByMappingAndColumn(int32_t sourceMappingKey,
                                                                   int32_t parentColumnKey) = 0;

    // Rows whose mapping no longer exists.
    virtual RowSet<SourceMappingColTableRow> ListWithoutMapping() = 0;
    // Rows of existing mappings whose parent column is in none of the column
    // tables, given as column prefix -> table name (without table-name
    // prefix), each a pair of an object type's column table. An empty map
    // throws std::logic_error "Precondition failed at ..."; any other pair
    // std::invalid_argument.
    virtual RowSet<SourceMappingColTableRow>
    ListWithoutParentColumn(const std::map<std::wstring, std::wstring>& columnTables) = 0;
    // Sets the present members in the row; none present: nothing is sent,
    // and the answer is true.
    virtual bool UpdateColumns(int32_t sourceMappingKey, int32_t parentColumnKey, const ColumnsToUpdate& columns) = 0;
    // Refreshes the mapping's rows from the object's own columns: source
    // table and column, transformation, join flag and pre-join source; the
    // source strategy only for a joined column that is not joined by hand
    // and whose pre-join source is empty or the object's table, else NULL;
    // the hand-join marker of the attribute text set or cut as the column
    // has it, the rest of that text kept. Columns without a row get none.
    virtual bool MergeFromObjectColumns(int32_t objectTypeKey, int32_t objectKey, int32_t sourceMappingKey) = 0;
    // The source table of the mapping's rows that name none.
    virtual bool SetSourceTableWhereEmpty(int32_t sourceMappingKey, const std::wstring& table) = 0;
    virtual bool SetSourceTable(int32_t sourceMappingKey, const std::wstring& table) = 0;
    // The rows naming the old table (case-blind) get the new name as given.
    virtual bool RenameSourceTable(int32_t sourceMappingKey, const std::wstring& oldTable,
                                   const std::wstring& newTable) = 0;
    // No column keys: nothing is sent, and the answer is false.
    virtual bool SetSourceTableForColumns(int32_t sourceMappingKey, const std::vector<int32_t>& parentColumnKeys,
                                          const std::wstring& table) = 0;
    virtual bool DeleteByMapping(int32_t sourceMappingKey) = 0;
    // The column's rows in every mapping of the object.
    virtual bool DeleteByColumnAndObject(int32_t parentColumnKey, int32_t objectKey) = 0;
    virtual bool DeleteByMappingAndColumn(int32_t sourceMappingKey, int32_t parentColumnKey) = 0;
};

class SourceMappingColTable : public RepositoryBoundTable<ISourceMappingColTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    bool Insert(const SourceMappingColValues& values) override;
    bool InsertForObjectColumns(int32_t objectTypeKey, int32_t objectKey, int32_t sourceMappingKey) override;
    bool InsertColumnIntoMappings(int32_t objectKey, int32_t columnKey) override;
    bool CopyColumn(int32_t oldColumnKey, int32_t newColumnKey, int32_t objectKey) override;
    void CopyToObject(int32_t oldObjectTypeKey, int32_t newObjectTypeKey, int32_t newObjectKey,
                      int32_t newSourceMappingKey, int32_t oldSourceMappingKey) override;
    void CopyToObjectFromVersion(int32_t oldObjectTypeKey, int32_t newObjectTypeKey, int32_t newObjectKey,
                                 int32_t newSourceMappingKey, int32_t oldSourceMappingKey,
                                 int32_t versionNumber) override;
    RowSet<SourceMappingColTableRow> ListByMapping(int32_t sourceMappingKey) override;
    RowSet<SourceMappingColTableRow> GetByMappingAndColumn(int32_t sourceMappingKey, int32_t parentColumnKey) override;

    RowSet<SourceMappingColTableRow> ListWithoutMapping() override;
    RowSet<SourceMappingColTableRow>
    ListWithoutParentColumn(const std::map<std::wstring, std::wstring>& columnTables) override;
    bool UpdateColumns(int32_t sourceMappingKey, int32_t parentColumnKey, const ColumnsToUpdate& columns) override;
    bool MergeFromObjectColumns(int32_t objectTypeKey, int32_t objectKey, int32_t sourceMappingKey) override;
    bool SetSourceTableWhereEmpty(int32_t sourceMappingKey, const std::wstring& table) override;
    bool SetSourceTable(int32_t sourceMappingKey, const std::wstring& table) override;
    bool RenameSourceTable(int32_t sourceMappingKey, const std::wstring& oldTable,
                           const std::wstring& newTable) override;
    bool SetSourceTableForColumns(int32_t sourceMappingKey, const std::vector<int32_t>& parentColumnKeys,
                                  const std::wstring& table) override;
    bool DeleteByMapping(int32_t sourceMappingKey) override;
    bool DeleteByColumnAndObject(int32_t parentColumnKey, int32_t objectKey) override;
    bool DeleteByMappingAndColumn(int32_t sourceMappingKey, int32_t parentColumnKey) override;

protected:
    virtual const SqlDialect& Dialect() const = 0;

private:
    friend class InsertImportedSourceMappingsJoin;

    // The insert with the parent column given as an SQL expression, such as
    // the column-key subselect the import builds: written as it stands. Kept
    // to this class and the import, which alone builds it safely.
    bool InsertWithParentColumnExpression(const SourceMappingColValues& values,
                                          std::wstring_view parentColumnExpression);
    // The rows of one mapping copied to a new mapping of the new object,
    // from the live rows or from the rows of one version.
    void CopyToObjectFrom(int32_t oldObjectTypeKey, int32_t newObjectTypeKey, int32_t newObjectKey,
                          int32_t newSourceMappingKey, int32_t oldSourceMappingKey,
                          std::optional<int32_t> versionNumber);
    // "SELECT" the whole row "\nFROM" the table; the caller adds the rest.
    SqlText SelectRowsFrom() const;
};

class SourceMappingColTableSqlServer : public DialectVariant<SourceMappingColTable, &SqlDialect::SqlServer> {
public:
    using DialectVariant::DialectVariant;
};
class SourceMappingColTableDb2 : public DialectVariant<SourceMappingColTable, &SqlDialect::Db2> {
public:
    using DialectVariant::DialectVariant;
};
class SourceMappingColTableTeradata : public DialectVariant<SourceMappingColTable, &SqlDialect::Teradata> {
public:
    using DialectVariant::DialectVariant;
};
class SourceMappingColTableOracle : public DialectVariant<SourceMappingColTable, &SqlDialect::Oracle> {
public:
    using DialectVariant::DialectVariant;
};

using SourceMappingColTableChoice = PerDatabase<SourceMappingColTableSqlServer, SourceMappingColTableDb2,
                                                SourceMappingColTableTeradata, SourceMappingColTableOracle>;

// The variant of the repository's database; any other type throws
// std::runtime_error "Unsupported metadata repository type".
std::shared_ptr<SourceMappingColTable> CreateSourceMappingColTable(const Rdbms::IMetadataRepository& repository,
                                                                   std::shared_ptr<Rdbms::IStatement> statement);

}  // namespace Quorix::Dao
