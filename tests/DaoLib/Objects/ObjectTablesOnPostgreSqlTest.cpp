// The object tables against a schema of their own on the PostgreSQL fixture,
// as the Teradata variants write them (the tables make a key where an insert
// gives NULL, as Teradata does); the DB2 primary-index conditions run here
// too. Reads bind every column, so a column whose name or type is off fails
// here.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "DaoLib/Objects/ObjCheckoutTable.h"
#include "DaoLib/Objects/ObjColumnsTable.h"
#include "DaoLib/Objects/ObjGenSpecTable.h"
#include "DaoLib/Objects/ObjGroupTable.h"
#include "DaoLib/Objects/ObjIndexColTable.h"
#include "DaoLib/Objects/ObjObjectTable.h"
#include "DaoLib/Objects/ObjProMapTable.h"
#include "DaoLib/Objects/ObjProjectTable.h"
#include "DaoLib/Objects/ObjSourceMappingTemLinkTable.h"
#include "DaoLib/Objects/ObjTableTable.h"
#include "DaoLib/Objects/ObjTableTemLinkTable.h"
#include "DaoLib/Objects/ObjTypeTable.h"
#include "DaoLib/Objects/ObjVersionsTable.h"
#include "DaoLib/Objects/ProGroMapTable.h"
#include "common/TextConversion.h"
#include "tests/DaoLib/RepositoryOnPostgreSql.h"

namespace Quorix::Dao::Testing {
namespace {

// Each test starts on the tables of objects.sql and plays both sides. It changes rows through the
// table objects of the factory and checks them with raw SQL on pg, or plants rows with raw SQL and
// reads them through the table objects. A fault that a writer and its reader share therefore still
// shows. Expected rows are compared as text, so numbers appear in quotes and a missing value
// appears as "NULL".
class ObjectTablesOnPostgreSql : public RepositoryOnPostgreSql {
protected:
    void SetUp() override { UseTables({"Objects/objects.sql"}); }

