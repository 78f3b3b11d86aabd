// The extended-property tables on the PostgreSQL fixture. The definitions
// are inserted in the Teradata dialect (the test schema gives a key inserted
// as NULL the next identity value, as a Teradata identity column does); the
// classes without database variants run as on a SQL Server repository,
// whose list that matches nothing, IN (NULL), PostgreSQL runs too.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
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
#include "tests/DaoLib/RepositoryOnPostgreSql.h"

namespace Quorix::Dao::Testing {
namespace {

// Runs the extended-property classes against real PostgreSQL tables. SetUp prepares the tables
// from one script and then builds the factory that three of the tests use; the definitions test
// uses the inherited one. Two routes lead to the same rows: the classes under test and plain SQL
// through pg, so that what a class writes is checked by a raw query and what it reads can be laid
// down by raw inserts. Within a test the steps build on each other's rows, so moving or removing a
// call changes the later expectations.
class ExtendedPropertiesOnPostgreSql : public RepositoryOnPostgreSql {
protected:
    void SetUp() override
    {
        UseTables({"ExtendedProperties/extended_properties.sql"});
        sqlServer = FactoryFor(DatabaseType::SqlServer);
    }

    // One text column of every row, NULL as "NULL".
    template <class Row, class Column> static std::vector<std::wstring> TextsOrNull(RowSet<Row> rows, Column column)
    {
        // The null test comes before the conversion, so a row without a value stays distinct from
        // one with an empty text. The column is a pointer to a member, which lets one helper serve
        // the rows of different classes.
        return CollectRows(rows, [column](const Row& row) {
            return (row.*column).IsNull() ? L"NULL" : Rdbms::ToWString(row.*column);
        });
    }

    // Builds classes for a SQL Server repository although the tables are in PostgreSQL. It is
    // separate from the inherited factory so that a test chooses its dialect by the factory it
    // calls.
    std::unique_ptr<SingleConnectionDaoFactory> sqlServer;
};

TEST_F(ExtendedPropertiesOnPostgreSql, DefinitionsKeysOrdersAndLookUps)
{
    std::shared_ptr<IExtPropDefTable> definitions = factory->CreateExtPropDefTable(nullptr);
    // With no order given, the first definition in the empty table gets order 0. The later inserts
    // without one get 6 (after the explicit 5) and 7, because the explicit -5 in between does not
    // change the highest.
    const int32_t owner = definitions->Insert(L"OWNER", L"Owner's name", L"it's \"quoted\"", true);
    const int32_t fixed = definitions->Insert(L"fixed", L"Fixed", L"", false, 5);
    const int32_t next = definitions->Insert(L"next", L"Next", L"", false);
    const int32_t negative = definitions->Insert(L"negative", L"", L"", false, -5);
    // Differs from the first name only in case, so a key read back by name alone would find two
    // rows. The checks below require the new row's key.
    const int32_t ownerAgain = definitions->Insert(L"Owner", L"", L"", false);
    // A set drops duplicates, so a size of five proves that no two inserts returned the same key.
    EXPECT_EQ((std::set<int32_t> {owner, fixed, next, negative, ownerAgain}).size(), 5u);
    EXPECT_GT(ownerAgain, owner) << "the key of the row just inserted, not of the older one of that name";
    EXPECT_EQ(
        pg.Query("SELECT epd_key, epd_variable_name, epd_order, epd_mask FROM qx_ext_prop_def ORDER BY epd_order"),
        (Rows {{std::to_string(negative), "negative", "-5", "N"},
               {std::to_string(owner), "OWNER", "0", "Y"},
               {std::to_string(fixed), "fixed", "5", "N"},
               {std::to_string(next), "next", "6", "N"},
               {std::to_string(ownerAgain), "Owner", "7", "N"}}))
        << "an insert without order goes after the highest, gaps or not";

    // The row with order -5 was inserted fourth but must come first, which tells sorting by order
    // from sorting by key or by insertion.
    std::vector<int32_t> byOrder;
    for (const ExtPropDefTableRow& row : definitions->GetAll())
        byOrder.push_back(row.epd_key.GetValue());
    EXPECT_EQ(byOrder, (std::vector<int32_t> {negative, owner, fixed, next, ownerAgain}));

    // Neither stored spelling is all lower case, so the look-up has to ignore case. Both OWNER
    // (order 0) and Owner (order 7) then match, and the first is expected.
    std::optional<ExtPropDefTableRow> found = definitions->GetByVariableName(L"owner");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->epd_key.GetValue(), owner) << "the first of the two of that name";
    EXPECT_EQ(Rdbms::ToWString(found->epd_display_name), L"Owner's name");
    EXPECT_EQ(Rdbms::ToWString(found->epd_desc), L"it's \"quoted\"");
    EXPECT_FALSE(definitions->GetByVariableName(L"nobody"));

