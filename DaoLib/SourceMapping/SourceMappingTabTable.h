#pragma once
// The source mappings (qx_source_mapping_tab): one row per mapping of a
// parent object, keyed by smt_source_mapping_key, which the database makes
// when the row is inserted. Only the inserts differ between the databases,
// in how the new key is made and read back.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "DaoLib/SourceMapping/SourceMappingRows.h"
#include "DaoLib/TableBase.h"
#include "DaoLib/VariantChoice.h"

namespace Quorix::Dao {

class InsertImportedSourceMappingsJoin;

// Table and short names are compared case-blind, the parent's name in
// ListByParentName as the database compares texts. Texts are stored as
// given ('' for an empty one, never NULL).
class ISourceMappingTabTable {
public:
    virtual ~ISourceMappingTabTable() = default;

    // Each insert returns the new mapping's key, -1 when no row was added.
    // The key of the values is not used: the database makes it.
    virtual int32_t Insert(const SourceMappingTabValues& values) = 0;
    // A mapping with only its names, procedure keys 0 and every text empty.
    virtual int32_t InsertNamesOnly(int32_t parentObjectKey, const std::wstring& tableName,
                                    const std::wstring& shortName) = 0;
    // A new mapping under the given parent and names with the texts of
    // mapping sourceMappingKey, live or of one stored version; its procedure
    // keys are 0. No such mapping: -1, and nothing is added.
    virtual int32_t Copy(int32_t parentObjectKey, const std::wstring& tableName, const std::wstring& shortName,
                         int32_t sourceMappingKey) = 0;
    virtual int32_t CopyFromVersion(int32_t parentObjectKey, const std::wstring& tableName,
                                    const std::wstring& shortName, int32_t sourceMappingKey, int32_t versionNo) = 0;

    virtual RowSet<SourceMappingTabTableRow> GetByKey(int32_t sourceMappingKey) = 0;
    virtual RowSet<SourceMappingTabTableRow> ListByParent(int32_t parentObjectKey) = 0;
    virtual RowSet<SourceMappingTabTableRow> ListByParentName(const std::wstring& parentObjectName) = 0;
    virtual RowSet<SourceMappingTabTableRow> GetByParentAndTableName(int32_t parentObjectKey,
                                                                     const std::wstring& tableName) = 0;
    // No keys give no rows.
    virtual RowSet<SourceMappingTabTableRow> ListByParents(const std::set<int32_t>& parentObjectKeys) = 0;
    virtual RowSet<SourceMappingTabTableRow> ListByTableName(const std::wstring& tableName) = 0;
    virtual RowSet<SourceMappingTabTableRow> ListByShortName(const std::wstring& shortName) = 0;
    virtual int32_t CountByParent(int32_t parentObjectKey) = 0;
    virtual RowSet<SourceMappingTabTableRow> ListAll() = 0;
    // Mappings whose parent is not in the object registry.
    virtual RowSet<SourceMappingTabTableRow> ListOrphans() = 0;
    // Attribute and custom generation rows whose mapping no longer exists.
    virtual RowSet<SourceMappingTabTableOrphanAttRow> ListOrphanAttributes() = 0;
    virtual RowSet<SourceMappingTabTableOrphanXatRow> ListOrphanCustomSpecifications() = 0;
    // The positions of the names that some mapping already has as its table
    // name (short name), one row per mapping that has it, in no order. No
    // names give no rows.
    virtual RowSet<SourceMappingTabTableUsedNameRow> FindUsedTableNames(const std::vector<std::wstring>& names) = 0;
    virtual RowSet<SourceMappingTabTableUsedNameRow> FindUsedShortNames(const std::vector<std::wstring>& names) = 0;
    // The mappings of the objects of the project (of the projects of the
    // group) with that description, once for each project they are in.
    virtual RowSet<SourceMappingTabTableRow> ListByProjectDescription(const std::wstring& description) = 0;
    virtual RowSet<SourceMappingTabTableRow> ListByGroupDescription(const std::wstring& description) = 0;

    // Rewrites the mapping whose key is the values' smt_source_mapping_key,
    // all but its generation specification and where clause, which keep
    // theirs. False when no mapping has the key.
    virtual bool Update(const SourceMappingTabValues& values) = 0;
    // Sets the keys given and keeps the other. False when no mapping has the
    // key, or when neither key is given.
    virtual bool UpdateProcedureKeys(int32_t sourceMappingKey, std::optional<int32_t> buildKey,
                                     std::optional<int32_t> updateKey) = 0;
    // Fills the mapping and its attribute and custom generation rows from
    // the generation settings of the object (of that type), together: its
    // generation specification and where clause (procedure keys 0), its
    // 'P', 'A' and 'C' attribute texts and its first update and custom
    // template links. False, with nothing changed, when the object or the
    // mapping has no row.
    virtual bool MergeGenerationSettings(int32_t objectTypeKey, int32_t objectKey, int32_t sourceMappingKey) = 0;
    // Removes the mapping with its column, attribute and custom generation
    // rows, together; its versions stay.
    virtual void Delete(int32_t sourceMappingKey) = 0;
};

class SourceMappingTabTable : public RepositoryBoundTable<ISourceMappingTabTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    int32_t Insert(const SourceMappingTabValues& values) override;
    int32_t InsertNamesOnly(int32_t parentObjectKey, const std::wstring& tableName,
                            const std::wstring& shortName) override;
    int32_t Copy(int32_t parentObjectKey, const std::wstring& tableName, const std::wstring& shortName,
                 int32_t sourceMappingKey) override;
    int32_t CopyFromVersion(int32_t parentObjectKey, const std::wstring& tableName, const std::wstring& shortName,
                            int32_t sourceMappingKey, int32_t versionNo) override;

