// Teradata hands out identity values in no order, so a row inserted after
// another of the same name may get the smaller key. Each insert below meets
// such an older row (a copied mapping, a set named again in other letter
// case, an object's second column of one name) and must read back the key
// of its own row, never the older row's, neither the largest nor the first
// found.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DaoLib/Connections/MetaWizardNameTable.h"
#include "DaoLib/Connections/MetaWizardSetTable.h"
#include "DaoLib/ExtendedProperties/ExtPropDefTable.h"
#include "DaoLib/Objects/ObjColumnsTable.h"
#include "DaoLib/Objects/ObjObjectTable.h"
#include "DaoLib/Olap/OlapDbTable.h"
#include "DaoLib/SourceMapping/SourceMappingTabTable.h"
#include "DaoLib/StageTables/StageColTable.h"
#include "DaoLib/UsersAndTargets/UserAdmTable.h"
#include "tests/DaoLib/RepositoryOnPostgreSql.h"

namespace Quorix::Dao::Testing {
namespace {

using TeradataNewKeysOnPostgreSql = RepositoryOnPostgreSql;

// One table's case: the scripts that create its tables, the older row, the insert under test, and
// a query to which the returned key is appended. The query therefore has to end with the
// comparison of the key column.
struct NewKeyCase {
    const char* name;
    std::vector<std::string> sqlFiles;
    // The older row, with a key larger than any the table hands out next
    // (empty: the insert makes it itself).
    std::string olderRow;
    std::function<int32_t(MetadataDaoFactory&)> insert;
    // What the row of a key reads as: the new row reads as "NEW".
    std::string rowOfKey;
};

// The test does not compare key numbers. It looks up the row under the returned key and reads a
// column in which the old and the new row differ, so it holds whatever keys the table hands out.
TEST_F(TeradataNewKeysOnPostgreSql, InsertReadsBackTheKeyOfItsOwnRowBesidesAnOlderAlikeRow)
{
    const NewKeyCase cases[] = {
        {"naming-wizard set named again in other letter case",
         {"Connections/naming_wizards.sql"},
         "",
         [](MetadataDaoFactory& f) {
             // Both rows come from the table class here, and the key of the second is returned.
             // The query turns the exact name DEFAULT into NEW and leaves other names alone, so
             // the first row's key would read as "Default" and fail.
             std::shared_ptr<IMetaWizardSetTable> sets = f.CreateMetaWizardSetTable(nullptr);
             sets->Insert(L"Default", L"rules");
             return sets->Insert(L"DEFAULT", L"RULES");
         },
         "SELECT CASE mws_name WHEN 'DEFAULT' THEN 'NEW' ELSE mws_name END FROM qx_meta_wizard_set WHERE "
         "mws_wizard_set_key = "},
        {"naming-wizard name mapped again in other letter case",
         {"Connections/naming_wizards.sql"},
         "INSERT INTO qx_meta_wizard_name (mwn_wizard_set_key, mwn_wizard_key, mwn_name_in) VALUES (1, 9000, "
         "'cust_id')",
         [](MetadataDaoFactory& f) {
             // The older row has cust_id and the new one CUST_ID in the same wizard set 1, so a
             // case-blind search finds both. The older row has no output name, and only the new
             // one reads as NEW.
             return f.CreateMetaWizardNameTable(nullptr)->Insert(1, L"CUST_ID", 1, L"Y", L"NEW", L"", L"");
         },
         "SELECT mwn_name_out FROM qx_meta_wizard_name WHERE mwn_wizard_key = "},
        {"object of the same name and type",
         {"Objects/objects.sql"},
         "INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key, oo_schema) VALUES (9000, 'Copy', 5, 'old')",
         [](MetadataDaoFactory& f) {
             // Name and type 5 agree with the older row apart from letter case; the schema tells
             // them apart, old against NEW.
             return f.CreateObjObjectTable(nullptr)->Insert(L"COPY", 5, 1, 2, L"NEW", L"Y", 0);
         },
         "SELECT oo_schema FROM qx_obj_object WHERE oo_obj_key = "},
        {"second column of one name in an object",
         {"Objects/objects.sql"},
         "INSERT INTO qx_fact_col (fc_obj_key, fc_col_key, fc_col_name, fc_display_name) VALUES (1, 9000, 'Id', 'old')",
         [](MetadataDaoFactory& f) {
             // The caller names the column table and its column prefix, so the prefix fc has to
             // fit qx_fact_col. The display name marks the new row.
             return f.CreateObjColumnsTable(nullptr)->Insert(L"qx_fact_col", L"fc", 1, L"ID", L"NEW", L"int", L"", L"",
                                                             1);
         },
         "SELECT fc_display_name FROM qx_fact_col WHERE fc_col_key = "},
        {"copied source mapping",
         {"SourceMapping/source_mappings.sql"},
         "INSERT INTO qx_source_mapping_tab (smt_source_mapping_key, smt_parent_obj_key, smt_table_name, "
         "smt_short_name) VALUES (9000, 7, 'Orders', 'old')",
         [](MetadataDaoFactory& f) {
             // Parent object 7 and the table name match the older mapping, and the short name is
             // what differs.
             return f.CreateSourceMappingTabTable(nullptr)->InsertNamesOnly(7, L"ORDERS", L"NEW");
         },
         "SELECT smt_short_name FROM qx_source_mapping_tab WHERE smt_source_mapping_key = "},
        {"analysis database of one name and description",
         {"Olap/analysis_databases.sql"},
         "INSERT INTO qx_olap_db (odb_db_key, odb_db_name, odb_description) VALUES (9000, 'new', 'd')",
         [](MetadataDaoFactory& f) { return f.CreateOlapDbTable(nullptr)->Insert(L"NEW", L"D"); },
         "SELECT odb_db_name FROM qx_olap_db WHERE odb_db_key = "},
        {"stage column of one name in an object",
         {"StageTables/stage_tables.sql"},
         "INSERT INTO qx_stage_col (sc_col_key, sc_obj_key, sc_col_name, sc_display_name) VALUES (9000, 3, 'Id', "
         "'old')",
         [](MetadataDaoFactory& f) {
             // Only the three columns the case needs are set; the object and column name meet the
             // older row, the display name does not.
             StageColValues values;
             values.sc_obj_key = 3;
             values.sc_col_name = L"ID";
             values.sc_display_name = L"NEW";
             return f.CreateStageColTable(nullptr)->Insert(values);
         },
         "SELECT sc_display_name FROM qx_stage_col WHERE sc_col_key = "},
        {"extended property of one variable name",
         {"ExtendedProperties/extended_properties.sql"},
         "INSERT INTO qx_ext_prop_def (epd_key, epd_variable_name, epd_display_name) VALUES (9000, 'v', 'old')",
         [](MetadataDaoFactory& f) { return f.CreateExtPropDefTable(nullptr)->Insert(L"V", L"NEW", L"", false, 1); },
         "SELECT epd_display_name FROM qx_ext_prop_def WHERE epd_key = "},
        {"user of one name and initials",
         {"UsersAndTargets/users.sql"},
         "INSERT INTO qx_user_adm (ua_user_key, ua_name, ua_initials, ua_version) VALUES (9000, 'Ann', 'ab', 'old')",
         [](MetadataDaoFactory& f) { return f.CreateUserAdmTable(nullptr)->Insert(L"ANN", L"AB", L"NEW"); },
         "SELECT ua_version FROM qx_user_adm WHERE ua_user_key = "},
    };
    // A returned key of 9000 reads the older row, which gives "old" in most cases and the
    // lower-case "new" for the analysis database. A key that fits no row gives no result. Either
    // one differs from the single row NEW.
    for (const NewKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The tables are set up for each case, before the older row goes in, since several cases
        // use the same script.
        UseTables(c.sqlFiles);
        if (!c.olderRow.empty())
            pg.Execute(c.olderRow);
        const int32_t key = c.insert(*factory);
        EXPECT_EQ(pg.Query(c.rowOfKey + std::to_string(key)), (Rows {{"NEW"}}));
    }
}

}  // namespace
}  // namespace Quorix::Dao::Testing
