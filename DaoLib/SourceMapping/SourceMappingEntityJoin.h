#pragma once
// The removal of every source mapping of a parent object with the mappings'
// column, attribute and custom generation rows. The same on every database.

#include <cstdint>

#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

class ISourceMappingEntityJoin {
public:
    virtual ~ISourceMappingEntityJoin() = default;
    // All rows go together or none; the versions stay.
    virtual void DeleteByParentObject(int32_t parentObjectKey) = 0;
};

class SourceMappingEntityJoin : public RepositoryBoundTable<ISourceMappingEntityJoin> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    void DeleteByParentObject(int32_t parentObjectKey) override;
};

}  // namespace Quorix::Dao
