#pragma once

#include "repository/ObjectColumnList.h"
#include "repository/SpineRelationship.h"
#include "repository/structQxlObject.h"

#include <cstdint>
#include <vector>

namespace Quorix {
// What a spine diagram asks of the repository: the joins of a table and
// the columns of an object.
class ISpineDiagramDataAccess {
public:
    virtual ~ISpineDiagramDataAccess() = default;
    // Every relationship in which the table is the parent or the child.
    virtual bool GetRelationships(int32_t objectKey, std::vector<SpineRelationship>& relationships) = 0;
    // The columns of the list's object; `object` gives a source mapping's
    // parent table.
    virtual bool GetColumnInfo(const structQxlObject& object, ObjectColumnList& list) = 0;
};
}  // namespace Quorix
