// The SQL texts of the object tables where the databases differ or a text can
// break: new-key read-back, dialect idioms, optional columns, quoting, key
// lists and the layouts the repository's own examples give.

#include <gtest/gtest.h>

#include "DaoLib/Objects/ObjCheckoutTable.h"
#include "DaoLib/Objects/ObjColumnsTable.h"
#include "DaoLib/Objects/ObjGroupTable.h"
#include "DaoLib/Objects/ObjIndexColTable.h"
#include "DaoLib/Objects/ObjObjectTable.h"
#include "DaoLib/Objects/ObjProMapTable.h"
#include "DaoLib/Objects/ObjProjectTable.h"
#include "DaoLib/Objects/ObjTableTable.h"
#include "DaoLib/Objects/ObjTypeTable.h"
#include "DaoLib/Objects/ObjVersionsTable.h"
#include "DaoLib/Objects/ProGroMapTable.h"
#include "TableGolden.h"

namespace Quorix::Dao::Testing {
namespace {

// The select order of the object table's columns, shared by the two tests of that table.
const std::wstring kObjectList =
    L"oo_obj_key, oo_name, oo_type_key, oo_group_key, oo_project_key, oo_schema, oo_active, oo_target_key";

// Shared by the databases that hand back the new key directly; 42 is the key the recorded row
// answers with. The Teradata case calls Insert without this check, because there the key comes
// from comparing two reads.
void InsertObject(IObjObjectTable& t)
{
    EXPECT_EQ(t.Insert(L"O'Brien", 5, 2, 3, L"dbo", L"Y", 0), 42);
}

// In SearchByName, wildcards inside the searched text count as plain characters. Underscore and
// percent get a backslash, which the ESCAPE clause declares, so a_b%c becomes a\_b\%c between the
// outer percent signs. SQL Server also reads an opening bracket as a pattern, so [d] becomes \[d]
// there, while Oracle keeps it as it is.
TEST(ObjectTablesGolden, ObjObjectTable)
{
    const std::wstring select = L"SELECT " + kObjectList + L"\nFROM meta.qx_obj_object\nWHERE ";
    // The quote inside the name is doubled, so O'Brien is written as 'O''Brien', and numbers stand
    // without quotes. The closing bracket belongs to this piece, and the opening one to the text
    // in front of it.
    const std::wstring values = L"'O''Brien', 5, 2, 3, 'dbo', 'Y', 0)";
    // Leaves out the key column. SQL Server and Db2 fill it themselves, while the Oracle and
    // Teradata texts put oo_obj_key in front of this list, with a sequence value or NULL as its
    // value.
    const std::wstring columns =
        L"oo_name, oo_type_key, oo_group_key, oo_project_key, oo_schema, oo_active, oo_target_key) ";
    // Teradata: the key of the objects of that name and type that was not
    // there before the insert.
    const std::wstring alikeObjects =
        L"SELECT oo_obj_key FROM meta.qx_obj_object WHERE UPPER(oo_name) = UPPER('O''Brien') AND oo_type_key = 5";
    // Each case holds a label, the database or databases it applies to, the calls, and the texts
    // expected from them in call order. The Insert cases differ in how they learn the key: SQL
    // Server does it in one batch, Db2 and Oracle ask in a second statement, and Teradata needs a
    // read on either side of the insert.
    ExpectGoldenTexts<IObjObjectTable>(
        QX_CREATE(ObjObjectTable),
        {
            // Each database reads back this session's key; the sequence
            // stands without the table-name prefix.
            {"Insert",
             DatabaseType::SqlServer,
             InsertObject,
             {SqlServerKeyBatch(L"INSERT INTO meta.qx_obj_object (" + columns +
                                L"OUTPUT INSERTED.oo_obj_key INTO @QxNewKey VALUES (" + values)}},
            {"Insert",
             DatabaseType::Db2,
             InsertObject,
             {L"INSERT INTO meta.qx_obj_object (" + columns + L"VALUES (" + values,
              L"SELECT IDENTITY_VAL_LOCAL() FROM SYSIBM.SYSDUMMY1"}},
            {"Insert",
             DatabaseType::Oracle,
             InsertObject,
             {L"INSERT INTO meta.qx_obj_object (oo_obj_key, " + columns + L"VALUES (qx_obj_object_seq.nextval, " +
                  values,
              L"SELECT qx_obj_object_seq.currval FROM dual"}},
            {"Insert",
             DatabaseType::Teradata,
             [](IObjObjectTable& t) { t.Insert(L"O'Brien", 5, 2, 3, L"dbo", L"Y", 0); },
             {L"LOCKING TABLE meta.qx_obj_object FOR WRITE " + alikeObjects,
              L"INSERT INTO meta.qx_obj_object (oo_obj_key, " + columns + L"VALUES (NULL, " + values, alikeObjects}},
            {"key lists",
             kEveryDatabase,
             [](IObjObjectTable& t) {
                 // The two list methods join their keys differently, "5,6,7" here and "5, 6, 7" in
                 // the ordered form, and the expected texts keep that difference.
                 t.ListByTypes({5, 6, 7});
                 t.ListByTypesOrderedByName({5, 6, 7});
                 t.ListByTypes({-1});
                 // An empty key list gives an empty result without a statement, since IN () is not
                 // valid SQL. That is why five calls leave three texts.
                 EXPECT_TRUE(t.ListByTypes({})->IsEmpty());
                 EXPECT_TRUE(t.ListByTypesOrderedByName({})->IsEmpty());
             },
             {select + L"oo_type_key IN (5,6,7)", select + L"oo_type_key IN (5, 6, 7) ORDER BY oo_name",
              select + L"oo_type_key IN (-1)"}},
            {"SearchByName",
             DatabaseType::Oracle,
             [](IObjObjectTable& t) { t.SearchByName(L"a_b%c'[d]"); },
             {select +
              L"oo_name LIKE '%a\\_b\\%c''[d]%' ESCAPE '\\' AND oo_type_key IN (1, 3, 2, 5, 6, 7, 8, 9, 13, "
              L"18, 26, 27, 28, 29, 30, 31, 32, 21, 22, 20)"}},
            {"SearchByName",
             DatabaseType::SqlServer,
             [](IObjObjectTable& t) { t.SearchByName(L"[d]"); },
             {select +
              L"oo_name LIKE '%\\[d]%' ESCAPE '\\' AND oo_type_key IN (1, 3, 2, 5, 6, 7, 8, 9, 13, 18, 26, "
              L"27, 28, 29, 30, 31, 32, 21, 22, 20)"}},
            {"CountTargetUsage",
             kEveryDatabase,
             [](IObjObjectTable& t) { EXPECT_EQ(t.CountTargetUsage(L"conn'1", L"tgt'2"), 42); },
             {L"SELECT COUNT(oo_target_key)\nFROM meta.qx_dbc_target\n"
              L"LEFT JOIN meta.qx_obj_object ON dt_target_key = oo_target_key\n"
              L"LEFT JOIN meta.qx_dbc_connect ON dc_obj_key = dt_connect_key\n"
              L"WHERE UPPER(dt_name) = UPPER('tgt''2')\nAND UPPER(dc_name) = UPPER('conn''1')\nGROUP BY "
              L"dt_target_key"}},
            {"UpdateByKey",
             kEveryDatabase,
             [](IObjObjectTable& t) { t.UpdateByKey(7, L"A", 5, 1, 2, L"s'1", L"Y", 3); },
             {L"UPDATE meta.qx_obj_object SET     oo_name = 'A',     oo_type_key = 5,     oo_group_key = 1,     "
              L"oo_project_key = 2,     oo_schema = 's''1',     oo_active = 'Y',     oo_target_key = 3 WHERE "
              L"oo_obj_key = 7"}},
            {"UpdateByName",
             kEveryDatabase,
             [](IObjObjectTable& t) { t.UpdateByName(L"a'b", 5, 1, 2, L"s", L"N", 0); },
             {L"UPDATE meta.qx_obj_object SET     oo_type_key = 5,     oo_group_key = 1,     oo_project_key = 2,   "
              L"  oo_schema = 's',     oo_active = 'N',     oo_target_key = 0 WHERE UPPER(oo_name) = UPPER('a''b')"}},
            {"UpdateByKeyWithActiveFlag",
             kEveryDatabase,
             [](IObjObjectTable& t) {
                 // The flag is a bool here, written as 'N' for false and 'Y' for true. UpdateByKey
                 // takes the flag as text and puts wider gaps between the columns.
                 t.UpdateByKeyWithActiveFlag(7, L"A", 5, 1, 2, L"s", false, 3);
                 t.UpdateByKeyWithActiveFlag(7, L"A", 5, 1, 2, L"s", true, 3);
             },
             {L"UPDATE meta.qx_obj_object SET oo_name = 'A', oo_type_key = 5, oo_group_key = 1, oo_project_key = 2, "
              L"oo_schema = 's', oo_active = 'N', oo_target_key = 3 WHERE oo_obj_key = 7",
              L"UPDATE meta.qx_obj_object SET oo_name = 'A', oo_type_key = 5, oo_group_key = 1, oo_project_key = 2, "
              L"oo_schema = 's', oo_active = 'Y', oo_target_key = 3 WHERE oo_obj_key = 7"}},
            {"ClearTargetsOfConnection",
             kEveryDatabase,
             [](IObjObjectTable& t) { t.ClearTargetsOfConnection(4); },
             {L"UPDATE meta.qx_obj_object\nSET oo_target_key = 0\nWHERE oo_target_key IN (\n    SELECT dt_target_key\n"
              L"    FROM meta.qx_dbc_target\n    WHERE dt_connect_key = 4\n)"}},
        });
}

// The whole-row updates by a selector set every column but the key and the
// selector; lists, renames, target changes and deletes select by their one
// column. The same text on every database.
TEST(ObjectTablesGolden, ObjObjectTableChangesBySelector)
{
    // Ends with the run of blanks that stands in front of the first column, so the cases below
    // begin with a column name.
    const std::wstring update = L"UPDATE meta.qx_obj_object SET     ";
    const std::wstring select = L"SELECT " + kObjectList + L"\nFROM meta.qx_obj_object\nWHERE ";
    ExpectGoldenTexts<IObjObjectTable>(
        QX_CREATE(ObjObjectTable),
        {
            {"whole-row updates by type, group, project and target",
             kEveryDatabase,
             [](IObjObjectTable& t) {
                 // The selector comes first in each call and the other values follow in column
                 // order, so the meaning of a position shifts from method to method. Here 5 is the
                 // type for the WHERE clause, and 1 and 2 are the group and project to set; in
                 // UpdateByProject the leading 2 is the project, and 5 and 1 are the type and
                 // group.
                 t.UpdateByType(5, L"n'1", 1, 2, L"s", L"Y", 3);
                 t.UpdateByGroup(1, L"n", 5, 2, L"s", L"Y", 3);
                 t.UpdateByProject(2, L"n", 5, 1, L"s", L"Y", 3);
                 // Stops at the active flag, because the target key, last in the other updates, is
                 // the selector here.
                 t.UpdateByTarget(3, L"n", 5, 1, 2, L"s", L"N");
             },
             {update +
                  L"oo_name = 'n''1',     oo_group_key = 1,     oo_project_key = 2,     oo_schema = 's',     "
                  L"oo_active = 'Y',     oo_target_key = 3 WHERE oo_type_key = 5",
              update +
                  L"oo_name = 'n',     oo_type_key = 5,     oo_project_key = 2,     oo_schema = 's',     "
                  L"oo_active = 'Y',     oo_target_key = 3 WHERE oo_group_key = 1",
              update +
                  L"oo_name = 'n',     oo_type_key = 5,     oo_group_key = 1,     oo_schema = 's',     "
                  L"oo_active = 'Y',     oo_target_key = 3 WHERE oo_project_key = 2",
              update +
                  L"oo_name = 'n',     oo_type_key = 5,     oo_group_key = 1,     oo_project_key = 2,     "
                  L"oo_schema = 's',     oo_active = 'N' WHERE oo_target_key = 3"}},
            {"renames and target",
             kEveryDatabase,
             [](IObjObjectTable& t) {
                 t.RenameByKey(7, L"a'b");
                 // The old name comes first and the new one second, the reverse of their order in
                 // the text. Both sides of the comparison are raised with UPPER, so letter case
                 // does not matter when the object is looked up.
                 t.RenameByName(L"o'ld", L"n'ew");
                 // Zero is written as a plain value and not as NULL, the same value that
                 // ClearTargetsOfConnection sets.
                 t.SetTargetByKey(7, 0);
             },
             {L"UPDATE meta.qx_obj_object SET oo_name = 'a''b' WHERE oo_obj_key = 7",
              L"UPDATE meta.qx_obj_object SET oo_name = 'n''ew' WHERE UPPER(oo_name) = UPPER('o''ld')",
              L"UPDATE meta.qx_obj_object SET oo_target_key = 0 WHERE oo_obj_key = 7"}},
            {"lists",
             kEveryDatabase,
             [](IObjObjectTable& t) {
                 t.ListByType(5);
                 // A negative key has no special meaning in these lists and reaches the text with
                 // its sign.
                 t.ListByGroup(-1);
                 t.ListByProject(2);
                 t.ListByTarget(3);
             },
             {select + L"oo_type_key = 5", select + L"oo_group_key = -1", select + L"oo_project_key = 2",
              select + L"oo_target_key = 3"}},
            {"deletes",
             kEveryDatabase,
             [](IObjObjectTable& t) {
                 t.DeleteByKey(7);
                 // The condition is the name alone, without regard to case or type, so objects of
                 // different types that share the name are deleted together.
                 t.DeleteByName(L"o'b");
                 t.DeleteByType(5);
                 t.DeleteByGroup(1);
                 t.DeleteByProject(2);
                 t.DeleteByTarget(-3);
             },
             {L"DELETE FROM meta.qx_obj_object WHERE oo_obj_key = 7",
              L"DELETE FROM meta.qx_obj_object WHERE UPPER(oo_name) = UPPER('o''b')",
              L"DELETE FROM meta.qx_obj_object WHERE oo_type_key = 5",
              L"DELETE FROM meta.qx_obj_object WHERE oo_group_key = 1",
              L"DELETE FROM meta.qx_obj_object WHERE oo_project_key = 2",
              L"DELETE FROM meta.qx_obj_object WHERE oo_target_key = -3"}},
        });
}

// Fills two of the optional columns, one text and one number, and leaves the rest unset, so the
// texts show that unset columns are left out.
IObjTypeTable::OptionalColumns StageAtThree()
{
    IObjTypeTable::OptionalColumns values;
    values.ot_description = L"Stage";
    values.ot_position = 3;
    return values;
}

TEST(ObjectTablesGolden, ObjTypeTable)
{
    // Collects edge values: a lone quote that becomes '''', a text that is set although empty, and
    // a negative number.
    IObjTypeTable::OptionalColumns quoted;
    quoted.ot_short_code = L"'";
    // Set to an empty text is not the same as unset: the column still appears in the update.
    quoted.ot_pre_fix = L"";
    quoted.ot_like_obj = -4;
    // The select texts take their column list from the row type, so a change to that type changes
    // the expectation as well. GetByKeyAndClass takes its class as a single character, and a quote
    // must be doubled there just as in a longer text.
    ExpectGoldenTexts<IObjTypeTable>(
        QX_CREATE(ObjTypeTable),
        {
            {"Insert",
             kEveryDatabase,
             [](IObjTypeTable& t) {
                 // The set columns follow the key, in the column list and in the value list alike,
                 // so both lists must skip the same unset columns.
                 t.Insert(12, StageAtThree());
                 // With nothing set, the row is still inserted with its key alone.
                 t.Insert(12, {});
             },
             {L"INSERT INTO meta.qx_obj_type (ot_type_key, \n    ot_description, \n    ot_position) VALUES (12, \n"
              L"    'Stage', \n    3)",
              L"INSERT INTO meta.qx_obj_type (ot_type_key) VALUES (12)"}},
            {"Update",
             kEveryDatabase,
             [quoted](IObjTypeTable& t) {
                 t.Update(12, StageAtThree());
                 // With nothing set there is nothing to update, and no statement is sent. The
                 // three calls therefore leave two texts.
                 t.Update(12, {});
                 t.Update(12, quoted);
             },
             {L"UPDATE meta.qx_obj_type SET\n    ot_description = 'Stage', \n    ot_position = 3\nWHERE ot_type_key = "
              L"12",
              L"UPDATE meta.qx_obj_type SET\n    ot_short_code = '''', \n    ot_pre_fix = '', \n    ot_like_obj = -4\n"
              L"WHERE ot_type_key = 12"}},
            {"ListPositioned",
             kEveryDatabase,
             [](IObjTypeTable& t) {
                 // Both ends belong to the range, so 5 and 9 give >= 5 and <= 9.
                 t.ListPositioned(IObjTypeTable::KeyRange {5, 9});
                 // Without a range only the key conditions go; the condition on ot_position and
                 // the order stay.
                 t.ListPositioned(std::nullopt);
             },
             {L"SELECT " + SelectColumnList<ObjTypeTableRow>() +
                  L"\nFROM meta.qx_obj_type\nWHERE ot_position > 0\nAND ot_type_key >= 5 AND ot_type_key <= 9\n"
                  L"ORDER BY ot_position",
              L"SELECT " + SelectColumnList<ObjTypeTableRow>() +
                  L"\nFROM meta.qx_obj_type\nWHERE ot_position > 0\nORDER BY ot_position"}},
            {"GetByKeyAndClass",
             kEveryDatabase,
             [](IObjTypeTable& t) { t.GetByKeyAndClass(5, L'\''); },
             {L"SELECT " + SelectColumnList<ObjTypeTableRow>() +
              L"\nFROM meta.qx_obj_type\nWHERE ot_type_key = 5 AND UPPER(ot_class) = UPPER('''')\n"}},
        });
}

TEST(ObjectTablesGolden, ObjProMapTable)
{
    // The two refusals differ in time. Insert throws before it sends anything, so it leaves no
    // text, while ListObjectsOfProject throws on reading the row, after its statement was sent, so
    // its text is still expected.
    ExpectGoldenTexts<IObjProMapTable>(
        QX_CREATE(ObjProMapTable),
        {
            {"Insert",
             kEveryDatabase,
             [](IObjProMapTable& t) {
                 // A missing object or job key drops its column from the column list and its value
                 // from the value list, and no NULL is written in its place.
                 t.Insert(4, std::nullopt, std::nullopt, L"a'b");
                 t.Insert(4, 7, -8, L"p");
                 // A project key alone makes no mapping: at least one of the object, job and
                 // parameter must be given.
                 EXPECT_THROW(t.Insert(4, std::nullopt, std::nullopt, std::nullopt), std::runtime_error);
             },
             {L"INSERT INTO meta.qx_obj_pro_map (opm_project_key, opm_parameter_name)\nVALUES (4, 'a''b')",
              L"INSERT INTO meta.qx_obj_pro_map (opm_project_key, opm_obj_key, opm_job_key, opm_parameter_name)\n"
              L"VALUES (4, 7, -8, 'p')"}},
            {"ListObjectsOfProject",
             kEveryDatabase,
             [](IObjProMapTable& t) {
                 // The recorded row holds a key and no type.
                 EXPECT_THROW(t.ListObjectsOfProject(L"P'1"), std::logic_error);
             },
             {L"SELECT oo_obj_key, oo_type_key, oo_name\nFROM meta.qx_obj_object, meta.qx_obj_project, "
              L"meta.qx_obj_pro_map\nWHERE UPPER(op_description) = UPPER('P''1')\nAND opm_project_key = "
              L"op_project_key\nAND oo_obj_key = opm_obj_key\nAND oo_type_key IN (5, 6, 7, 26, 27, 28, 29, 30, 31, "
              L"32, 8, 9, 2, 13, 18, 21, 22, 20, 12)\nORDER BY oo_name"}},
        });
}

// Takes the group key first and the project key second. Both fields are set even when the argument
// is 0, which differs from a default row, whose fields hold no value.
ProGroMapTableRow Pair(int32_t groupKey, int32_t projectKey)
{
    ProGroMapTableRow row;
    row.pgm_group_key.SetValue(groupKey);
    row.pgm_project_key.SetValue(projectKey);
    return row;
}

TEST(ObjectTablesGolden, ProGroMapTable)
{
    ExpectGoldenTexts<IProGroMapTable>(
        QX_CREATE(ProGroMapTable),
        {
            {"DeleteByProjectsAndGroups",
             kEveryDatabase,
             [](IProGroMapTable& t) {
                 // Zero means that the row names no key on that side. The keys are gathered into
                 // one list for projects and one for groups, and the projects are deleted first: 9
                 // in the first statement, 3 in the second.
                 t.DeleteByProjectsAndGroups({Pair(3, 0), Pair(0, 9)});
                 // Repeated keys are dropped, so 4, 7, 4 becomes IN(7, 4). The order is not that
                 // of the rows, and the expected text depends on it. No group key is given, so the
                 // group statement is left out.
                 t.DeleteByProjectsAndGroups({Pair(0, 4), Pair(0, 7), Pair(0, 4)});
                 t.DeleteByProjectsAndGroups({});
                 // Rows with nothing but zeros name no key, so like the empty list they send no
                 // statement.
                 t.DeleteByProjectsAndGroups({Pair(0, 0)});
                 // Reading an unset key throws before a delete is sent, so a row without keys is
                 // an error and not an empty request.
                 EXPECT_THROW(t.DeleteByProjectsAndGroups({ProGroMapTableRow {}}), std::logic_error);
             },
             {L"DELETE FROM meta.qx_pro_gro_map\nWHERE pgm_project_key IN(9)",
              L"DELETE FROM meta.qx_pro_gro_map\nWHERE pgm_group_key IN(3)",
              L"DELETE FROM meta.qx_pro_gro_map\nWHERE pgm_project_key IN(7, 4)"}},
            {"GetByDescriptions",
             kEveryDatabase,
             [](IProGroMapTable& t) { t.GetByDescriptions(L"g'1", L"p'2"); },
             {L"SELECT pgm_group_key, pgm_project_key\n  FROM meta.qx_pro_gro_map\n"
              L"  JOIN meta.qx_obj_group ON og_group_key = pgm_group_key\n"
              L"  JOIN meta.qx_obj_project ON op_project_key = pgm_project_key\n"
              L"WHERE UPPER(og_description) = UPPER('g''1')\n  AND UPPER(op_description) = UPPER('p''2')"}},
        });
}

TEST(ObjectTablesGolden, ObjCheckoutTable)
{
    // The part shared by the two name lookups, which differ in the table they join to find the
    // object's key.
    const std::wstring select =
        L"SELECT oc_obj_key, oc_user_key, oc_checkout_date, oc_checkout_till, oc_checkout_by, "
        L"oc_checkout_reason, oc_checkout_contact, oc_checkout_flags\nFROM meta.qx_obj_checkout\n";
    // AnyCheckoutExists leaves rows with the object key 0 out of its count, so such a row does not
    // count as a checkout.
    ExpectGoldenTexts<IObjCheckoutTable>(QX_CREATE(ObjCheckoutTable),
                                         {
                                             {"GetByObjectTypeAndName",
                                              kEveryDatabase,
                                              [](IObjCheckoutTable& t) {
                                                  // For type 10 the name is looked up in the index
                                                  // header table and compared with ih_table. Type 9 in
                                                  // the next call goes through the object table and
                                                  // its oo_name.
                                                  t.GetByObjectTypeAndName(10, L"i'x");
                                                  t.GetByObjectTypeAndName(9, L"o'x");
                                              },
                                              {select +
                                                   L"INNER JOIN meta.qx_index_header ON ih_obj_key = oc_obj_key\n"
                                                   L"WHERE UPPER(ih_table) = UPPER('i''x')",
                                               select +
                                                   L"INNER JOIN meta.qx_obj_object ON oo_obj_key = oc_obj_key\n"
                                                   L"WHERE UPPER(oo_name) = UPPER('o''x')"}},
                                             {"AnyCheckoutExists",
                                              kEveryDatabase,
                                              [](IObjCheckoutTable& t) { EXPECT_TRUE(t.AnyCheckoutExists()); },
                                              {L"SELECT COUNT(*)\nFROM meta.qx_obj_checkout\nWHERE oc_obj_key <> 0"}},
                                         });
}

// The caller names the table and its column prefix, and the prefix is put in front of each column
// name: fc makes fc_col_name. As in InsertObject, 42 is the key read back on the databases that
// return it directly.
void InsertColumn(IObjColumnsTable& t)
{
    EXPECT_EQ(t.Insert(L"qx_fact_col", L"fc", 9, L"O'Col", L"Disp", L"int", L"src", L"c", 3), 42);
}

TEST(ObjectTablesGolden, ObjColumnsTable)
{
    // Starts after the opening bracket, because Oracle and Teradata put fc_col_key in front of it.
    const std::wstring columns =
        L"fc_obj_key, fc_col_name, fc_display_name, fc_data_type, fc_src_table, fc_src_column, fc_order)\n";
    // The object key 9 and the order 3 stand as numbers, and the other values are quoted.
    const std::wstring values = L"9, 'O''Col', 'Disp', 'int', 'src', 'c', 3)";
    // Teradata: the key of the object's columns of that name that was not
    // there before the insert.
    const std::wstring alikeColumns =
        L"SELECT fc_col_key FROM meta.qx_fact_col WHERE fc_obj_key = 9 AND UPPER(fc_col_name) = UPPER('O''Col')";
    // The table name is a parameter here, so Oracle's sequence name is derived from it:
    // qx_fact_col gives qx_fact_col_seq, without the meta. prefix that the table itself carries.
    ExpectGoldenTexts<IObjColumnsTable>(
        QX_CREATE(ObjColumnsTable),
        {
            {"Insert",
             DatabaseType::SqlServer,
             InsertColumn,
             {SqlServerKeyBatch(L"INSERT INTO meta.qx_fact_col\n(" + columns +
                                L"OUTPUT INSERTED.fc_col_key INTO @QxNewKey VALUES\n(" + values)}},
            {"Insert",
             DatabaseType::Db2,
             InsertColumn,
             {L"INSERT INTO meta.qx_fact_col\n(" + columns + L"VALUES\n(" + values,
              L"SELECT IDENTITY_VAL_LOCAL() FROM SYSIBM.SYSDUMMY1"}},
            {"Insert",
             DatabaseType::Oracle,
             InsertColumn,
             {L"INSERT INTO meta.qx_fact_col\n(fc_col_key, " + columns + L"VALUES\n(qx_fact_col_seq.nextval, " + values,
              L"SELECT qx_fact_col_seq.currval FROM dual"}},
            {"Insert",
             DatabaseType::Teradata,
             [](IObjColumnsTable& t) {
                 // No key is compared here: on Teradata it comes from the difference between the
                 // reads before and after the insert.
                 t.Insert(L"qx_fact_col", L"fc", 9, L"O'Col", L"Disp", L"int", L"src", L"c", 3);
             },
             {L"LOCKING TABLE meta.qx_fact_col FOR WRITE " + alikeColumns,
              L"INSERT INTO meta.qx_fact_col\n(fc_col_key, " + columns + L"VALUES\n(NULL, " + values, alikeColumns}},
            {"ListByObject",
             kEveryDatabase,
             [](IObjColumnsTable& t) {
                 // Object key 0 asks for the columns of all objects, so only the join condition
                 // remains. The last argument decides the ORDER BY, which is missing here.
                 t.ListByObject(0, L"qx_load_col", L"lc", false);
                 // A negative key is a real key: only 0 lifts the object condition. The export
                 // table has ec_pre_join_source where the load table has none, and CAST(NULL AS
                 // CHAR) fills such gaps so that a column keeps its position in the result for
                 // both tables.
                 t.ListByObject(-9, L"qx_export_col", L"ec", true);
             },
             {L"SELECT lc_obj_key, oo_type_key, lc_col_key, oo_name, lc_col_name, lc_display_name, lc_data_type, "
              L"lc_nulls_flag, lc_numeric_flag, lc_additive_flag, lc_attribute_flag, lc_format, lc_src_table, "
              L"lc_src_column, lc_src_strategy, lc_order, lc_attributes, lc_transform_type, lc_transform_model, "
              L"lc_transform_code, lc_doc_1, lc_doc_2, lc_doc_3, lc_doc_4, lc_doc_5, lc_doc_6, lc_doc_7, lc_doc_8, "
              L"lc_doc_9, lc_doc_10, lc_doc_11, lc_doc_12, lc_doc_13, lc_doc_14, lc_doc_15, lc_doc_16, "
              L"lc_primary_index_ind, lc_default_value, lc_case_flag, lc_title, lc_compress_flag, lc_compress_value, "
              L"lc_comments, lc_update_flag, lc_display_type, CAST(NULL AS CHAR), CAST(NULL AS CHAR), "
              L"CAST(NULL AS CHAR), lc_ind_1\nFROM meta.qx_load_col, meta.qx_obj_object\n"
              L"WHERE lc_obj_key = oo_obj_key",
              L"SELECT ec_obj_key, oo_type_key, ec_col_key, oo_name, ec_col_name, ec_display_name, ec_data_type, "
              L"ec_nulls_flag, ec_numeric_flag, ec_additive_flag, ec_attribute_flag, ec_format, ec_src_table, "
              L"ec_src_column, ec_src_strategy, ec_order, ec_attributes, ec_transform_type, ec_transform_model, "
              L"ec_transform_code, ec_doc_1, ec_doc_2, ec_doc_3, ec_doc_4, ec_doc_5, ec_doc_6, ec_doc_7, ec_doc_8, "
              L"ec_doc_9, ec_doc_10, ec_doc_11, ec_doc_12, ec_doc_13, ec_doc_14, ec_doc_15, ec_doc_16, "
              L"ec_primary_index_ind, ec_default_value, ec_case_flag, ec_title, ec_compress_flag, ec_compress_value, "
              L"ec_comments, ec_update_flag, ec_display_type, CAST(NULL AS CHAR), CAST(NULL AS CHAR), "
              L"ec_pre_join_source, ec_ind_1\nFROM meta.qx_export_col, meta.qx_obj_object\n"
              L"WHERE ec_obj_key = -9\nAND ec_obj_key = oo_obj_key\nORDER BY ec_order"}},
            {"caller's table",
             kEveryDatabase,
             [](IObjColumnsTable& t) {
                 // The name and prefix go into the SQL as they are, without quotes, so they must
                 // match a mapped pair exactly. The check comes first, which is why this case
                 // expects no text at all.
                 EXPECT_THROW(t.ListByObject(1, L"qx_load_col", L"LC", false), std::invalid_argument);
                 EXPECT_THROW(t.ListByObject(1, L"qx_fact_col x", L"fc", false), std::invalid_argument);
                 // This is a mapped pair, but one of a tab table, and Insert accepts column tables
                 // only.
                 EXPECT_THROW(t.Insert(L"qx_fact_tab", L"ft", 1, L"c", L"", L"", L"", L"", 1), std::invalid_argument);
             },
             {}},
        });
}

TEST(ObjectTablesGolden, ObjTableTable)
{
    ExpectGoldenTexts<IObjTableTable>(
        QX_CREATE(ObjTableTable),
        {
            {"GetByObject",
             kEveryDatabase,
             [](IObjTableTable& t) {
                 // The source mapping table lacks several of the common columns, and CAST(NULL AS
                 // CHAR) stands in their places. It has its own build and update keys in the
                 // eighth and ninth places, where the export table's text has 0, 0.
                 t.GetByObject(5, L"qx_source_mapping_tab", L"smt");
                 t.GetByObject(5, L"qx_export_tab", L"et");
             },
             {L"SELECT smt_obj_key, smt_table_name, CAST(NULL AS CHAR), smt_short_name, CAST(NULL AS CHAR), "
              L"smt_description, CAST(NULL AS CHAR), smt_build_key, smt_update_key, CAST(NULL AS CHAR), "
              L"CAST(NULL AS CHAR), smt_gen_spec, smt_attributes, smt_doc_1, smt_doc_2, smt_doc_3, smt_doc_4, "
              L"smt_doc_5, smt_doc_6, smt_doc_7, smt_doc_8, smt_doc_9, smt_doc_10, smt_doc_11, smt_doc_12, "
              L"smt_doc_13, smt_doc_14, smt_doc_15, smt_doc_16, smt_where, CAST(NULL AS CHAR)\n"
              L"FROM meta.qx_source_mapping_tab\nWHERE smt_obj_key = 5",
              L"SELECT et_obj_key, et_table_name, CAST(NULL AS CHAR), et_short_name, et_schema, et_description, "
              L"et_active, 0, 0, et_author, CAST(NULL AS CHAR), CAST(NULL AS CHAR), et_attributes, et_doc_1, "
              L"et_doc_2, et_doc_3, et_doc_4, et_doc_5, et_doc_6, et_doc_7, et_doc_8, et_doc_9, et_doc_10, "
              L"et_doc_11, et_doc_12, et_doc_13, et_doc_14, et_doc_15, et_doc_16, CAST(NULL AS CHAR), "
              L"et_comments\nFROM meta.qx_export_tab\nWHERE et_obj_key = 5"}},
            {"GetBuildKeyAndUpdateKey",
             kEveryDatabase,
             [](IObjTableTable& t) { t.GetBuildKeyAndUpdateKey(5, L"qx_export_tab", L"et"); },
             {L"SELECT et_obj_key, et_build_key, et_update_key\nFROM meta.qx_export_tab\nWHERE et_obj_key = 5"}},
            {"key updates",
             kEveryDatabase,
             [](IObjTableTable& t) {
                 t.UpdateBuildKeyAndUpdateKey(5, L"qx_fact_tab", L"ft", 1, 2);
                 // An absent key drops its assignment, and the remaining one moves up without the
                 // comma that stands before ft_update_key in the first text. The negative key is
                 // written as it is.
                 t.UpdateBuildKeyAndUpdateKey(5, L"qx_fact_tab", L"ft", std::nullopt, -2);
                 // With all three keys absent there is nothing to set, so no statement is sent.
                 t.UpdateBuildKeyUpdateKeyAndGetKey(5, L"qx_fact_tab", L"ft", std::nullopt, std::nullopt, std::nullopt);
                 // Both names are known but belong to different tables, so the pair is refused
                 // before a text is built.
                 EXPECT_THROW(t.UpdateScriptKeyAndProcedureKey(5, L"qx_fact_tab", L"dt", 1, 2), std::invalid_argument);
             },
             {L"UPDATE meta.qx_fact_tab SET ft_build_key = 1\n, ft_update_key = 2\nWHERE ft_obj_key = 5",
              L"UPDATE meta.qx_fact_tab SET ft_update_key = -2\nWHERE ft_obj_key = 5"}},
        });
}

// Makes a group row with a key and, when active is not null, a flag text. A null pointer leaves
// og_active unset, which the flag update must cope with.
ObjGroupTableRow Group(int32_t key, const wchar_t* active)
{
    ObjGroupTableRow row;
    row.og_group_key.SetValue(key);
    if (active != nullptr)
        Rdbms::AssignWString(row.og_active, active);
    return row;
}

TEST(ObjectTablesGolden, ObjGroupTable)
{
    // The active flag false is written as 'N', and 9 is the creating user's key. Insert is given
    // no documentation flags, and both are written as 'Y'.
    auto insert = [](IObjGroupTable& t) { t.Insert(4, L"O'Hara", false, 9); };
    // Ends right before the creation date, because the expression for the current time is the one
    // part that differs between the databases.
    const std::wstring columns = L"INSERT INTO meta.qx_obj_group (og_group_key, og_description, og_active, "
                                 L"og_create_user_key, og_create_date, og_user_doc_ind, og_tech_doc_ind) VALUES "
                                 L"(4, 'O''Hara', 'N', 9, ";
    // The left joins keep mappings that name only a job or a parameter, with NULL in the columns
    // of the object.
    const std::wstring listed = L"SELECT DISTINCT oo_obj_key, oo_type_key, oo_name, opm_job_key, wjc_name, "
                                L"opm_parameter_name\nFROM meta.qx_obj_pro_map\nLEFT JOIN meta.qx_obj_object\n"
                                L"  ON oo_obj_key = opm_obj_key\nLEFT JOIN meta.qx_wrk_job_ctrl\n"
                                L"  ON wjc_job_key = opm_job_key\n";
    ExpectGoldenTexts<IObjGroupTable>(
        QX_CREATE(ObjGroupTable),
        {
            {"Insert", DatabaseType::SqlServer, insert, {columns + L"getdate(), 'Y', 'Y')"}},
            {"Insert", DatabaseType::Db2, insert, {columns + L"current timestamp, 'Y', 'Y')"}},
            {"Insert", DatabaseType::Teradata, insert, {columns + L"current_timestamp, 'Y', 'Y')"}},
            {"Insert", DatabaseType::Oracle, insert, {columns + L"sysdate, 'Y', 'Y')"}},
            {"Update",
             DatabaseType::Oracle,
             [](IObjGroupTable& t) { EXPECT_TRUE(t.Update(4, L"d'1", L"p", 9, true, false)); },
             {L"UPDATE meta.qx_obj_group SET\n    og_description = 'd''1',\n    og_purpose = 'p',\n"
              L"    og_modify_user_key = 9,\n    og_modify_date = sysdate,\n    og_user_doc_ind = 'Y',\n"
              L"    og_tech_doc_ind = 'N'\nWHERE og_group_key = 4"}},
            {"ListMembers",
             kEveryDatabase,
             [](IObjGroupTable& t) {
                 // Zero for the group and the project adds no condition on either.
                 // ActiveProjectsOnly brings in the project table, because op_active is stored
                 // there and not in the mapping.
                 t.ListMembers(0, 0, MemberFilter::ActiveProjectsOnly | MemberFilter::ExcludeIndexes);
                 // The three flags together make one list, 10,3,1,12. With an exclusion in force,
                 // mappings without an object are dropped too, since the left join gives them a
                 // NULL type and the condition asks for IS NOT NULL.
                 t.ListMembers(3, 5,
                               MemberFilter::ExcludeIndexes | MemberFilter::ExcludeDimensionViews |
                                   MemberFilter::ExcludeProceduresAndHostScripts);
                 // A group key of -1 adds no condition either, so with no filter the bare joins
                 // remain.
                 t.ListMembers(-1, 0, MemberFilter::None);
             },
             {listed +
                  L"LEFT JOIN meta.qx_obj_project\n  ON op_project_key = opm_project_key\n"
                  L" WHERE op_active = 'Y'\n AND (oo_type_key NOT IN (10) AND oo_type_key IS NOT NULL)\n",
              listed +
                  L"LEFT JOIN meta.qx_pro_gro_map\n  ON pgm_project_key = opm_project_key\n"
                  L" WHERE opm_project_key = 5\n AND pgm_group_key = 3\n"
                  L" AND (oo_type_key NOT IN (10,3,1,12) AND oo_type_key IS NOT NULL)\n",
              listed}},
            {"ListAll",
             kEveryDatabase,
             [](IObjGroupTable& t) {
                 // Without a direction the groups come in order of description. A given direction
                 // also changes the column, to the group key.
                 t.ListAll(std::nullopt);
                 t.ListAll(Ascending);
                 t.ListAll(Descending);
             },
             {L"SELECT " + SelectColumnList<ObjGroupTableRow>() + L"\nFROM meta.qx_obj_group\nORDER BY og_description",
              L"SELECT " + SelectColumnList<ObjGroupTableRow>() +
                  L"\nFROM meta.qx_obj_group\nORDER BY og_group_key ASC",
              L"SELECT " + SelectColumnList<ObjGroupTableRow>() +
                  L"\nFROM meta.qx_obj_group\nORDER BY og_group_key DESC"}},
            {"UpdateActiveFlags",
             kEveryDatabase,
             [](IObjGroupTable& t) {
                 // The rows are split into two lists by flag, and the 'Y' statement goes first. Y
                 // and y both count as active, which gives 7 and 4, with the repeated 4 written
                 // once. N, an unset flag and YES count as inactive, which gives 1, 2 and 3.
                 t.UpdateActiveFlags({Group(4, L"Y"), Group(7, L"y"), Group(4, L"Y"), Group(1, L"N"), Group(2, nullptr),
                                      Group(3, L"YES")});
                 // Both lists are empty, so neither statement is sent.
                 t.UpdateActiveFlags({});
             },
             {L"UPDATE meta.qx_obj_group\nSET og_active = 'Y'\nWHERE og_group_key IN(7, 4)",
              L"UPDATE meta.qx_obj_group\nSET og_active = 'N'\nWHERE og_group_key IN(1, 2, 3)"}},
            {"DeleteGroups",
             kEveryDatabase,
             [](IObjGroupTable& t) {
                 // Unlike UpdateActiveFlags, the delete keeps the rows' order and their repeats,
                 // so the text holds 4, 7, 4. A repeated key inside IN does no harm.
                 t.DeleteGroups({Group(4, nullptr), Group(7, nullptr), Group(4, nullptr)});
                 t.DeleteGroups({});
                 // The second row has no key. The throw comes before the statement, so group 1 is
                 // not deleted on its own.
                 EXPECT_THROW(t.DeleteGroups({Group(1, nullptr), ObjGroupTableRow {}}), std::logic_error);
             },
             {L"DELETE FROM meta.qx_obj_group\nWHERE og_group_key IN(4, 7, 4)"}},
        });
}

// The project counterpart of Group: a null pointer leaves op_active unset.
ObjProjectTableRow Project(int32_t key, const wchar_t* active)
{
    ObjProjectTableRow row;
    row.op_project_key.SetValue(key);
    if (active != nullptr)
        Rdbms::AssignWString(row.op_active, active);
    return row;
}

TEST(ObjectTablesGolden, ObjProjectTable)
{
    auto insert = [](IObjProjectTable& t) { t.Insert(4, L"O'Brien", false); };
    // Ends before the creation date, as in the group test. The expressions for the current time
    // are in upper case here and in lower case for groups, and the comparison is on the exact
    // text.
    const std::wstring columns = L"INSERT INTO meta.qx_obj_project (op_project_key, op_description, op_active, "
                                 L"op_create_date) VALUES (4, 'O''Brien', 'N', ";
    // An orphan is an active project to which no row of qx_pro_gro_map refers. The text ends
    // before the comparison of the description, whose trimming differs between the databases.
    const std::wstring orphans = L"SELECT op_project_key, op_description, op_active\nFROM meta.qx_obj_project\n"
                                 L"WHERE NOT EXISTS ( SELECT 1 FROM meta.qx_pro_gro_map WHERE pgm_project_key = "
                                 L"op_project_key ) AND op_active = 'Y' AND ";
    // The blanks around the description are deliberate: they reach the SQL text as given, so the
    // case shows where the trimming functions stand in it.
    auto orphan = [](IObjProjectTable& t) { t.GetOrphanByDescription(L" p'1 "); };
    ExpectGoldenTexts<IObjProjectTable>(
        QX_CREATE(ObjProjectTable),
        {
            {"Insert", DatabaseType::SqlServer, insert, {columns + L"GETDATE())"}},
            {"Insert", DatabaseType::Db2, insert, {columns + L"CURRENT TIMESTAMP)"}},
            {"Insert", DatabaseType::Teradata, insert, {columns + L"CURRENT_TIMESTAMP)"}},
            {"Insert", DatabaseType::Oracle, insert, {columns + L"SYSDATE)"}},
            {"GetOrphanByDescription",
             DatabaseType::Db2,
             orphan,
             {orphans + L"LTRIM(RTRIM(UPPER(op_description))) = LTRIM(RTRIM(UPPER(' p''1 ')))"}},
            {"GetOrphanByDescription",
             DatabaseType::Teradata,
             orphan,
             {orphans + L"UPPER(TRIM(BOTH FROM op_description)) = UPPER(' p''1 ')"}},
            {"UpdateActiveFlags and DeleteProjects",
             kEveryDatabase,
             [](IObjProjectTable& t) {
                 // Here the update keeps repeats, giving 4, 7, 4, and an unset flag puts project 5
                 // in the 'N' list.
                 t.UpdateActiveFlags({Project(4, L"y"), Project(7, L"Y"), Project(4, L"Y"), Project(5, nullptr)});
                 // The delete drops repeats, so 4, 7, 4 becomes IN(7, 4). That is the reverse of
                 // the group table, where the update drops repeats and the delete keeps them.
                 t.DeleteProjects({Project(4, nullptr), Project(7, nullptr), Project(4, nullptr)});
                 t.DeleteProjects({});
             },
             {L"UPDATE meta.qx_obj_project\nSET op_active = 'Y'\nWHERE op_project_key IN(4, 7, 4)",
              L"UPDATE meta.qx_obj_project\nSET op_active = 'N'\nWHERE op_project_key IN(5)",
              L"DELETE FROM meta.qx_obj_project\nWHERE op_project_key IN(7, 4)"}},
        });
}

TEST(ObjectTablesGolden, ObjVersionsTable)
{
    // In order: version 3, object 9, its name and type 5, description, detail, then the year,
    // month and day of the retain date, and target 0. The single-digit month and day show which
    // databases need leading zeros.
    auto insert = [](IObjVersionsTable& t) { t.Insert(3, 9, L"O'Cust", 5, L"d'1", L"x'y", 2025, 3, 5, 0); };
    // Ends before the creation date, since both that and the retain date after it are written
    // differently on each database.
    const std::wstring columns =
        L"INSERT INTO meta.qx_obj_versions (ov_version_no, ov_obj_key, ov_obj_name, ov_obj_type_key, "
        L"ov_version_description, ov_version_detail, ov_creation_date, ov_retain_till_date, ov_target_key) VALUES (3, "
        L"9, 'O''Cust', 5, 'd''1', 'x''y', ";
    const std::wstring select = SelectFrom<ObjVersionsTableRow>(L"qx_obj_versions");
    // The retain date is 2025/3/5 without padding for SQL Server and Oracle, and 2025-03-05 with
    // padding for Db2 and Teradata. GetLatestByName repeats the name and type inside and outside
    // the subquery: inside, so that the highest number is this object's own; outside, because
    // other objects can have a version of the same number.
    ExpectGoldenTexts<IObjVersionsTable>(
        QX_CREATE(ObjVersionsTable),
        {
            {"Insert",
             DatabaseType::SqlServer,
             insert,
             {columns + L"GETDATE(), CONVERT(DATETIME, '2025/3/5', 111), 0)"}},
            {"Insert",
             DatabaseType::Db2,
             insert,
             {columns + L"CURRENT TIMESTAMP, TIMESTAMP_FORMAT('2025-03-05 00:00:00', 'YYYY-MM-DD HH24:MI:SS'), 0)"}},
            {"Insert",
             DatabaseType::Teradata,
             insert,
             {columns + L"CURRENT_TIMESTAMP, CAST('2025-03-05' AS TIMESTAMP FORMAT 'Y4-MM-DD'), 0)"}},
            {"Insert", DatabaseType::Oracle, insert, {columns + L"SYSDATE, TO_DATE('2025/3/5', 'YYYY/MM/DD'), 0)"}},
            {"GetLatestByName",
             kEveryDatabase,
             [](IObjVersionsTable& t) { t.GetLatestByName(L"O'Cust", 5); },
             {select +
              L"WHERE UPPER(ov_obj_name) = UPPER('O''Cust') AND ov_obj_type_key = 5\nAND ov_version_no IN( "
              L"SELECT MAX(ov_version_no) FROM meta.qx_obj_versions WHERE UPPER(ov_obj_name) = "
              L"UPPER('O''Cust') AND ov_obj_type_key = 5 )"}},
        });
}

TEST(ObjectTablesGolden, ObjIndexColTable)
{
    // The dc prefix must turn up in every column of the text, the key, the flag and the order
    // column included.
    auto list = [](IObjIndexColTable& t) { t.ListPrimaryIndexColumns(9, L"qx_dim_col", L"dc"); };
    const std::wstring select =
        L"SELECT dc_obj_key, dc_col_key, dc_col_name\nFROM meta.qx_dim_col\nWHERE dc_obj_key = 9\n";
    const std::wstring order = L"\nORDER BY dc_primary_index_ind";
    // COALESCE counts a NULL flag as 'N', so a column without a flag is left out like one marked N
    // or 0.
    const std::wstring notNOr0 = L"AND COALESCE(dc_primary_index_ind, 'N') <> 'N'\n"
                                 L"AND COALESCE(dc_primary_index_ind, 'N') <> '0'\n";
    // A flag made only of blanks must be left out too. Three databases trim it and compare the
    // result with an empty text in a condition of its own. On Oracle the trimmed blanks become
    // NULL, which NVL turns into 'N', so a single NOT IN covers all the cases.
    ExpectGoldenTexts<IObjIndexColTable>(
        QX_CREATE(ObjIndexColTable),
        {
            {"ListPrimaryIndexColumns",
             DatabaseType::SqlServer,
             list,
             {select + notNOr0 + L"AND COALESCE(LTRIM(RTRIM(dc_primary_index_ind)), 'N') <> ''" + order}},
            {"ListPrimaryIndexColumns",
             DatabaseType::Db2,
             list,
             {select + notNOr0 + L"AND COALESCE(LTRIM(RTRIM(dc_primary_index_ind)), 'N') <> ''" + order}},
            {"ListPrimaryIndexColumns",
             DatabaseType::Teradata,
             list,
             {select + notNOr0 + L"AND COALESCE(TRIM(BOTH FROM dc_primary_index_ind), 'N') <> ''" + order}},
            {"ListPrimaryIndexColumns",
             DatabaseType::Oracle,
             list,
             {select + L"AND NVL(LTRIM(RTRIM(dc_primary_index_ind)), 'N') NOT IN ('N', '0')" + order}},
            {"caller's table",
             kEveryDatabase,
             [](IObjIndexColTable& t) {
                 // The prefix fc belongs to qx_fact_col, so the pair is refused and no statement
                 // is sent.
                 EXPECT_THROW(t.ListPrimaryIndexColumns(9, L"qx_dim_col", L"fc"), std::invalid_argument);
             },
             {}},
        });
}

}  // namespace
}  // namespace Quorix::Dao::Testing