    RowSet<SourceMappingTabTableRow> GetByKey(int32_t sourceMappingKey) override;
    RowSet<SourceMappingTabTableRow> ListByParent(int32_t parentObjectKey) override;
    RowSet<SourceMappingTabTableRow> ListByParentName(const std::wstring& parentObjectName) override;
    RowSet<SourceMappingTabTableRow> GetByParentAndTableName(int32_t parentObjectKey,
                                                             const std::wstring& tableName) override;
    RowSet<SourceMappingTabTableRow> ListByParents(const std::set<int32_t>& parentObjectKeys) override;
    RowSet<SourceMappingTabTableRow> ListByTableName(const std::wstring& tableName) override;
    RowSet<SourceMappingTabTableRow> ListByShortName(const std::wstring& shortName) override;
    int32_t CountByParent(int32_t parentObjectKey) override;
    RowSet<SourceMappingTabTableRow> ListAll() override;
    RowSet<SourceMappingTabTableRow> ListOrphans() override;
    RowSet<SourceMappingTabTableOrphanAttRow> ListOrphanAttributes() override;
    RowSet<SourceMappingTabTableOrphanXatRow> ListOrphanCustomSpecifications() override;
    RowSet<SourceMappingTabTableUsedNameRow> FindUsedTableNames(const std::vector<std::wstring>& names) override;
    RowSet<SourceMappingTabTableUsedNameRow> FindUsedShortNames(const std::vector<std::wstring>& names) override;
    RowSet<SourceMappingTabTableRow> ListByProjectDescription(const std::wstring& description) override;
    RowSet<SourceMappingTabTableRow> ListByGroupDescription(const std::wstring& description) override;

    bool Update(const SourceMappingTabValues& values) override;
    bool UpdateProcedureKeys(int32_t sourceMappingKey, std::optional<int32_t> buildKey,
                             std::optional<int32_t> updateKey) override;
    bool MergeGenerationSettings(int32_t objectTypeKey, int32_t objectKey, int32_t sourceMappingKey) override;
    void Delete(int32_t sourceMappingKey) override;

protected:
    // One new mapping row: its parent and table name, by which Teradata
    // finds it again, and the rest of its INSERT after the key value, either
    // the rest of a VALUES list or of a SELECT.
    struct NewMapping {
        int32_t parentObjectKey;
        std::wstring tableName;
        bool selected;
        std::wstring rest;
    };

    // Runs the INSERT of the row and returns its new key: -1 when it added
    // none.
    virtual int32_t InsertReadingKey(const NewMapping& mapping) = 0;

    // "INSERT INTO ... (" keyColumn, the other columns ") " beforeRows,
    // then "VALUES (" or "SELECT ", keyValue and the rest.
    SqlText InsertText(const NewMapping& mapping, std::wstring_view keyColumn, std::wstring_view beforeRows,
                       std::wstring_view keyValue) const;

private:
    friend class InsertImportedSourceMappingsJoin;

    // The insert with the procedure keys given as SQL expressions, such as
    // the object-key subselects the import builds: written as they stand.
    // Kept to this class and the import, which alone builds them safely.
    int32_t InsertWithKeyExpressions(const SourceMappingTabValues& values, std::wstring_view buildKeyExpression,
                                     std::wstring_view updateKeyExpression);
    int32_t CopyFrom(int32_t parentObjectKey, const std::wstring& tableName, const std::wstring& shortName,
                     const std::wstring& fromWhere);
    // "SELECT" the whole row "FROM" the table; the caller adds the rest.
    SqlText SelectMappings() const;
    RowSet<SourceMappingTabTableUsedNameRow> FindUsedNames(std::wstring_view column,
                                                           const std::vector<std::wstring>& names);
};

class SourceMappingTabTableSqlServer : public SourceMappingTabTable {
public:
    using SourceMappingTabTable::SourceMappingTabTable;

protected:
    int32_t InsertReadingKey(const NewMapping& mapping) override;
};

class SourceMappingTabTableDb2 : public SourceMappingTabTable {
public:
    using SourceMappingTabTable::SourceMappingTabTable;

protected:
    int32_t InsertReadingKey(const NewMapping& mapping) override;
};

class SourceMappingTabTableTeradata : public SourceMappingTabTable {
public:
    using SourceMappingTabTable::SourceMappingTabTable;

protected:
    int32_t InsertReadingKey(const NewMapping& mapping) override;
};

class SourceMappingTabTableOracle : public SourceMappingTabTable {
public:
    using SourceMappingTabTable::SourceMappingTabTable;

protected:
    int32_t InsertReadingKey(const NewMapping& mapping) override;
};

using SourceMappingTabTableChoice = PerDatabase<SourceMappingTabTableSqlServer, SourceMappingTabTableDb2,
                                                SourceMappingTabTableTeradata, SourceMappingTabTableOracle>;

// The variant of the repository's database; any other type throws
// std::runtime_error "Unsupported metadata repository type".
std::shared_ptr<SourceMappingTabTable> CreateSourceMappingTabTable(const Rdbms::IMetadataRepository& repository,
                                                                   std::shared_ptr<Rdbms::IStatement> statement);

}  // namespace Quorix::Dao
