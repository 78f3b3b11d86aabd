// Users and logins, table joins, typed table attributes, disabled load-type
// mappings, targets, application objects, views, catalogue columns and
// attribute documents against a schema of their own on the PostgreSQL
// fixture, each test with only the tables it touches. The factory takes
// the repository for Teradata, whose texts run there (its keys are made
// from NULL, see repository-tables.sql), or for SQL Server where that form runs
// there too. Reads bind every column, so a column whose name, width or type
// is off fails here.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "DaoLib/UsersAndTargets/ApplicationObjectTable.h"
#include "DaoLib/UsersAndTargets/ColumnAttributesTable.h"
#include "DaoLib/UsersAndTargets/DbcTargetTable.h"
#include "DaoLib/UsersAndTargets/DisabledLoadTypeMappingsTable.h"
#include "DaoLib/UsersAndTargets/MetaTabCols.h"
#include "DaoLib/UsersAndTargets/ObjectAttributesTable.h"
#include "DaoLib/UsersAndTargets/ObjectAttributesVTable.h"
#include "DaoLib/UsersAndTargets/TableAttributesTable.h"
#include "DaoLib/UsersAndTargets/TableAttributesVTable.h"
#include "DaoLib/UsersAndTargets/TableJoinsTable.h"
#include "DaoLib/UsersAndTargets/UserAdmTable.h"
#include "DaoLib/UsersAndTargets/UserLoginTable.h"
#include "DaoLib/UsersAndTargets/ViewReplTable.h"
#include "DaoLib/UsersAndTargets/ViewTabTable.h"
#include "tests/DaoLib/RepositoryOnPostgreSql.h"

namespace Quorix::Dao::Testing {
namespace {

// Base of the tests below. A test first lays out its tables with UseTables, then takes one or more
// factories, calls the table objects they make, and checks the stored rows by plain SQL through
// pg. That second path shows what really reached the database, apart from how the table class
// reads it back.
class UsersAndTargetsOnPostgreSql : public RepositoryOnPostgreSql {
protected:
    // A factory that takes the repository for the given database type; it
    // lives as long as the test, as the table objects it makes need.
    SingleConnectionDaoFactory& Factory(int32_t type) { return *factories.emplace_back(FactoryFor(type)); }