    // The name holds a quote and the description is 4000 characters long. The raw query compares
    // only its length, to show that nothing was cut off.
    EXPECT_TRUE(definitions->Update(fixed, L"f'x", L"F", std::wstring(4000, L'd'), true, 9));
    EXPECT_EQ(pg.Query("SELECT epd_variable_name, epd_mask, epd_order, length(epd_desc) FROM qx_ext_prop_def"
                       " WHERE epd_key = " +
                       std::to_string(fixed)),
              (Rows {{"f'x", "Y", "9", "4000"}}));
    // No row has key -1. The result reports whether a row was changed, so a missing key gives
    // false and not an exception.
    EXPECT_FALSE(definitions->Update(-1, L"x", L"", L"", false, 0));
    EXPECT_TRUE(definitions->DeleteByKey(fixed));
    // The same call as before, now without a row to remove, must return false.
    EXPECT_FALSE(definitions->DeleteByKey(fixed));
}

TEST_F(ExtendedPropertiesOnPostgreSql, ScopesLinksAndEnabledDefinitions)
{
    std::shared_ptr<IExtPropScopeTable> scopes = sqlServer->CreateExtPropScopeTable(nullptr);
    EXPECT_TRUE(scopes->GetAll().empty());
    // The fields are the id, connection type, object type, database type and the tick. Each scope
    // sets just one of the three types, and a type given as 0 is stored as NULL.
    scopes->InsertMissing({{7, L'D', 0, 0, false}, {8, 0, 0, 2, false}, {9, 0, 6, 0, false}});
    // Mixes the known id 7 with new ones: 7 must stay D although O is offered, and 10 and 11 must
    // still be added. The type of scope 10 is a single quote, which would end the literal early if
    // it were not doubled.
    scopes->InsertMissing({{7, L'O', 0, 0, false}, {10, L'\'', 0, 0, false}, {11, 0, 5, 0, false}});
    EXPECT_EQ(pg.Query("SELECT eps_id, eps_con_type, eps_obj_type, eps_db_type FROM qx_ext_prop_scope ORDER BY eps_id"),
              (Rows {{"7", "D", "NULL", "NULL"},
                     {"8", "NULL", "NULL", "2"},
                     {"9", "NULL", "6", "NULL"},
                     {"10", "'", "NULL", "NULL"},
                     {"11", "NULL", "5", "NULL"}}))
        << "an existing id is skipped whatever its other fields";
    std::vector<ExtendedPropertyScope> all = scopes->GetAll();
    // Sorted here so that the comparison does not depend on the order in which GetAll returns the
    // scopes.
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    // The round trip is not symmetric: scope 7 went in with 0 for its object and database types
    // and comes back with -1 for both, while an absent connection type comes back as 0.
    EXPECT_EQ(all,
              (std::vector<ExtendedPropertyScope> {{7, L'D', -1, -1, false},
                                                   {8, 0, -1, 2, false},
                                                   {9, 0, 6, -1, false},
                                                   {10, L'\'', -1, -1, false},
                                                   {11, 0, 5, -1, false}}));

    // Two names differ only in case, so a look-up by name finds both definitions and only the
    // scope can decide between them. Fixed keys let the expected results be written as numbers.
    pg.Execute("INSERT INTO qx_ext_prop_def (epd_key, epd_variable_name) VALUES (1, 'Owner'), (2, 'OWNER'),"
               " (3, 'o''ther')");
    std::shared_ptr<IExtPropDefScopeTable> links = sqlServer->CreateExtPropDefScopeTable(nullptr);
    links->InsertScopes(1, {7, 9});
    // An empty list must add no link and must not fail. The last query of the test shows
    // definition 3 with only scope 10, which is linked separately below.
    links->InsertScopes(3, {});
    links->Insert(2, 8);
    links->Insert(3, 10);
    EXPECT_TRUE(links->Exists(1, 9));
    EXPECT_FALSE(links->Exists(1, 8));
    std::set<int32_t> ofOwner;
    for (const ExtPropDefScopeTableRow& row : links->GetByDefKey(1))
        ofOwner.insert(row.epds_scope_id.GetValue());
    EXPECT_EQ(ofOwner, (std::set<int32_t> {7, 9}));

    std::shared_ptr<IExtPropDefScopeJoin> enabled = sqlServer->CreateExtPropDefScopeJoin(nullptr);
    // The type of the second argument picks the kind of scope: a character is a connection type,
    // the two wrappers a database type or an object type. For D the path is scope 7, linked to
    // definition 1; for database type 2 it is scope 8, linked to definition 2.
    EXPECT_EQ(enabled->GetEnabledExtPropDefKeyByVariableName(L"owner", L'D'), 1);
    EXPECT_EQ(enabled->GetEnabledExtPropDefKeyByVariableName(L"owner", DatabaseTypeCode {2}), 2);
    EXPECT_EQ(enabled->GetEnabledExtPropDefKeyByVariableName(L"owner", ObjectTypeKey {6}), 1);
    EXPECT_EQ(enabled->GetEnabledExtPropDefKeyByVariableName(L"O'THER", L'\''), 3);
    // There is no scope for O, since the second row with id 7 was skipped. Object type 5 below has
    // scope 11, but no definition is linked to it. Both cases give an empty result.
    EXPECT_FALSE(enabled->GetEnabledExtPropDefKeyByVariableName(L"owner", L'O'));
    EXPECT_FALSE(enabled->GetEnabledExtPropDefKeyByVariableName(L"owner", ObjectTypeKey {5}));
    // Must stay after the look-ups above: from here on, definitions 1 and 2 both match "owner" for
    // D, and the ambiguity is reported as an exception instead of an arbitrary key.
    links->Insert(2, 7);
    EXPECT_THROW(enabled->GetEnabledExtPropDefKeyByVariableName(L"owner", L'D'), std::logic_error)
        << "two definitions of the name enabled for D";

    EXPECT_TRUE(links->Delete(2, 7));
    EXPECT_FALSE(links->Delete(2, 7));
    // Removes both links of definition 1, to scopes 7 and 9, in one call. The second call finds
    // none left and returns false.
    EXPECT_TRUE(links->DeleteByDefKey(1));
    EXPECT_FALSE(links->DeleteByDefKey(1));
    EXPECT_EQ(pg.Query("SELECT epds_def_key, epds_scope_id FROM qx_ext_prop_def_scope ORDER BY epds_def_key"),
              (Rows {{"2", "8"}, {"3", "10"}}));
}

// Objects: a fact table (type 5) with an index, a second fact table, and
// connections (type 11) of types D and O, one without a database type.
void AddObjects(qxtest::FixtureConnection& pg)
{
    pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key) VALUES (50, 'Fact_Sales', 5),"
               " (51, 'idx_sales', 10), (52, 'Fact_Stock', 5), (60, 'Warehouse', 11), (61, 'Files', 11)");
    // Ties index 51 to table 50. The index has type 10 of its own, so this row is what lets a
    // query give it the definitions of type 5.
    pg.Execute("INSERT INTO qx_index_header (ih_obj_key, ih_index_key, ih_index_name) VALUES (50, 51, 'idx_sales')");
    pg.Execute("INSERT INTO qx_dbc_connect (dc_obj_key, dc_name, dc_type, dc_db_type_ind) VALUES"
               " (60, 'Warehouse', 'D', 0), (61, 'Files', 'O', 3)");
}

