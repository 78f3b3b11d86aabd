#pragma once
// The custom generation row of a source mapping (qx_source_mapping_xat), one
// per mapping key: a custom generation specification and a custom where
// clause, each with two extensions. The statements are the same on every
// database; other repository types are refused.

#include <cstdint>
#include <memory>

#include "DaoLib/SourceMapping/MappingRowTable.h"
#include "DaoLib/SourceMapping/SourceMappingRows.h"
#include "DaoLib/VariantChoice.h"

namespace Quorix::Dao {

class ISourceMappingXatTable {
public:
    virtual ~ISourceMappingXatTable() = default;

    // The old mapping's row (live, or of one stored version) under the new
    // mapping's key; no such row adds nothing.
    virtual void Copy(int32_t newSourceMappingKey, int32_t oldSourceMappingKey) = 0;
    virtual void CopyFromVersion(int32_t newSourceMappingKey, int32_t oldSourceMappingKey, int32_t versionNumber) = 0;
    virtual RowSet<SourceMappingXatTableRow> ListByMapping(int32_t sourceMappingKey) = 0;
    // Texts are stored as given ('' for an empty one).
    virtual void Insert(int32_t sourceMappingKey, const SourceMappingXatTexts& texts) = 0;
};

inline constexpr MappingRowNames kSourceMappingXatNames {L"qx_source_mapping_xat", L"smx_version_no"};

class SourceMappingXatTable
    : public MappingRowTable<ISourceMappingXatTable, SourceMappingXatTableRow, kSourceMappingXatNames> {
public:
    using MappingRowTable::MappingRowTable;

    void Insert(int32_t sourceMappingKey, const SourceMappingXatTexts& texts) override;
};

using SourceMappingXatTableChoice =
    PerDatabase<SourceMappingXatTable, SourceMappingXatTable, SourceMappingXatTable, SourceMappingXatTable>;

// The accessor on a repository of a supported type; any other type throws
// std::runtime_error "Unsupported metadata repository type".
std::shared_ptr<SourceMappingXatTable> CreateSourceMappingXatTable(const Rdbms::IMetadataRepository& repository,
                                                                   std::shared_ptr<Rdbms::IStatement> statement);

}  // namespace Quorix::Dao
