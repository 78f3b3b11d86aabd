/*
 * Composes the header statement shared by procedures and scripts and binds its result columns.
 * Binding goes by position, so the select list and Bind must change together.
 */
#include "repository/ObjectHeaderRow.h"

std::string ObjectHeaderSql(const ObjectHeaderKind& kind, const std::string& prefix, const std::string& condition,
                            const std::string& terminator)
{
    const std::string& p = kind.columnPrefix;
    // The kind's parts are pasted in as they are and must bring their own commas and spaces:
    // trailingColumns follows the documentation column directly and stands right before FROM. The
    // left joins keep a header that has no target, connection or user, but its qx_obj_object row
    // must exist. A user key of 0 gives a NULL name, and a key with no matching user gives
    // 'Unknown User'.
    return "SELECT " + p + "_obj_key, " + p + "_name, " + p + "_lock_ind, " + p + "_type, " + p + "_template_key, " +
        p + "_connect_key, " + kind.connectionObjectColumn + "dc_db_type_ind, dc_db_type_ind, " +
        "dt_target_key, dt_database, dt_schema, dt_tgt_attributes, " + p + "_purpose, " + p + "_author, " + p +
        "_status," + p + "_created, " + p + "_updated, " + p + "_compiled, " + "CASE WHEN " + p +
        "_user_key = 0 THEN NULL " + "         WHEN ua_name IS NULL THEN 'Unknown User'" +
        "         ELSE ua_name END," + "CASE " + "WHEN " + p + "_updated is NULL THEN 'Generated' " + "WHEN " + p +
        "_created<=" + p + "_updated THEN 'Modified' " + "ELSE 'Generated' " + "END, " + p + "_doc_3" +
        kind.trailingColumns + "FROM " + prefix + kind.table + " " + "JOIN " + prefix + "qx_obj_object ON " + p +
        "_obj_key = oo_obj_key " + "LEFT JOIN " + prefix + "qx_dbc_target ON dt_target_key = oo_target_key " +
        "LEFT JOIN " + prefix + "qx_dbc_connect ON dc_obj_key = dt_connect_key " + "LEFT OUTER JOIN " + prefix +
        "qx_user_adm  ON " + p + "_user_key = ua_user_key " + kind.trailingJoin + condition + terminator;
}

int ObjectHeaderColumns::Bind(RepositoryStatement& statement, const ObjectHeaderKind& kind)
{
    // Six columns, then three integers and twelve texts make 21, so the kind's own columns start
    // at 22, or at 23 when the connection object is read.
    int column = 1;
    statement.Bind(column++, key);
    statement.Bind(column++, name);
    statement.Bind(column++, lockIndicator);
    statement.Bind(column++, type);
    statement.Bind(column++, templateKey);
    statement.Bind(column++, connectKey);
    // This is the same string that ObjectHeaderSql puts into the select list, which keeps the
    // later positions aligned.
    if (!kind.connectionObjectColumn.empty())
        statement.Bind(column++, connectionObject);
    for (auto* bound : {&connectionDbType, &targetDbType, &targetKey})
        statement.Bind(column++, *bound);
    for (auto* bound : {&database, &schema, &attributes, &purpose, &author, &status, &created, &updated, &compiled,
                        &userName, &state, &documentation})
        statement.Bind(column++, *bound);
    return column;
}

int32_t ObjectHeaderColumns::TypeOrRepository(const BoundInteger& column, int32_t repositoryType)
{
    const int32_t value = column.Value();
    return value == 0 ? repositoryType : value;
}