TEST_F(ExtendedPropertiesOnPostgreSql, ValuesAndTheDefinitionsEnabledForAnObject)
{
    AddObjects(pg);
    // The orders run against the keys: Steward has key 2 but order 1, so it must be listed before
    // Owner.
    pg.Execute("INSERT INTO qx_ext_prop_def (epd_key, epd_variable_name, epd_order, epd_mask) VALUES"
               " (1, 'Owner', 2, 'N'), (2, 'Steward', 1, 'Y'), (3, 'Host', 1, 'N')");
    // No scope exists for object type 10 or for any database type; the index and database type
    // checks below rely on that.
    pg.Execute("INSERT INTO qx_ext_prop_scope (eps_id, eps_con_type, eps_obj_type, eps_db_type) VALUES"
               " (1, NULL, 5, NULL), (2, 'D', NULL, NULL)");
    pg.Execute("INSERT INTO qx_ext_prop_def_scope (epds_def_key, epds_scope_id) VALUES (1, 1), (2, 1), (3, 2)");

    std::shared_ptr<IExtPropValueTable> values = sqlServer->CreateExtPropValueTable(nullptr);
    values->Insert(50, 1, L"it's mine");
    values->Insert(51, 1, L"index owner");
    values->Insert(51, 2, std::wstring(4000, L'v'));
    values->Insert(60, 3, L"db01");
    // Copying twice adds the one value of object 50 twice, and object 99 has nothing to copy,
    // which makes 1 + 1 + 0 = 2 rows.
    values->CopyFromObject(50, 52);
    values->CopyFromObject(50, 52);
    values->CopyFromObject(99, 52);
    EXPECT_EQ(pg.Query("SELECT count(*) FROM qx_ext_prop_value WHERE epv_obj_key = 52"), (Rows {{"2"}}))
        << "a copy adds to what is there";
    // Takes away both copies at once, so object 52 is absent from the closing query.
    values->DeleteByObjectKeyAndDefKey(52, 1);
    values->UpdateByVariableName(50, L"OWNER", L"ours'");
    values->Update(60, 3, L"db02");
    // Object 60 has no value for definition 1. The update must not create one: such a row would
    // survive the deletions and appear in the last query.
    values->Update(60, 1, L"no such value");

    std::shared_ptr<IExtPropValueJoin> join = sqlServer->CreateExtPropValueJoin(nullptr);
    EXPECT_EQ(TextsOrNull(join->GetByObjectType(50, 5), &ExtPropValueJoinRow::epv_value),
              (std::vector<std::wstring> {L"NULL", L"ours'"}))
        << "Steward (order 1) has no value on the table, Owner (order 2) has";
    EXPECT_EQ(TextsOrNull(join->GetByObjectType(51, 10), &ExtPropValueJoinRow::epv_value),
              (std::vector<std::wstring> {std::wstring(4000, L'v'), L"index owner"}))
        << "an index takes the definitions of its table's type";
    // Unlike GetByObjectType, this lists only values that exist: Steward has none on the table, so
    // Fact_Sales appears once, while the index appears for both of its values.
    EXPECT_EQ(TextsOrNull(join->GetByObjectTypeWithIndexes(50, 5), &ExtPropValueJoinRow::oo_name),
              (std::vector<std::wstring> {L"Fact_Sales", L"idx_sales", L"idx_sales"}))
        << "by object name, then definition order";
    RowSet<ExtPropValueJoinRow> host = join->GetByConnectionType(60, L'D');
    // Stops the test on an empty result before GetRow is called.
    ASSERT_FALSE(host->IsEmpty());
    EXPECT_EQ(Rdbms::ToWString(host->GetRow().epd_variable_name), L"Host");
    EXPECT_EQ(Rdbms::ToWString(host->GetRow().epv_value), L"db02");
    // Object 60 does have a value, but no definition is enabled for database type 2, so nothing is
    // returned.
    EXPECT_TRUE(join->GetByDatabaseType(60, 2)->IsEmpty());

    EXPECT_EQ(TextsOrNull(values->GetByObjectKeyAndVariableName(50, L"owner"), &ExtPropValueTableRow::epv_value),
              std::vector<std::wstring> {L"ours'"});
    // One value lacks its definition (9) but has its object, the other lacks its object (99) but
    // has its definition. Each query below must find its own and leave out the other.
    pg.Execute("INSERT INTO qx_ext_prop_value (epv_def_key, epv_obj_key, epv_value) VALUES (9, 50, 'lost'),"
               " (1, 99, 'gone')");
    EXPECT_EQ(TextsOrNull(values->GetWithoutDefinition(), &ExtPropValueTableRow::epv_value),
              std::vector<std::wstring> {L"lost"});
    EXPECT_EQ(TextsOrNull(values->GetWithoutObject(), &ExtPropValueTableRow::epv_value),
              std::vector<std::wstring> {L"gone"});

    // Six values are left at this point, as definition and object: 1/50, 9/50, 1/51, 2/51, 3/60
    // and 1/99. The name removes 1/50, the empty list nothing, keys 9 and 3 remove 9/50 and 3/60,
    // and object 51 loses its two, which leaves 1/99.
    values->DeleteByObjectKeyAndVariableName(50, L"owner");
    values->DeleteByDefKeys({});
    values->DeleteByDefKeys({9, 3});
    values->DeleteByObjectKey(51);
    EXPECT_EQ(pg.Query("SELECT epv_def_key, epv_obj_key FROM qx_ext_prop_value ORDER BY epv_obj_key"),
              (Rows {{"1", "99"}}));
}