    // Holding the factories by pointer keeps the references that Factory returns valid when a
    // later call makes the vector grow, as in a test that takes one factory per database type.
    std::vector<std::unique_ptr<SingleConnectionDaoFactory>> factories;
};

// Covers users first and logins second, in that order because a new login copies the last login
// time of its user, which the user part sets to a known value.
TEST_F(UsersAndTargetsOnPostgreSql, UsersAndLogins)
{
    UseTables({"UsersAndTargets/users.sql"});
    auto& factory = Factory(DatabaseType::Teradata);
    std::shared_ptr<IUserAdmTable> users = factory.CreateUserAdmTable(nullptr);

    // The two names differ in case alone and both hold a quote. Insert accepts the second as a
    // user of its own, so a name does not identify one user; the returned key does.
    const int32_t oneil = users->Insert(L"O'Neil", L"ON", L"9.1");
    const int32_t namesake = users->Insert(L"o'neil", L"XY", L"");
    EXPECT_NE(oneil, namesake);
    EXPECT_GT(oneil, 0);
    std::optional<UserAdmTableRow> user = ToOptionalRow(users->GetByKey(oneil));
    ASSERT_TRUE(user);
    EXPECT_EQ(Rdbms::ToWString(user->ua_name), L"O'Neil");
    EXPECT_EQ(Rdbms::ToWString(user->ua_initials), L"ON");
    EXPECT_FALSE(user->ua_last_login.IsNull()) << "the database's time";
    EXPECT_TRUE(user->ua_settings.IsNull());
    EXPECT_TRUE(users->GetByKey(-1)->IsEmpty());
    EXPECT_TRUE(users->GetByName(L"nobody")->IsEmpty());
    // The lookup ignores case, so O'NEIL finds both spellings. NumberSet is compared as a
    // multiset: the order of the rows does not matter, but a row returned twice would fail.
    EXPECT_EQ(NumberSet(users->GetByName(L"O'NEIL"), &UserAdmTableRow::ua_user_key),
              (std::multiset<int32_t> {oneil, namesake}));

    // This row has nothing but its key, so its name is NULL. The key list below also names one
    // user twice, and the result must still hold three pairs.
    pg.Execute("INSERT INTO qx_user_adm (ua_user_key) VALUES (100)");
    const auto names = users->GetNamesByKeys({namesake, oneil, namesake, 100});
    EXPECT_EQ((std::multiset<std::pair<int32_t, std::wstring>>(names.begin(), names.end())),
              (std::multiset<std::pair<int32_t, std::wstring>> {{oneil, L"O'Neil"}, {namesake, L"o'neil"}, {100, L""}}))
        << "each user once; a NULL name is empty";

    // The last field of the time is a fraction in billionths of a second; 123456789 reads back as
    // .123, since three digits are kept. The result tells whether a user was found: the second
    // call matches nobody and returns false without adding a row.
    EXPECT_TRUE(users->UpdateByName(L"O'NEIL", L"A'B", L"10", {2024, 3, 9, 8, 7, 6, 123456789}));
    EXPECT_FALSE(users->UpdateByName(L"nobody", L"", L"", {2024, 3, 9, 8, 7, 6, 0}));
    EXPECT_EQ(pg.Query("SELECT ua_initials, ua_version, ua_last_login FROM qx_user_adm WHERE ua_user_key <> 100"),
              (Rows {{"A'B", "10", "2024-03-09 08:07:06.123"}, {"A'B", "10", "2024-03-09 08:07:06.123"}}))
        << "every user of the name, case-blind";

    std::shared_ptr<IUserLoginTable> logins = factory.CreateUserLoginTable(nullptr);
    // The login time is not an argument. It comes from the user's row, which UpdateByName above
    // set to 08:07:06.123; before that call it would be the database's own time and could not be
    // compared with a fixed text.
    const int32_t first = logins->Insert(oneil, L"db'u", L"os", L"host", L"00:11:22:33:44:55");
    const int32_t again = logins->Insert(oneil, L"db'u", L"os", L"host", L"00:11:22:33:44:55");
    // No user has key 999. The login is stored all the same, with NULL for its time, so the insert
    // must not depend on finding the user.
    const int32_t orphan = logins->Insert(999, L"", L"", L"", L"");
    EXPECT_EQ((std::set<int32_t> {first, again, orphan}).size(), 3u) << "each login its own key";
    EXPECT_EQ(NumberSet(logins->List(), &UserLoginTableRow::ul_login_key),
              (std::multiset<int32_t> {first, again, orphan}));
    // Sorting by login key gives the rows in the order of the inserts, so this also expects later
    // logins to get higher keys.
    EXPECT_EQ(pg.Query("SELECT ul_user_key, ul_login_ts, ul_db_user, ul_mac_address FROM qx_user_login"
                       " ORDER BY ul_login_key"),
              (Rows {{std::to_string(oneil), "2024-03-09 08:07:06.123", "db'u", "00:11:22:33:44:55"},
                     {std::to_string(oneil), "2024-03-09 08:07:06.123", "db'u", "00:11:22:33:44:55"},
                     {"999", "NULL", "", ""}}))
        << "the user's last login; none for a user key without user";
}

// Reads joins by each of their keys, then checks partial updates and the deletion of an object's
// joins. The rows are put in by SQL.
TEST_F(UsersAndTargetsOnPostgreSql, TableJoins)
{
    UseTables();
    std::shared_ptr<ITableJoinsTable> joins = Factory(DatabaseType::Teradata).CreateTableJoinsTable(nullptr);
    EXPECT_TRUE(joins->IsTableEmpty());
    // Object 6 is the child of join 1 with type 3, the parent of join 3 with type 3, and the
    // parent of join 4 with type 4. Join 2 has 0 for both object keys. The lookups and the
    // deletion below rest on these differences.
    pg.Execute("INSERT INTO qx_table_joins (tj_join_key, tj_part, tj_max_part, tj_parent_obj_key, tj_parent_obj_type,"
               " tj_parent_col_key, tj_child_obj_key, tj_child_obj_type, tj_child_col_key, tj_parent_table) VALUES"
               " (1, 1, 1, 5, 2, 10, 6, 3, 11, 'fact'), (2, 1, 1, 0, 2, 12, 0, 3, 13, NULL),"
               " (3, 1, 1, 6, 3, 14, 5, 9, 15, NULL), (4, 1, 1, 6, 4, 16, 7, 4, 17, NULL)");
    EXPECT_FALSE(joins->IsTableEmpty());
    EXPECT_EQ(NumberSet(joins->GetWithZeroObjectKey(), &TableJoinsTableRow::tj_join_key), std::multiset<int32_t> {2});
    EXPECT_EQ(NumberSet(joins->GetByParentObjectKey(6), &TableJoinsTableRow::tj_join_key),
              (std::multiset<int32_t> {3, 4}));
    EXPECT_EQ(NumberSet(joins->GetByChildObjectKey(5), &TableJoinsTableRow::tj_join_key), std::multiset<int32_t> {3});
    EXPECT_EQ(NumberSet(joins->GetByParentColumnKey(10), &TableJoinsTableRow::tj_join_key), std::multiset<int32_t> {1});
    EXPECT_EQ(NumberSet(joins->GetByChildColumnKey(17), &TableJoinsTableRow::tj_join_key), std::multiset<int32_t> {4});
    EXPECT_EQ(Texts(joins->GetByKey(1), &TableJoinsTableRow::tj_parent_table), std::vector<std::wstring> {L"fact"});
    EXPECT_TRUE(joins->GetByKey(99)->IsEmpty());

    // A key given as nullopt keeps its stored value, so -3 replaces the parent column key alone
    // and 5, 6 and 11 stay. A call with no key at all changes nothing, and one for the absent join
    // 99 is no error.
    joins->UpdateKeys(1, std::nullopt, std::nullopt, -3, std::nullopt);
    joins->UpdateKeys(1, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    joins->UpdateKeys(99, 1, 1, 1, 1);
    EXPECT_EQ(pg.Query("SELECT tj_parent_obj_key, tj_child_obj_key, tj_parent_col_key, tj_child_col_key"
                       " FROM qx_table_joins WHERE tj_join_key = 1"),
              (Rows {{"5", "6", "-3", "11"}}));

    // Join 1 goes because its child is object 6 of type 3, join 3 because its parent is. Join 4
    // has object 6 as parent too, but as type 4, and so it stays.
    joins->DeleteByObject(6, 3);
    EXPECT_EQ(pg.Query("SELECT tj_join_key FROM qx_table_joins ORDER BY 1"), (Rows {{"2"}, {"4"}}))
        << "as parent and as child, but not with another type";
}

// Follows one attribute row through insert, partial update, version copies and deletion, with the
// single settings row in between. The steps build on each other: the version copies expect the
// values that the earlier updates left behind.
TEST_F(UsersAndTargetsOnPostgreSql, TableAttributesAndTheirVersions)
{
    UseTables({"UsersAndTargets/table_attributes.sql"});
    auto& factory = Factory(DatabaseType::SqlServer);
    std::shared_ptr<ITableAttributesTable> attributes = factory.CreateTableAttributesTable(nullptr);

    ITableAttributesTable::OptionalColumns values;
    // The five characters of "it's " and 3995 more make 4000, with a quote among them, so doubling
    // the quote must not cost the text its end.
    values.ta_text_2 = L"it's " + std::wstring(3995, L't');
    values.ta_ind_1 = L"";
    values.ta_val_5 = -3;
    attributes->Insert(7, L"L", values);
    std::optional<TableAttributesTableRow> row = ToOptionalRow(attributes->GetByObjectKeyAndType(7, L"L"));
    ASSERT_TRUE(row);
    EXPECT_EQ(Rdbms::ToWString(row->ta_text_2), *values.ta_text_2) << "the longest text, whole";
    EXPECT_FALSE(row->ta_ind_1.IsNull()) << "an empty text is no NULL";
    EXPECT_EQ(row->ta_val_5.GetValue(), -3);
    EXPECT_TRUE(row->ta_text_1.IsNull());
    EXPECT_TRUE(attributes->GetByObjectKeyAndType(7, L"l")->IsEmpty()) << "the type compared as it is";

    // An empty set of columns is a valid update that writes nothing. The next one sets ta_val_12
    // to 0, which counts as a value and not as missing. Columns not given keep what they have: the
    // version copy made later still shows -3 in ta_val_5.
    attributes->Update(7, L"L", {});
    values = {};
    values.ta_val_12 = 0;
    attributes->Update(7, L"L", values);
    attributes->UpdateText1(7, L"L", L"y'");
    EXPECT_EQ(pg.Query("SELECT ta_text_1, ta_val_12 FROM qx_table_attributes WHERE ta_obj_key = 7"),
              (Rows {{"y'", "0"}}));

    // The settings row: added, then rewritten in place; indicator 6 kept
    // when not given.
    attributes->SaveSettingsRow(L"a", L"b", L"c", L"d", 1, 2, 3, L"A", L"B", L"C", L"D", std::nullopt, L"G");
    // The settings row is the one with object key 0 and type 'M'. The chosen columns show a text,
    // the last number, the two indicators that differ between the calls, and the text that is
    // saved by a method of its own.
    const std::string settings = "SELECT ta_text_1, ta_val_3, ta_ind_6, ta_ind_7, ta_text_10 FROM qx_table_attributes"
                                 " WHERE ta_obj_key = 0 AND ta_type = 'M'";
    EXPECT_EQ(pg.Query(settings), (Rows {{"a", "3", "NULL", "G", "NULL"}}));
    // This call stores F in indicator 6. The next one gives none and must leave F there while it
    // changes indicator 7 from G to H. SaveSettingsText10 then adds its text to the same row and
    // leaves the other columns as they are.
    attributes->SaveSettingsRow(L"a'", L"b", L"c", L"d", 1, 2, -3, L"A", L"B", L"C", L"D", L"F", L"G");
    attributes->SaveSettingsRow(L"a'", L"b", L"c", L"d", 1, 2, -3, L"A", L"B", L"C", L"D", std::nullopt, L"H");
    attributes->SaveSettingsText10(L"ten");
    EXPECT_EQ(pg.Query(settings), (Rows {{"a'", "-3", "F", "H", "ten"}}));
    // With no settings row left, SaveSettingsText10 adds one that holds its text and NULL in the
    // other columns read here.
    pg.Execute("DELETE FROM qx_table_attributes WHERE ta_type = 'M'");
    attributes->SaveSettingsText10(L"only");
    EXPECT_EQ(pg.Query(settings), (Rows {{"NULL", "NULL", "NULL", "NULL", "only"}}));
    // The table accepts a second settings row. Both save methods then throw instead of choosing a
    // row or writing to both, and the query below finds the two rows unchanged. PostgreSQL sorts
    // NULL last, which is why "only" comes first.
    pg.Execute("INSERT INTO qx_table_attributes (ta_obj_key, ta_type) VALUES (0, 'M')");
    EXPECT_THROW(attributes->SaveSettingsText10(L"lost"), std::runtime_error);
    EXPECT_THROW(attributes->SaveSettingsRow(L"", L"", L"", L"", 0, 0, 0, L"", L"", L"", L"", L"", L""),
                 std::runtime_error);
    EXPECT_EQ(pg.Query("SELECT ta_text_10 FROM qx_table_attributes WHERE ta_type = 'M' ORDER BY 1"),
              (Rows {{"only"}, {"NULL"}}))
        << "nothing written over two settings rows";

    // Version copies: rewritten only under their own version number.
    attributes->CopyToVersion(3, 7);
    // A second copy of the same row under another version number, so that the update below can
    // change version 4 and leave version 3 as a control. Object 99 has no attributes, so the call
    // after this one copies nothing and does not fail.
    attributes->CopyToVersion(4, 7);
    attributes->CopyToVersion(4, 99);
    std::shared_ptr<ITableAttributesVTable> versions = factory.CreateTableAttributesVTable(nullptr);
    EXPECT_EQ(NumberSet(versions->GetByObjectKey(7), &TableAttributesVTableRow::ta_version_no),
              (std::multiset<int32_t> {3, 4}));
    // Unlike the optional columns above, these values stand for the whole row: a text left unset
    // is written as empty and a number as 0. So version 4 loses its y' and its -3, while version 3
    // keeps both.
    TableAttributesValues version;
    version.ta_text_12 = std::wstring(4000, L'v');
    version.ta_ind_1 = L"'";
    version.ta_val_1 = -1;
    EXPECT_TRUE(versions->Update(7, 4, L"L", version));
    // Object key, version number and type must all match. No version 5 and no type X exist here,
    // so both calls return false and add no row.
    EXPECT_FALSE(versions->Update(7, 5, L"L", version));
    EXPECT_FALSE(versions->Update(7, 4, L"X", version));
    EXPECT_EQ(pg.Query("SELECT ta_version_no, ta_text_1, length(ta_text_12), ta_ind_1, ta_val_1, ta_val_5"
                       " FROM qx_table_attributes_v ORDER BY 1"),
              (Rows {{"3", "y'", "NULL", "", "NULL", "-3"}, {"4", "", "4000", "'", "-1", "0"}}));
    // One call removes both versions of the object; the second finds none and returns false.
    EXPECT_TRUE(versions->DeleteByObjectKey(7));
    EXPECT_FALSE(versions->DeleteByObjectKey(7));

    EXPECT_FALSE(attributes->DeleteByObjectKeyAndType(7, L"X"));
    EXPECT_TRUE(attributes->DeleteByObjectKeyAndType(7, L"L"));
    attributes->DeleteByObjectKey(99);
    // Clears the two settings rows that were left above, which have object key 0. Together with
    // the deletion of object 7 this empties the table.
    attributes->DeleteByObjectKey(0);
    EXPECT_EQ(pg.Query("SELECT count(*) FROM qx_table_attributes"), (Rows {{"0"}}));
}

// The property name selects the column in which a configuration key is looked for.
TEST_F(UsersAndTargetsOnPostgreSql, UiConfigurationReferences)
{
    UseTables({"UsersAndTargets/table_attributes.sql"});
    std::shared_ptr<ITableAttributesTable> attributes =
        Factory(DatabaseType::Teradata).CreateTableAttributesTable(nullptr);
    // Configuration 12 stands in a different column in each row. LoadTableProperties looks in
    // ta_val_2, where the sole match is in row 3 of type 'X', so it is not in use until the 'N'
    // row 4 is added below. Rows 1 and 2 answer for the other two names.
    pg.Execute("INSERT INTO qx_table_attributes (ta_obj_key, ta_type, ta_val_1, ta_val_2, ta_val_3) VALUES"
               " (1, 'N', 12, NULL, NULL), (2, 'N', NULL, NULL, 12), (3, 'X', NULL, 12, NULL)");
    EXPECT_FALSE(attributes->IsUiConfigurationInUse(12, L"LoadTableProperties")) << "only an 'N' row counts";
    EXPECT_TRUE(attributes->IsUiConfigurationInUse(12, L"ConnectionProperties"));
    EXPECT_TRUE(attributes->IsUiConfigurationInUse(12, L"ColumnProperties"));
    pg.Execute("INSERT INTO qx_table_attributes (ta_obj_key, ta_type, ta_val_2) VALUES (4, 'N', 12)");
    EXPECT_TRUE(attributes->IsUiConfigurationInUse(12, L"LoadTableProperties"));
    EXPECT_FALSE(attributes->IsUiConfigurationInUse(13, L"LoadTableProperties"));
}

// Builds a mapping from its four values. The object key is left unset, because ReplaceAll numbers
// the rows itself: -1 for the first, -2 for the second and so on.
DisabledLoadTypeMappingsTableRow Mapping(int32_t v1, int32_t v2, int32_t v3, int32_t v4)
{
    DisabledLoadTypeMappingsTableRow mapping;
    mapping.ta_val_1.SetValue(v1);
    mapping.ta_val_2.SetValue(v2);
    mapping.ta_val_3.SetValue(v3);
    mapping.ta_val_4.SetValue(v4);
    return mapping;
}

// The set is replaced as a whole or not at all, on the statement-per-row
// form of Teradata and the VALUES list of SQL Server.
TEST_F(UsersAndTargetsOnPostgreSql, DisabledLoadTypeMappings)
{
    UseTables({"UsersAndTargets/table_attributes.sql"});
    // These two rows border on the set without belonging to it: one has type 'Y' but key 0, the
    // other a negative key but type 'X'. List must leave them out, and replacing or deleting the
    // set must not touch them.
    pg.Execute("INSERT INTO qx_table_attributes (ta_obj_key, ta_type, ta_val_1) VALUES (0, 'Y', 1), (-1, 'X', 2)");
    // Descending order starts at -1, which gives the mappings back in the order in which they were
    // passed.
    const std::string set = "SELECT ta_obj_key, ta_val_1, ta_val_2, ta_val_3, ta_val_4 FROM qx_table_attributes"
                            " WHERE ta_type = 'Y' AND ta_obj_key < 0 ORDER BY 1 DESC";
    for (int32_t type : {DatabaseType::Teradata, DatabaseType::SqlServer}) {
        SCOPED_TRACE("repository type " + std::to_string(type));
        auto& factory = Factory(type);
        std::shared_ptr<IDisabledLoadTypeMappingsTable> mappings = factory.CreateDisabledLoadTypeMappingsTable(nullptr);
        EXPECT_TRUE(mappings->List()->IsEmpty());
        mappings->ReplaceAll({Mapping(1, 2, 3, 4), Mapping(-5, 6, 7, 8), Mapping(9, 10, 11, 12)});
        // The second list differs from the first in its last value alone. Finding three rows
        // numbered from -1, the last with the repository type, shows that the old set was removed
        // and not added to.
        mappings->ReplaceAll({Mapping(1, 2, 3, 4), Mapping(-5, 6, 7, 8), Mapping(9, 10, 11, type)});
        EXPECT_EQ(pg.Query(set),
                  (Rows {{"-1", "1", "2", "3", "4"},
                         {"-2", "-5", "6", "7", "8"},
                         {"-3", "9", "10", "11", std::to_string(type)}}));
        EXPECT_EQ(NumberSet(mappings->List(), &DisabledLoadTypeMappingsTableRow::ta_val_1),
                  (std::multiset<int32_t> {1, -5, 9}));

        DisabledLoadTypeMappingsTableRow withNull = Mapping(0, 0, 0, 0);
        // The NULL sits in the second row, behind a valid one, so the form that runs a statement
        // per row must not leave the first row behind or the old set deleted.
        withNull.ta_val_3.SetNull();
        EXPECT_THROW(mappings->ReplaceAll({Mapping(0, 0, 0, 0), withNull}), std::logic_error);
        EXPECT_EQ(pg.Query(set).size(), 3u) << "a replacement that fails keeps the old set";

        // Empties the set for the next repository type, whose round starts by expecting an empty
        // list. The repeated call shows that deleting an empty set is no error.
        mappings->DeleteAll();
        EXPECT_TRUE(mappings->List()->IsEmpty());
        mappings->DeleteAll();
    }
    EXPECT_EQ(pg.Query("SELECT count(*) FROM qx_table_attributes"), (Rows {{"2"}})) << "other rows stay";
}

// Two connections have targets of equal names, so lookups, renaming and deletion must go by
// connection and name together.
TEST_F(UsersAndTargetsOnPostgreSql, Targets)
{
    UseTables({"UsersAndTargets/targets.sql"});
    pg.Execute("INSERT INTO qx_dbc_connect (dc_obj_key, dc_name) VALUES (7, 'Conn'), (8, 'Other')");
    auto& factory = Factory(DatabaseType::Teradata);
    std::shared_ptr<IDbcTargetTable> targets = factory.CreateDbcTargetTable(nullptr);

    IDbcTargetTable::OptionalColumns settings;
    settings.dt_database = L"d'b";
    settings.dt_work_dir = L"";
    // The name Shop's is used under connection 7 and again under connection 8; each insert returns
    // a key of its own.
    const int32_t shop = targets->Insert(7, L"Shop's", settings);
    const int32_t other = targets->Insert(7, L"Other", {});
    const int32_t elsewhere = targets->Insert(8, L"Shop's", {});
    EXPECT_EQ((std::set<int32_t> {shop, other, elsewhere}).size(), 3u);
    EXPECT_GT(shop, 0);

    std::optional<DbcTargetTableRow> target = ToOptionalRow(targets->GetByConnectKeyAndName(7, L"SHOP'S"));
    ASSERT_TRUE(target);
    EXPECT_EQ(target->dt_target_key.GetValue(), shop);
    EXPECT_EQ(Rdbms::ToWString(target->dt_database), L"d'b");
    EXPECT_FALSE(target->dt_work_dir.IsNull()) << "an empty setting is no NULL";
    EXPECT_TRUE(target->dt_schema.IsNull());
    EXPECT_TRUE(targets->GetByKey(-1)->IsEmpty());

    settings = {};
    settings.dt_tgt_attributes = std::wstring(4000, L'a');
    // The first update writes a text of 4000 characters. The second gives no columns and must
    // leave that text in place.
    targets->Update(shop, settings);
    targets->Update(shop, {});
    EXPECT_EQ(Texts(targets->GetByKey(shop), &DbcTargetTableRow::dt_tgt_attributes),
              std::vector<std::wstring> {*settings.dt_tgt_attributes});

    // The old name is matched without regard to case, so shop's finds Shop's. Connection 7 still
    // lists the same two keys: the row is changed in place, not replaced.
    targets->Rename(7, L"shop's", L"Renamed");
    EXPECT_EQ(NumberSet(targets->ListByConnectKey(7), &DbcTargetTableRow::dt_target_key),
              (std::multiset<int32_t> {shop, other}));
    EXPECT_EQ(Texts(targets->GetByKey(elsewhere), &DbcTargetTableRow::dt_name), std::vector<std::wstring> {L"Shop's"})
        << "another connection's target keeps its name";
    // Gives connection 8 a target with the new name as well, so that the deletion by name below
    // would show if it ignored the connection.
    const int32_t namesake = targets->Insert(8, L"Renamed", {});
    targets->DeleteByConnectKeyAndName(7, L"RENAMED");
    EXPECT_EQ(NumberSet(targets->ListByConnectKey(7), &DbcTargetTableRow::dt_target_key),
              std::multiset<int32_t> {other});
    EXPECT_EQ(NumberSet(targets->ListByConnectKey(8), &DbcTargetTableRow::dt_target_key),
              (std::multiset<int32_t> {elsewhere, namesake}))
        << "another connection's target of the name stays";
    targets->DeleteByConnectKey(7);
    EXPECT_EQ(pg.Query("SELECT dt_connect_key, dt_name FROM qx_dbc_target ORDER BY dt_name"),
              (Rows {{"8", "Renamed"}, {"8", "Shop's"}}));
}

// Builds a row for Insert. Without an object the column stays unassigned, which differs here from
// passing an empty text.
ApplicationObjectTableRow ApplicationObject(int32_t key, std::optional<std::wstring> object, std::wstring action)
{
    ApplicationObjectTableRow row;
    row.ao_app_key.SetValue(key);
    if (object)
        Rdbms::AssignWString(row.ao_object, *object);
    Rdbms::AssignWString(row.ao_action, action);
    return row;
}

// Both repository types write two rows in one Insert call to the same table, so one query checks
// the two forms together.
TEST_F(UsersAndTargetsOnPostgreSql, ApplicationObjects)
{
    UseTables({"UsersAndTargets/application_objects.sql"});
    Factory(DatabaseType::SqlServer)
        .CreateApplicationObjectTable(nullptr)
        ->Insert({ApplicationObject(12, L"Load_customer", L"Create"), ApplicationObject(-3, std::nullopt, L"x'")});
    Factory(DatabaseType::Teradata)
        .CreateApplicationObjectTable(nullptr)
        ->Insert({ApplicationObject(13, L"Shop's", L""), ApplicationObject(13, L"b", L"Drop")});
    // The row of key -3 had no object and is stored with an empty text, not NULL. For key 13 the
    // expected order has Shop's before b, which holds where capitals sort before small letters; a
    // collation that ignores case would swap them.
    EXPECT_EQ(pg.Query("SELECT ao_app_key, ao_object, ao_action FROM qx_app_obj ORDER BY 1, 2"),
              (Rows {{"-3", "", "x'"}, {"12", "Load_customer", "Create"}, {"13", "Shop's", ""}, {"13", "b", "Drop"}}));
}

// Reads views and their aliases, which are put in by SQL. Most columns are left NULL, and one
// document text has 4000 characters, to show that the reads cope with both.
TEST_F(UsersAndTargetsOnPostgreSql, Views)
{
    UseTables();
    pg.Execute("INSERT INTO qx_view_tab (vt_obj_key, vt_table_name, vt_active, vt_initial_kb, vt_doc_16)"
               " VALUES (5, 'v_sales', 'Y', 64, repeat('d', 4000))");
    pg.Execute("INSERT INTO qx_view_repl (vr_obj_key, vr_repl_key, vr_view_name, vr_order, vr_created) VALUES"
               " (5, 1, 'a', 3, '2024-01-02 03:04:05'), (5, 2, 'b', 1, NULL), (5, 3, 'c', 2, NULL),"
               " (6, 4, 'd', 1, NULL)");
    auto& factory = Factory(DatabaseType::Teradata);
    std::shared_ptr<IViewTabTable> views = factory.CreateViewTabTable(nullptr);
    std::optional<ViewTabTableRow> view = ToOptionalRow(views->GetByObjectKey(5));
    ASSERT_TRUE(view);
    EXPECT_EQ(Rdbms::ToWString(view->vt_table_name), L"v_sales");
    EXPECT_EQ(view->vt_initial_kb.GetValue(), 64);
    EXPECT_EQ(Rdbms::ToWString(view->vt_doc_16).size(), 4000u);
    EXPECT_TRUE(view->vt_created.IsNull());
    EXPECT_TRUE(view->vt_description.IsNull());
    EXPECT_TRUE(views->GetByObjectKey(6)->IsEmpty());

    std::shared_ptr<IViewReplTable> aliases = factory.CreateViewReplTable(nullptr);
    // The aliases of view 5 are compared as a set, so vr_order plays no part here. Alias 4 belongs
    // to view 6 and must not appear.
    EXPECT_EQ(NumberSet(aliases->GetByObjectKey(5), &ViewReplTableRow::vr_repl_key),
              (std::multiset<int32_t> {1, 2, 3}));
    std::optional<ViewReplTableRow> alias = ToOptionalRow(aliases->GetByReplKey(1));
    ASSERT_TRUE(alias);
    EXPECT_EQ(alias->vr_created.GetValue().year, 2024);
    EXPECT_TRUE(alias->vr_updated.IsNull());
    EXPECT_TRUE(aliases->GetByReplKey(-1)->IsEmpty());
}

// The SQL Server form reads INFORMATION_SCHEMA.COLUMNS, which PostgreSQL
// has too; the column tables are made with the capital names the catalogue
// of the other databases holds.
TEST_F(UsersAndTargetsOnPostgreSql, CatalogueColumns)
{
    UseTables();
    // The quotes keep the capitals, as PostgreSQL turns unquoted names into small letters. The
    // column names are written in mixed case on purpose, since the search below has to ignore
    // case.
    pg.Execute("CREATE TABLE \"QX_DIM_COL\" (\"DC_NAME\" integer, \"dc_Key\" integer)");
    pg.Execute("CREATE TABLE \"QX_FACT_COL\" (\"Dc_Name\" integer)");
    pg.Execute("CREATE TABLE \"QX_UNKNOWN_COL\" (\"DC_NAME\" integer)");
    std::shared_ptr<IMetaTabCols> catalogue = Factory(DatabaseType::SqlServer).CreateMetaTabCols(nullptr);
    // The result is a vector, so its order counts. A column table can stand for several object
    // types: the two known tables yield four. QX_UNKNOWN_COL has the column too but belongs to no
    // type and adds nothing.
    EXPECT_EQ(catalogue->GetObjectTypesByColumnName(L"dc_name"), (std::vector<int32_t> {6, 12, 5, 2}));
    EXPECT_TRUE(catalogue->GetObjectTypesByColumnName(L"nothing").empty());
    EXPECT_EQ(catalogue->GetColumnNamesByObjectType(12), (std::vector<std::wstring> {L"DC_NAME", L"dc_Key"}));
    // Type 69 is accepted and has no columns here, which gives an empty list. Type 1 is refused
    // with an exception, so a caller can tell the two cases apart.
    EXPECT_TRUE(catalogue->GetColumnNamesByObjectType(69).empty());
    EXPECT_THROW(catalogue->GetColumnNamesByObjectType(1), std::logic_error);
}

// Documents are found by key and type, with the type compared without regard to case. The test
// goes through those of objects, of columns and of object versions, each in a table of its own.
TEST_F(UsersAndTargetsOnPostgreSql, AttributeDocuments)
{
    UseTables({"UsersAndTargets/attribute_documents.sql"});
    auto& factory = Factory(DatabaseType::SqlServer);
    std::shared_ptr<IObjectAttributesTable> objects = factory.CreateObjectAttributesTable(nullptr);
    // The longest document, beyond any literal's limit, with quotes and
    // characters outside ASCII.
    const std::wstring head = L"{\"a\": \"O'Neil é\"";
    // The head has 16 characters and the closing brace one, so 39983 blanks fill the text up to
    // exactly 40000. The blanks stand before the brace, so a text cut short would lose its end.
    const std::wstring longest = head + std::wstring(40000 - head.size() - 1, L' ') + L"}";
    objects->Insert(7, L"ConnectionProperties", longest);
    objects->Insert(8, L"ConnectionProperties", L"");
    std::optional<ObjectAttributesTableRow> found = objects->GetByObjectKeyAndType(7, L"connectionproperties");
    ASSERT_TRUE(found);
    EXPECT_EQ(Rdbms::ToWString(found->oat_att_values_json), longest);
    EXPECT_EQ(Texts(objects->List(), &ObjectAttributesTableRow::oat_att_values_json),
              (std::vector<std::wstring> {longest, L""}));
    EXPECT_FALSE(objects->GetByObjectKeyAndType(7, L"Other"));

    // Update and Delete return whether a document was there. The type given in capitals serves for
    // the search alone: the stored row keeps the spelling of its insert, as the query below shows.
    EXPECT_TRUE(objects->Update(7, L"CONNECTIONPROPERTIES", L"{}"));
    EXPECT_FALSE(objects->Update(9, L"ConnectionProperties", L"{}"));
    EXPECT_TRUE(objects->Delete(8, L"connectionProperties"));
    EXPECT_FALSE(objects->Delete(8, L"connectionProperties"));
    EXPECT_EQ(pg.Query("SELECT oat_obj_key, oat_att_type, oat_att_values_json FROM qx_object_attributes"),
              (Rows {{"7", "ConnectionProperties", "{}"}}));
    // Insert does not refuse a type that differs only in case. The read by type then has two
    // candidates and throws rather than return either of them.
    objects->Insert(7, L"connectionproperties", L"[]");
    EXPECT_THROW(objects->GetByObjectKeyAndType(7, L"ConnectionProperties"), std::runtime_error)
        << "two documents whose types differ only in case";

    std::shared_ptr<IColumnAttributesTable> columns = factory.CreateColumnAttributesTable(nullptr);
    columns->Insert(7, 2, L"T'", longest);
    std::optional<ColumnAttributesTableRow> column = columns->GetByObjectKeyColumnKeyAndType(7, 2, L"t'");
    ASSERT_TRUE(column);
    EXPECT_EQ(Rdbms::ToWString(column->ca_att_values_json), longest);
    // Column 3 has no document although the object and the type match, so the column key is part
    // of the search here and in the update that follows.
    EXPECT_FALSE(columns->GetByObjectKeyColumnKeyAndType(7, 3, L"T'"));
    EXPECT_FALSE(columns->Update(7, 3, L"T'", L"x"));
    EXPECT_TRUE(columns->Update(7, 2, L"t'", L"x"));
    EXPECT_FALSE(columns->Delete(8, 2, L"T'"));
    EXPECT_TRUE(columns->Delete(7, 2, L"T'"));
    EXPECT_TRUE(columns->List()->IsEmpty());

    // Version copies: each version keeps its own document.
    pg.Execute("INSERT INTO qx_object_attributes_v VALUES (1, 7, 'ConnectionProperties', 'v1'),"
               " (2, 7, 'ConnectionProperties', 'v2'), (2, 8, 'ConnectionProperties', 'other')");
    std::shared_ptr<IObjectAttributesVTable> versions = factory.CreateObjectAttributesVTable(nullptr);
    // The update names a version, so version 1 keeps its own text. Version 3 does not exist, and
    // updating it returns false without adding it.
    EXPECT_TRUE(versions->Update(7, 2, L"connectionproperties", longest));
    EXPECT_FALSE(versions->Update(7, 3, L"ConnectionProperties", longest));
    EXPECT_EQ(Texts(versions->ListByObjectKeyAndType(7, L"CONNECTIONPROPERTIES"),
                    &ObjectAttributesVTableRow::oat_att_values_json)
                  .size(),
              2u);
    // The lengths tell the documents apart: 2 for v1, 40000 for the rewritten one and 5 for the
    // other object's. PostgreSQL counts characters, so the é counts as one.
    EXPECT_EQ(pg.Query("SELECT oat_version_no, oat_obj_key, length(oat_att_values_json) FROM qx_object_attributes_v"
                       " ORDER BY 1, 2"),
              (Rows {{"1", "7", "2"}, {"2", "7", "40000"}, {"2", "8", "5"}}));
    std::optional<ObjectAttributesVTableRow> copy;
    // Picks version 2 by its number and not by its place, so the test does not depend on the order
    // of the list.
    for (const ObjectAttributesVTableRow& row : versions->ListByObjectKeyAndType(7, L"ConnectionProperties")) {
        if (row.oat_version_no.GetValue() == 2)
            copy = row;
    }
    ASSERT_TRUE(copy);
    EXPECT_EQ(Rdbms::ToWString(copy->oat_att_values_json), longest) << "read whole from the version table";
    EXPECT_FALSE(versions->Delete(7, L"Other"));
    // Delete takes no version number: both versions of object 7 go at once, and the document of
    // object 8 stays.
    EXPECT_TRUE(versions->Delete(7, L"connectionproperties"));
    EXPECT_EQ(pg.Query("SELECT oat_obj_key FROM qx_object_attributes_v"), (Rows {{"8"}}));
}

}  // namespace
}  // namespace Quorix::Dao::Testing