    // Makes every change of the table fail whose new row holds the poison
    // text in any column.
    void PoisonWritesOf(const std::string& table, const std::string& poison)
    {
        // NEW::text is the text form of the whole new row, which is why one LIKE covers every
        // column. The poison is pasted into the pattern as it stands, so a quote, % or _ in it
        // would change what matches. RETURN NEW lets other rows through; a BEFORE trigger that
        // returned NULL would silently skip them. The function has a fixed name and is made with a
        // plain CREATE, so a second call in the same schema fails.
        pg.Execute("CREATE FUNCTION qx_test_poison() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF NEW::text LIKE "
                   "'%" +
                   poison + "%' THEN RAISE EXCEPTION 'poisoned'; END IF; RETURN NEW; END $$");
        // The trigger fires before each row is written, so the exception fails that statement and
        // undoes whatever its open transaction did before. Rows already stored are not checked
        // until something writes them again.
        pg.Execute("CREATE TRIGGER qx_test_poison BEFORE INSERT OR UPDATE ON " + table +
                   " FOR EACH ROW EXECUTE FUNCTION qx_test_poison()");
    }
};

// Covers one object's life in the registry: key making, look-ups by name and type, search by
// fragment, updates and deletes. The steps build on each other, and the counts further down depend
// on every object inserted above them.
TEST_F(ObjectTablesOnPostgreSql, RegistryKeysLookUpsAndChanges)
{
    std::shared_ptr<IObjObjectTable> objects = factory->CreateObjObjectTable(nullptr);
    // The three names differ in case alone, and the first and third also share their type. An
    // Insert that found its new key by taking any row of that name and type could return the first
    // key for the third object; the checks below rule that out.
    const int32_t first = objects->Insert(L"O'Brien", 5, 1, 2, L"dbo", L"Y", 0);
    const int32_t otherType = objects->Insert(L"o'brien", 6, 1, 2, L"dbo", L"Y", 0);
    const int32_t sameNameAndType = objects->Insert(L"O'BRIEN", 5, 1, 2, L"dbo", L"N", 0);
    EXPECT_GT(first, 0);
    EXPECT_NE(otherType, first);
    EXPECT_GT(sameNameAndType, first) << "the newest object of the name and type, not the first one found";

    // A look-up by name ignores both case and type, so all three spellings come back.
    EXPECT_EQ(Numbers(objects->GetByName(L"o'BRIEN"), &ObjObjectTableRow::oo_obj_key).size(), 3u);
    // A key that matches nothing gives a row set that can be asked for its state, not a null
    // pointer.
    RowSet<ObjObjectTableRow> none = objects->GetByKey(-1);
    EXPECT_TRUE(none->IsEmpty() && none->IsEnd());
    // An empty type list has to be handled apart, because PostgreSQL rejects IN () as a syntax
    // error. The answer is no objects, not all of them.
    EXPECT_TRUE(objects->ListByTypes({})->IsEmpty());
    // No object has type 11 yet, so a listed type without objects adds nothing and does no harm.
    EXPECT_EQ(Numbers(objects->ListByTypesOrderedByName({6, 11}), &ObjObjectTableRow::oo_obj_key),
              std::vector<int32_t> {otherType});

    // The names are chosen for the fragment "0%_". Taken as a LIKE pattern it would also match
    // "1000 done"; taken literally it is found in "100%_done" and "conn0%_", and the latter is
    // left out because its type is 11.
    objects->Insert(L"100%_done", 5, 1, 2, L"", L"Y", 0);
    objects->Insert(L"1000 done", 5, 1, 2, L"", L"Y", 0);
    objects->Insert(L"conn0%_", 11, 0, 0, L"", L"Y", 0);
    EXPECT_EQ(Texts(objects->SearchByName(L"0%_"), &ObjObjectTableRow::oo_name),
              std::vector<std::wstring> {L"100%_done"})
        << "the wildcards of the fragment are its own characters; connections are never searched";
    // An empty fragment matches every name. Six objects exist by now, and the one of type 11 is
    // left out, which leaves 5.
    EXPECT_EQ(Texts(objects->SearchByName(L""), &ObjObjectTableRow::oo_name).size(), 5u);
    EXPECT_EQ(objects->CountConnections(), 1);

    EXPECT_FALSE(objects->UpdateByKey(-1, L"x", 5, 1, 2, L"", L"Y", 0));
    // This variant takes the active flag as a bool and stores it as a letter: false becomes 'N' in
    // the row read back below. The quote in the new name must also survive the trip into the SQL
    // text.
    EXPECT_TRUE(objects->UpdateByKeyWithActiveFlag(first, L"Renamed's", 5, 3, 4, L"s", false, 7));
    EXPECT_EQ(pg.Query("SELECT oo_name, oo_group_key, oo_project_key, oo_schema, oo_active, oo_target_key FROM "
                       "qx_obj_object WHERE oo_obj_key = " +
                       std::to_string(first)),
              (Rows {{"Renamed's", "3", "4", "s", "N", "7"}}));
    // The first object was renamed above, so two objects still answer to this name, one inserted
    // with type 6 and one with type 5. The count of group 8 proves that both were written.
    EXPECT_TRUE(objects->UpdateByName(L"o'brien", 5, 8, 8, L"", L"Y", 0)) << "both, whatever their type";
    EXPECT_EQ(pg.Query("SELECT count(*) FROM qx_obj_object WHERE oo_group_key = 8"), (Rows {{"2"}}));
    EXPECT_FALSE(objects->DeleteByKey(-1));
    // Deleting by name ignores case too, as "Renamed's" is found through its upper-case form. The
    // calls around it show that false means no row matched.
    EXPECT_TRUE(objects->DeleteByName(L"RENAMED'S"));
    EXPECT_FALSE(objects->DeleteByType(99));
}

// Each whole-row update, list and delete by a selector touches exactly the
// objects of the selector's value, writes every column but the key and the
// selector, and answers false when no object matched.
TEST_F(ObjectTablesOnPostgreSql, RegistryChangesBySelectorTouchOnlyTheirObjects)
{
    std::shared_ptr<IObjObjectTable> objects = factory->CreateObjObjectTable(nullptr);
    struct Selector {
        // The index counts from the type column. In the rows read below the key and the name come
        // first, so the selector's value sits at 2 + column.
        std::size_t column;  // its place among type, group, project and target
        std::function<bool(IObjObjectTable&, int32_t)> update;
        std::function<RowSet<ObjObjectTableRow>(IObjObjectTable&, int32_t)> list;
        std::function<bool(IObjObjectTable&, int32_t)> remove;
    };
    // Each entry binds the update, list and delete of one selector, so one loop body can check all
    // four. The updates write 9 into every key column they set. The update by target takes its
    // arguments in another order, because there the type is a value to write and the target is
    // not.
    const Selector selectors[] = {
        {0, [](IObjObjectTable& t, int32_t k) { return t.UpdateByType(k, L"New's", 9, 9, L"n", L"N", 9); },
         [](IObjObjectTable& t, int32_t k) { return t.ListByType(k); },
         [](IObjObjectTable& t, int32_t k) { return t.DeleteByType(k); }},
        {1, [](IObjObjectTable& t, int32_t k) { return t.UpdateByGroup(k, L"New's", 9, 9, L"n", L"N", 9); },
         [](IObjObjectTable& t, int32_t k) { return t.ListByGroup(k); },
         [](IObjObjectTable& t, int32_t k) { return t.DeleteByGroup(k); }},
        {2, [](IObjObjectTable& t, int32_t k) { return t.UpdateByProject(k, L"New's", 9, 9, L"n", L"N", 9); },
         [](IObjObjectTable& t, int32_t k) { return t.ListByProject(k); },
         [](IObjObjectTable& t, int32_t k) { return t.DeleteByProject(k); }},
        {3, [](IObjObjectTable& t, int32_t k) { return t.UpdateByTarget(k, L"New's", 9, 9, 9, L"n", L"N"); },
         [](IObjObjectTable& t, int32_t k) { return t.ListByTarget(k); },
         [](IObjObjectTable& t, int32_t k) { return t.DeleteByTarget(k); }},
    };
    // The column order matters: type, group, project and target must follow the key and the name
    // in this order, or the position computed from the selector would point at another column.
    // ORDER BY 1 sorts by object key, so the rows can be compared as a list.
    const std::string contents =
        "SELECT oo_obj_key, oo_name, oo_type_key, oo_group_key, oo_project_key, oo_target_key, "
        "oo_schema, oo_active FROM qx_obj_object ORDER BY 1";
    // Object 3 holds 4 in all four selector columns and so must come through every update and
    // delete unchanged. It has to stay equal to the third row inserted in the loop.
    const std::vector<std::string> untouched {"3", "c", "4", "4", "4", "4", "s", "Y"};
    for (const Selector& s : selectors) {
        SCOPED_TRACE("selector " + std::to_string(s.column));
        // The previous round leaves object 3 behind, so the table is emptied before the same keys
        // are inserted again.
        pg.Execute("DELETE FROM qx_obj_object");
        pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key, oo_group_key, oo_project_key, "
                   "oo_target_key, oo_schema, oo_active) VALUES (1, 'a', 3, 3, 3, 3, 's', 'Y'), "
                   "(2, 'b', 3, 3, 3, 3, 's', 'Y'), (3, 'c', 4, 4, 4, 4, 's', 'Y')");
        // The keys are sorted here because the order of these lists is not what is being tested.
        std::vector<int32_t> listed = Numbers(s.list(*objects, 3), &ObjObjectTableRow::oo_obj_key);
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, (std::vector<int32_t> {1, 2}));
        EXPECT_TRUE(s.list(*objects, 5)->IsEmpty());

