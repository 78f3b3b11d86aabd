#pragma once
// The values objects hold for the definitions enabled for them, and the
// count of one definition's values inside a set of scopes.
//
// A connection-type scope matches a connection (object type 11) of that
// dc_type; a database-type scope a connection of that database type, where a
// connection without one (NULL or 0) has the repository's own; an
// object-type scope an object of that type. In the listings an index counts
// with the object type of its table and a connection's definitions come
// from the first kind of scope that reaches them, in the order connection
// type, database type, object type.

#include <cstdint>
#include <vector>

#include "DaoLib/ExtendedProperties/ExtendedPropertyScope.h"
#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

struct ListDefinedExtendedPropertiesJoinRow {
    TextColumn epd_variable_name;
    TextColumn epd_display_name;
    IntegerColumn oo_type_key;  // of the object holding the value
    TextColumn oo_name;

    static ColumnDescriptors GetColumnDescriptors(ListDefinedExtendedPropertiesJoinRow& row)
    {
        return {{L"epd_variable_name", &row.epd_variable_name, 64, 0},
                {L"epd_display_name", &row.epd_display_name, 64, 0},
                {L"obj.oo_type_key", &row.oo_type_key, 1, 0},
                {L"obj.oo_name", &row.oo_name, 64, 0}};
    }
};

class IListDefinedExtendedPropertiesJoin {
public:
    virtual ~IListDefinedExtendedPropertiesJoin() = default;
    // Each distinct (definition, object) of a value held for an enabled
    // definition.
    virtual RowSet<ListDefinedExtendedPropertiesJoinRow> GetAll() = 0;
    virtual RowSet<ListDefinedExtendedPropertiesJoinRow> GetByObjectKey(int32_t objectKey) = 0;
    // The names of the objects of GetAll, each once, the other columns NULL.
    virtual RowSet<ListDefinedExtendedPropertiesJoinRow> GetObjectNames() = 0;
    // The values of the definition on objects inside the ticked scopes of
    // the list. This count takes an index by its own object type.
    virtual int32_t CountValuesInScopes(int32_t definitionKey, const std::vector<ExtendedPropertyScope>& scopes) = 0;
};

class ListDefinedExtendedPropertiesJoin : public RepositoryBoundTable<IListDefinedExtendedPropertiesJoin> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<ListDefinedExtendedPropertiesJoinRow> GetAll() override;
    RowSet<ListDefinedExtendedPropertiesJoinRow> GetByObjectKey(int32_t objectKey) override;
    RowSet<ListDefinedExtendedPropertiesJoinRow> GetObjectNames() override;
    int32_t CountValuesInScopes(int32_t definitionKey, const std::vector<ExtendedPropertyScope>& scopes) override;

private:
    // "SELECT DISTINCT " selectList, the common FROM part, then condition.
    RowSet<ListDefinedExtendedPropertiesJoinRow> Select(const std::wstring& selectList, const std::wstring& condition);
    // "(SELECT dc_obj_key, dc_type, <database type> db_type FROM
    // ...qx_dbc_connect) connection".
    SqlText& AppendConnections(SqlText& sql) const;
};

}  // namespace Quorix::Dao
