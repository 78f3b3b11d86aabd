// The SQL texts of the extended-property tables where the databases differ
// or a value's form can break the statement, and the class the factory
// builds for each kind.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "DaoLib/ExtendedProperties/AllExtendedPropertyScopesJoin.h"
#include "DaoLib/ExtendedProperties/ExtPropDefScopeJoin.h"
#include "DaoLib/ExtendedProperties/ExtPropDefScopeTable.h"
#include "DaoLib/ExtendedProperties/ExtPropDefTable.h"
#include "DaoLib/ExtendedProperties/ExtPropScopeTable.h"
#include "DaoLib/ExtendedProperties/ExtPropValueJoin.h"
#include "DaoLib/ExtendedProperties/ExtPropValueTable.h"
#include "DaoLib/ExtendedProperties/ListDefinedExtendedPropertiesJoin.h"
#include "DaoLib/ExtendedProperties/OrphanExtPropDefScopesJoin.h"
#include "tests/DaoLib/ClassesBuilt.h"
#include "tests/DaoLib/TableGolden.h"

namespace Quorix::Dao::Testing {
namespace {

// The key column is left out on purpose of this list: SQL Server and Db2 assign the key
// themselves, while the Teradata and Oracle texts put epd_key in front of it.
const std::wstring kDefinitionColumns = L"epd_variable_name, epd_display_name, epd_desc, epd_mask, epd_order";
// The order used when the caller gives none. With a highest order of 7 the new row gets 8; in an
// empty table MAX is NULL and COALESCE makes the order 0.
const std::wstring kNextOrder = L"(SELECT COALESCE(MAX(epd_order)+1, 0) FROM meta.qx_ext_prop_def)";

// The definition's values with the order expression.
std::wstring OwnerValues(const std::wstring& order)
{
    // Quotes inside a value are doubled, so O'wner becomes 'O''wner'. The order is appended
    // unquoted because it may be a number or a whole subquery.
    return L"'O''wner', 'Owner''s', 'it''s', 'Y', " + order;
}

// Runs both forms of Insert, with an explicit order and without one. The fake statement holds a
// single row with 42: the first key query uses it up, and the second finds nothing and must give
// -1. Databases that share this function differ in their texts but not in these results.
void InsertOwner(IExtPropDefTable& t)
{
    EXPECT_EQ(t.Insert(L"O'wner", L"Owner's", L"it's", true, -5), 42);
    EXPECT_EQ(t.Insert(L"O'wner", L"Owner's", L"it's", true), -1) << "the key query found no row";
}

TEST(ExtendedPropertiesGolden, DefinitionInsertReadsBackThisSessionsKey)
{
    // Db2 sends this insert without a key column and then asks for the identity value, so each
    // insert there accounts for two texts.
    const std::wstring plain = L"INSERT INTO meta.qx_ext_prop_def (" + kDefinitionColumns + L") VALUES (";
    const std::wstring withKey = L"INSERT INTO meta.qx_ext_prop_def (epd_key, " + kDefinitionColumns + L") VALUES (";
    // Teradata: the key of the definitions of the name that was not there
    // before the insert.
    const std::wstring byName =
        L"SELECT epd_key FROM meta.qx_ext_prop_def WHERE UPPER(epd_variable_name) = UPPER('O''wner')";
    // Only the read before the insert takes the write lock. Without it another session could add a
    // definition of the same name between the two reads, and the new key could not be told apart.
    // If the first read gives key 3 and the second gives 3 and 9, the new key is 9.
    const std::wstring lockedByName = L"LOCKING TABLE meta.qx_ext_prop_def FOR WRITE " + byName;
    // An entry holds a label, the database or databases it applies to, the calls to make, and the
    // texts expected from them in the order they are sent. The Update entry also pins that empty
    // strings are written as '' and not as NULL, and that false becomes 'N'.
    ExpectGoldenTexts<IExtPropDefTable>(
        QX_CREATE(ExtPropDefTable),
        {
            {"Insert",
             DatabaseType::SqlServer,
             InsertOwner,
             {SqlServerKeyBatch(L"INSERT INTO meta.qx_ext_prop_def (" + kDefinitionColumns +
                                L") OUTPUT INSERTED.epd_key INTO @QxNewKey VALUES (" + OwnerValues(L"-5") + L")"),
              SqlServerKeyBatch(L"INSERT INTO meta.qx_ext_prop_def (" + kDefinitionColumns +
                                L") OUTPUT INSERTED.epd_key INTO @QxNewKey VALUES (" + OwnerValues(kNextOrder) +
                                L")")}},
            {"Insert",
             DatabaseType::Db2,
             InsertOwner,
             {plain + OwnerValues(L"-5") + L")", L"SELECT IDENTITY_VAL_LOCAL() FROM SYSIBM.SYSDUMMY1",
              plain + OwnerValues(kNextOrder) + L")", L"SELECT IDENTITY_VAL_LOCAL() FROM SYSIBM.SYSDUMMY1"}},
            {"Insert",
             DatabaseType::Teradata,
             [](IExtPropDefTable& t) {
                 // The returned keys are not checked here, just the three texts per insert: the
                 // locked read, the insert with a NULL key, and the read again without the lock.
                 t.Insert(L"O'wner", L"Owner's", L"it's", true, -5);
                 t.Insert(L"O'wner", L"Owner's", L"it's", true);
             },
             {lockedByName, withKey + L"NULL, " + OwnerValues(L"-5") + L")", byName, lockedByName,
              withKey + L"NULL, " + OwnerValues(kNextOrder) + L")", byName}},
            {"Insert",
             DatabaseType::Oracle,
             InsertOwner,
             {withKey + L"qx_ext_prop_def_seq.nextval, " + OwnerValues(L"-5") + L")",
              L"SELECT qx_ext_prop_def_seq.currval FROM dual",
              withKey + L"qx_ext_prop_def_seq.nextval, " + OwnerValues(kNextOrder) + L")",
              L"SELECT qx_ext_prop_def_seq.currval FROM dual"}},
            {"Update",
             kEveryDatabase,
             [](IExtPropDefTable& t) { t.Update(4, L"a'b", L"", L"", false, 0); },
             {L"UPDATE meta.qx_ext_prop_def SET epd_variable_name = 'a''b', epd_display_name = '', epd_desc = '', "
              L"epd_mask = 'N', epd_order = 0 WHERE epd_key = 4"}},
        });
}

TEST(ExtendedPropertiesGolden, ScopesQuoteTheirLettersAndWriteNoneAsNull)
{
    // Column order matters when reading the cases below: the letter comes first, then the object
    // type, then the database type, as in the scope's initialiser.
    const std::wstring insert =
        L"INSERT INTO meta.qx_ext_prop_scope (eps_id, eps_con_type, eps_obj_type, eps_db_type) ";
    // The existing ids are read once, then one insert is sent per scope whose id was not among
    // them. Scope 42 is therefore skipped. Id 9 occurs twice in the input and is inserted twice,
    // because the ids just written are not added to those read. A zero letter or type becomes
    // NULL, and the letter ' is written as ''''.
    ExpectGoldenTexts<IExtPropScopeTable>(
        QX_CREATE(ExtPropScopeTable),
        {{"InsertMissing",
          kEveryDatabase,
          [](IExtPropScopeTable& t) {
              // The table holds scope 42 (the recorded statement's one row).
              t.InsertMissing({{42, L'D', 0, 0, false},
                               {7, L'D', 0, 0, false},
                               {8, 0, 0, 2, false},
                               {9, L'\'', 5, 0, false},
                               {9, 0, 6, 0, false}});
          },
          {L"SELECT eps_id, eps_con_type, eps_obj_type, eps_db_type FROM meta.qx_ext_prop_scope",
           insert + L"VALUES (7, 'D', NULL, NULL)", insert + L"VALUES (8, NULL, NULL, 2)",
           insert + L"VALUES (9, '''', 5, NULL)", insert + L"VALUES (9, NULL, 6, NULL)"}}});

    // The scope test is inserted between this opening and the closing part below. It sits inside
    // the subquery, so it limits the scopes before the definitions are joined to them.
    const std::wstring enabled = L"SELECT epd_key FROM meta.qx_ext_prop_def JOIN (SELECT * FROM meta.qx_ext_prop_scope "
                                 L"JOIN meta.qx_ext_prop_def_scope ON eps_id = epds_scope_id WHERE ";
    const std::wstring ofOwner = L") enabled_prop ON epd_key = epds_def_key WHERE UPPER(epd_variable_name) = "
                                 L"UPPER('O''wner')";
    // The three calls differ in the type of their last argument, and that selects the column to
    // compare. The other two columns must be tested with IS NULL, because a scope is identified by
    // one column being set and the rest being empty.
    ExpectGoldenTexts<IExtPropDefScopeJoin>(
        QX_CREATE(ExtPropDefScopeJoin),
        {{"GetEnabledExtPropDefKeyByVariableName",
          kEveryDatabase,
          [](IExtPropDefScopeJoin& t) {
              // The fake's one row answers the first call. The later calls find no row and must
              // return an empty result, not an error. The wrapper types keep a database type of 2
              // and an object type of 7 from being mistaken for each other.
              EXPECT_EQ(t.GetEnabledExtPropDefKeyByVariableName(L"O'wner", L'\''), 42);
              EXPECT_FALSE(t.GetEnabledExtPropDefKeyByVariableName(L"O'wner", DatabaseTypeCode {2}));
              EXPECT_FALSE(t.GetEnabledExtPropDefKeyByVariableName(L"O'wner", ObjectTypeKey {7}));
          },
          {enabled + L"eps_con_type = '''' AND eps_db_type IS NULL AND eps_obj_type IS NULL" + ofOwner,
           enabled + L"eps_con_type IS NULL AND eps_db_type = 2 AND eps_obj_type IS NULL" + ofOwner,
           enabled + L"eps_con_type IS NULL AND eps_db_type IS NULL AND eps_obj_type = 7" + ofOwner}}});
}

TEST(ExtendedPropertiesGolden, TwoEnabledDefinitionsOfOneNameAreAnError)
{
    RecordingFactory factory(DatabaseType::Db2);
    auto statement = std::make_shared<RecordingStatement>();
    // Two rows for one name and scope. The query must not quietly settle for key 1, since the
    // caller could not know that a second definition matched.
    statement->rows = {{1}, {2}};
    try {
        factory.CreateExtPropDefScopeJoin(statement)->GetEnabledExtPropDefKeyByVariableName(L"owner", L'D');
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(),
                     "multiple rows found for variable name in "
                     "IExtPropDefScopeJoin::GetEnabledExtPropDefKeyByVariableName()");
    }
}

TEST(ExtendedPropertiesGolden, ValuesByKeysAndByName)
{
    const std::wstring select = L"SELECT epv_def_key, epv_obj_key, epv_value FROM meta.qx_ext_prop_value WHERE ";
    // The name is resolved to a key by a subquery compared with =, so the statement works only
    // while at most one definition has that name; a database rejects such a subquery when it
    // yields several rows.
    const std::wstring byName =
        L"(SELECT epd_key FROM meta.qx_ext_prop_def WHERE UPPER(epd_variable_name) = UPPER('O''wner'))";
    ExpectGoldenTexts<IExtPropValueTable>(
        QX_CREATE(ExtPropValueTable),
        {
            {"DeleteByDefKeys",
             kEveryDatabase,
             [](IExtPropValueTable& t) {
                 // The keys are passed as 12, 3 and written in ascending order, so the text does
                 // not depend on the order the caller used. The next entry covers an empty set: IN
                 // () is not valid SQL, so no statement is sent at all.
                 t.DeleteByDefKeys({12, 3});
             },
             {L"DELETE FROM meta.qx_ext_prop_value WHERE epv_def_key IN (3,12)"}},
            {"DeleteByDefKeys without keys sends nothing",
             kEveryDatabase,
             [](IExtPropValueTable& t) { t.DeleteByDefKeys({}); },
             {}},
            {"by variable name",
             DatabaseType::Oracle,
             [](IExtPropValueTable& t) {
                 // Both calls compare the name without regard to case and use the same subquery,
                 // so reading and updating reach the same definition.
                 t.GetByObjectKeyAndVariableName(5, L"O'wner");
                 t.UpdateByVariableName(5, L"O'wner", L"it's");
             },
             {select + L"epv_obj_key = 5 AND epv_def_key = " + byName,
              L"UPDATE meta.qx_ext_prop_value SET epv_value = 'it''s' WHERE epv_obj_key = 5 AND epv_def_key = " +
                  byName}},
            // SQL Server keeps every character of an N'' literal only: the
            // values written are, the names compared are not.
            {"values written",
             DatabaseType::SqlServer,
             [](IExtPropValueTable& t) {
                 // The object key comes before the definition key in these calls: 5 is the object
                 // and 3 the definition. The N prefix is expected on plain ASCII values such as
                 // it's as well, so it does not depend on the content.
                 t.Insert(5, 3, L"\u591C");
                 t.Update(5, 3, L"it's");
                 t.UpdateByVariableName(5, L"O'wner", L"\u591C");
             },
             {L"INSERT INTO meta.qx_ext_prop_value (epv_obj_key, epv_def_key, epv_value) VALUES (5, 3, N'\u591C')",
              L"UPDATE meta.qx_ext_prop_value SET epv_value = N'it''s' WHERE epv_obj_key = 5 AND epv_def_key = 3",
              L"UPDATE meta.qx_ext_prop_value SET epv_value = N'\u591C' WHERE epv_obj_key = 5 AND epv_def_key = " +
                  byName}},
            {"CopyFromObject",
             kEveryDatabase,
             [](IExtPropValueTable& t) { t.CopyFromObject(5, 6); },
             {L"INSERT INTO meta.qx_ext_prop_value (epv_obj_key, epv_def_key, epv_value) SELECT 6, epv_def_key, "
              L"epv_value FROM meta.qx_ext_prop_value source WHERE source.epv_obj_key = 5"}},
        });
}

TEST(ExtendedPropertiesGolden, ValueJoinByKindOfScope)
{
    // Builds the expected text from the three parts that vary: the scope tests, the filter on
    // object keys and the sort order. The LEFT JOIN keeps enabled properties that have no stored
    // value for the object. The key filter stays inside the joined subquery, because in an outer
    // WHERE it would drop exactly those rows.
    auto statement = [](const std::wstring& kindTests, const std::wstring& valueFilter, const std::wstring& order) {
        return L"SELECT epd_key, epd_variable_name, epd_display_name, epd_desc, epv_value, epd_mask, "
               L"stored_prop.oo_name FROM (SELECT * FROM meta.qx_ext_prop_scope JOIN meta.qx_ext_prop_def_scope ON "
               L"eps_id = epds_scope_id WHERE " +
            kindTests +
            L") enabled_prop LEFT JOIN (SELECT * FROM meta.qx_ext_prop_value JOIN meta.qx_obj_object ON "
            L"epv_obj_key = oo_obj_key WHERE epv_obj_key " +
            valueFilter +
            L") stored_prop ON epds_def_key = epv_def_key JOIN meta.qx_ext_prop_def ON epds_def_key = "
            L"epd_key ORDER BY " +
            order;
    };
    // For an index the scope is that of its table: the inner query goes from index key 5 to the
    // table's object key, and the outer one from there to the table's type.
    const std::wstring ownTable = L"eps_con_type IS NULL AND eps_db_type IS NULL AND eps_obj_type = (SELECT "
                                  L"oo_type_key FROM meta.qx_obj_object WHERE oo_obj_key = (SELECT ih_obj_key FROM "
                                  L"meta.qx_index_header WHERE ih_index_key = 5))";
    // Matches the object itself and the indexes whose header names it as their table. The two
    // halves are joined by UNION ALL, which does not remove duplicates.
    const std::wstring withIndexes = L"IN (SELECT oo_obj_key FROM meta.qx_obj_object WHERE oo_obj_key = 5 UNION ALL "
                                     L"SELECT ih_index_key FROM meta.qx_index_header WHERE ih_obj_key = 5)";
    ExpectGoldenTexts<IExtPropValueJoin>(
        QX_CREATE(ExtPropValueJoin),
        {
            {"GetByConnectionType",
             kEveryDatabase,
             [](IExtPropValueJoin& t) { t.GetByConnectionType(5, L'\''); },
             {statement(L"eps_con_type = '''' AND eps_db_type IS NULL AND eps_obj_type IS NULL", L"= 5",
                        L"epd_order")}},
            {"GetByDatabaseType",
             kEveryDatabase,
             [](IExtPropValueJoin& t) { t.GetByDatabaseType(5, 3); },
             {statement(L"eps_con_type IS NULL AND eps_db_type = 3 AND eps_obj_type IS NULL", L"= 5", L"epd_order")}},
            {"GetByObjectType",
             kEveryDatabase,
             [](IExtPropValueJoin& t) {
                 // Type 7 is written into the text as it stands. Type 10 is not: it is replaced by
                 // the subquery that looks up the type of the index's table. The form with indexes
                 // further down makes the same replacement but also sorts by object name first,
                 // since its rows belong to several objects.
                 t.GetByObjectType(5, 7);
                 t.GetByObjectType(5, 10);
             },
             {statement(L"eps_con_type IS NULL AND eps_db_type IS NULL AND eps_obj_type = 7", L"= 5", L"epd_order"),
              statement(ownTable, L"= 5", L"epd_order")}},
            {"GetByObjectTypeWithIndexes",
             kEveryDatabase,
             [](IExtPropValueJoin& t) { t.GetByObjectTypeWithIndexes(5, 10); },
             {statement(ownTable, withIndexes, L"oo_name, epd_order")}},
        });
}

TEST(ExtendedPropertiesGolden, ListingsTakeTheRepositorysOwnDatabaseType)
{
    // The type is inserted twice, once for a connection whose indicator is NULL and once for an
    // indicator of 0. With type 2, indicators NULL and 0 both give 2, while an indicator of 4
    // stays 4. An index is matched by its table's type through COALESCE on the parent. The last
    // join is an inner one, so a property without a stored value is not listed.
    auto from = [](const std::wstring& type) {
        return L" FROM meta.qx_obj_object obj LEFT JOIN meta.qx_index_header ON obj.oo_obj_key = ih_index_key "
               L"LEFT JOIN meta.qx_obj_object index_parent ON ih_obj_key = index_parent.oo_obj_key LEFT JOIN "
               L"(SELECT dc_obj_key, dc_type, CASE WHEN dc_db_type_ind IS NULL THEN " +
            type + L" WHEN dc_db_type_ind = 0 THEN " + type +
            L" ELSE dc_db_type_ind END db_type FROM meta.qx_dbc_connect) connection ON obj.oo_obj_key = "
            L"dc_obj_key LEFT JOIN (SELECT * FROM meta.qx_ext_prop_scope JOIN meta.qx_ext_prop_def_scope ON eps_id = "
            L"epds_scope_id WHERE eps_con_type IS NOT NULL AND eps_db_type IS NULL AND eps_obj_type IS NULL) "
            L"enabled_fs_connection_prop ON dc_type = enabled_fs_connection_prop.eps_con_type LEFT JOIN (SELECT * "
            L"FROM meta.qx_ext_prop_scope JOIN meta.qx_ext_prop_def_scope ON eps_id = epds_scope_id WHERE "
            L"eps_con_type IS NULL AND eps_db_type IS NOT NULL AND eps_obj_type IS NULL) enabled_db_connection_prop "
            L"ON connection.db_type = enabled_db_connection_prop.eps_db_type LEFT JOIN (SELECT * FROM "
            L"meta.qx_ext_prop_scope JOIN meta.qx_ext_prop_def_scope ON eps_id = epds_scope_id WHERE eps_con_type IS "
            L"NULL AND eps_db_type IS NULL AND eps_obj_type IS NOT NULL) enabled_table_object_prop ON "
            L"COALESCE(index_parent.oo_type_key, obj.oo_type_key) = enabled_table_object_prop.eps_obj_type JOIN "
            L"meta.qx_ext_prop_def ON COALESCE(enabled_fs_connection_prop.epds_def_key, "
            L"enabled_db_connection_prop.epds_def_key, enabled_table_object_prop.epds_def_key) = epd_key JOIN "
            L"meta.qx_ext_prop_value ON obj.oo_obj_key = epv_obj_key AND epd_key = epv_def_key";
    };
    // DISTINCT is needed because the joins can reach the same property of an object through more
    // than one scope row.
    const std::wstring columns = L"SELECT DISTINCT epd_variable_name, epd_display_name, obj.oo_type_key, obj.oo_name";
    // The listing of names selects NULL for the three columns it does not need, which keeps it at
    // four columns like the other listings. The negative key shows that the sign is written
    // without change.
    auto listings = [](IListDefinedExtendedPropertiesJoin& t) {
        t.GetByObjectKey(-5);
        t.GetObjectNames();
    };
    // The expected type follows the repository in use: 2 for SQL Server and 4 for Teradata here,
    // and 5 for Oracle in the count below.
    ExpectGoldenTexts<IListDefinedExtendedPropertiesJoin>(
        QX_CREATE(ListDefinedExtendedPropertiesJoin),
        {
            {"listings",
             DatabaseType::SqlServer,
             listings,
             {columns + from(L"2") + L" WHERE obj.oo_obj_key = -5",
              L"SELECT DISTINCT NULL, NULL, NULL, obj.oo_name" + from(L"2")}},
            {"GetAll",
             DatabaseType::Teradata,
             [](IListDefinedExtendedPropertiesJoin& t) { t.GetAll(); },
             {columns + from(L"4")}},
        });
}

// Builds the expected count from the repository's own type and three ready-made IN lists,
// parentheses included, so a caller can pass a subquery in place of a list.
std::wstring Count(const std::wstring& type, const std::wstring& connectionTypes, const std::wstring& databaseTypes,
                   const std::wstring& objectTypes)
{
    // An object counts if one of three tests holds: its connection letter is listed, its
    // connection has the letter D or O and a listed database type, or its own type is listed. The
    // first two also require object type 11. The parentheses around the OR group matter: without
    // them the test for definition 9 would apply to the first alternative alone.
    return L"SELECT COUNT(epv_obj_key) FROM meta.qx_obj_object LEFT JOIN (SELECT dc_obj_key, dc_type, CASE WHEN "
           L"dc_db_type_ind IS NULL THEN " +
        type + L" WHEN dc_db_type_ind = 0 THEN " + type +
        L" ELSE dc_db_type_ind END db_type FROM meta.qx_dbc_connect) connection ON oo_obj_key = dc_obj_key JOIN "
        L"meta.qx_ext_prop_value ON oo_obj_key = epv_obj_key WHERE epv_def_key = 9 AND ((oo_type_key = 11 AND "
        L"dc_type IN " +
        connectionTypes + L") OR (oo_type_key = 11 AND dc_type IN ('D', 'O') AND connection.db_type IN " +
        databaseTypes + L") OR oo_type_key IN " + objectTypes + L")";
}

TEST(ExtendedPropertiesGolden, CountOfValuesInTheTickedScopes)
{
    // Fields are id, letter, object type, database type and ticked, with -1 for a type that is not
    // set. Scopes 1 and 2 give the letters ('D', ''''), scope 3 the database types (2), and scopes
    // 4 and 6 the object types (7, 5) in input order. Scope 5 is not ticked, so its type 6 must
    // not appear.
    const std::vector<ExtendedPropertyScope> scopes = {
        {1, L'D', -1, -1, true}, {2, L'\'', -1, -1, true}, {3, 0, -1, 2, true},
        {4, 0, 7, -1, true},     {5, 0, 6, -1, false},     {6, 0, 5, -1, true},
    };
    // The lambda keeps its own copy of the scopes. The 42 is the value in the fake statement's
    // row, returned as the count.
    auto countIn = [scopes](IListDefinedExtendedPropertiesJoin& t) { EXPECT_EQ(t.CountValuesInScopes(9, scopes), 42); };
    // The one scope is not ticked, so all three lists are empty. The statement is still sent, with
    // NULL in each list: IN () would be a syntax error, and a comparison with NULL is never true,
    // so nothing matches. Teradata gets the NULL as a subquery.
    auto countNone = [](IListDefinedExtendedPropertiesJoin& t) {
        EXPECT_EQ(t.CountValuesInScopes(9, {{1, L'D', -1, -1, false}}), 42);
    };
    ExpectGoldenTexts<IListDefinedExtendedPropertiesJoin>(
        QX_CREATE(ListDefinedExtendedPropertiesJoin),
        {
            {"CountValuesInScopes", DatabaseType::Oracle, countIn, {Count(L"5", L"('D', '''')", L"(2)", L"(7, 5)")}},
            {"CountValuesInScopes without ticked scopes",
             DatabaseType::SqlServer,
             countNone,
             {Count(L"2", L"(NULL)", L"(NULL)", L"(NULL)")}},
            {"CountValuesInScopes without ticked scopes",
             DatabaseType::Teradata,
             countNone,
             {Count(L"4", L"(SELECT NULL)", L"(SELECT NULL)", L"(SELECT NULL)")}},
        });
}

TEST(ExtendedPropertiesGolden, ScopesTickedForADefinition)
{
    // The definition key is tested in the ON clause and not in a WHERE. That way a scope not
    // assigned to the definition still comes back, with a NULL Ticked column that reads as false;
    // a WHERE would remove it from the list.
    ExpectGoldenTexts<IAllExtendedPropertyScopesJoin>(
        QX_CREATE(AllExtendedPropertyScopesJoin),
        {{"GetForDefinition",
          kEveryDatabase,
          [](IAllExtendedPropertyScopesJoin& t) {
              // The recorded statement's one row: scope 42, nothing else set.
              EXPECT_EQ(t.GetForDefinition(-3), (std::vector<ExtendedPropertyScope> {{42, 0, -1, -1, false}}));
          },
          {L"SELECT a.eps_id, a.eps_con_type, a.eps_obj_type, a.eps_db_type, b.epds_scope_id Ticked FROM "
           L"meta.qx_ext_prop_scope a LEFT OUTER JOIN meta.qx_ext_prop_def_scope b ON b.epds_scope_id = a.eps_id AND "
           L"b.epds_def_key = -3"}}});
}

TEST(ExtendedPropertiesGolden, ClassBuiltForEachRepositoryType)
{
    // The classes are listed by repository type in a fixed order: a type the factory refuses, then
    // SQL Server, Db2, Teradata and Oracle. Definitions need a class per database because reading
    // back the new key differs; the other kinds use one class throughout. A kind that gains a
    // variant for one database needs its full list here.
    ExpectClassesBuilt({
        {QX_KIND(ExtPropDefTable),
         {kRefused, typeid(ExtPropDefTableSqlServer), typeid(ExtPropDefTableDb2), typeid(ExtPropDefTableTeradata),
          typeid(ExtPropDefTableOracle)}},
        {QX_KIND(ExtPropScopeTable), Everywhere(typeid(ExtPropScopeTable))},
        {QX_KIND(ExtPropDefScopeTable), Everywhere(typeid(ExtPropDefScopeTable))},
        {QX_KIND(ExtPropDefScopeJoin), Everywhere(typeid(ExtPropDefScopeJoin))},
        {QX_KIND(ExtPropValueTable), Everywhere(typeid(ExtPropValueTable))},
        {QX_KIND(ExtPropValueJoin), Everywhere(typeid(ExtPropValueJoin))},
        {QX_KIND(AllExtendedPropertyScopesJoin), Everywhere(typeid(AllExtendedPropertyScopesJoin))},
        {QX_KIND(OrphanExtPropDefScopesJoin), Everywhere(typeid(OrphanExtPropDefScopesJoin))},
        {QX_KIND(ListDefinedExtendedPropertiesJoin), Everywhere(typeid(ListDefinedExtendedPropertiesJoin))},
    });
}

}  // namespace
}  // namespace Quorix::Dao::Testing
