#pragma once
// Imported source mappings written into the four source-mapping tables. An
// imported mapping names the objects and the column it refers to; each name
// becomes a subselect that finds the key, case-blind, while the row is
// inserted: procedure and template names among all objects of the
// repository, the parent column among the columns of the mapping's own
// parent object. A name that matches nothing leaves the key NULL; two
// objects of one name make the insert fail.

#include <array>
#include <cstdint>
#include <memory>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/SourceMapping/SourceMappingAttTable.h"
#include "DaoLib/SourceMapping/SourceMappingColTable.h"
#include "DaoLib/SourceMapping/SourceMappingTabTable.h"
#include "DaoLib/SourceMapping/SourceMappingXatTable.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// The records of an import: texts as read (NULL reads as the empty text),
// each led by the row's key in the repository it was exported from, which
// the inserts do not read.
struct ImportedSourceMappingTabRow {
    IntegerColumn exportedKey;
    TextColumn tableName;
    TextColumn shortName;
    TextColumn description;
    TextColumn buildProcedureName;
    TextColumn updateProcedureName;
    TextColumn genSpec;
    TextColumn where;
    TextColumn attributes;
    std::array<TextColumn, 16> docs;
};

struct ImportedSourceMappingAttRow {
    IntegerColumn exportedKey;
    TextColumn genSpecExtend1;
    TextColumn genSpecExtend2;
    TextColumn whereExtend1;
    TextColumn whereExtend2;
    TextColumn buildParameter;
    std::array<TextColumn, 5> autoAdds;
    TextColumn autoAddProcedure;
    TextColumn updateTemplateName;
    TextColumn customTemplateName;
};

struct ImportedSourceMappingXatRow {
    IntegerColumn exportedKey;
    TextColumn customGenSpec;
    TextColumn customGenSpecExtend1;
    TextColumn customGenSpecExtend2;
    TextColumn customWhere;
    TextColumn customWhereExtend1;
    TextColumn customWhereExtend2;
};

struct ImportedSourceMappingColRow {
    IntegerColumn exportedKey;
    TextColumn parentColumnName;
    TextColumn srcTable;
    TextColumn srcColumn;
    TextColumn transformType;
    TextColumn transformModel;
    TextColumn transformCode;
    TextColumn joinFlag;
    TextColumn srcStrategy;
    TextColumn preJoinSource;
    TextColumn attributes;
    std::array<TextColumn, 16> docs;
};

// A text that cannot be read throws before anything is sent. Nothing is
// undone when a later insert of the same mapping fails.
class IInsertImportedSourceMappingsJoin {
public:
    virtual ~IInsertImportedSourceMappingsJoin() = default;
    // The new mapping's key, -1 when none could be read back.
    virtual int32_t InsertSourceMapping(int32_t parentObjectKey, const ImportedSourceMappingTabRow& record) = 0;
    virtual void InsertAttributes(int32_t sourceMappingKey, const ImportedSourceMappingAttRow& record) = 0;
    virtual void InsertCustomSpecifications(int32_t sourceMappingKey, const ImportedSourceMappingXatRow& record) = 0;
    // The mapping must be inserted first: its parent object, whose columns
    // are of the given object type, is found through it.
    virtual void InsertColumnMapping(int32_t sourceMappingKey, int32_t parentObjectTypeKey,
                                     const ImportedSourceMappingColRow& record) = 0;
};

class InsertImportedSourceMappingsJoin : public RepositoryBoundTable<IInsertImportedSourceMappingsJoin> {
public:
    // Makes the four accessors on the repository and the statement; a
    // repository type they refuse throws std::runtime_error "Unsupported
    // metadata repository type".
    InsertImportedSourceMappingsJoin(const Rdbms::IMetadataRepository* repository,
                                     std::shared_ptr<Rdbms::IStatement> statement);

    int32_t InsertSourceMapping(int32_t parentObjectKey, const ImportedSourceMappingTabRow& record) override;
    void InsertAttributes(int32_t sourceMappingKey, const ImportedSourceMappingAttRow& record) override;
    void InsertCustomSpecifications(int32_t sourceMappingKey, const ImportedSourceMappingXatRow& record) override;
    void InsertColumnMapping(int32_t sourceMappingKey, int32_t parentObjectTypeKey,
                             const ImportedSourceMappingColRow& record) override;

private:
    // (SELECT oo_obj_key ... WHERE UPPER(oo_name) = UPPER('name')).
    std::wstring ObjectKeySubselect(const std::wstring& name) const;

    // Destroyed in the opposite order.
    std::shared_ptr<SourceMappingTabTable> m_mappings;
    std::shared_ptr<SourceMappingAttTable> m_attributes;
    std::shared_ptr<SourceMappingXatTable> m_customSpecifications;
    std::shared_ptr<SourceMappingColTable> m_columns;
};

}  // namespace Quorix::Dao
