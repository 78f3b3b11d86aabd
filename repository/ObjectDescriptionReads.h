#pragma once
// The repository's descriptions of an object and of its columns, which the
// target operations copy onto the target as database comments.

#include "repository/RepositoryRead.h"
#include "repository/structQxlObject.h"

#include <string>
#include <vector>

class CQxlMetaCom;

// The object's description from its first row (cut to 256 characters);
// empty when it has none.
RepositoryRead ReadObjectDescription(CQxlMetaCom& meta, const structQxlObject& object, std::string& description);

struct ColumnDescription {
    std::string column;
    std::string description;
};

// Each column's name (cut to 64 characters) and description (cut to 2048),
// in the repository's order, those without a description among them.
RepositoryRead ReadColumnDescriptions(CQxlMetaCom& meta, const structQxlObject& object,
                                      std::vector<ColumnDescription>& columns);
