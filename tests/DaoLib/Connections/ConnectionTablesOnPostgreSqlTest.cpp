// The connection, naming-wizard, database-type, documentation and
// application tables against a schema of their own on the PostgreSQL
// fixture. The factory takes the repository for Teradata, whose texts run
// there; the naming-wizard tables make keys from NULL as Teradata's identity
// columns do (see naming_wizards.sql). Reads bind every column, so a column
// whose name, width or type is off fails here.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "DaoLib/Connections/AppTable.h"
#include "DaoLib/Connections/DataTypeMappingByConnectionJoin.h"
#include "DaoLib/Connections/DatabaseTypeAttributesTable.h"
#include "DaoLib/Connections/DbcConnectTable.h"
#include "DaoLib/Connections/DbcDefaultTemplateTable.h"
#include "DaoLib/Connections/LandingTableConnectionInfoJoin.h"
#include "DaoLib/Connections/MetaDocTable.h"
#include "DaoLib/Connections/MetaWizardNameTable.h"
#include "DaoLib/Connections/MetaWizardSetTable.h"
#include "DaoLib/Connections/MetaWizardTypeTable.h"
#include "rdbms/ExceptionBase.h"
#include "tests/DaoLib/RepositoryOnPostgreSql.h"

namespace Quorix::Dao::Testing {
namespace {

using ConnectionTablesOnPostgreSql = RepositoryOnPostgreSql;

// Four rows carry the whole test. Rows 1 and 3 share a name up to case, rows 1 and 2 share wizard
// set 7, and rows 1, 3 and 4 share database type -2, so each filter has both rows to find and rows
// to leave out. The reads come first because the updates after them change those groupings.
TEST_F(ConnectionTablesOnPostgreSql, ConnectionsWithOptionalColumnsAndPasswords)
{
    UseTables({"Connections/connections.sql"});
    std::shared_ptr<IDbcConnectTable> connections = factory->CreateDbcConnectTable(nullptr);

    IDbcConnectTable::OptionalColumns full;
    full.dc_type = L"D";
    // The prefix has five characters, so the password is 5 + 1019 = 1024 long, the length read
    // back through SQL at the end. Its apostrophe also has to get through the INSERT unharmed.
    full.dc_extract_pwd = L"it's " + std::wstring(1019, L'p');
    full.dc_admin_pwd = L"";
    full.dc_attributes = L"Role=DataWarehouse;";
    full.dc_doc_16 = std::wstring(4000, L'd');
    full.dc_wizard_set_key = 7;
    full.dc_db_type_ind = -2;
    connections->Insert(1, L"O'Neil", full);
    IDbcConnectTable::OptionalColumns values;
    values.dc_type = L"O";
    values.dc_wizard_set_key = 7;
    connections->Insert(2, L"Stage", values);
    // Resetting drops the type and wizard set of row 2; otherwise row 3 would also count towards
    // wizard set 7 and the count of 2 below would fail.
    values = {};
    values.dc_type = L"M";
    values.dc_db_type_ind = -2;
    connections->Insert(3, L"o'neil", values);
    values.dc_type = L"X";
    connections->Insert(4, L"Other", values);

    // The optional is asserted before it is dereferenced, so a missing row ends the test with a
    // failure instead of undefined behaviour.
    std::optional<DbcConnectTableRow> first = ToOptionalRow(connections->GetByKey(1));
    ASSERT_TRUE(first);
    EXPECT_EQ(Rdbms::ToWString(first->dc_extract_pwd), *full.dc_extract_pwd) << "the longest password, whole";
    EXPECT_FALSE(first->dc_admin_pwd.IsNull()) << "an empty password is no NULL";
    EXPECT_EQ(Rdbms::ToWString(first->dc_doc_16), *full.dc_doc_16);
    EXPECT_TRUE(first->dc_method.IsNull()) << "absent values are left out";
    EXPECT_EQ(first->dc_db_type_ind.GetValue(), -2);
    EXPECT_TRUE(connections->GetByKey(99)->IsEmpty());

    EXPECT_EQ(NumberSet(connections->GetByName(L"O'NEIL"), &DbcConnectTableRow::dc_obj_key),
              (std::multiset<int32_t> {1, 3}));
    // Both rows pass although their types differ, D for row 1 and M for row 3. Row 4 has the same
    // database type -2 but type X, which is why the lookup of its name finds nothing.
    EXPECT_EQ(NumberSet(connections->GetByNameAndDbType(L"o'NEIL", -2), &DbcConnectTableRow::dc_obj_key),
              (std::multiset<int32_t> {1, 3}));
    EXPECT_TRUE(connections->GetByNameAndDbType(L"other", -2)->IsEmpty()) << "type X is no database connection";
    EXPECT_EQ(NumberSet(connections->ListByTypes({L"O", L"D"}), &DbcConnectTableRow::dc_obj_key),
              (std::multiset<int32_t> {1, 2}));
    // An empty type list has to give an empty result, neither an SQL error from an empty IN list
    // nor the unfiltered table. The ordered variant below keeps the same rule.
    EXPECT_TRUE(connections->ListByTypes({})->IsEmpty());
    EXPECT_EQ(Texts(connections->ListByTypesOrderedByName({L"O", L"D"}), &DbcConnectTableRow::dc_name),
              (std::vector<std::wstring> {L"O'Neil", L"Stage"}));
    EXPECT_TRUE(connections->ListByTypesOrderedByName({})->IsEmpty());
    EXPECT_EQ(connections->CountByWizardSet(7), 2);
    EXPECT_EQ(connections->CountByWizardSet(8), 0);
    // Row 1 is the one row with type D and also the one with the Role=DataWarehouse attribute, so
    // this result does not show which of the two the method selects by.
    EXPECT_EQ(Numbers(connections->GetDataWarehouseConnections(), &DbcConnectTableRow::dc_obj_key),
              std::vector<int32_t> {1});

    // With no value set there is nothing to assign, and the call must still succeed and leave the
    // row alone. The next update sets two columns, and the extract password keeps its 1024
    // characters through both.
    connections->Update(1, {});
    values = {};
    values.dc_admin_pwd = L"n3w'";
    values.dc_method = L"ODBC";
    connections->Update(1, values);
    // Rename matches the old name without regard to case and changes each row that has it, so rows
    // 1 and 3 both end up as Renamed.
    connections->Rename(L"O'NEIL", L"Renamed");
    // The version number comes first, then the connection key. The copy has to be taken before
    // ClearWizardSet, because the version row is expected to hold wizard set 7 while the live row
    // ends with NULL. Copying the unknown key 99 adds no row and raises no error.
    connections->CopyToVersion(5, 1);
    connections->CopyToVersion(5, 99);
    // The result tells whether a row was changed: the first call clears rows 1 and 2, the second
    // finds no row left with set 7.
    EXPECT_TRUE(connections->ClearWizardSet(7));
    EXPECT_FALSE(connections->ClearWizardSet(7));
    connections->Delete(4);
    EXPECT_EQ(pg.Query("SELECT dc_obj_key, dc_name, dc_method, dc_admin_pwd, length(dc_extract_pwd), dc_wizard_set_key"
                       " FROM qx_dbc_connect ORDER BY dc_obj_key"),
              (Rows {{"1", "Renamed", "ODBC", "n3w'", "1024", "NULL"},
                     {"2", "Stage", "NULL", "NULL", "NULL", "NULL"},
                     {"3", "Renamed", "NULL", "NULL", "NULL", "NULL"}}));
    EXPECT_EQ(pg.Query("SELECT dc_version_no, dc_obj_key, dc_admin_pwd, length(dc_doc_16), dc_wizard_set_key"
                       " FROM qx_dbc_connect_v"),
              (Rows {{"5", "1", "n3w'", "4000", "7"}}));
}

// Follows default templates from insert to delete. Connection 4 and template 21 exist to become an
// orphaned default later, and templates 19 and 20 differ by case alone so that a lookup by name is
// ambiguous.
TEST_F(ConnectionTablesOnPostgreSql, DefaultTemplates)
{
    UseTables({"Connections/default_templates.sql"});
    pg.Execute("INSERT INTO qx_dbc_connect (dc_obj_key, dc_name) VALUES (3, 'Source'), (4, 'Gone')");
    pg.Execute("INSERT INTO qx_tem_header VALUES (17, 'Load''s'), (18, 'Other'), (19, 'dup'), (20, 'DUP'),"
               " (21, 'Dropped')");
    std::shared_ptr<IDbcDefaultTemplateTable> defaults = factory->CreateDbcDefaultTemplateTable(nullptr);

    // The operation type is stored as one upper-case letter, so "create" and "c" both become C.
    // Subtype and routine type are upper-cased as well, as the second insert shows with a to A and
    // r to R.
    defaults->Insert(3, 5, std::nullopt, 17, L"create", std::nullopt);
    defaults->Insert(3, 5, L"a", 18, L"c", L"r");
    // The template is looked up by name without regard to case, so LOAD'S resolves to key 17. The
    // empty subtype is stored as NULL, which PostgreSQL would not do by itself, since it keeps
    // empty strings and NULL apart.
    EXPECT_TRUE(defaults->InsertByTemplateName(3, 6, L"", L"LOAD'S", L"u", std::nullopt));
    EXPECT_FALSE(defaults->InsertByTemplateName(3, 7, std::nullopt, L"nobody", L"u", std::nullopt));
    EXPECT_THROW(defaults->InsertByTemplateName(3, 7, std::nullopt, L"Dup", L"u", std::nullopt), Rdbms::ExceptionBase)
        << "a name two templates share";
    // Connection 99 does not exist, so this call adds no row and does not throw; the same call for
    // connection 4 does add one. That makes four rows in the query below.
    defaults->InsertIfConnectionExists(99, 5, std::nullopt, 17, L"c", std::nullopt);
    defaults->InsertIfConnectionExists(4, 5, std::nullopt, 21, L"c", std::nullopt);
    EXPECT_EQ(pg.Query("SELECT ddt_connect_key, ddt_table_type_key, ddt_template_key, ddt_operation_type,"
                       " ddt_table_subtype, ddt_routine_type FROM qx_dbc_default_template ORDER BY 1, 2, 3"),
              (Rows {{"3", "5", "17", "C", "NULL", "NULL"},
                     {"3", "5", "18", "C", "A", "R"},
                     {"3", "6", "17", "U", "NULL", "NULL"},
                     {"4", "5", "21", "C", "NULL", "NULL"}}));

    // An absent subtype or routine type is no condition here, so the row with NULLs (17) and the
    // row with A and R (18) both match. It does not mean "where the column is NULL".
    EXPECT_EQ(NumberSet(defaults->GetDefault(3, 5, std::nullopt, L"c", std::nullopt),
                        &DbcDefaultTemplateTableRow::ddt_template_key),
              (std::multiset<int32_t> {17, 18}))
        << "without subtype, any subtype matches";
    RowSet<DbcDefaultTemplateTableRow> one = defaults->GetDefault(3, 5, L"A", L"C", L"r");
    ASSERT_FALSE(one->IsEmpty());
    EXPECT_EQ(Rdbms::ToWString(one->GetRow().dc_name), L"Source");
    EXPECT_EQ(Rdbms::ToWString(one->GetRow().th_name), L"Other");
    // Unlike GetDefault, this method does not upper-case its argument. Stored subtypes are upper
    // case, so a caller has to pass A to find template 18.
    EXPECT_TRUE(defaults->ListByConnectionAndSubtype(3, L"a")->IsEmpty()) << "compared as it is";
    EXPECT_EQ(Numbers(defaults->ListByConnectionAndSubtype(3, L"A"), &DbcDefaultTemplateTableRow::ddt_template_key),
              std::vector<int32_t> {18});

    // Moves the default of table type 6 from template 17 to 18. Connection 3 then has three
    // defaults, (5, 17), (5, 18) and (6, 18), and these are the three rows copied to version 2.
    defaults->UpdateTemplate(3, 6, std::nullopt, 18, L"U", std::nullopt);
    defaults->CopyToVersion(2, 3);
    EXPECT_EQ(pg.Query("SELECT count(*) FROM qx_dbc_default_template_v WHERE ddt_version_no = 2"), (Rows {{"3"}}));

    // Deleting the parents directly leaves the defaults in place and makes orphans of both kinds:
    // (4, 5, 21) loses its connection, while (3, 5, 18) and (3, 6, 18) lose their template.
    pg.Execute("DELETE FROM qx_dbc_connect WHERE dc_obj_key = 4");
    pg.Execute("DELETE FROM qx_tem_header WHERE th_obj_key = 18");
    RowSet<DbcDefaultTemplateTableRow> orphans = defaults->ListWithMissingConnection();
    ASSERT_FALSE(orphans->IsEmpty());
    EXPECT_TRUE(orphans->GetRow().dc_name.IsNull());
    EXPECT_EQ(Rdbms::ToWString(orphans->GetRow().th_name), L"Dropped");
    EXPECT_EQ(NumberSet(defaults->ListWithMissingTemplate(), &DbcDefaultTemplateTableRow::ddt_table_type_key),
              (std::multiset<int32_t> {5, 6}));
    EXPECT_TRUE(defaults->ListByTemplate(18)->IsEmpty()) << "inner joins only";

    // The three deletes have to empty the table between them. The default with template 17 can go
    // only here, since the next two calls reach just template 18 and connection 4.
    defaults->DeleteDefault(3, 5, std::nullopt, L"C", std::nullopt);
    defaults->DeleteByTemplate(18);
    defaults->DeleteByConnection(4);
    EXPECT_EQ(pg.Query("SELECT count(*) FROM qx_dbc_default_template"), (Rows {{"0"}}));
}

// Sets, names and type rules are separate tables tied together by the set key. The test checks the
// generated keys, the case-blind lookups and the true or false results that tell whether a row was
// hit.
TEST_F(ConnectionTablesOnPostgreSql, NamingWizardSetsNamesAndTypes)
{
    UseTables({"Connections/naming_wizards.sql"});
    std::shared_ptr<IMetaWizardSetTable> sets = factory->CreateMetaWizardSetTable(nullptr);
    const int32_t standard = sets->Insert(L"Default", L"O'Neil's rules");
    // Names that differ only in case may coexist, so callers cannot rely on a name identifying one
    // set; the generated key does.
    const int32_t other = sets->Insert(L"DEFAULT", L"more");
    EXPECT_NE(standard, other);
    EXPECT_EQ(Texts(sets->GetByKey(standard), &MetaWizardSetTableRow::mws_description),
              std::vector<std::wstring> {L"O'Neil's rules"});
    EXPECT_EQ(NumberSet(sets->GetByName(L"default"), &MetaWizardSetTableRow::mws_wizard_set_key),
              (std::multiset<int32_t> {standard, other}));
    // The second argument is a key to leave out, which lets a caller ask whether another set
    // already uses the name. Once the other set is renamed, the same question gives no rows.
    EXPECT_EQ(Numbers(sets->GetByName(L"default", standard), &MetaWizardSetTableRow::mws_wizard_set_key),
              std::vector<int32_t> {other});
    EXPECT_TRUE(sets->Update(other, L"Other", L""));
    EXPECT_FALSE(sets->Update(-5, L"x", L"y"));
    EXPECT_TRUE(sets->GetByName(L"default", standard)->IsEmpty());

    std::shared_ptr<IMetaWizardNameTable> names = factory->CreateMetaWizardNameTable(nullptr);
    const int32_t customer = names->Insert(standard, L"CUST_ID", 3, L"Y", L"CUSTOMER_ID", L"Customer", L"it's");
    const int32_t elsewhere = names->Insert(other, L"Cust_Id", 1, L"", L"CUSTOMER_KEY", L"Key", L"");
    EXPECT_NE(customer, elsewhere);
    EXPECT_EQ(Texts(names->GetByKey(customer), &MetaWizardNameTableRow::mwn_attributes),
              std::vector<std::wstring> {L"it's"});
    EXPECT_EQ(NumberSet(names->GetByNameIn(L"cust_id"), &MetaWizardNameTableRow::mwn_wizard_key),
              (std::multiset<int32_t> {customer, elsewhere}))
        << "in every set";
    // An update can also move a mapping to another set. Afterwards the standard set holds both
    // mappings and the other set none, so the delete by set key below returns false.
    EXPECT_TRUE(names->Update(elsewhere, standard, L"cust_id", -1, L"N", L"CUSTOMER_KEY", L"Key", L""));
    EXPECT_FALSE(names->Update(-9, standard, L"x", 0, L"", L"", L"", L""));
    EXPECT_EQ(Numbers(names->GetBySetKey(standard), &MetaWizardNameTableRow::mwn_order).size(), 2u);
    EXPECT_FALSE(names->DeleteBySetKey(other)) << "its mapping moved";
    // The output name matches case-blind and removes the moved mapping, CUSTOMER_KEY. The display
    // name then removes the first one, stored as Customer, which leaves the set empty.
    EXPECT_TRUE(names->DeleteByNameOut(L"customer_key"));
    EXPECT_TRUE(names->DeleteByDisplayNameOut(L"CUSTOMER"));
    EXPECT_TRUE(names->GetBySetKey(standard)->IsEmpty());

    std::shared_ptr<IMetaWizardTypeTable> types = factory->CreateMetaWizardTypeTable(nullptr);
    MetaWizardTypeValues rule {standard,  L"int", 3,    L"Y", L"NUMBER(10)", L"T", L"m",
                               L"code's", L"",    L"N", L"Y", L"N",          L"",  L"f"};
    // The rule with order 3 goes in before the one with order 1, so a list in insertion order or
    // by generated key would come back the wrong way round, provided keys ascend.
    const int32_t third = types->Insert(rule);
    rule.mwt_order = 1;
    rule.mwt_data_type_in = L"varchar";
    const int32_t firstRule = types->Insert(rule);
    EXPECT_EQ(Numbers(types->GetBySetKey(standard), &MetaWizardTypeTableRow::mwt_wizard_key),
              (std::vector<int32_t> {firstRule, third}))
        << "by order";
    rule.mwt_transform_model = std::wstring(4000, L'm');
    EXPECT_TRUE(types->Update(third, rule));
    EXPECT_EQ(Texts(types->GetByKey(third), &MetaWizardTypeTableRow::mwt_transform_model),
              std::vector<std::wstring> {rule.mwt_transform_model});
    EXPECT_FALSE(types->DeleteByKey(-1));

    // Deleting a set does not cascade to its type rules. A caller who wants them gone has to call
    // DeleteBySetKey on the types table too, as the lines below do.
    EXPECT_TRUE(sets->DeleteByKey(standard));
    EXPECT_FALSE(sets->DeleteByKey(standard)) << "nothing left to delete";
    EXPECT_EQ(Numbers(sets->List(), &MetaWizardSetTableRow::mws_wizard_set_key), std::vector<int32_t> {other})
        << "only the set of the key went";
    EXPECT_EQ(pg.Query("SELECT count(*) FROM qx_meta_wizard_type"), (Rows {{"2"}})) << "the rules stay";
    EXPECT_TRUE(types->DeleteBySetKey(standard));
    EXPECT_FALSE(types->DeleteBySetKey(standard));
    EXPECT_TRUE(sets->DeleteByName(L"other"));
    EXPECT_FALSE(sets->DeleteByName(L"other"));
    EXPECT_TRUE(sets->List()->IsEmpty());
}

TEST_F(ConnectionTablesOnPostgreSql, WizardSetOfAConnection)
{
    UseTables({"Connections/naming_wizards.sql"});
    pg.Execute("INSERT INTO qx_meta_wizard_set VALUES (7, 'Set', 'd')");
    pg.Execute("INSERT INTO qx_dbc_connect (dc_obj_key, dc_name, dc_wizard_set_key) VALUES (1, 'a', 7), (2, 'b', NULL),"
               " (3, 'c', 99)");
    std::shared_ptr<IDataTypeMappingByConnectionJoin> join = factory->CreateDataTypeMappingByConnectionJoin(nullptr);
    // A result of -1 stands for three cases: connection 2 has a NULL set key, connection 3 points
    // to set 99, which has no row, and connection 4 does not exist.
    const std::pair<int32_t, int32_t> cases[] = {{1, 7}, {2, -1}, {3, -1}, {4, -1}};
    for (const auto& [connection, set] : cases)
        EXPECT_EQ(join->GetWizardSetKey(connection), set) << "connection " << connection;
}

// A row is addressed by key, part number and database type, with the key compared case-blind. The
// key alone spans database types, which matters for GetByKey and DeleteByKey.
TEST_F(ConnectionTablesOnPostgreSql, DatabaseTypeAttributesByKeyCaseBlind)
{
    UseTables({"Connections/database_type_attributes.sql"});
    std::shared_ptr<IDatabaseTypeAttributesTable> attributes = factory->CreateDatabaseTypeAttributesTable(nullptr);
    attributes->Insert(L"Quote'd", 1, 5, L"it's");
    attributes->Insert(L"quote'D", 2, 5, L"");
    attributes->Insert(L"Other", 1, 5, L"x");
    // The same key and part of another database type: no change of type 5
    // may reach it.
    attributes->Insert(L"QUOTE'D", 2, 2, L"type 2");

    // Part 2 appears twice because the lookup by key covers type 5 and type 2. A multiset is
    // compared so that the duplicate counts while the row order does not.
    EXPECT_EQ(NumberSet(attributes->GetByKey(L"QUOTE'D"), &DatabaseTypeAttributesTableRow::dta_part_number),
              (std::multiset<int32_t> {1, 2, 2}));
    EXPECT_EQ(
        Texts(attributes->GetByKeyPartNumberAndDbType(L"quote'd", 1, 5), &DatabaseTypeAttributesTableRow::dta_value),
        std::vector<std::wstring> {L"it's"});
    EXPECT_TRUE(attributes->Update(L"QUOTE'd", 2, 5, std::wstring(4000, L'v')));
    // Part 3 was never inserted, so the update returns false and does not create the row.
    EXPECT_FALSE(attributes->Update(L"quote'd", 3, 5, L"new"));
    EXPECT_EQ(
        Texts(attributes->GetByKeyPartNumberAndDbType(L"Quote'D", 2, 5), &DatabaseTypeAttributesTableRow::dta_value),
        std::vector<std::wstring> {std::wstring(4000, L'v')});
    EXPECT_TRUE(attributes->DeleteByKeyPartNumberAndDbType(L"QUOTE'D", 1, 5));
    EXPECT_FALSE(attributes->DeleteByKeyPartNumberAndDbType(L"QUOTE'D", 1, 5));
    EXPECT_TRUE(attributes->DeleteByKeyPartNumberAndDbType(L"QUOTE'D", 2, 5));
    EXPECT_EQ(pg.Query("SELECT dta_key, dta_part_number, dta_db_type, dta_value FROM qx_database_type_attributes "
                       "WHERE dta_key <> 'Other'"),
              (Rows {{"QUOTE'D", "2", "2", "type 2"}}))
        << "the row of the other database type is neither updated nor deleted";
    // Without part number and type the delete takes what is left under the key, here the type 2
    // row that the narrower deletes had to spare.
    EXPECT_TRUE(attributes->DeleteByKey(L"quote'd"));
    EXPECT_FALSE(attributes->DeleteByKey(L"quote'd"));
    EXPECT_EQ(pg.Query("SELECT dta_key FROM qx_database_type_attributes"), (Rows {{"Other"}}));
}

// Every column gets a value of its own, so a value written to or read from
// the wrong column shows.
TEST_F(ConnectionTablesOnPostgreSql, DocumentationSettingsRoundTrip)
{
    UseTables({"Connections/meta_doc.sql"});
    MetaDocSettings settings;
    settings.md_active = L"Y";
    for (std::size_t i = 0; i < kMetaDocEntries; ++i) {
        const std::wstring n = std::to_wstring(i + 1);
        settings.md_label[i] = L"label'" + n;
        settings.md_short[i] = L"short" + n;
        settings.md_before[i] = std::wstring(1, static_cast<wchar_t>(L'a' + i));
        settings.md_user[i] = std::wstring(1, static_cast<wchar_t>(L'A' + i));
        // The index is cast to a signed type before the minus sign, since negating an unsigned
        // size_t would wrap around. Entry 3, at index 2, gets -20.
        settings.md_order[i] = -static_cast<int32_t>(i) * 10;
        // Digits start over after ten entries, so indexes 0 and 10 both hold 0.
        settings.md_cascade[i] = std::wstring(1, static_cast<wchar_t>(L'0' + i % 10));
    }
    // Array index 15 is column number 16, as the numbering in the loop shows. The long label
    // replaces "label'16".
    settings.md_label[15] = std::wstring(256, L'l');
    std::shared_ptr<IMetaDocTable> docs = factory->CreateMetaDocTable(nullptr);
    docs->Insert(-3, settings);
    // Changed after the first insert, so rows -3 and 4 differ and an update that ignored its key
    // would show in row -3. The empty string must come back as an empty string, not as NULL.
    settings.md_active = L"";
    settings.md_short[7] = L"changed";
    docs->Insert(4, settings);
    // Writes the values the row already has. The insert and the update bind the columns separately
    // from the caller's view, and a value that the update put in the wrong column would fail the
    // check below.
    docs->Update(4, settings);

    // Captures settings by reference, so it compares with their state at the time of the call,
    // which is that of row 4. The trace adds the column number to a failure, counted from 1.
    const auto check = [&](const MetaDocTableRow& row) {
        EXPECT_EQ(Rdbms::ToWString(row.md_active), settings.md_active);
        for (std::size_t i = 0; i < kMetaDocEntries; ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(Rdbms::ToWString(row.md_label[i]), settings.md_label[i]);
            EXPECT_EQ(Rdbms::ToWString(row.md_short[i]), settings.md_short[i]);
            EXPECT_EQ(Rdbms::ToWString(row.md_before[i]), settings.md_before[i]);
            EXPECT_EQ(Rdbms::ToWString(row.md_user[i]), settings.md_user[i]);
            EXPECT_EQ(row.md_order[i].GetValue(), settings.md_order[i]);
            EXPECT_EQ(Rdbms::ToWString(row.md_cascade[i]), settings.md_cascade[i]);
        }
    };
    std::optional<MetaDocTableRow> updated = ToOptionalRow(docs->GetByObjTypeKey(4));
    ASSERT_TRUE(updated);
    check(*updated);
    EXPECT_EQ(pg.Query("SELECT md_obj_type_key, md_active, md_short_8 FROM qx_meta_doc ORDER BY 1"),
              (Rows {{"-3", "Y", "short8"}, {"4", "", "changed"}}));

    docs->Delete(-3);
    EXPECT_EQ(Numbers(docs->List(), &MetaDocTableRow::md_obj_type_key), std::vector<int32_t> {4});
    EXPECT_TRUE(docs->GetByObjTypeKey(-3)->IsEmpty());
}

// Load tables and retro tables are read through one join with the connections. Key 10 exists in
// both tables, and so does the name load_cust's when case is ignored, so a lookup can return one
// row of each kind.
TEST_F(ConnectionTablesOnPostgreSql, LandingTableConnections)
{
    UseTables();
    pg.Execute(
        "INSERT INTO qx_dbc_connect (dc_obj_key, dc_name, dc_type, dc_odbc_source) VALUES (1, 'Src', 'O', 'dsn')");
    pg.Execute("INSERT INTO qx_load_tab VALUES (10, 'load_cust''s', 1, 'F', '/in', 'c.csv', 5, 'raw'),"
               " (11, 'no_source', 99, 'F', NULL, NULL, 0, NULL)");
    pg.Execute("INSERT INTO qx_retro_tab VALUES (10, 'Retro', 1, 'old'), (12, 'LOAD_CUST''S', 1, 'raw')");
    std::shared_ptr<ILandingTableConnectionInfoJoin> landing = factory->CreateLandingTableConnectionInfoJoin(nullptr);

    EXPECT_EQ(Texts(landing->GetByObjectKey(10), &LandingTableConnectionInfoJoinRow::lt_source_schema).size(), 2u)
        << "a load and a retro table share the key";
    RowSet<LandingTableConnectionInfoJoinRow> retro = landing->GetByTableName(L"retro");
    ASSERT_FALSE(retro->IsEmpty());
    const LandingTableConnectionInfoJoinRow& row = retro->GetRow();
    // A retro table has no type or file columns to offer, so these read as NULL, but its script
    // key reads as 0 rather than NULL.
    EXPECT_TRUE(row.lt_type.IsNull() && row.lt_file_path.IsNull() && row.lt_file_name.IsNull());
    EXPECT_EQ(row.lt_script_key.GetValue(), 0);
    EXPECT_EQ(Rdbms::ToWString(row.lt_source_schema), L"old");
    EXPECT_EQ(Rdbms::ToWString(row.dc_odbc_source), L"dsn");

    // Script key 5 comes from load table 10 and 0 from retro table 12.
    EXPECT_EQ(NumberSet(landing->GetByTableName(L"Load_Cust's"), &LandingTableConnectionInfoJoinRow::lt_script_key),
              (std::multiset<int32_t> {0, 5}))
        << "both kinds, names compared case-blind";
    EXPECT_TRUE(landing->GetByObjectKey(11)->IsEmpty()) << "no such connection";
    EXPECT_TRUE(landing->GetByObjectKey(-1)->IsEmpty());
}

// Insert chooses the key itself and returns it. The second insert repeats the first one's values
// exactly and still gets a row and key of its own, so identifier and version need not be unique.
TEST_F(ConnectionTablesOnPostgreSql, ApplicationsTakeTheNextKey)
{
    UseTables({"Connections/applications.sql"});
    std::shared_ptr<IAppTable> apps = factory->CreateAppTable(nullptr);
    EXPECT_EQ(apps->Insert(L"ZIV'1", L"1.0", L"Name", L"Desc", L"New"), 1) << "an empty table starts at 1";
    EXPECT_EQ(apps->Insert(L"ZIV'1", L"1.0", L"Name", L"Desc", L"New"), 2);
    // PostgreSQL rejects further statements in a transaction after an error until it is rolled
    // back. The next insert therefore succeeds only if the failed one was cleaned up, and its key
    // 3 shows that the failure used up no number.
    EXPECT_THROW(apps->Insert(std::wstring(13, L'i'), L"v", L"n", L"d", L"s"), Rdbms::ExceptionBase)
        << "an identifier longer than the column";
    EXPECT_EQ(apps->Insert(L"Z", L"2", L"n", L"d", L"s"), 3) << "and the connection commits again";

    // The last count is negative and differs from the others, so reading -6 back from
    // ap_delete_count shows that the sixth number reached its own column.
    EXPECT_TRUE(apps->UpdateStatus(2, L"Done", 1, 2, 3, 4, 5, -6));
    EXPECT_FALSE(apps->UpdateStatus(9, L"Done", 1, 2, 3, 4, 5, 6));
    std::optional<AppTableRow> app = ToOptionalRow(apps->GetByKey(2));
    ASSERT_TRUE(app);
    EXPECT_EQ(Rdbms::ToWString(app->ap_identifier), L"ZIV'1");
    EXPECT_FALSE(app->ap_installed.IsNull());
    EXPECT_EQ(app->ap_delete_count.GetValue(), -6);
    EXPECT_TRUE(app->ap_user_key.IsNull());

    // Another session cannot see uncommitted rows, so a count of three means the successful
    // inserts were committed and the rejected one left nothing behind.
    qxtest::FixtureConnection other(qxtest::PgDsn);
    EXPECT_EQ(other.Query("SELECT count(*) FROM " + schema->Prefix() + "qx_app"), (Rows {{"3"}}))
        << "committed for every session";
}

// Two sessions inserting at once never share a key, and each gets back the
// key of its own row.
TEST_F(ConnectionTablesOnPostgreSql, ApplicationsInsertedConcurrentlyGetKeysOfTheirOwn)
{
    UseTables({"Connections/applications.sql"});
    constexpr int kPerSession = 40;
    const std::wstring identifiers[] = {L"first", L"second"};
    std::vector<int32_t> keys[2];
    std::string failures[2];
    std::vector<std::thread> sessions;
    // Both connections are opened before a thread starts. If opening one throws, no joinable
    // thread exists yet whose destruction would call std::terminate.
    std::vector<std::unique_ptr<qxtest::FixtureConnection>> connections;
    for (int s = 0; s < 2; ++s)
        connections.push_back(std::make_unique<qxtest::FixtureConnection>(qxtest::PgDsn));
    for (int s = 0; s < 2; ++s) {
        // The session number is captured by value because the loop variable moves on. Each thread
        // writes to its own slot in keys and failures and uses its own connection, so no lock is
        // needed in the test.
        sessions.emplace_back([&, s] {
            try {
                SingleConnectionDaoFactory own(connections[s]->Environment(), connections[s]->Handle());
                std::shared_ptr<IAppTable> apps = own.CreateAppTable(nullptr);
                for (int i = 0; i < kPerSession; ++i)
                    keys[s].push_back(apps->Insert(identifiers[s], std::to_wstring(i), L"n", L"d", L"s"));
            } catch (const std::exception& error) {
                // An exception leaving the thread function would end the whole process, so its
                // text is kept and asserted on the main thread after the join.
                failures[s] = error.what();
            }
        });
    }
    for (std::thread& session : sessions)
        session.join();
    // These assertions also protect the indexing below: a session without an error has all 40
    // keys, while a failed one may have fewer.
    ASSERT_EQ(failures[0], "");
    ASSERT_EQ(failures[1], "");

    Rows expected;
    for (int s = 0; s < 2; ++s) {
        for (int i = 0; i < kPerSession; ++i) {
            const std::string identifier = s == 0 ? "first" : "second";
            expected.push_back({std::to_string(keys[s][i]), identifier, std::to_string(i)});
        }
    }
    // Keys are compared as numbers to match ORDER BY on the key column; as text, "10" would come
    // before "2". The 80 expected rows tie each returned key to the identifier and version
    // inserted with it, so a key handed to the wrong session shows up.
    std::sort(expected.begin(), expected.end(),
              [](const auto& a, const auto& b) { return std::stoi(a[0]) < std::stoi(b[0]); });
    EXPECT_EQ(pg.Query("SELECT ap_app_key, ap_identifier, ap_version FROM qx_app ORDER BY ap_app_key"), expected);
}

}  // namespace
}  // namespace Quorix::Dao::Testing
