#pragma once
// The alias rows of a view: further views of it, in other databases or
// schemas and possibly on other connections.

#include "repository/RepositoryRead.h"

#include <cstdint>
#include <string>
#include <vector>

class CQxlMetaCom;

// One alias row, with the database and schema of its target when it names
// one. Texts arrive cut to their column widths and empty for NULL.
struct ViewAlias {
    int32_t key = -1;
    std::string viewName;
    int32_t targetKey = 0;
    std::string database;
    std::string schema;
    std::string where;
    std::string lockMode;
    int32_t connectionKey = 0;
    std::string targetDatabase;
    std::string targetSchema;
};

// The view's alias rows in their order.
RepositoryRead ReadViewAliases(CQxlMetaCom& meta, int32_t viewKey, std::vector<ViewAlias>& aliases);
