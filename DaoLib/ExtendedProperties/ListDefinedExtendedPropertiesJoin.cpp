/*
 * Lists the extended property values that objects hold for enabled definitions, and counts one
 * definition's values within given scopes. The three listings share Select, which joins objects to
 * their index parent, connection and enabled scopes, picks one definition key per joined row, and
 * keeps the rows that have a value for it. The count runs its own query and takes its scopes from
 * the caller's list, not from the enabled ones in the database. Both get connections through
 * AppendConnections, so a connection without a database type is treated alike in each.
 */
#include "DaoLib/ExtendedProperties/ListDefinedExtendedPropertiesJoin.h"

#include "DaoLib/ExtendedProperties/EnabledScopes.h"
#include "common/DatabaseTypes.h"

namespace Quorix::Dao {
namespace {

// Tested in the count alone; the listings recognise a connection by its joined dc_obj_key.
constexpr int32_t kConnectionObjectType = 11;

// The member pointer chooses which kind of scope must be set; the other tests stay as
// ScopeKindTests initialises them.
ScopeKindTests OnlyKindSet(std::wstring ScopeKindTests::*kind)
{
    ScopeKindTests tests;
    tests.*kind = L"IS NOT NULL";
    return tests;
}

// "(a, b)" or, without items, the list that matches nothing.
template <class Items> std::wstring InList(const Items& items, int32_t repositoryType)
{
    // SQL does not allow empty brackets after IN. Comparing with NULL is never true, so this list
    // switches off its own branch of an OR and leaves the others working. Items are joined as
    // given and must already be SQL literals: 1 and 5 give "(1, 5)".
    if (items.empty())
        return repositoryType == DatabaseType::Teradata ? L"(SELECT NULL)" : L"(NULL)";
    return L"(" + Joined(items, L", ", [](const std::wstring& item) { return item; }) + L")";
}

}  // namespace

// On a repository of type 2, a dc_db_type_ind of NULL or 0 reads as 2, while 5 stays 5. NULL needs
// its own branch because "= 0" is not true for it. The alias connection is part of the contract,
// since both queries refer to connection.db_type.
SqlText& ListDefinedExtendedPropertiesJoin::AppendConnections(SqlText& sql) const
{
    const int32_t repositoryType = Repository().GetType();
    return sql << L"(SELECT dc_obj_key, dc_type, CASE WHEN dc_db_type_ind IS NULL THEN " << repositoryType
               << L" WHEN dc_db_type_ind = 0 THEN " << repositoryType << L" ELSE dc_db_type_ind END db_type FROM "
               << Table(L"qx_dbc_connect) connection");
}

RowSet<ListDefinedExtendedPropertiesJoinRow> ListDefinedExtendedPropertiesJoin::Select(const std::wstring& selectList,
                                                                                       const std::wstring& condition)
{
    SqlText sql = Sql();
    // The left joins keep objects that are no index or no connection. DISTINCT is needed because
    // several scopes can lead to the same definition and would repeat the row.
    sql << L"SELECT DISTINCT " << selectList << L" FROM " << Table(L"qx_obj_object obj LEFT JOIN ")
        << Table(L"qx_index_header ON obj.oo_obj_key = ih_index_key LEFT JOIN ")
        << Table(L"qx_obj_object index_parent ON ih_obj_key = index_parent.oo_obj_key LEFT JOIN ");
    AppendConnections(sql) << L" ON obj.oo_obj_key = dc_obj_key LEFT JOIN ";
    AppendEnabledScopes(sql, OnlyKindSet(&ScopeKindTests::connectionType))
        << L" enabled_fs_connection_prop ON dc_type = enabled_fs_connection_prop.eps_con_type LEFT JOIN ";
    AppendEnabledScopes(sql, OnlyKindSet(&ScopeKindTests::databaseType))
        << L" enabled_db_connection_prop ON connection.db_type = enabled_db_connection_prop.eps_db_type LEFT JOIN ";
    // An object that is no index has no index_parent, so COALESCE falls back to its own type. The
    // second COALESCE works within one joined row: if a connection type scope gives definition 4
    // and database type scopes give 7 and 8, both rows yield 4, DISTINCT merges them, and 7 and 8
    // are not listed. The last two joins are inner and drop objects without a definition or a
    // value.
    AppendEnabledScopes(sql, OnlyKindSet(&ScopeKindTests::objectType))
        << L" enabled_table_object_prop ON COALESCE(index_parent.oo_type_key, obj.oo_type_key) = "
           L"enabled_table_object_prop.eps_obj_type JOIN "
        << Table(L"qx_ext_prop_def ON COALESCE(enabled_fs_connection_prop.epds_def_key, "
                 L"enabled_db_connection_prop.epds_def_key, enabled_table_object_prop.epds_def_key) = epd_key JOIN ")
        << Table(L"qx_ext_prop_value ON obj.oo_obj_key = epv_obj_key AND epd_key = epv_def_key") << condition;
    return SelectRows<ListDefinedExtendedPropertiesJoinRow>(sql);
}

RowSet<ListDefinedExtendedPropertiesJoinRow> ListDefinedExtendedPropertiesJoin::GetAll()
{
    return Select(SelectColumnList<ListDefinedExtendedPropertiesJoinRow>(), L"");
}

RowSet<ListDefinedExtendedPropertiesJoinRow> ListDefinedExtendedPropertiesJoin::GetByObjectKey(int32_t objectKey)
{
    // The leading space matters, as the condition is appended straight after epv_def_key.
    return Select(SelectColumnList<ListDefinedExtendedPropertiesJoinRow>(),
                  L" WHERE obj.oo_obj_key = " + std::to_wstring(objectKey));
}

RowSet<ListDefinedExtendedPropertiesJoinRow> ListDefinedExtendedPropertiesJoin::GetObjectNames()
{
    // The three NULLs keep the name in fourth place, where the row type expects it. They also
    // leave DISTINCT nothing but the name to compare, so objects sharing a name give one row.
    return Select(L"NULL, NULL, NULL, obj.oo_name", L"");
}

int32_t ListDefinedExtendedPropertiesJoin::CountValuesInScopes(int32_t definitionKey,
                                                               const std::vector<ExtendedPropertyScope>& scopes)
{
    std::vector<std::wstring> connectionTypes, databaseTypes, objectTypes;
    for (const ExtendedPropertyScope& scope : scopes) {
        if (!scope.ticked)
            continue;
        // The mark for "not set" is 0 here but -1 for the other two, so a database or object type
        // of 0 is still added. One scope can feed more than one list.
        if (scope.connectionType != 0)
            connectionTypes.push_back(Quoted(scope.connectionType));
        if (scope.databaseType != -1)
            databaseTypes.push_back(std::to_wstring(scope.databaseType));
        if (scope.objectType != -1)
            objectTypes.push_back(std::to_wstring(scope.objectType));
    }
    const int32_t repositoryType = Repository().GetType();

    SqlText sql = Sql();
    // The scopes are alternatives in the WHERE, not joins, so a value reached by two of them is
    // not counted twice. A database type counts just for connections whose dc_type is D or O. With
    // no scope ticked, all three lists match nothing and the count is 0.
    sql << L"SELECT COUNT(epv_obj_key) FROM " << Table(L"qx_obj_object LEFT JOIN ");
    AppendConnections(sql) << L" ON oo_obj_key = dc_obj_key JOIN "
                           << Table(L"qx_ext_prop_value ON oo_obj_key = epv_obj_key WHERE epv_def_key = ")
                           << definitionKey << L" AND ((oo_type_key = " << kConnectionObjectType << L" AND dc_type IN "
                           << InList(connectionTypes, repositoryType) << L") OR (oo_type_key = "
                           << kConnectionObjectType << L" AND dc_type IN ('D', 'O') AND connection.db_type IN "
                           << InList(databaseTypes, repositoryType) << L") OR oo_type_key IN "
                           << InList(objectTypes, repositoryType) << L")";
    // A query that yields no number also gives 0, so the caller cannot tell that from a true count
    // of zero.
    return SelectNumber(sql).value_or(0);
}

}  // namespace Quorix::Dao
