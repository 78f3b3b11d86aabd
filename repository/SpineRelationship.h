#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One pair of joined columns of a table join.
struct SpineJoinColumn {
    int32_t joinKey = 0;
    int32_t parentColumnKey = 0;
    int32_t childColumnKey = 0;
    std::string parentColumn;
    std::string childColumn;
};

// One join between a parent and a child table, with its column pairs in
// join-key order.
struct SpineRelationship {
    int32_t relationshipKey = 0;  // the smallest join key of its part group
    int32_t joinType = 0;
    bool priority = false;
    bool flag2 = false;
    int32_t parentObjectType = -1;
    int32_t parentObjectKey = 0;
    int32_t childObjectType = -1;
    int32_t childObjectKey = 0;
    std::string parentTable;
    std::string childTable;
    std::vector<SpineJoinColumn> joinColumns;
};
