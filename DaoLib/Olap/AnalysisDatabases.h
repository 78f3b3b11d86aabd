#pragma once
// What the OLAP databases (qx_olap_db) and the cube databases (qx_cube_db)
// share: one row shape, its columns named with the table's column prefix,
// and the insert that registers a database and reads back its new key.

#include <cstdint>
#include <string>
#include <string_view>

#include "DaoLib/SqlDialect.h"
#include "rdbms/IStatement.h"
#include "rdbms/MetadataRepository.h"

// The sixteen columns of a database row; p is the column prefix (odb, cdb).
#define QX_ANALYSIS_DATABASE_COLUMNS(COLUMN, p)                                                                        \
    COLUMN(Integer, p##_db_key)                                                                                        \
    COLUMN(Text, p##_db_name, 4000)                                                                                    \
    COLUMN(Text, p##_description, 4000)                                                                                \
    COLUMN(Timestamp, p##_created)                                                                                     \
    COLUMN(Timestamp, p##_updated)                                                                                     \
    COLUMN(Text, p##_status, 1)                                                                                        \
    COLUMN(Text, p##_attributes, 4000)                                                                                 \
    COLUMN(Text, p##_gen_spec, 4000)                                                                                   \
    COLUMN(Text, p##_doc_1, 4000)                                                                                      \
    COLUMN(Text, p##_doc_2, 4000)                                                                                      \
    COLUMN(Text, p##_doc_3, 4000)                                                                                      \
    COLUMN(Text, p##_doc_4, 4000)                                                                                      \
    COLUMN(Text, p##_doc_5, 4000)                                                                                      \
    COLUMN(Text, p##_doc_6, 4000)                                                                                      \
    COLUMN(Text, p##_doc_7, 4000)                                                                                      \
    COLUMN(Text, p##_doc_8, 4000)

namespace Quorix::Dao {

struct AnalysisDatabaseTable {
    std::wstring_view table;  // "qx_olap_db"
    std::wstring_view columnPrefix;  // "odb"
    std::wstring_view sequence;  // the key's sequence on Oracle
};

// Inserts a database of the name and description, created and updated now,
// and returns the key the repository gave it; -1 when it cannot be read
// back. The key is this session's own on SQL Server, DB2 and Oracle.
// Teradata has no such query: there the newest row of the name and
// description (case-blind) answers.
int32_t InsertAnalysisDatabase(Rdbms::IStatement& statement, const Rdbms::IMetadataRepository& repository,
                               const SqlDialect& dialect, const AnalysisDatabaseTable& table, const std::wstring& name,
                               const std::wstring& description);

}  // namespace Quorix::Dao