        // No row holds 5 in any selector column, so this call must change nothing; a stray change
        // would show in the comparison after the next update.
        EXPECT_FALSE(s.update(*objects, 5)) << "no object of the value";
        EXPECT_TRUE(s.update(*objects, 3));
        Rows changed;
        for (const char* key : {"1", "2"}) {
            std::vector<std::string> row {key, "New's", "9", "9", "9", "9", "n", "N"};
            // The selector's column keeps the value it was found by. For the group (column 1),
            // position 3 goes back to "3", and the row of object 1 is expected as 1, New's, 9, 3,
            // 9, 9, n, N.
            row[2 + s.column] = "3";
            changed.push_back(row);
        }
        changed.push_back(untouched);
        EXPECT_EQ(pg.Query(contents), changed) << "every column but the key and the selector";

        EXPECT_FALSE(s.remove(*objects, 5));
        // The delete still finds objects 1 and 2 by the value 3 because the update left the
        // selector's column alone. Had it written 9 there as well, this call would answer false.
        EXPECT_TRUE(s.remove(*objects, 3));
        EXPECT_EQ(pg.Query(contents), (Rows {untouched}));
    }

    // Object 3 is the one row the last round left. Its new name differs from that of object 5,
    // inserted below, in case alone, so that the rename by name has two rows to find.
    EXPECT_TRUE(objects->RenameByKey(3, L"d'1"));
    EXPECT_FALSE(objects->RenameByKey(4, L"x"));
    pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key) VALUES (5, 'D''1', 6), (6, 'e', 6)");
    objects->RenameByName(L"D'1", L"f");
    // Only object 6 gets the target 7. Object 5 was inserted without one and must still read NULL,
    // and object 3 must keep its 4.
    objects->SetTargetByKey(6, 7);
    EXPECT_EQ(pg.Query("SELECT oo_obj_key, oo_name, oo_target_key FROM qx_obj_object ORDER BY 1"),
              (Rows {{"3", "f", "4"}, {"5", "f", "NULL"}, {"6", "e", "7"}}))
        << "a rename by name takes every object of the name, whatever its case and type";
}

TEST_F(ObjectTablesOnPostgreSql, TargetsOfConnections)
{
    pg.Execute("INSERT INTO qx_dbc_connect (dc_obj_key, dc_name) VALUES (1, 'Ware''house'), (2, 'Other')");
    // Two connections each have a target named Main, so a target's name identifies it only
    // together with its connection. Keys 10 and 11 belong to connection 1, and 20 belongs to
    // connection 2.
    pg.Execute("INSERT INTO qx_dbc_target (dt_target_key, dt_name, dt_connect_key) VALUES (10, 'Main', 1), "
               "(11, 'Spare', 1), (20, 'Main', 2)");
    pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key, oo_target_key) VALUES (1, 'a', 5, 10), "
               "(2, 'b', 5, 10), (3, 'c', 5, 20)");
    std::shared_ptr<IObjObjectTable> objects = factory->CreateObjObjectTable(nullptr);

    // Objects 1 and 2 use target 10, the Main of this connection. Object 3 uses the Main of the
    // other connection and would make the count 3 if the connection were ignored. Both names match
    // whatever their case.
    EXPECT_EQ(objects->CountTargetUsage(L"WARE'HOUSE", L"main"), 2);
    EXPECT_EQ(objects->CountTargetUsage(L"Ware'house", L"Spare"), 0) << "a target no object uses";
    EXPECT_EQ(objects->CountTargetUsage(L"nobody", L"Main"), 0) << "no such connection";
    // Clearing writes 0 rather than NULL, and it reaches every object whose target belongs to the
    // connection. Object 3 keeps 20, and connection 99, which does not exist, changes nothing.
    objects->ClearTargetsOfConnection(1);
    objects->ClearTargetsOfConnection(99);
    EXPECT_EQ(pg.Query("SELECT oo_target_key FROM qx_obj_object ORDER BY oo_obj_key"), (Rows {{"0"}, {"0"}, {"20"}}));
    objects->SetTargetByKey(3, 0);
    EXPECT_TRUE(objects->ListByTarget(20)->IsEmpty());
}

