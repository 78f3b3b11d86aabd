// The SQL texts of the connection, naming-wizard, database-type,
// documentation and application tables where they differ by database or can
// break: key read-back, dialect idioms, optional columns and quoting.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "DaoLib/Connections/AppTable.h"
#include "DaoLib/Connections/DataTypeMappingByConnectionJoin.h"
#include "DaoLib/Connections/DatabaseTypeAttributesTable.h"
#include "DaoLib/Connections/DbcConnectTable.h"
#include "DaoLib/Connections/DbcDefaultTemplateTable.h"
#include "DaoLib/Connections/EngineEditionTable.h"
#include "DaoLib/Connections/LandingTableConnectionInfoJoin.h"
#include "DaoLib/Connections/MetaDocTable.h"
#include "DaoLib/Connections/MetaWizardNameTable.h"
#include "DaoLib/Connections/MetaWizardSetTable.h"
#include "DaoLib/Connections/MetaWizardTypeTable.h"
#include "tests/DaoLib/ClassesBuilt.h"
#include "tests/DaoLib/TableGolden.h"

namespace Quorix::Dao::Testing {
namespace {

// Each case pairs one call with the exact texts it must run, in order; an empty list means that no
// statement may run. The cases hold on every database, since this table has a single class for all
// of them.
TEST(ConnectionTablesGolden, DbcConnectTable)
{
    // The column list is built from the row type, so the cases below pin only what follows it, and
    // a new column in the row doesn't mean editing each text.
    const std::wstring select = SelectFrom<DbcConnectTableRow>(L"qx_dbc_connect");
    // Two list calls treat an empty set of types differently, and both ways are pinned.
    // ListByTypes still runs, with IN (NULL), which matches no row; ListByTypesOrderedByName runs
    // nothing and returns an empty result. Update without values must also run nothing, because
    // its SET list would be empty.
    ExpectGoldenTexts<IDbcConnectTable>(
        QX_CREATE(DbcConnectTable),
        {
            {"Insert without optional values",
             kEveryDatabase,
             [](IDbcConnectTable& t) { t.Insert(12, L"Sales", {}); },
             {L"INSERT INTO meta.qx_dbc_connect (dc_obj_key, dc_name) VALUES (12, 'Sales')"}},
            {"Insert writes present values in table order",
             kEveryDatabase,
             [](IDbcConnectTable& t) {
                 // The fields are filled out of table order on purpose: the statement must name
                 // type, attributes, doc_16 and wizard set in that order, whatever the order of
                 // assignment. Columns left unset don't appear at all.
                 IDbcConnectTable::OptionalColumns values;
                 values.dc_wizard_set_key = 7;
                 // An empty string is a present value and is written as '', unlike an unset field,
                 // which is left out.
                 values.dc_doc_16 = L"";
                 values.dc_type = L"D";
                 values.dc_attributes = L"it's";
                 t.Insert(12, L"O'Neil", values);
             },
             {L"INSERT INTO meta.qx_dbc_connect (dc_obj_key, dc_name, \n    dc_type, \n    dc_attributes, \n    "
              L"dc_doc_16, "
              L"\n    dc_wizard_set_key) VALUES (12, 'O''Neil', \n    'D', \n    'it''s', \n    '', \n    7)"}},
            {"Update without values runs nothing", kEveryDatabase, [](IDbcConnectTable& t) { t.Update(5, {}); }, {}},
            {"Update",
             kEveryDatabase,
             [](IDbcConnectTable& t) {
                 // Again assigned in the reverse of the expected order: dc_server comes first in
                 // the text. The number -3 stays unquoted, while the quote inside s'1 is doubled.
                 IDbcConnectTable::OptionalColumns values;
                 values.dc_db_type_ind = -3;
                 values.dc_server = L"s'1";
                 t.Update(5, values);
             },
             {L"UPDATE meta.qx_dbc_connect SET\n    dc_server = 's''1', \n    dc_db_type_ind = -3\nWHERE dc_obj_key = "
              L"5"}},
            {"ListByTypes of no type",
             kEveryDatabase,
             [](IDbcConnectTable& t) { t.ListByTypes({}); },
             {select + L"WHERE dc_type IN (NULL)"}},
            {"ListByTypes in ascending order, quoted",
             kEveryDatabase,
             [](IDbcConnectTable& t) {
                 // The order passed is O, D and a single quote; the text has them sorted, with the
                 // quote first because its character code is below the letters. As a literal, one
                 // quote becomes ''''.
                 t.ListByTypes({L"O", L"D", L"'"});
             },
             {select + L"WHERE dc_type IN ('''','D','O')"}},
            {"ListByTypesOrderedByName of no type runs nothing",
             kEveryDatabase,
             [](IDbcConnectTable& t) { EXPECT_TRUE(t.ListByTypesOrderedByName({})->IsEmpty()); },
             {}},
            {"ListByTypesOrderedByName in the caller's order, quoted",
             kEveryDatabase,
             [](IDbcConnectTable& t) {
                 // Here O stays first, since the caller's order is kept. The second value holds
                 // quotes and brackets of its own; with each quote doubled it remains one literal
                 // inside the IN list instead of ending it early.
                 t.ListByTypesOrderedByName({L"O", L"x') OR ('1'='1"});
             },
             {select + L"WHERE dc_type IN ('O','x'') OR (''1''=''1')\nORDER BY dc_name"}},
            {"GetByNameAndDbType",
             kEveryDatabase,
             [](IDbcConnectTable& t) { t.GetByNameAndDbType(L"a'b", -2); },
             {select +
              L"WHERE UPPER(dc_name) = UPPER('a''b')\nAND dc_db_type_ind = -2\nAND (dc_type = 'D' OR dc_type = 'O' OR "
              L"dc_type = 'M')"}},
            {"CountByWizardSet",
             kEveryDatabase,
             [](IDbcConnectTable& t) { EXPECT_EQ(t.CountByWizardSet(3), 42); },
             {L"SELECT COUNT(dc_obj_key)\nFROM meta.qx_dbc_connect\nWHERE dc_wizard_set_key = 3"}},
            {"ClearWizardSet",
             kEveryDatabase,
             [](IDbcConnectTable& t) { t.ClearWizardSet(-3); },
             {L"UPDATE meta.qx_dbc_connect SET     dc_wizard_set_key = NULL WHERE dc_wizard_set_key = -3"}},
            {"Rename",
             kEveryDatabase,
             [](IDbcConnectTable& t) { t.Rename(L"o'ld", L"N'ew"); },
             {L"UPDATE meta.qx_dbc_connect SET dc_name = 'N''ew' WHERE UPPER(dc_name) = UPPER('o''ld')"}},
        });
}

// The passwords reach the statement as bound parameters: the text, which an
// execute callback may log, holds markers only.
TEST(ConnectionTablesGolden, DbcConnectPasswordsNeverEnterTheStatementText)
{
    RecordingFactory factory(DatabaseType::SqlServer);
    // The statement is made here rather than by ExpectGoldenTexts, because the test has to look at
    // the parameters as well as at the texts.
    auto statement = std::make_shared<RecordingStatement>();
    std::shared_ptr<IDbcConnectTable> table = factory.CreateDbcConnectTable(statement);

    IDbcConnectTable::OptionalColumns values;
    values.dc_admin_pwd = L"adm'in";
    // The user id isn't treated as a password: it goes into the text as an ordinary quoted
    // literal.
    values.dc_extract_userid = L"reader";
    // An empty password is still present, so it must get a marker and an empty parameter, not a
    // literal ''.
    values.dc_extract_pwd = L"";
    table->Insert(1, L"c", values);
    // Now the field is absent rather than empty, so the update may neither name the column nor
    // bind a value for it.
    values.dc_extract_pwd.reset();
    table->Update(1, values);

    // The comparison covers the complete list, so an extra statement fails the test too. These
    // recorded texts include the closing semicolon.
    EXPECT_EQ(
        statement->executed,
        (std::vector<std::wstring> {
            L"INSERT INTO meta.qx_dbc_connect (dc_obj_key, dc_name, \n    dc_extract_userid, \n    dc_extract_pwd, "
            L"\n    dc_admin_pwd) VALUES (1, 'c', \n    'reader', \n    ?, \n    ?);",
            L"UPDATE meta.qx_dbc_connect SET\n    dc_extract_userid = 'reader', \n    dc_admin_pwd = ?\nWHERE "
            L"dc_obj_key = 1;"}));
    // One list of parameters for each statement, in the order of the markers: the extract password
    // comes before the admin password, as in the table, although the test set the admin one first.
    // The quote in adm'in isn't doubled, because a bound value isn't part of the SQL text.
    EXPECT_EQ(statement->executedParameters, (std::vector<std::vector<std::wstring>> {{L"", L"adm'in"}, {L"adm'in"}}));
    EXPECT_TRUE(statement->boundParameters.empty()) << "nothing stays bound to the operation's buffers";
}

// Operation type, subtype and routine type are cut to their first letter before they are quoted:
// "create" becomes 'c', "sub" becomes 's' and "routine" becomes 'r'. The exception is
// ListByConnectionAndSubtype, which compares the whole subtype.
TEST(ConnectionTablesGolden, DbcDefaultTemplateTable)
{
    // Stops before the closing bracket, so that each case can add the optional columns it expects,
    // subtype before routine type, or close the list at once.
    const std::wstring head = L"INSERT INTO meta.qx_dbc_default_template\n(ddt_connect_key, ddt_table_type_key, "
                              L"ddt_template_key, ddt_operation_type";
    // Both joins are inner joins, so a default whose connection or template no longer exists isn't
    // returned.
    const std::wstring joined = SelectFrom<DbcDefaultTemplateTableRow>(L"qx_dbc_default_template") +
        L"JOIN meta.qx_dbc_connect\n  ON dc_obj_key = ddt_connect_key\nJOIN meta.qx_tem_header\n  ON th_obj_key = "
        L"ddt_template_key\n";
    // Makes the insert depend on the connection: if key 3 isn't there, the SELECT gives no row and
    // nothing is inserted. The constants need a one-row table to select from on DB2
    // (SYSIBM.SYSDUMMY1) and Oracle (Dual), but no FROM at all on SQL Server and Teradata, hence
    // the separate cases.
    const std::wstring exists = L"\nWHERE EXISTS (SELECT 1 FROM meta.qx_dbc_connect WHERE dc_obj_key = 3)";
    // An absent subtype or routine type adds no column to an insert and no condition to a WHERE.
    // UpdateTemplate without either therefore filters on connection, table type and operation
    // only, and doesn't ask for the other two to be NULL. An operation type of a single quote
    // shows that quoting comes after the cut to one letter: it becomes ''''.
    ExpectGoldenTexts<IDbcDefaultTemplateTable>(
        QX_CREATE(DbcDefaultTemplateTable),
        {
            {"Insert of the first letter, without subtype and routine type",
             kEveryDatabase,
             [](IDbcDefaultTemplateTable& t) { t.Insert(3, 5, std::nullopt, 17, L"create", std::nullopt); },
             {head + L")\nVALUES\n(3, 5, 17, UPPER('c'))"}},
            {"Insert: an empty subtype counts as absent",
             kEveryDatabase,
             [](IDbcDefaultTemplateTable& t) { t.Insert(3, 5, L"", 17, L"c", L"routine"); },
             {head + L", ddt_routine_type)\nVALUES\n(3, 5, 17, UPPER('c'), UPPER('r'))"}},
            {"InsertIfConnectionExists on SQL Server",
             DatabaseType::SqlServer,
             [](IDbcDefaultTemplateTable& t) { t.InsertIfConnectionExists(3, 5, L"s", 17, L"'", std::nullopt); },
             {head + L", ddt_table_subtype)\nSELECT\n3, 5, 17, UPPER(''''), UPPER('s')" + exists}},
            {"InsertIfConnectionExists on Teradata",
             DatabaseType::Teradata,
             [](IDbcDefaultTemplateTable& t) { t.InsertIfConnectionExists(3, 5, L"s", 17, L"'", std::nullopt); },
             {head + L", ddt_table_subtype)\nSELECT\n3, 5, 17, UPPER(''''), UPPER('s')" + exists}},
            {"InsertIfConnectionExists on DB2",
             DatabaseType::Db2,
             [](IDbcDefaultTemplateTable& t) { t.InsertIfConnectionExists(3, 5, L"s", 17, L"'", std::nullopt); },
             {head + L", ddt_table_subtype)\nSELECT\n3, 5, 17, UPPER(''''), UPPER('s') FROM SYSIBM.SYSDUMMY1" +
              exists}},
            {"InsertIfConnectionExists on Oracle",
             DatabaseType::Oracle,
             [](IDbcDefaultTemplateTable& t) { t.InsertIfConnectionExists(3, 5, L"s", 17, L"'", std::nullopt); },
             {head + L", ddt_table_subtype)\nSELECT\n3, 5, 17, UPPER(''''), UPPER('s') FROM Dual" + exists}},
            {"InsertByTemplateName selects from the templates of the name",
             kEveryDatabase,
             [](IDbcDefaultTemplateTable& t) {
                 // The name is expected twice in the text. The inner SELECT finds the template's
                 // key, and the outer FROM and WHERE make sure there is no row to insert when no
                 // template has that name.
                 EXPECT_TRUE(t.InsertByTemplateName(3, 5, std::nullopt, L"T'1", L"d", std::nullopt));
             },
             {head +
              L")\nSELECT\n3, 5, (SELECT th_obj_key FROM meta.qx_tem_header WHERE UPPER(th_name) = "
              L"UPPER('T''1')), UPPER('d')\nFROM meta.qx_tem_header\nWHERE UPPER(th_name) = UPPER('T''1')"}},
            {"GetDefault",
             kEveryDatabase,
             [](IDbcDefaultTemplateTable& t) { t.GetDefault(3, -5, L"sub", L"c", L"r"); },
             {joined +
              L"WHERE ddt_connect_key = 3\n AND ddt_table_type_key = -5\n AND UPPER(ddt_operation_type) = "
              L"UPPER('c')\n AND UPPER(ddt_table_subtype) = UPPER('s')\n AND UPPER(ddt_routine_type) = "
              L"UPPER('r')"}},
            {"UpdateTemplate",
             kEveryDatabase,
             [](IDbcDefaultTemplateTable& t) { t.UpdateTemplate(3, 5, std::nullopt, 18, L"c", std::nullopt); },
             {L"UPDATE meta.qx_dbc_default_template\nSET ddt_template_key = 18\nWHERE ddt_connect_key = 3\n AND "
              L"ddt_table_type_key = 5\n AND UPPER(ddt_operation_type) = UPPER('c')"}},
            {"ListByConnectionAndSubtype quotes the whole subtype",
             kEveryDatabase,
             [](IDbcDefaultTemplateTable& t) { t.ListByConnectionAndSubtype(3, L"a'"); },
             {joined + L"WHERE ddt_connect_key = 3\nAND ddt_table_subtype = 'a'''"}},
            {"an empty operation type runs nothing",
             kEveryDatabase,
             [](IDbcDefaultTemplateTable& t) {
                 // An empty operation type has no first letter to take. The empty list of texts
                 // below shows that the exception must come before any statement is run.
                 EXPECT_THROW(t.Insert(3, 5, std::nullopt, 17, L"", std::nullopt), std::out_of_range);
                 EXPECT_THROW(t.DeleteDefault(3, 5, std::nullopt, L"", std::nullopt), std::out_of_range);
                 // This call can't do without a subtype, unlike the others, where std::nullopt
                 // only drops a column or condition.
                 EXPECT_THROW(t.ListByConnectionAndSubtype(3, std::nullopt), std::bad_optional_access);
             },
             {}},
        });
}

// Checks how the new key is found after an insert, which differs on each database. SQL Server
// returns it from the insert batch itself through OUTPUT, DB2 asks IDENTITY_VAL_LOCAL, Oracle
// reads the current value of the sequence it has just advanced, and Teradata compares the matching
// keys before and after.
TEST(ConnectionTablesGolden, MetaWizardSetTableKeys)
{
    // Leaves out the key column and ends with the closing bracket. SQL Server and DB2 use it
    // directly after the opening bracket, while Oracle and Teradata first put the key column in
    // front.
    const std::wstring columns = L"mws_name, mws_description) ";
    const std::wstring values = L"'O''Neil', 'd')";
    // Teradata: the key of the sets of that name and description that was not
    // there before the insert (a set may be named again in other letter case).
    const std::wstring alikeSets = L"SELECT mws_wizard_set_key FROM meta.qx_meta_wizard_set WHERE UPPER(mws_name) = "
                                   L"UPPER('O''Neil') AND UPPER(mws_description) = UPPER('d')";
    // On Teradata the order of the three texts matters. The first read takes a write lock on the
    // table and notes the keys already there, the insert passes NULL for the key, and the last
    // read shows which key is new. Without the first read, an older set of the same name and
    // description couldn't be told from the new one. That case checks the texts only and expects
    // no particular key.
    ExpectGoldenTexts<IMetaWizardSetTable>(
        QX_CREATE(MetaWizardSetTable),
        {
            {"Insert",
             DatabaseType::SqlServer,
             [](IMetaWizardSetTable& t) { EXPECT_EQ(t.Insert(L"O'Neil", L"d"), 42); },
             {SqlServerKeyBatch(L"INSERT INTO meta.qx_meta_wizard_set (" + columns +
                                L"OUTPUT INSERTED.mws_wizard_set_key INTO @QxNewKey VALUES (" + values)}},
            {"Insert",
             DatabaseType::Db2,
             [](IMetaWizardSetTable& t) { EXPECT_EQ(t.Insert(L"O'Neil", L"d"), 42); },
             {L"INSERT INTO meta.qx_meta_wizard_set (" + columns + L"VALUES (" + values,
              L"SELECT IDENTITY_VAL_LOCAL() FROM SYSIBM.SYSDUMMY1"}},
            {"Insert",
             DatabaseType::Oracle,
             [](IMetaWizardSetTable& t) { EXPECT_EQ(t.Insert(L"O'Neil", L"d"), 42); },
             {L"INSERT INTO meta.qx_meta_wizard_set (mws_wizard_set_key, " + columns +
                  L"VALUES (qx_meta_wizard_set_seq.nextval, " + values,
              L"SELECT qx_meta_wizard_set_seq.currval FROM dual"}},
            {"Insert",
             DatabaseType::Teradata,
             [](IMetaWizardSetTable& t) { t.Insert(L"O'Neil", L"d"); },
             {L"LOCKING TABLE meta.qx_meta_wizard_set FOR WRITE " + alikeSets,
              L"INSERT INTO meta.qx_meta_wizard_set (mws_wizard_set_key, " + columns + L"VALUES (NULL, " + values,
              alikeSets}},
            {"GetByName without and with an excluded key",
             kEveryDatabase,
             [](IMetaWizardSetTable& t) {
                 // Two calls in one case must leave two texts, in the order of the calls. The
                 // second adds a condition that leaves out the given key; keys can be negative, as
                 // -5 shows.
                 t.GetByName(L"default");
                 t.GetByName(L"default", -5);
             },
             {SelectFrom<MetaWizardSetTableRow>(L"qx_meta_wizard_set") + L"WHERE UPPER(mws_name) = UPPER('default')",
              SelectFrom<MetaWizardSetTableRow>(L"qx_meta_wizard_set") +
                  L"WHERE UPPER(mws_name) = UPPER('default') AND mws_wizard_set_key <> -5"}},
            {"Update",
             kEveryDatabase,
             [](IMetaWizardSetTable& t) { t.Update(-5, L"n", L"d'"); },
             {L"UPDATE meta.qx_meta_wizard_set SET     mws_name = 'n',     mws_description = 'd''' WHERE "
              L"mws_wizard_set_key = -5"}},
        });
}

// The same four ways to get a key back as for the sets, but with two key columns: the set's key is
// given by the caller and written as 7, and only the rule's own key comes from the database.
TEST(ConnectionTablesGolden, MetaWizardTypeTableKeys)
{
    // Names neither key column. The cases put the set key first and, on Oracle and Teradata, the
    // rule key second, with nextval or NULL at the same place in the values.
    const std::wstring columns =
        L"mwt_data_type_in, mwt_order, mwt_active_flag, mwt_data_type_out, mwt_transform_type, "
        L"mwt_transform_model, mwt_transform_code, mwt_attributes, mwt_nulls, mwt_numeric, "
        L"mwt_additive, mwt_collation_out, mwt_format_out) ";
    // Has to match the column list above position by position. The order is a bare number, the
    // quote in c'1 is doubled, and the empty collation is written as '' rather than NULL.
    const std::wstring values = L"'int', -2, 'Y', 'NUMBER(10)', 'T', 'm', 'c''1', 'a', 'N', 'Y', 'N', '', 'f')";
    // Returns the key instead of checking it, so that the Teradata case can run the same insert
    // without expecting 42. The other cases go through the wrapper below, which does check. Both
    // lambdas are captured by reference and so must outlive the ExpectGoldenTexts call.
    const auto insertRule = [](IMetaWizardTypeTable& t) {
        // Filled by position, with the set key 7 first and the rest in column order. Most
        // neighbours are strings, so the compiler wouldn't notice two of them swapped; the
        // expected text is what shows it.
        MetaWizardTypeValues rule {7,      L"int", -2,   L"Y", L"NUMBER(10)", L"T", L"m",
                                   L"c'1", L"a",   L"N", L"Y", L"N",          L"",  L"f"};
        return t.Insert(rule);
    };
    const auto insert = [&insertRule](IMetaWizardTypeTable& t) { EXPECT_EQ(insertRule(t), 42); };
    // Teradata takes a rule for alike when set, incoming type, outgoing type and order all agree,
    // with the types compared without regard to letter case. This text is run before and after the
    // insert, the first time behind the locking clause.
    const std::wstring alikeRules =
        L"SELECT mwt_wizard_key FROM meta.qx_meta_wizard_type WHERE mwt_wizard_set_key = 7 AND "
        L"UPPER(mwt_data_type_in) = UPPER('int') AND UPPER(mwt_data_type_out) = UPPER('NUMBER(10)') AND "
        L"mwt_order = -2";
    ExpectGoldenTexts<IMetaWizardTypeTable>(
        QX_CREATE(MetaWizardTypeTable),
        {
            {"Insert",
             DatabaseType::SqlServer,
             insert,
             {SqlServerKeyBatch(L"INSERT INTO meta.qx_meta_wizard_type (mwt_wizard_set_key, " + columns +
                                L"OUTPUT INSERTED.mwt_wizard_key INTO @QxNewKey VALUES (7, " + values)}},
            {"Insert",
             DatabaseType::Db2,
             insert,
             {L"INSERT INTO meta.qx_meta_wizard_type (mwt_wizard_set_key, " + columns + L"VALUES (7, " + values,
              L"SELECT IDENTITY_VAL_LOCAL() FROM SYSIBM.SYSDUMMY1"}},
            {"Insert",
             DatabaseType::Oracle,
             insert,
             {L"INSERT INTO meta.qx_meta_wizard_type (mwt_wizard_set_key, mwt_wizard_key, " + columns +
                  L"VALUES (7, qx_meta_wizard_type_seq.nextval, " + values,
              L"SELECT qx_meta_wizard_type_seq.currval FROM dual"}},
            {"Insert",
             DatabaseType::Teradata,
             [&insertRule](IMetaWizardTypeTable& t) { insertRule(t); },
             {L"LOCKING TABLE meta.qx_meta_wizard_type FOR WRITE " + alikeRules,
              L"INSERT INTO meta.qx_meta_wizard_type (mwt_wizard_set_key, mwt_wizard_key, " + columns +
                  L"VALUES (7, NULL, " + values,
              alikeRules}},
            {"GetBySetKey in rule order",
             kEveryDatabase,
             [](IMetaWizardTypeTable& t) { t.GetBySetKey(7); },
             {SelectFrom<MetaWizardTypeTableRow>(L"qx_meta_wizard_type") +
              L"WHERE mwt_wizard_set_key = 7 ORDER BY mwt_order"}},
            {"Update",
             kEveryDatabase,
             [](IMetaWizardTypeTable& t) {
                 // The rule's key, 9, is passed apart from the values, which carry the set key, so
                 // an update can also move a rule to another set. Each column is written again,
                 // whether it changed or not; there is no partial update as for the connections.
                 t.Update(9, {7, L"i", 1, L"Y", L"o", L"T", L"m", L"c", L"a", L"N", L"Y", L"N", L"co", L"f'"});
             },
             {L"UPDATE meta.qx_meta_wizard_type SET     mwt_wizard_set_key = 7,     mwt_data_type_in = 'i',     "
              L"mwt_order = 1,     mwt_active_flag = 'Y',     mwt_data_type_out = 'o',     mwt_transform_type = 'T',   "
              L" "
              L" mwt_transform_model = 'm',     mwt_transform_code = 'c',     mwt_attributes = 'a',     mwt_nulls = "
              L"'N',     mwt_numeric = 'Y',     mwt_additive = 'N',     mwt_collation_out = 'co',     mwt_format_out = "
              L"'f''' WHERE mwt_wizard_key = 9"}},
        });
}

// Follows the pattern of the rules: the caller gives the set key, the database gives the name's
// own key, and each database has its own way to read it back.
TEST(ConnectionTablesGolden, MetaWizardNameTableKeys)
{
    const std::wstring columns =
        L"mwn_name_in, mwn_order, mwn_active_flag, mwn_name_out, mwn_display_name_out, mwn_attributes) ";
    // The empty active flag must be written as '' and not left out, since this insert has no
    // optional columns.
    const std::wstring values = L"'cust_id', -1, '', 'CUSTOMER_ID', 'Customer', 'it''s')";
    // Passes the arguments one by one instead of in a struct, in the order of the columns. As with
    // the rules, it leaves the key unchecked for the Teradata case.
    const auto insertName = [](IMetaWizardNameTable& t) {
        return t.Insert(7, L"cust_id", -1, L"", L"CUSTOMER_ID", L"Customer", L"it's");
    };
    const auto insert = [&insertName](IMetaWizardNameTable& t) { EXPECT_EQ(insertName(t), 42); };
    // Only the set and the incoming name decide what is alike here; unlike the rules, the order
    // and the outgoing name play no part.
    const std::wstring alikeNames = L"SELECT mwn_wizard_key FROM meta.qx_meta_wizard_name WHERE mwn_wizard_set_key = 7 "
                                    L"AND UPPER(mwn_name_in) = UPPER('cust_id')";
    ExpectGoldenTexts<IMetaWizardNameTable>(
        QX_CREATE(MetaWizardNameTable),
        {
            {"Insert",
             DatabaseType::SqlServer,
             insert,
             {SqlServerKeyBatch(L"INSERT INTO meta.qx_meta_wizard_name (mwn_wizard_set_key, " + columns +
                                L"OUTPUT INSERTED.mwn_wizard_key INTO @QxNewKey VALUES (7, " + values)}},
            {"Insert",
             DatabaseType::Db2,
             insert,
             {L"INSERT INTO meta.qx_meta_wizard_name (mwn_wizard_set_key, " + columns + L"VALUES (7, " + values,
              L"SELECT IDENTITY_VAL_LOCAL() FROM SYSIBM.SYSDUMMY1"}},
            {"Insert",
             DatabaseType::Oracle,
             insert,
             {L"INSERT INTO meta.qx_meta_wizard_name (mwn_wizard_set_key, mwn_wizard_key, " + columns +
                  L"VALUES (7, qx_meta_wizard_name_seq.nextval, " + values,
              L"SELECT qx_meta_wizard_name_seq.currval FROM dual"}},
            {"Insert",
             DatabaseType::Teradata,
             [&insertName](IMetaWizardNameTable& t) { insertName(t); },
             {L"LOCKING TABLE meta.qx_meta_wizard_name FOR WRITE " + alikeNames,
              L"INSERT INTO meta.qx_meta_wizard_name (mwn_wizard_set_key, mwn_wizard_key, " + columns +
                  L"VALUES (7, NULL, " + values,
              alikeNames}},
            {"name look-up and deletion",
             kEveryDatabase,
             [](IMetaWizardNameTable& t) {
                 // The look-up goes by the display name, the deletion by the outgoing name, which
                 // are two different columns. Neither names a set, so the deletion takes matching
                 // names out of all sets, whatever their letter case.
                 t.GetByDisplayNameOut(L"o'k");
                 t.DeleteByNameOut(L"o'k");
             },
             {SelectFrom<MetaWizardNameTableRow>(L"qx_meta_wizard_name") +
                  L"WHERE UPPER(mwn_display_name_out) = UPPER('o''k')",
              L"DELETE FROM meta.qx_meta_wizard_name WHERE UPPER(mwn_name_out) = UPPER('o''k')"}},
            {"Update",
             kEveryDatabase,
             [](IMetaWizardNameTable& t) { t.Update(9, 7, L"i", -1, L"Y", L"o", L"d", L"a'"); },
             {L"UPDATE meta.qx_meta_wizard_name SET     mwn_wizard_set_key = 7,     mwn_name_in = 'i',     mwn_order = "
              L"-1,     mwn_active_flag = 'Y',     mwn_name_out = 'o',     mwn_display_name_out = 'd',     "
              L"mwn_attributes = 'a''' WHERE mwn_wizard_key = 9"}},
        });
}

// Two databases give the key themselves, SQL Server and DB2; on Oracle and Teradata the insert
// takes the largest key plus one, so the key is read first and then written as a plain number.
TEST(ConnectionTablesGolden, AppTableKeys)
{
    const std::wstring columns = L"ap_identifier, ap_version, ap_name, ap_description, ap_status, ap_installed) ";
    // Ends with a comma and a space because the installation time comes last and each database has
    // its own expression for it: CURRENT TIMESTAMP, GETDATE(), SYSDATE or CURRENT_TIMESTAMP.
    const std::wstring values = L"'ID''1', 'V1', 'Name', 'Desc', 'Installed', ";
    // Takes the expected key because Oracle's differs. There the query returns the bare maximum,
    // answered as 42, and the code adds one, so 43 is inserted and returned. Teradata's query
    // already adds one in SQL, so its answer of 42 is used as it stands.
    const auto insert = [](int32_t expected) {
        return
            [expected](IAppTable& t) { EXPECT_EQ(t.Insert(L"ID'1", L"V1", L"Name", L"Desc", L"Installed"), expected); };
    };
    // UpdateStatus gets a different number for each of its six counts, so two counts written to
    // each other's columns would show in the text.
    ExpectGoldenTexts<IAppTable>(
        QX_CREATE(AppTable),
        {
            {"Insert",
             DatabaseType::Db2,
             insert(42),
             {L"INSERT INTO meta.qx_app (" + columns + L"VALUES (" + values + L"CURRENT TIMESTAMP)",
              L"SELECT IDENTITY_VAL_LOCAL() FROM SYSIBM.SYSDUMMY1"}},
            {"Insert",
             DatabaseType::SqlServer,
             insert(42),
             {SqlServerKeyBatch(L"INSERT INTO meta.qx_app (" + columns +
                                L"OUTPUT INSERTED.ap_app_key INTO @QxNewKey VALUES (" + values + L"GETDATE())")}},
            {"Insert: the largest key plus one",
             DatabaseType::Oracle,
             insert(43),
             {L"SELECT MAX(ap_app_key)\nFROM meta.qx_app",
              L"INSERT INTO meta.qx_app (ap_app_key, " + columns + L"VALUES (43, " + values + L"SYSDATE)"}},
            {"Insert: the key the database computed",
             DatabaseType::Teradata,
             insert(42),
             {L"SELECT COALESCE(MAX(ap_app_key), 0) + 1 FROM meta.qx_app",
              L"INSERT INTO meta.qx_app (ap_app_key, " + columns + L"VALUES (42, " + values + L"CURRENT_TIMESTAMP)"}},
            {"UpdateStatus",
             kEveryDatabase,
             [](IAppTable& t) { t.UpdateStatus(4, L"o'k", 1, 2, 3, 4, 5, -6); },
             {L"UPDATE meta.qx_app SET     ap_status = 'o''k',     ap_add_count = 1,     ap_replace_count = 2,     "
              L"ap_create_count = 3,     ap_alter_count = 4,     ap_compile_count = 5,     ap_delete_count = -6 WHERE "
              L"ap_app_key = 4"}},
        });
}

// The largest key plus one is read and inserted in one transaction.
TEST(ConnectionTablesGolden, AppTableNextKeyRunsInOneTransaction)
{
    // Oracle adds one to an empty table's NULL maximum.
    const std::pair<int32_t, FakeValue> cases[] = {{DatabaseType::Oracle, std::monostate {}},
                                                   {DatabaseType::Teradata, 1}};
    // Both cases must end at key 1: Oracle from a NULL maximum, Teradata from a 1 that its query
    // has already computed.
    for (const auto& [type, nextKey] : cases) {
        SCOPED_TRACE(type);
        RecordingFactory factory(type);
        // The cast to the recording type is needed to set the rows below and to read the calls
        // afterwards.
        auto statement = std::static_pointer_cast<RecordingStatement>(factory.connection->CreateStatement());
        // One row with one column answers the key query; it replaces the answer that the other
        // cases rely on.
        statement->rows = {{nextKey}};
        EXPECT_EQ(factory.CreateAppTable(statement)->Insert(L"i", L"v", L"n", L"d", L"s"), 1);
        std::vector<std::wstring> transactionCalls;
        for (const std::wstring& call : statement->calls) {
            // Leaves out the calls that don't concern transactions, so the check doesn't depend on
            // how many statements run in between.
            if (call.find(L"Transaction") != std::wstring::npos)
                transactionCalls.push_back(call);
        }
        // Comparing the whole list demands exactly one begin and one commit, in that order. With
        // the two statements in separate transactions, another program could take the same key
        // between the read and the insert.
        EXPECT_EQ(transactionCalls, (std::vector<std::wstring> {L"BeginTransaction", L"CommitTransaction"}));
    }
}

// The table repeats one group of settings sixteen times, and the two statements walk through it
// differently. The insert goes setting by setting (all labels first), the update entry by entry
// (label 1, short 1 and so on up to cascade 1, then label 2). The texts are long, so only the
// starts, the ends and the places where one setting gives way to the next are checked.
TEST(ConnectionTablesGolden, MetaDocTable)
{
    MetaDocSettings settings;
    settings.md_active = L"Y";
    // Labels L1 to L16 and orders -1 to -16 show which entry a value came from, so a shifted index
    // is visible in the text. The settings not filled here are expected as ''.
    for (std::size_t i = 0; i < kMetaDocEntries; ++i) {
        settings.md_label[i] = L"L" + std::to_wstring(i + 1);
        // The cast comes before the minus sign because i is unsigned: negating it directly would
        // wrap round to a huge number.
        settings.md_order[i] = -static_cast<int32_t>(i + 1);
    }
    // Set after the loop, which would otherwise overwrite it with L1.
    settings.md_label[0] = L"it's";
    RecordingFactory factory(DatabaseType::Oracle);
    auto statement = std::make_shared<RecordingStatement>();
    std::shared_ptr<IMetaDocTable> table = factory.CreateMetaDocTable(statement);
    table->Insert(-3, settings);
    table->Update(-3, settings);
    // An ASSERT, not an EXPECT, because the lines below index both entries and must not run if one
    // is missing.
    ASSERT_EQ(statement->executed.size(), 2u);

    const std::wstring& insert = statement->executed[0];
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // that the text begins with this.
    EXPECT_EQ(insert.rfind(L"INSERT INTO meta.qx_meta_doc (md_obj_type_key, md_active, md_label_1, md_label_2, ", 0),
              0u);
    // The column list passes from the last user setting straight to the first order number; the
    // values checked below must change over at the same place.
    EXPECT_NE(insert.find(L", md_user_16, md_order_1, "), std::wstring::npos);
    EXPECT_NE(insert.find(L"md_cascade_16) VALUES (-3, 'Y', 'it''s', 'L2', "), std::wstring::npos);
    EXPECT_NE(insert.find(L", '', -1, -2, "), std::wstring::npos) << "order numbers unquoted after the user settings";
    EXPECT_NE(insert.find(L", -15, -16, '', "), std::wstring::npos) << "and before the cascade settings";

    const std::wstring& update = statement->executed[1];
    EXPECT_EQ(update.rfind(L"UPDATE meta.qx_meta_doc SET md_active = 'Y', md_label_1 = 'it''s', md_short_1 = '', "
                           L"md_before_1 = '', md_user_1 = '', md_order_1 = -1, md_cascade_1 = '', md_label_2 = 'L2'",
                           0),
              0u);
    // Covers the last entry and the WHERE clause, so neither a missing sixteenth entry nor a
    // trailing comma could pass.
    const std::wstring end = L", md_order_16 = -16, md_cascade_16 = ''\nWHERE md_obj_type_key = -3";
    // If the update were shorter than the expected end, the subtraction would wrap round and
    // substr would throw, which fails the test as well.
    EXPECT_EQ(update.substr(update.size() - end.size()), end);
}

// Covers queries that only read: server properties, and joins over tables that other classes
// write.
TEST(ConnectionTablesGolden, QueriesWithoutTableOfTheirOwn)
{
    // Runs on SQL Server alone, because SERVERPROPERTY exists only there; the factory refuses this
    // kind on the other types, as the last test checks.
    ExpectGoldenTexts<IEngineEditionTable>(
        QX_CREATE(EngineEditionTable),
        {{"Get",
          DatabaseType::SqlServer,
          [](IEngineEditionTable& t) { t.Get(); },
          {L"SELECT CONVERT(CHAR(128), SERVERPROPERTY('ProductVersion')), SERVERPROPERTY('EngineEdition'), "
           L"CONVERT(CHAR(128), SERVERPROPERTY('Edition'))"}}});

    // Ends after the join condition with a line feed, so that each look-up can append its own AND
    // line.
    const std::wstring load =
        L"SELECT lt_connect_key, lt_type, lt_file_path, lt_file_name, lt_script_key, lt_source_schema, dc_type, "
        L"dc_database_id, dc_odbc_source, dc_name\nFROM meta.qx_load_tab, meta.qx_dbc_connect\nWHERE dc_obj_key = "
        L"lt_connect_key\n";
    // A UNION needs the same number of columns on both sides. Retro tables bring no type, file
    // path, file name or script key here, so three typed NULLs and a 0 fill those places and keep
    // the schema and the connection's columns in line with the load half.
    const std::wstring retro =
        L"UNION\nSELECT rt_source_connect_key, CAST(NULL AS CHAR), CAST(NULL AS CHAR), CAST(NULL AS CHAR), 0, "
        L"rt_source_schema, dc_type, dc_database_id, dc_odbc_source, dc_name\nFROM meta.qx_retro_tab, "
        L"meta.qx_dbc_connect\nWHERE dc_obj_key = rt_source_connect_key\n";
    // The filter has to stand in both halves, each with its own column, since a condition after
    // the UNION belongs to the second SELECT only. The two look-ups differ in their last
    // character: only the one by name ends with a line feed.
    ExpectGoldenTexts<ILandingTableConnectionInfoJoin>(
        QX_CREATE(LandingTableConnectionInfoJoin),
        {
            {"GetByObjectKey ends with the key",
             kEveryDatabase,
             [](ILandingTableConnectionInfoJoin& t) { t.GetByObjectKey(-7); },
             {load + L"AND lt_obj_key = -7\n" + retro + L"AND rt_obj_key = -7"}},
            {"GetByTableName ends with a line feed",
             kEveryDatabase,
             [](ILandingTableConnectionInfoJoin& t) { t.GetByTableName(L"O't"); },
             {load + L"AND LOWER(lt_table_name) = LOWER('O''t')\n" + retro +
              L"AND LOWER(rt_table_name) = LOWER('O''t')\n"}},
        });

    // The outer join keeps a connection that has no wizard set, which an inner join would drop
    // from the result.
    ExpectGoldenTexts<IDataTypeMappingByConnectionJoin>(
        QX_CREATE(DataTypeMappingByConnectionJoin),
        {{"GetWizardSetKey",
          kEveryDatabase,
          [](IDataTypeMappingByConnectionJoin& t) { EXPECT_EQ(t.GetWizardSetKey(-4), -1); },
          {SelectFrom<DataTypeMappingByConnectionJoinRow>(L"qx_dbc_connect") +
           L"LEFT OUTER JOIN meta.qx_meta_wizard_set ON dc_wizard_set_key = mws_wizard_set_key\nWHERE dc_obj_key = "
           L"-4"}}});
}

// The classes are listed in the order type 0, SQL Server, DB2, Teradata, Oracle. The comparison
// uses the object's dynamic type, so it tells the database's own class from a common base.
TEST(ConnectionTablesGolden, ClassBuiltForEachRepositoryType)
{
    // The kinds whose insert has to find a new key have one class for each database and are
    // refused on type 0. DbcDefaultTemplateTable has a single class although its texts differ on
    // DB2 and Oracle, so that choice is made inside the class and not by the factory.
    ExpectClassesBuilt({
        {QX_KIND(DbcConnectTable), Everywhere(typeid(DbcConnectTable))},
        {QX_KIND(DbcDefaultTemplateTable), Everywhere(typeid(DbcDefaultTemplateTable))},
        {QX_KIND(DatabaseTypeAttributesTable), Everywhere(typeid(DatabaseTypeAttributesTable))},
        {QX_KIND(DataTypeMappingByConnectionJoin), Everywhere(typeid(DataTypeMappingByConnectionJoin))},
        {QX_KIND(MetaDocTable), Everywhere(typeid(MetaDocTable))},
        {QX_KIND(LandingTableConnectionInfoJoin), Everywhere(typeid(LandingTableConnectionInfoJoin))},
        {QX_KIND(EngineEditionTable), {kRefused, typeid(EngineEditionTableSqlServer), kRefused, kRefused, kRefused}},
        {QX_KIND(AppTable),
         {kRefused, typeid(AppTableSqlServer), typeid(AppTableDb2), typeid(AppTableTeradata), typeid(AppTableOracle)}},
        {QX_KIND(MetaWizardTypeTable),
         {kRefused, typeid(MetaWizardTypeTableSqlServer), typeid(MetaWizardTypeTableDb2),
          typeid(MetaWizardTypeTableTeradata), typeid(MetaWizardTypeTableOracle)}},
        {QX_KIND(MetaWizardSetTable),
         {kRefused, typeid(MetaWizardSetTableSqlServer), typeid(MetaWizardSetTableDb2),
          typeid(MetaWizardSetTableTeradata), typeid(MetaWizardSetTableOracle)}},
        {QX_KIND(MetaWizardNameTable),
         {kRefused, typeid(MetaWizardNameTableSqlServer), typeid(MetaWizardNameTableDb2),
          typeid(MetaWizardNameTableTeradata), typeid(MetaWizardNameTableOracle)}},
    });
}

}  // namespace
}  // namespace Quorix::Dao::Testing
