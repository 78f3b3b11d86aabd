/*
 * Pins the exact SQL text that a partly filled record of optional members turns into: a column
 * list with its value list for an INSERT, and an assignment list for an UPDATE. Each builder walks
 * an OptionalColumnTable, whose entries pair a column name with a function that yields the
 * member's value, and skips members that are not set. The first tests use a small record of four
 * texts; the later ones use the tables of real areas, checking their size, their two ends and a
 * few members. Expectations compare whole strings, so a change of spacing, quoting or column order
 * fails here.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "DaoLib/OptionalColumnTables.h"
#include "DaoLib/OptionalColumns.h"

namespace Quorix::Dao {
namespace {

// One list feeds both the record's members and the table built from it below, so a column added
// here reaches both in the same position.
#define QX_FOUR_TEXTS(COLUMN) COLUMN(Text, first) COLUMN(Text, second) COLUMN(Text, third) COLUMN(Text, fourth)
struct FourTexts {
    QX_DAO_OPTIONAL_RECORD(QX_FOUR_TEXTS)
};
const OptionalColumnTable<FourTexts> kFourTexts = QX_DAO_OPTIONAL_COLUMN_TABLE(FourTexts, QX_FOUR_TEXTS);

TEST(OptionalColumns, ListsHoldOnlyThePresentMembersInTableOrder)
{
    FourTexts values;
    // Set in the reverse of the declared order, so the expected order can come only from the
    // table.
    values.fourth = L"it's";
    values.second = L"b";
    const auto [columns, valueList] = BuildOptionalColumnLists(L"\n    ", kFourTexts, values);
    // The lead text goes before each item and ", " between items, which is why a space stands
    // before the second line break.
    EXPECT_EQ(columns, L"\n    second, \n    fourth");
    EXPECT_EQ(valueList, L"\n    'b', \n    'it''s'");
    // The gap after the comma is five spaces: one from the separator and four from the lead.
    EXPECT_EQ(BuildOptionalColumnAssignments(L"    ", kFourTexts, values), L"    second = 'b',     fourth = 'it''s'");
}

TEST(OptionalColumns, NoMemberGivesEmptyTexts)
{
    const auto [columns, valueList] = BuildOptionalColumnLists(L"\n    ", kFourTexts, FourTexts {});
    EXPECT_EQ(columns, L"");
    EXPECT_EQ(valueList, L"");
    EXPECT_EQ(BuildOptionalColumnAssignments(L"\n    ", kFourTexts, FourTexts {}), L"");
}

TEST(OptionalColumns, EmptyTextIsPresentAndIntegersAreDecimal)
{
    ObjTypeOptionalColumns values;
    // Presence is decided by the optional, not by its content: an empty text is written as '' and
    // not left out.
    values.ot_short_code = L"";
    values.ot_position = -5;
    values.ot_sub_type = 1234567;
    const auto [columns, valueList] = BuildOptionalColumnLists(L"", ObjTypeOptionalColumnTable, values);
    EXPECT_EQ(columns, L"ot_short_code, ot_sub_type, ot_position");
    EXPECT_EQ(valueList, L"'', 1234567, -5");
}

TEST(OptionalColumns, EntryWithoutValueFunctionThrows)
{
    // The record has no member set, yet both builders must throw: an entry's function has to be
    // called to learn whether there is a value, so an empty one cannot pass unnoticed.
    const OptionalColumnTable<FourTexts> broken = {{L"first", nullptr}};
    EXPECT_THROW(BuildOptionalColumnLists(L"", broken, FourTexts {}), std::bad_function_call);
    EXPECT_THROW(BuildOptionalColumnAssignments(L"", broken, FourTexts {}), std::bad_function_call);
}

TEST(OptionalColumnTables, HoldTheirColumnsInOrder)
{
    struct Case {
        size_t size;
        std::wstring first;
        std::wstring last;
    };
    // Each pair holds what the table has and what it should have. front() and back() are read
    // while the array is built, before a size is compared, so the tables must not be empty.
    const std::pair<Case, Case> cases[] = {
        {{DbcConnectOptionalColumnTable.size(), DbcConnectOptionalColumnTable.front().columnName,
          DbcConnectOptionalColumnTable.back().columnName},
         {40, L"dc_type", L"dc_authentication"}},
        {{ObjTypeOptionalColumnTable.size(), ObjTypeOptionalColumnTable.front().columnName,
          ObjTypeOptionalColumnTable.back().columnName},
         {15, L"ot_short_code", L"ot_options"}},
        {{TableAttributesOptionalColumnTable.size(), TableAttributesOptionalColumnTable.front().columnName,
          TableAttributesOptionalColumnTable.back().columnName},
         {36, L"ta_text_1", L"ta_val_12"}},
        {{DbcTargetOptionalColumnTable.size(), DbcTargetOptionalColumnTable.front().columnName,
          DbcTargetOptionalColumnTable.back().columnName},
         {5, L"dt_database", L"dt_tgt_attributes"}},
    };
    for (const auto& [actual, expected] : cases) {
        EXPECT_EQ(actual.size, expected.size);
        EXPECT_EQ(actual.first, expected.first);
        EXPECT_EQ(actual.last, expected.last);
    }
}

TEST(OptionalColumnTables, DbcConnectWritesOnlyTheLastDocumentColumn)
{
    DbcConnectOptionalColumns values;
    // The quote inside the text is doubled in the value list, while the column list holds the bare
    // name.
    values.dc_doc_16 = L"O'Neil";
    const auto [columns, valueList] = BuildOptionalColumnLists(L"\n    ", DbcConnectOptionalColumnTable, values);
    EXPECT_EQ(columns, L"\n    dc_doc_16");
    EXPECT_EQ(valueList, L"\n    'O''Neil'");

    DbcConnectOptionalColumns numbers;
    numbers.dc_wizard_set_key = -5;
    numbers.dc_db_type_ind = 2;
    EXPECT_EQ(BuildOptionalColumnAssignments(L"", DbcConnectOptionalColumnTable, numbers),
              L"dc_wizard_set_key = -5, dc_db_type_ind = 2");
}

TEST(OptionalColumnTables, TextAndIntegerMembersKeepTheirKinds)
{
    ObjTypeOptionalColumns objType;
    // Set after-to-before relative to the table, and the result still lists ot_like_obj first; the
    // number stays bare and the text is quoted.
    objType.ot_storage_otions = L"s";
    objType.ot_like_obj = 3;
    EXPECT_EQ(BuildOptionalColumnAssignments(L"", ObjTypeOptionalColumnTable, objType),
              L"ot_like_obj = 3, ot_storage_otions = 's'");

    TableAttributesOptionalColumns attributes;
    attributes.ta_ind_12 = L"Y";
    // Zero is a value like any other and must be written, not taken for a missing member.
    attributes.ta_val_1 = 0;
    EXPECT_EQ(BuildOptionalColumnAssignments(L"", TableAttributesOptionalColumnTable, attributes),
              L"ta_ind_12 = 'Y', ta_val_1 = 0");

    DbcTargetOptionalColumns target;
    target.dt_work_url = L"http://x";
    EXPECT_EQ(BuildOptionalColumnAssignments(L"", DbcTargetOptionalColumnTable, target), L"dt_work_url = 'http://x'");
}

}  // namespace
}  // namespace Quorix::Dao