// These tables serve many physical tables of one shape: each call names the table and the prefix
// of its columns, such as qx_fact_col with fc. The test reads through tables of several types to
// show that the same row types can be bound to each.
TEST_F(ObjectTablesOnPostgreSql, ColumnAndTableRowsOfTheTypeTables)
{
    pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key) VALUES (1, 'Sales', 5), (2, 'Load', 8)");
    std::shared_ptr<IObjColumnsTable> columns = factory->CreateObjColumnsTable(nullptr);
    const std::wstring longSource(4000, L's');
    // Amount is inserted first but with order 2, and Id second with order 1. A list sorted by
    // column order therefore differs from one sorted by key or by insertion, which is what the
    // ordered list below relies on.
    const int32_t amount =
        columns->Insert(L"qx_fact_col", L"fc", 1, L"Amount's", L"Amount", L"int", longSource, L"amt", 2);
    const int32_t id = columns->Insert(L"qx_fact_col", L"fc", 1, L"Id", L"Id", L"int", L"src", L"id", 1);
    EXPECT_GT(id, amount);

    RowSet<ObjColumnsTableRow> ordered = columns->ListByObject(1, L"qx_fact_col", L"fc", true);
    // The name and type of the object come with each column row, although they are stored in the
    // object registry and not in the column table.
    EXPECT_EQ(Rdbms::ToWString(ordered->GetRow().col_name), L"Id");
    EXPECT_EQ(Rdbms::ToWString(ordered->GetRow().oo_name), L"Sales");
    EXPECT_EQ(ordered->GetRow().oo_type_key.GetValue(), 5);
    ordered->MoveNext();
    EXPECT_EQ(Rdbms::ToWString(ordered->GetRow().src_table), longSource) << "the longest text, whole";
    EXPECT_EQ(
        Numbers(columns->GetByObjectAndColumnName(1, L"AMOUNT'S", L"qx_fact_col", L"fc"), &ObjColumnsTableRow::col_key),
        std::vector<int32_t> {amount});
    // Both columns belong to object 1, so excluding that object leaves nothing, while excluding
    // object 2 still finds Id. The source names match in any case, as they were stored in lower
    // case.
    EXPECT_TRUE(columns->ListBySourceColumnExceptObject(1, L"SRC", L"ID", L"qx_fact_col", L"fc")->IsEmpty());
    EXPECT_EQ(
        columns->ListBySourceColumnExceptObject(2, L"SRC", L"ID", L"qx_fact_col", L"fc")->GetRow().col_key.GetValue(),
        id);

    pg.Execute("INSERT INTO qx_load_col (lc_obj_key, lc_col_name, lc_order) VALUES (2, 'Code', 1)");
    // The row belongs to object 2, yet the call passes key 0: here 0 sets no limit to one object.
    // The row has no values for the join flag and the pre-join source, and both must read as NULL.
    RowSet<ObjColumnsTableRow> loaded = columns->ListByObject(0, L"qx_load_col", L"lc", false);
    EXPECT_EQ(Rdbms::ToWString(loaded->GetRow().col_name), L"Code");
    EXPECT_TRUE(loaded->GetRow().join_flag.IsNull() && loaded->GetRow().pre_join_source.IsNull());

    pg.Execute("INSERT INTO qx_fact_tab (ft_obj_key, ft_table_name, ft_build_key, ft_update_key) VALUES (1, 'Sales', "
               "3, 4)");
    pg.Execute("INSERT INTO qx_source_mapping_tab (smt_source_mapping_key, smt_obj_key, smt_table_name) VALUES (7, 7, "
               "'Map')");
    std::shared_ptr<IObjTableTable> tables = factory->CreateObjTableTable(nullptr);
    EXPECT_EQ(Numbers(tables->GetByTableName(L"sALES", L"qx_fact_tab", L"ft"), &ObjTableTableRow::build_key),
              std::vector<int32_t> {3});
    // The same row type is read from the source mapping table, where the schema and the comments
    // have no value and come back as NULL.
    RowSet<ObjTableTableRow> mapping = tables->GetByObject(7, L"qx_source_mapping_tab", L"smt");
    EXPECT_EQ(Rdbms::ToWString(mapping->GetRow().table_name), L"Map");
    EXPECT_TRUE(mapping->GetRow().schema.IsNull() && mapping->GetRow().comments.IsNull());

    // An empty optional leaves its column as it is, which is why the build key still reads 3
    // afterwards. The -1 is an ordinary value and is stored as given.
    tables->UpdateBuildKeyUpdateKeyAndGetKey(1, L"qx_fact_tab", L"ft", std::nullopt, 9, -1);
    // With neither key given there is no column to set, and an UPDATE with an empty SET list is
    // not valid SQL, so this call must pass without doing anything. The next one sets the script
    // key alone, and the procedure key stays NULL.
    tables->UpdateScriptKeyAndProcedureKey(1, L"qx_fact_tab", L"ft", std::nullopt, std::nullopt);
    tables->UpdateScriptKeyAndProcedureKey(1, L"qx_fact_tab", L"ft", 5, std::nullopt);
    RowSet<ObjTableBuildKeyUpdateKeyGetKeyRow> keys = tables->GetBuildKeyUpdateKeyAndGetKey(1, L"qx_fact_tab", L"ft");
    EXPECT_EQ((std::vector<int32_t> {keys->GetRow().build_key.GetValue(), keys->GetRow().update_key.GetValue(),
                                     keys->GetRow().get_key.GetValue()}),
              (std::vector<int32_t> {3, 9, -1}));
    RowSet<ObjTableScriptKeyProcedureKeyRow> scripts = tables->GetScriptKeyAndProcedureKey(1, L"qx_fact_tab", L"ft");
    EXPECT_EQ(scripts->GetRow().script_key.GetValue(), 5);
    EXPECT_TRUE(scripts->GetRow().procedure_key.IsNull());
}