TEST_F(ExtendedPropertiesOnPostgreSql, ListingsOfScopesOrphansAndDefinedProperties)
{
    std::shared_ptr<IAllExtendedPropertyScopesJoin> scopes = sqlServer->CreateAllExtendedPropertyScopesJoin(nullptr);
    // With no scopes stored, the list is empty even though the definition does not exist either.
    EXPECT_TRUE(scopes->GetForDefinition(1).empty());

    AddObjects(pg);
    pg.Execute("INSERT INTO qx_ext_prop_def (epd_key, epd_variable_name, epd_display_name) VALUES"
               " (1, 'Owner', 'O'), (2, 'Host', 'H'), (3, 'Engine', 'E')");
    pg.Execute("INSERT INTO qx_ext_prop_scope (eps_id, eps_con_type, eps_obj_type, eps_db_type) VALUES"
               " (0, NULL, 5, NULL), (1, 'D', NULL, NULL), (2, NULL, NULL, 2), (3, NULL, NULL, 3)");
    // Definition 4 and scope 9 do not exist, so three of these links are orphans: two by their
    // definition and one by its scope.
    pg.Execute("INSERT INTO qx_ext_prop_def_scope (epds_def_key, epds_scope_id) VALUES (1, 0), (2, 1), (3, 2),"
               " (3, 3), (4, 1), (4, 2), (1, 9)");
    // Object 60 gets three values, but only 'c' belongs to a definition enabled for its connection
    // type. The others let the listing and the counts below tell the rules apart.
    pg.Execute("INSERT INTO qx_ext_prop_value (epv_def_key, epv_obj_key, epv_value) VALUES (1, 50, 'a'),"
               " (1, 51, 'b'), (2, 60, 'c'), (3, 60, 'd'), (3, 61, 'e'), (1, 60, 'f')");

    // Returns the stored scopes, linked or not, with the tick showing the link. The link to the
    // missing scope 9 adds no entry.
    std::vector<ExtendedPropertyScope> forOwner = scopes->GetForDefinition(1);
    std::sort(forOwner.begin(), forOwner.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    EXPECT_EQ(forOwner,
              (std::vector<ExtendedPropertyScope> {
                  {0, 0, 5, -1, true}, {1, L'D', -1, -1, false}, {2, 0, -1, 2, false}, {3, 0, -1, 3, false}}))
        << "a linked scope is ticked, id 0 included";

    std::shared_ptr<IOrphanExtPropDefScopesJoin> orphans = sqlServer->CreateOrphanExtPropDefScopesJoin(nullptr);
    std::vector<int32_t> orphanKeys, orphanScopes;
    for (const OrphanExtPropDefScopesJoinRow& row : orphans->GetOrphanDefinitionKeys())
        orphanKeys.push_back(row.eps_id.GetValue());
    for (const OrphanExtPropDefScopesJoinRow& row : orphans->GetOrphanScopeIds())
        orphanScopes.push_back(row.eps_id.GetValue());
    EXPECT_EQ(orphanKeys, std::vector<int32_t> {4}) << "once, however many scopes it was linked to";
    EXPECT_EQ(orphanScopes, std::vector<int32_t> {9});

    std::shared_ptr<IListDefinedExtendedPropertiesJoin> listing =
        sqlServer->CreateListDefinedExtendedPropertiesJoin(nullptr);
    // A set, so the comparison depends neither on the order of the rows nor on repeated ones.
    std::set<std::tuple<std::wstring, int32_t, std::wstring>> defined;
    for (const ListDefinedExtendedPropertiesJoinRow& row : listing->GetAll())
        defined.insert(
            {Rdbms::ToWString(row.epd_variable_name), row.oo_type_key.GetValue(), Rdbms::ToWString(row.oo_name)});
    EXPECT_EQ(defined,
              (std::set<std::tuple<std::wstring, int32_t, std::wstring>> {{L"Owner", 5, L"Fact_Sales"},
                                                                          {L"Owner", 10, L"idx_sales"},
                                                                          {L"Host", 11, L"Warehouse"},
                                                                          {L"Engine", 11, L"Files"}}))
        << "the index under its table's type; the warehouse only by its connection type, not its database type "
           "(0: the repository's own) nor an object type";
    std::set<std::wstring> ofIndex;
    for (const ListDefinedExtendedPropertiesJoinRow& row : listing->GetByObjectKey(51))
        ofIndex.insert(Rdbms::ToWString(row.epd_variable_name));
    EXPECT_EQ(ofIndex, std::set<std::wstring> {L"Owner"});
    // A multiset keeps repetitions, so this also checks that Warehouse is returned once despite
    // its three values. Fact_Stock has no value and is not expected.
    std::multiset<std::wstring> objectNames;
    for (const ListDefinedExtendedPropertiesJoinRow& row : listing->GetObjectNames()) {
        EXPECT_TRUE(row.epd_variable_name.IsNull() && row.oo_type_key.IsNull());
        objectNames.insert(Rdbms::ToWString(row.oo_name));
    }
    EXPECT_EQ(objectNames, (std::multiset<std::wstring> {L"Fact_Sales", L"Files", L"Warehouse", L"idx_sales"}));

    struct Count {
        const char* what;
        int32_t definition;
        std::vector<ExtendedPropertyScope> scopes;
        int32_t expected;
    };
    // Only ticked scopes count, and they are taken from the argument: id 9 with object type 10 is
    // not in the table, yet it counts. The last case adds 'a' on the table, 'b' on the index and
    // 'f' on the D connection, which makes 3.
    const Count counts[] = {
        {"no scopes", 3, {}, 0},
        {"nothing ticked", 3, {{3, 0, -1, 3, false}}, 0},
        {"connection type D", 2, {{1, L'D', -1, -1, true}}, 1},
        {"database type 2 takes the connection without one", 3, {{2, 0, -1, 2, true}}, 1},
        {"database types 2 and 3", 3, {{2, 0, -1, 2, true}, {3, 0, -1, 3, true}}, 2},
        {"object type 5, the index by its own type", 1, {{0, 0, 5, -1, true}}, 1},
        {"object types 5 and 10 and connection type D",
         1,
         {{0, 0, 5, -1, true}, {9, 0, 10, -1, true}, {1, L'D', -1, -1, true}},
         3},
    };
    for (const Count& c : counts) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(listing->CountValuesInScopes(c.definition, c.scopes), c.expected);
    }
}

}  // namespace
}  // namespace Quorix::Dao::Testing
