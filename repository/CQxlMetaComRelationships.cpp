#include "repository/CQxlMetaCom.h"

#include "repository/RepositoryStatement.h"

std::string BuildTableJoinGroupsSql()
{
    const std::string prefix = GetMetaSettings()->MetaSchema;
    // A row whose part equals its max part closes a group that starts
    // max part - 1 join keys before it.
    const std::string groups = "SELECT DISTINCT tj2.tj_join_key-tj2.tj_max_part+1 tj_part_group_key, tj1.*"
                               " FROM " +
        prefix +
        "qx_table_joins tj1"
        " JOIN " +
        prefix +
        "qx_table_joins tj2"
        " ON tj1.tj_join_key>=tj2.tj_join_key-tj2.tj_max_part+1"
        " AND tj1.tj_join_key<=tj2.tj_join_key"
        " WHERE tj2.tj_part=tj2.tj_max_part";
    const std::string relationshipKeys =
        "SELECT MIN(tj.tj_join_key) tj_relationship_key, tj.tj_part_group_key, tj.tj_parent_obj_key, "
        "tj.tj_child_obj_key"
        " FROM (" +
        groups +
        ") tj"
        " GROUP BY tj.tj_part_group_key, tj.tj_parent_obj_key, tj.tj_child_obj_key";
    return "SELECT tj1.tj_relationship_key, tj2.*"
           " FROM (" +
        relationshipKeys +
        ") tj1"
        " JOIN (" +
        groups +
        ") tj2"
        " ON tj1.tj_part_group_key=tj2.tj_part_group_key"
        " AND tj1.tj_parent_obj_key=tj2.tj_parent_obj_key"
        " AND tj1.tj_child_obj_key=tj2.tj_child_obj_key";
}

namespace {
struct RelationshipRow {
    BoundInteger relationshipKey, joinType, priority, parentObjectType, parentObjectKey, childObjectType,
        childObjectKey;
    BoundText parentTable {65}, childTable {65};
    BoundInteger joinKey, parentColumnKey, childColumnKey;
    BoundText parentColumn {65}, childColumn {65};

    void Bind(RepositoryStatement& statement)
    {
        int column = 0;
        for (auto* number : {&relationshipKey, &joinType, &priority, &parentObjectType, &parentObjectKey,
                             &childObjectType, &childObjectKey})
            statement.Bind(++column, *number);
        statement.Bind(++column, parentTable);
        statement.Bind(++column, childTable);
        for (auto* number : {&joinKey, &parentColumnKey, &childColumnKey})
            statement.Bind(++column, *number);
        statement.Bind(++column, parentColumn);
        statement.Bind(++column, childColumn);
    }

    void CopyHeaderTo(SpineRelationship& relationship) const
    {
        relationship.joinType = joinType.Value();
        relationship.priority = priority.Value() != 0;
        relationship.parentObjectType = parentObjectType.Value();
        relationship.parentObjectKey = parentObjectKey.Value();
        relationship.childObjectType = childObjectType.Value();
        relationship.childObjectKey = childObjectKey.Value();
        relationship.parentTable = parentTable.Value();
        relationship.childTable = childTable.Value();
    }

    SpineJoinColumn JoinColumn() const
    {
        return {joinKey.Value(), parentColumnKey.Value(), childColumnKey.Value(), parentColumn.Value(),
                childColumn.Value()};
    }
};
}  // namespace

bool CQxlMetaCom::GetRelationships(int32_t objectKey, std::vector<SpineRelationship>& relationships)
{
    relationships.clear();
    RepositoryStatement statement(*this);
    if (!statement.Acquired())
        return false;
    const auto key = std::to_string(objectKey);
    const std::string sql =
        "SELECT tj.tj_relationship_key, tj.tj_join_type, tj.tj_priority,"
        " tj.tj_parent_obj_type, tj.tj_parent_obj_key, tj.tj_child_obj_type, tj.tj_child_obj_key,"
        " tj.tj_parent_table, tj.tj_child_table,"
        " tj.tj_join_key, tj.tj_parent_col_key, tj.tj_child_col_key, tj.tj_parent_column, tj.tj_child_column"
        " FROM (" +
        BuildTableJoinGroupsSql() +
        ") tj"
        " WHERE tj.tj_parent_obj_key=" +
        key + " OR tj.tj_child_obj_key=" + key + " ORDER BY tj.tj_relationship_key, tj.tj_join_key" +
        GetMetaSettings()->MetaStatementTerminator;
    if (!statement.Execute(sql, "Attempt to find meta relationships has failed!\n"))
        return false;
    RelationshipRow row;
    row.Bind(statement);

    SpineRelationship current;
    for (;;) {
        const auto fetched = statement.Fetch("Attempt to read meta relationships has failed!\n");
        if (fetched == RepositoryStatement::Fetched::Failed)
            return false;
        if (fetched == RepositoryStatement::Fetched::NoData)
            break;
        const int32_t rowKey = row.relationshipKey.Value();
        if (rowKey != current.relationshipKey) {
            if (current.relationshipKey != 0)
                relationships.push_back(current);
            current.relationshipKey = rowKey;
            current.joinColumns.clear();
            row.CopyHeaderTo(current);
        } else if (current.joinColumns.empty())
            row.CopyHeaderTo(current);
        current.joinColumns.push_back(row.JoinColumn());
    }
    if (current.relationshipKey != 0)
        relationships.push_back(current);
    statement.Release();
    return true;
}