// Follows the chain from types to projects, groups and their members. Project 1, group 5 and the
// map rows between them are built up step by step, and many of the later expectations depend on
// which map rows exist at that moment.
TEST_F(ObjectTablesOnPostgreSql, TypesProjectsGroupsAndTheirMaps)
{
    std::shared_ptr<IObjTypeTable> types = factory->CreateObjTypeTable(nullptr);
    IObjTypeTable::OptionalColumns stage;
    stage.ot_description = L"Stage's";
    stage.ot_class = L"t";
    stage.ot_position = 3;
    types->Insert(7, stage);
    // A type can be inserted with its key alone. The update below then fills in a position and a
    // class, while the update of type 9 names neither an existing type nor a column and must pass
    // without effect.
    types->Insert(8, {});
    IObjTypeTable::OptionalColumns moved;
    moved.ot_position = 1;
    moved.ot_class = L"T";
    types->Update(8, moved);
    types->Update(9, {});
    // The list follows the position, not the key: type 8 has position 1 and type 7 has position 3.
    EXPECT_EQ(Numbers(types->ListPositioned(std::nullopt), &ObjTypeTableRow::ot_type_key),
              (std::vector<int32_t> {8, 7}));
    // The range runs from 8 down to 7 and so holds no key, although both types exist.
    EXPECT_TRUE(types->ListPositioned(IObjTypeTable::KeyRange {8, 7})->IsEmpty());
    // The class letter is compared without regard to case: type 7 stores "t" and type 8 stores
    // "T".
    EXPECT_EQ(Numbers(types->ListByClass(L'T'), &ObjTypeTableRow::ot_type_key), (std::vector<int32_t> {8, 7}));
    EXPECT_FALSE(types->GetByKeyAndClass(7, L'T')->IsEmpty());
    EXPECT_EQ(Numbers(types->GetByDescription(L"STAGE'S"), &ObjTypeTableRow::ot_type_key), std::vector<int32_t> {7});

    std::shared_ptr<IObjProjectTable> projects = factory->CreateObjProjectTable(nullptr);
    projects->Insert(1, L"Sales", true);
    projects->Insert(2, L" Sales ", true);
    projects->Insert(3, L"Idle", false);
    // By description in the cluster's byte order (the blank first), or by key.
    EXPECT_EQ(Numbers(projects->ListAll(std::nullopt), &ObjProjectTableRow::op_project_key),
              (std::vector<int32_t> {2, 3, 1}));
    EXPECT_EQ(Numbers(projects->ListAll(Ascending), &ObjProjectTableRow::op_project_key),
              (std::vector<int32_t> {1, 2, 3}));
    EXPECT_EQ(Numbers(projects->ListAll(Descending), &ObjProjectTableRow::op_project_key),
              (std::vector<int32_t> {3, 2, 1}));
    // A NULL in the subquery of a NOT IN makes the condition unknown for every project that is not
    // in the list, which would hide all orphans. This row is planted to catch that. Both active
    // projects are found, so the blanks around " Sales " are ignored as well as the case.
    pg.Execute("INSERT INTO qx_pro_gro_map (pgm_group_key, pgm_project_key) VALUES (5, NULL)");
    EXPECT_EQ(Numbers(projects->GetOrphanByDescription(L"SALES"), &ObjProjectTableRow::op_project_key).size(), 2u)
        << "a map row without a project hides no orphan";
    // Project 1 now belongs to a group and is no orphan any more, which leaves project 2.
    pg.Execute("INSERT INTO qx_pro_gro_map (pgm_group_key, pgm_project_key) VALUES (5, 1)");
    EXPECT_EQ(Numbers(projects->GetOrphanByDescription(L"sales"), &ObjProjectTableRow::op_project_key),
              std::vector<int32_t> {2});
    EXPECT_TRUE(projects->GetOrphanByDescription(L"Idle")->IsEmpty()) << "inactive";

    std::shared_ptr<IObjGroupTable> groups = factory->CreateObjGroupTable(nullptr);
    groups->Insert(5, L"O'Hara", true, 9);
    // Group 6 does not exist, so the update answers false and must not create it.
    EXPECT_FALSE(groups->Update(6, L"x", L"p", 1, true, true));
    EXPECT_TRUE(groups->Update(5, L"O'Hara", L"why", 1, false, true));
    RowSet<ObjGroupTableRow> group = groups->GetByDescription(L"O'Hara");
    EXPECT_FALSE(group->GetRow().og_modify_date.IsNull());
    EXPECT_EQ(Rdbms::ToWString(group->GetRow().og_user_doc_ind), L"N");

    pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key) VALUES (1, 'Fact', 5), (2, 'Index', 10)");
    pg.Execute("INSERT INTO qx_wrk_job_ctrl (wjc_job_key, wjc_name) VALUES (4, 'Nightly')");
    std::shared_ptr<IObjProMapTable> members = factory->CreateObjProMapTable(nullptr);
    // The arguments are project, object, job and parameter. The five rows cover a duplicate, an
    // index, an object that does not exist but has a job, and a parameter without an object. The
    // lists below treat each of these differently.
    members->Insert(1, 1, std::nullopt, std::nullopt);
    members->Insert(1, 1, std::nullopt, std::nullopt);
    members->Insert(1, 2, std::nullopt, std::nullopt);
    members->Insert(1, 99, 4, std::nullopt);
    members->Insert(1, std::nullopt, std::nullopt, L"Param'1");
    EXPECT_EQ(members->CountByProjectAndObject(1, 1), 2);
    EXPECT_EQ(members->CountByProjectAndObject(2, 1), 0);
    EXPECT_EQ(members->ListObjectsOfProject(L"sales"), (std::vector<ObjectEntry> {{1, 5, L"Fact"}, {1, 5, L"Fact"}}))
        << "listed types only, no DISTINCT";
    EXPECT_FALSE(members->GetByProjectAndParameter(1, L"PARAM'1")->IsEmpty());

    // The members of a group come from several places: objects with their own type, jobs as type
    // 50 and parameters as type 53 with key 0. The duplicate map row of Fact yields one entry
    // here. The result is sorted by name because its order is not under test.
    std::vector<ObjectEntry> all = groups->ListMembers(5, 0, MemberFilter::ActiveProjectsOnly);
    std::sort(all.begin(), all.end(), [](const ObjectEntry& a, const ObjectEntry& b) { return a.name < b.name; });
    EXPECT_EQ(all,
              (std::vector<ObjectEntry> {{1, 5, L"Fact"}, {2, 10, L"Index"}, {4, 50, L"Nightly"}, {0, 53, L"Param'1"}}))
        << "the job of a map row whose object is gone, once each";
    // With group 0 the project alone selects the members, and this filter leaves Fact, listed
    // once. The list by group description below keeps the duplicate, as the list by project does.
    EXPECT_EQ(groups->ListMembers(0, 1, MemberFilter::ExcludeIndexes), (std::vector<ObjectEntry> {{1, 5, L"Fact"}}));
    EXPECT_EQ(groups->ListObjectsByGroupDescription(L"o'hara"),
              (std::vector<ObjectEntry> {{1, 5, L"Fact"}, {1, 5, L"Fact"}}));

    members->DeleteByParameterName(L"param'1");
    members->DeleteByProjectAndObject(1, 2);
    // Of the five map rows, the parameter's and the index's are gone. The two rows of Fact and the
    // one of object 99 remain.
    EXPECT_EQ(pg.Query("SELECT count(*) FROM qx_obj_pro_map"), (Rows {{"3"}}));

    std::shared_ptr<IProGroMapTable> pairs = factory->CreateProGroMapTable(nullptr);
    pairs->Insert(6, 1);
    pairs->Insert(6, 3);
    // Group 6 has pairs as well but no row in the group table, so it cannot match by description.
    // Project 2 has a matching description but no pair, which leaves project 1.
    EXPECT_EQ(Numbers(pairs->GetByDescriptions(L"o'HARA", L"SALES"), &ProGroMapTableRow::pgm_project_key),
              std::vector<int32_t> {1});
    ProGroMapTableRow groupSix;
    groupSix.pgm_group_key.SetValue(6);
    // Project 0 stands for every project of the group: this one entry removes both pairs of group
    // 6. The rows of group 5 must stay, and the NULL project comes last because PostgreSQL sorts
    // NULL after all values in ascending order.
    groupSix.pgm_project_key.SetValue(0);
    pairs->DeleteByProjectsAndGroups({groupSix});
    EXPECT_EQ(pg.Query("SELECT pgm_group_key, pgm_project_key FROM qx_pro_gro_map ORDER BY pgm_project_key"),
              (Rows {{"5", "1"}, {"5", "NULL"}}));

    ObjProjectTableRow sales;
    sales.op_project_key.SetValue(1);
    // The flags are given in lower case and expected in upper case in the table. Project 2 is not
    // in the list and keeps its flag.
    Rdbms::AssignWString(sales.op_active, L"n");
    ObjProjectTableRow idle;
    idle.op_project_key.SetValue(3);
    Rdbms::AssignWString(idle.op_active, L"y");
    projects->UpdateActiveFlags({sales, idle});
    EXPECT_EQ(pg.Query("SELECT op_project_key, op_active FROM qx_obj_project ORDER BY op_project_key"),
              (Rows {{"1", "N"}, {"2", "Y"}, {"3", "Y"}}));
    // Naming a project twice in one call is allowed; the second mention finds nothing left to
    // delete.
    projects->DeleteProjects({sales, idle, sales});
    EXPECT_EQ(pg.Query("SELECT op_project_key FROM qx_obj_project"), (Rows {{"2"}}));
}

