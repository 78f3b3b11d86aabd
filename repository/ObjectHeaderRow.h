#pragma once

#include "repository/RepositoryStatement.h"

#include <string>

// Procedures and scripts keep their headers alike (qx_pro_header with
// columns ph_*, qx_scr_header with sh_*): one statement shape reads either,
// with the columns each kind adds.
struct ObjectHeaderKind {
    std::string columnPrefix;
    std::string table;
    // Read after the connection key ("dc_obj_key, "), or empty.
    std::string connectionObjectColumn;
    // Written after the documentation column, up to the FROM.
    std::string trailingColumns;
    // Joined after the user table.
    std::string trailingJoin;
};

// The header's statement: the row of the object found by condition, with
// its target and connection.
std::string ObjectHeaderSql(const ObjectHeaderKind& kind, const std::string& prefix, const std::string& condition,
                            const std::string& terminator);

// The columns both kinds read, bound in their statement's order.
struct ObjectHeaderColumns {
    BoundInteger key, templateKey, connectKey, connectionObject, connectionDbType, targetDbType, targetKey;
    BoundText name {65}, lockIndicator {2}, type {2}, database {1025}, schema {1025}, attributes {4001}, purpose {513},
        author {65}, status {193}, created {20}, updated {20}, compiled {20}, userName {65}, state {64},
        documentation {4001};

    // Binds from column 1 (the connection object only when the kind reads
    // it); the number of the first column left to the kind.
    int Bind(RepositoryStatement& statement, const ObjectHeaderKind& kind);
    // A database type column; NULL or 0 stands for the repository's type.
    static int32_t TypeOrRepository(const BoundInteger& column, int32_t repositoryType);
};
