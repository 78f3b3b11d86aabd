#pragma once
// The attribute row of a source mapping (qx_source_mapping_att), one per
// mapping key: the extensions of its generation specification and where
// clause, its build parameter, its automatic additions and the keys of its
// update and custom templates. The statements are the same on every
// database; other repository types are refused.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "DaoLib/SourceMapping/MappingRowTable.h"
#include "DaoLib/SourceMapping/SourceMappingRows.h"
#include "DaoLib/VariantChoice.h"

namespace Quorix::Dao {

class InsertImportedSourceMappingsJoin;

class ISourceMappingAttTable {
public:
    virtual ~ISourceMappingAttTable() = default;

    // The old mapping's row (live, or of one stored version) under the new
    // mapping's key; no such row adds nothing.
    virtual void Copy(int32_t newSourceMappingKey, int32_t oldSourceMappingKey) = 0;
    virtual void CopyFromVersion(int32_t newSourceMappingKey, int32_t oldSourceMappingKey, int32_t versionNumber) = 0;
    virtual RowSet<SourceMappingAttTableRow> ListByMapping(int32_t sourceMappingKey) = 0;
    // Texts are stored as given ('' for an empty one); an absent template key
    // is stored as NULL.
    virtual void Insert(int32_t sourceMappingKey, const SourceMappingAttTexts& texts,
                        std::optional<int32_t> updateTemplateKey, std::optional<int32_t> customTemplateKey) = 0;
};

inline constexpr MappingRowNames kSourceMappingAttNames {L"qx_source_mapping_att", L"sma_version_no"};

class SourceMappingAttTable
    : public MappingRowTable<ISourceMappingAttTable, SourceMappingAttTableRow, kSourceMappingAttNames> {
public:
    using MappingRowTable::MappingRowTable;

    void Insert(int32_t sourceMappingKey, const SourceMappingAttTexts& texts, std::optional<int32_t> updateTemplateKey,
                std::optional<int32_t> customTemplateKey) override;

private:
    friend class InsertImportedSourceMappingsJoin;

    // The insert with the template keys given as SQL expressions, such as the
    // object-key subselects the import builds: written as they stand. Kept
    // to this class and the import, which alone builds them safely.
    void InsertWithTemplateKeyExpressions(int32_t sourceMappingKey, const SourceMappingAttTexts& texts,
                                          std::wstring_view updateTemplateKey, std::wstring_view customTemplateKey);
};

using SourceMappingAttTableChoice =
    PerDatabase<SourceMappingAttTable, SourceMappingAttTable, SourceMappingAttTable, SourceMappingAttTable>;

// The accessor on a repository of a supported type; any other type throws
// std::runtime_error "Unsupported metadata repository type".
std::shared_ptr<SourceMappingAttTable> CreateSourceMappingAttTable(const Rdbms::IMetadataRepository& repository,
                                                                   std::shared_ptr<Rdbms::IStatement> statement);

}  // namespace Quorix::Dao