TEST_F(ObjectTablesOnPostgreSql, CheckoutsVersionsAndPrimaryIndexColumns)
{
    std::shared_ptr<IObjCheckoutTable> checkouts = factory->CreateObjCheckoutTable(nullptr);
    EXPECT_FALSE(checkouts->AnyCheckoutExists());
    pg.Execute("INSERT INTO qx_obj_checkout (oc_obj_key, oc_checkout_pwd) VALUES (0, 'secret')");
    EXPECT_FALSE(checkouts->AnyCheckoutExists()) << "key 0 names no object";
    pg.Execute("INSERT INTO qx_obj_checkout (oc_obj_key, oc_checkout_by, oc_checkout_pwd) VALUES (12, 'ann', "
               "'secret')");
    EXPECT_TRUE(checkouts->AnyCheckoutExists()) << "beside a row of key 0";
    // The name of a checked-out object is looked up in the table of its type. For type 10 that is
    // the index header, and no registry row for object 12 is needed. The same name asked for under
    // type 5 finds nothing.
    pg.Execute("INSERT INTO qx_index_header (ih_obj_key, ih_table) VALUES (12, 'Sales''Idx')");
    EXPECT_EQ(Texts(checkouts->GetByObjectTypeAndName(10, L"SALES'IDX"), &ObjCheckoutTableRow::oc_checkout_by),
              std::vector<std::wstring> {L"ann"});
    EXPECT_TRUE(checkouts->GetByObjectTypeAndName(5, L"SALES'IDX")->IsEmpty());
    // The checkout row of key 0 is still there after this delete, so the following check again
    // shows that it does not count.
    checkouts->DeleteByObjectKey(12);
    EXPECT_FALSE(checkouts->AnyCheckoutExists());

    // The rows are laid out as traps for a look-up of the latest version. Version 2 exists for two
    // objects, but only object 1 has the name. Version 3 has the name, but its type is 6, so
    // taking the highest number without the type would return object 8.
    pg.Execute("INSERT INTO qx_obj_versions (ov_version_no, ov_obj_key, ov_obj_name, ov_obj_type_key) VALUES "
               "(1, 1, 'Customer', 5), (2, 1, 'Customer', 5), (2, 9, 'Other', 5), (3, 8, 'Customer', 6)");
    std::shared_ptr<IObjVersionsTable> versions = factory->CreateObjVersionsTable(nullptr);
    RowSet<ObjVersionsTableRow> latest = versions->GetLatestByName(L"CUSTOMER", 5);
    EXPECT_EQ(Numbers(std::move(latest), &ObjVersionsTableRow::ov_obj_key), std::vector<int32_t> {1})
        << "not the other object's version of the same number";
    EXPECT_TRUE(versions->GetLatestByName(L"Customer", 7)->IsEmpty());
    EXPECT_EQ(Numbers(versions->ListByObjectKey(1), &ObjVersionsTableRow::ov_version_no).size(), 2u);

    // Only '1' and '2' mark a place in the primary index; NULL, 'N', '0' and a blank do not. The
    // second column is inserted before the first, so the expected order must come from the marks,
    // and the row of object 2 must not slip in.
    pg.Execute("INSERT INTO qx_fact_col (fc_obj_key, fc_col_name, fc_primary_index_ind) VALUES (1, 'none', NULL), "
               "(1, 'n', 'N'), (1, 'zero', '0'), (1, 'blank', ' '), (1, 'second', '2'), (1, 'first', '1'), "
               "(2, 'other', '1')");
    for (int32_t type : {DatabaseType::Teradata, DatabaseType::Db2}) {
        SCOPED_TRACE(type);
        std::unique_ptr<SingleConnectionDaoFactory> variant = FactoryFor(type);
        EXPECT_EQ(Texts(variant->CreateObjIndexColTable(nullptr)->ListPrimaryIndexColumns(1, L"qx_fact_col", L"fc"),
                        &ObjIndexColTableRow::col_name),
                  (std::vector<std::wstring> {L"first", L"second"}));
    }
}

