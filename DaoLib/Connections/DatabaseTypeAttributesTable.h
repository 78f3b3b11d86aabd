/*
 * Gives callers an interface for storing, reading, changing and deleting attribute texts, and the
 * one class behind it. The column list feeds the row type, and the two readers return row sets of
 * that type. Update and both deletes tell by their result whether a row was there, so a caller can
 * follow a false from Update with Insert.
 */
#pragma once
// Texts stored per key, part number and database type
// (qx_database_type_attributes). Keys are compared case-blind everywhere but
// in the insert, which stores the key as given. One class serves every
// repository database.

#include <cstdint>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// Source of both the row's members and the select list, so a column added here is read at once and
// must exist in the table. The INSERT statement names its columns by hand and has to be extended
// separately.
#define QX_DATABASE_TYPE_ATTRIBUTES_COLUMNS(COLUMN)                                                                    \
    COLUMN(Text, dta_key, 512)                                                                                         \
    COLUMN(Integer, dta_part_number)                                                                                   \
    COLUMN(Integer, dta_db_type)                                                                                       \
    COLUMN(Text, dta_value, 4000)

struct DatabaseTypeAttributesTableRow {
    QX_DAO_ROW(DatabaseTypeAttributesTableRow, QX_DATABASE_TYPE_ATTRIBUTES_COLUMNS)
};

class IDatabaseTypeAttributesTable {
public:
    virtual ~IDatabaseTypeAttributesTable() = default;
    virtual void Insert(const std::wstring& key, int32_t partNumber, int32_t dbType, const std::wstring& value) = 0;
    // Every row of the key, unsorted.
    virtual RowSet<DatabaseTypeAttributesTableRow> GetByKey(const std::wstring& key) = 0;
    // Gives a row set and not a single row, because the case-blind key may match more than one;
    // with no match the set is empty.
    virtual RowSet<DatabaseTypeAttributesTableRow> GetByKeyPartNumberAndDbType(const std::wstring& key,
                                                                               int32_t partNumber, int32_t dbType) = 0;
    // Each returns false when no row matched.
    virtual bool Update(const std::wstring& key, int32_t partNumber, int32_t dbType, const std::wstring& value) = 0;
    // Removes the key's rows for all part numbers and database types.
    virtual bool DeleteByKey(const std::wstring& key) = 0;
    // Leaves the key's other part numbers and database types in place.
    virtual bool DeleteByKeyPartNumberAndDbType(const std::wstring& key, int32_t partNumber, int32_t dbType) = 0;
};

// Adds no data members; the constructors are those of RepositoryBoundTable.
class DatabaseTypeAttributesTable : public RepositoryBoundTable<IDatabaseTypeAttributesTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    void Insert(const std::wstring& key, int32_t partNumber, int32_t dbType, const std::wstring& value) override;
    RowSet<DatabaseTypeAttributesTableRow> GetByKey(const std::wstring& key) override;
    RowSet<DatabaseTypeAttributesTableRow> GetByKeyPartNumberAndDbType(const std::wstring& key, int32_t partNumber,
                                                                       int32_t dbType) override;
    bool Update(const std::wstring& key, int32_t partNumber, int32_t dbType, const std::wstring& value) override;
    bool DeleteByKey(const std::wstring& key) override;
    bool DeleteByKeyPartNumberAndDbType(const std::wstring& key, int32_t partNumber, int32_t dbType) override;
};

}  // namespace Quorix::Dao