TEST_F(ObjectTablesOnPostgreSql, TemplateLinksChangeWholeOrNotAtAll)
{
    pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key) VALUES (1, 'New', 5), (2, 'Two', 5), "
               "(3, 'Full', 5)");
    // An attributes row has twelve slots, each with a kind, a value and a text. Kind '2' is the
    // custom link and '1' the update link. Object 2 starts with an update link in slot 1, an empty
    // slot 2 and custom links in slots 3 and 7.
    pg.Execute("INSERT INTO qx_table_attributes (ta_obj_key, ta_type, ta_ind_1, ta_val_1, ta_ind_2, ta_val_2, "
               "ta_ind_3, ta_val_3, ta_text_3, ta_ind_7, ta_val_7) VALUES (2, 'L', '1', 11, '', 0, '2', 33, 'note', "
               "'2', 77)");
    pg.Execute("INSERT INTO qx_table_attributes (ta_obj_key, ta_type) VALUES (3, 'L')");
    // Object 3 gets a full row: the even slots hold update links and the odd ones another kind. It
    // has no custom link whose removal could free a slot.
    for (int slot = 1; slot <= 12; ++slot) {
        pg.Execute("UPDATE qx_table_attributes SET ta_ind_" + std::to_string(slot) + " = '" +
                   (slot % 2 == 0 ? "1" : "4") + "', ta_val_" + std::to_string(slot) + " = " + std::to_string(slot) +
                   " WHERE ta_obj_key = 3");
    }
    std::shared_ptr<IObjTemLinkTable> links = factory->CreateObjTableTemLinkTable(nullptr);

    // Object 1 has no attributes row yet, so setting the link creates one and uses its first slot.
    links->SetCustomTemplateKey(1, 9);
    EXPECT_EQ(pg.Query("SELECT ta_ind_1, ta_val_1 FROM qx_table_attributes WHERE ta_obj_key = 1 AND ta_type = 'L'"),
              (Rows {{"2", "9"}}));
    EXPECT_EQ(links->GetCustomTemplateKey(1), 9);
    EXPECT_FALSE(links->GetUpdateTemplateKey(1).has_value());
    // Object 99 is not in the registry, so no attributes row may be made for it, and the call
    // passes without an error.
    links->SetCustomTemplateKey(99, 9);
    EXPECT_EQ(pg.Query("SELECT count(*) FROM qx_table_attributes WHERE ta_obj_key = 99"), (Rows {{"0"}}));

    EXPECT_EQ(links->GetCustomTemplateKey(2), 33) << "the lowest slot of the kind";
    links->SetCustomTemplateKey(2, 44);
    EXPECT_EQ(pg.Query("SELECT ta_ind_2, ta_val_2, ta_ind_3, ta_val_3, ta_text_3, ta_ind_7, ta_val_7, ta_ind_1 "
                       "FROM qx_table_attributes WHERE ta_obj_key = 2"),
              (Rows {{"2", "44", "NULL", "NULL", "NULL", "NULL", "NULL", "1"}}))
        << "both old slots freed, the empty slot 2 taken, the update link kept";
    links->SetUpdateTemplateKey(2, std::nullopt);
    EXPECT_FALSE(links->GetUpdateTemplateKey(2).has_value());
    EXPECT_EQ(links->GetCustomTemplateKey(2), 44);

    // With all slots taken by other kinds the new link is refused. The reads after it show that
    // the row is as before: the update link is still the one in slot 2, the lowest of its kind.
    EXPECT_THROW(links->SetCustomTemplateKey(3, 5), std::runtime_error);
    EXPECT_FALSE(links->GetCustomTemplateKey(3).has_value());
    EXPECT_EQ(links->GetUpdateTemplateKey(3), 2);

    PoisonWritesOf("qx_table_attributes", "-666");
    // Replacing a link first removes the old one and then adds the new one. The removal passes the
    // trigger, since its row does not hold the poison, and the adding fails. Link 44 survives
    // because both steps share one transaction.
    EXPECT_ANY_THROW(links->SetCustomTemplateKey(2, -666));
    EXPECT_EQ(links->GetCustomTemplateKey(2), 44) << "the failed replacement left the old link";

    pg.Execute("INSERT INTO qx_source_mapping_tab (smt_source_mapping_key) VALUES (7), (8)");
    pg.Execute("INSERT INTO qx_source_mapping_att (sma_source_mapping_key, sma_update_template_key) VALUES (8, 0)");
    std::shared_ptr<IObjTemLinkTable> mappingLinks = factory->CreateObjSourceMappingTemLinkTable(nullptr);
    // Mapping 7 has no attributes row, and setting an empty link still creates one, with NULL in
    // both columns. Mapping 8 has a row and gets just its custom column changed. Mapping 9 does
    // not exist and gets nothing.
    mappingLinks->SetUpdateTemplateKey(7, std::nullopt);
    mappingLinks->SetCustomTemplateKey(8, 6);
    mappingLinks->SetCustomTemplateKey(9, 6);
    EXPECT_EQ(pg.Query("SELECT sma_source_mapping_key, sma_update_template_key, sma_custom_template_key FROM "
                       "qx_source_mapping_att ORDER BY 1"),
              (Rows {{"7", "NULL", "NULL"}, {"8", "0", "6"}}));
    // A stored 0 is returned as a key, while NULL means no link, so the two must not be merged.
    EXPECT_EQ(mappingLinks->GetUpdateTemplateKey(8), 0);
    EXPECT_FALSE(mappingLinks->GetUpdateTemplateKey(7).has_value());
    EXPECT_THROW(mappingLinks->GetLoadScriptTemplateKey(8), std::runtime_error);
}

TEST_F(ObjectTablesOnPostgreSql, GenerationSpecsRoundTripWhole)
{
    const OperationType spec {u'1', 1};
    const OperationType custom {u'2', 1};
    // Every owner needs its row beforehand, as the main piece is written by an UPDATE of the
    // owner's own table, except for custom specifications, which are merged in.
    pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key) VALUES (1, 'Sales', 5), (2, 'V', 18)");
    pg.Execute("INSERT INTO qx_fact_tab (ft_obj_key) VALUES (1)");
    pg.Execute("INSERT INTO qx_view_tab (vt_obj_key) VALUES (2)");
    pg.Execute("INSERT INTO qx_source_mapping_tab (smt_source_mapping_key) VALUES (7)");
    std::shared_ptr<IObjGenSpecTable> specs = factory->CreateObjGenSpecTable(nullptr);

    // Builds a text of the greatest length, 11991 characters, which is 3991 in the main piece and
    // 4000 in each extension. Quotes, line breaks and letters that take two or three bytes in
    // UTF-8 are spread all over it, so pieces cut or measured by bytes would not read back whole.
    std::wstring mixed;
    for (int i = 0; mixed.size() < 11991; ++i)
        mixed += L"line " + std::to_wstring(i) + L" it's \u00e9\u20ac;\n";
    mixed.resize(11991);
    // The lengths stand on both sides of the first cut (4000 and 4001), in the last piece (9000)
    // and at the limit. The last two texts contain the storage markers themselves and must read
    // back as they were given.
    const std::wstring texts[] = {L"",
                                  L"x",
                                  std::wstring(4000, L'a'),
                                  std::wstring(4001, L'b'),
                                  mixed.substr(0, 9000),
                                  mixed,
                                  L"EXTENDED~short",
                                  L"~ENDGEN~; kept"};
    struct Owner {
        int32_t type;
        int32_t key;
        OperationType operation;
    };
    for (const Owner& owner :
         {Owner {5, 1, spec}, Owner {5, 1, custom}, Owner {69, 7, spec}, Owner {69, 7, custom}, Owner {18, 2, spec}}) {
        for (const std::wstring& text : texts) {
            // For a view the end marker has a meaning: a text that starts with it reads back
            // empty. The marker added to an unmarked view also takes 9 characters, so the limit
            // falls from 11991 to 11982.
            if (owner.type == 18 && (text.starts_with(L"~ENDGEN~;") || text.size() > 11982))
                continue;
            SCOPED_TRACE(std::to_string(owner.type) + " code " + static_cast<char>(owner.operation.code) + ", " +
                         std::to_string(text.size()) + " characters");
            // Each text overwrites the one before it, so a short text after a long one also checks
            // that old extensions do not reappear.
            specs->SetGenerationSpec(owner.type, owner.key, owner.operation, text);
            EXPECT_EQ(specs->GetGenerationSpec(owner.type, owner.key, owner.operation), text);
        }
    }
    EXPECT_EQ(pg.Query("SELECT ta_type, length(ta_text_1), ta_text_2, ta_text_3 FROM qx_table_attributes WHERE "
                       "ta_obj_key = 1 AND ta_type = 'C'"),
              (Rows {{"C", "14", "", ""}}))
        << "the last, short text emptied the extensions of the long one";
    // One character over the limit is refused before anything is written, so the text stored last
    // is still there.
    EXPECT_THROW(specs->SetGenerationSpec(5, 1, spec, mixed + L"!"), std::length_error);
    EXPECT_EQ(specs->GetGenerationSpec(5, 1, spec), L"~ENDGEN~; kept");
    EXPECT_EQ(specs->GetGenerationSpec(5, 3, spec), L"") << "no such object";

    PoisonWritesOf("qx_table_attributes", "poison");
    // The text has 8006 characters, so the word falls into the second extension, in the poisoned
    // table. The main piece goes to qx_fact_tab, which has no trigger, and its update succeeds
    // first; it has to be rolled back for the old text to return.
    EXPECT_ANY_THROW(specs->SetGenerationSpec(5, 1, spec, std::wstring(8000, L'x') + L"poison"));
    EXPECT_EQ(specs->GetGenerationSpec(5, 1, spec), L"~ENDGEN~; kept") << "the main piece went with its extension";
}

// A view's text reads back as its part before the first end marker, on the
// variant that empties an unmarked main piece and on the one that keeps it,
// wherever the marker lies relative to the pieces' edges.
TEST_F(ObjectTablesOnPostgreSql, ViewSpecsReadBackUpToTheirMarkerAcrossPieceEdges)
{
    pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key) VALUES (2, 'V', 18)");
    pg.Execute("INSERT INTO qx_view_tab (vt_obj_key) VALUES (2)");
    const OperationType spec {u'1', 1};
    std::wstring text;
    for (int i = 0; text.size() < 12000; ++i)
        text += L"col_" + std::to_wstring(i) + L" it's \u00e9,\n";
    for (int32_t type : {DatabaseType::Teradata, DatabaseType::SqlServer}) {
        std::shared_ptr<IObjGenSpecTable> specs = FactoryFor(type)->CreateObjGenSpecTable(nullptr);
        // The lengths lie around the edges that the cut can have: 3982 is what an extended main
        // piece holds beside an added marker, 3991 what it holds without one, and 4000 the whole
        // piece. Adding 4000 gives the edges of the next piece. 11977 is the most that fits with
        // the 14 characters of marker and tail used here.
        for (std::size_t length :
             {3981u, 3982u, 3983u, 3990u, 3991u, 3992u, 3999u, 4000u, 4001u, 7981u, 7982u, 7991u, 7992u, 11977u}) {
            SCOPED_TRACE(std::to_string(type) + ": specification of " + std::to_string(length) + " characters");
            const std::wstring specification = text.substr(0, length);
            specs->SetGenerationSpec(18, 2, spec, specification + L"~ENDGEN~; tail");
            EXPECT_EQ(specs->GetGenerationSpec(18, 2, spec), specification);
            // Without a marker of its own the text must still come back whole on both variants,
            // although one of them reads an unmarked view as empty. The marker is added on the way
            // in and removed on the way out.
            specs->SetGenerationSpec(18, 2, spec, specification);
            EXPECT_EQ(specs->GetGenerationSpec(18, 2, spec), specification);
        }
    }
}

}  // namespace
}  // namespace Quorix::Dao::Testing
