/*
 * Pins the exact JSON text that the metadata model produces for reference paths, merges,
 * enumeration codes, tables and their changes. Each test builds a value through the library, turns
 * it into a string with Json and compares that string, so member order counts as much as content.
 * Expected object members stand in alphabetical order, whatever order the C++ structs list their
 * fields in, while array elements keep the order they were given.
 */
#include "MetadataModelLib/src/ChangeTypeEnum.h"
#include "MetadataModelLib/src/JsonReference.h"
#include "MetadataModelLib/src/MergeJson.h"
#include "MetadataModelLib/src/TableNodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Quorix;

namespace {
// Works where the JSON library's string type is std::string, so expected texts can be plain narrow
// literals.
std::string Json(const web::json::value& value)
{
    return value.serialize();
}
// Throws on malformed text, so a typing error in a case ends the test instead of comparing
// unequal.
web::json::value Parse(const std::string& text)
{
    return web::json::value::parse(text);
}
}  // namespace

TEST(JsonReference, PathsJoinSegmentsWithOneSlashAndSkipEmptyOnes)
{
    struct Case {
        std::vector<std::wstring> segments;
        std::wstring path;
    };
    // Slashes at the edges of a segment are trimmed before joining, so "a/" and "/b" give "/a/b",
    // and a segment that is empty or just "/" disappears. Spaces and percent signs pass through
    // unescaped, and an empty list still yields "/".
    const Case cases[] = {
        {{L"options"}, L"/options"},
        {{L"table", L"codeGenSettings", L"3"}, L"/table/codeGenSettings/3"},
        {{L"a", L"", L"b"}, L"/a/b"},
        {{L"a", L"/", L"b"}, L"/a/b"},
        {{L"a/", L"/b"}, L"/a/b"},
        {{L"name with space", L"%20"}, L"/name with space/%20"},
        {{}, L"/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JsonReferencePath(c.segments), c.path) << Json(MakeJsonReference(c.segments));
    EXPECT_EQ(Json(MakeJsonReference({L"options"})), R"({"_REF":"/options"})");
}

TEST(JsonReference, ObjectReferencesNameTheirCollectionAndSignedKey)
{
    // The key is written as a signed decimal, so -1 stays "-1" and does not turn into a large
    // unsigned number.
    EXPECT_EQ(Json(MakeObjectReference(7, ReferenceCollection::SourceMappings)), R"({"_REF":"/sourceMappingsById/7"})");
    EXPECT_EQ(Json(MakeObjectReference(-1, ReferenceCollection::Objects)), R"({"_REF":"/objectsById/-1"})");
    EXPECT_EQ(Json(MakeObjectReference(5, ReferenceCollection::ViewAliases)), R"({"_REF":"/viewAliasesById/5"})");
}

TEST(MergeJson, ObjectsMergeDeeplyAndEverythingElseIsReplaced)
{
    struct Case {
        const char* base;
        const char* overlay;
        const char* merged;
    };
    // Two objects merge member by member at each depth. Arrays are replaced whole, so [1] with [2]
    // gives [2] and not [1,2]. A null in the overlay is stored as a value and does not remove the
    // member. When either side is not an object, the overlay wins outright.
    const Case cases[] = {
        {R"({"a":{"b":1}})", R"({"a":{"c":2}})", R"({"a":{"b":1,"c":2}})"},
        {R"({"a":[1]})", R"({"a":[2]})", R"({"a":[2]})"},
        {R"({"a":1,"z":{"y":true}})", R"({"z":{"y":false},"b":null})", R"({"a":1,"b":null,"z":{"y":false}})"},
        {R"({"a":1})", R"("text")", R"("text")"},
        {"null", R"({"a":1})", R"({"a":1})"},
        {R"({"a":{"b":1}})", R"({"a":7})", R"({"a":7})"},
    };
    for (const auto& c : cases) {
        const auto base = Parse(c.base);
        const auto overlay = Parse(c.overlay);
        EXPECT_EQ(Json(MergeJson(base, overlay)), c.merged) << c.base << " + " << c.overlay;
        // The literal is parsed again for an untouched copy to compare with, which would reveal a
        // merge done in place.
        EXPECT_EQ(Json(base), Json(Parse(c.base))) << "the base is not changed";
    }
}

TEST(Enumeration, CodesBecomeTypeReferencesAndUnknownCodesAreNamed)
{
    // Red and Blue share code 1 on purpose: the later entry wins, so code 1 resolves to Blue. The
    // lambda turns a code into text for the error message.
    const Enumeration<int, std::wstring> colours(L"Colour", [](int code) { return std::to_wstring(code); },
                                                 {{L"Red", 1}, {L"Green", 2}, {L"Blue", 1}});
    EXPECT_EQ(Json(colours.ToJsonReference(1)), R"({"_REF":"/Types/Colour/Blue"})");
    try {
        // A try block is used because the wording matters as well as the type: the quoted code
        // comes from the lambda and the enum name from the constructor.
        colours.ToJsonReference(3);
        FAIL() << "an unknown code was accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "code '3' not found in enum 'Colour'");
    }
    EXPECT_EQ(Json(ChangeTypeEnum().ToJsonReference(L"ColumnAddition")),
              R"({"_REF":"/Types/ChangeType/ColumnAddition"})");
    EXPECT_THROW(ChangeTypeEnum().ToJsonReference(L"X"), std::runtime_error);
    // Equal addresses show that both calls hand out the same instance and do not build the list
    // anew.
    EXPECT_EQ(&ChangeTypeEnum(), &ChangeTypeEnum());
}

TEST(ChangeToJson, EachKindWritesItsReferenceAndData)
{
    struct Case {
        ChangeNode change;
        const char* json;
    };
    // Kinds without details still write an empty "data" object. Initializers follow field order,
    // not JSON order: in ColumnNameChange the first string becomes columnName and the second
    // actualColumnName.
    const Case cases[] = {
        {TableCreation {}, R"({"changeType":{"_REF":"/Types/ChangeType/TableCreation"},"data":{}})"},
        {TableAdditionalInformationChange {L"k", L"d", L"e", L"a"},
         R"({"changeType":{"_REF":"/Types/ChangeType/TableAdditionalInformationChange"},)"
         R"("data":{"actualValue":"a","changedDescription":"d","changedKey":"k","expectedValue":"e"}})"},
        {ColumnOrderChange {}, R"({"changeType":{"_REF":"/Types/ChangeType/ColumnOrderChange"},"data":{}})"},
        {ColumnDeletion {L"c1"},
         R"({"changeType":{"_REF":"/Types/ChangeType/ColumnDeletion"},"data":{"columnName":"c1"}})"},
        {ColumnAddition {L"c2"},
         R"({"changeType":{"_REF":"/Types/ChangeType/ColumnAddition"},"data":{"columnName":"c2"}})"},
        {ColumnNameChange {L"old", L"new"},
         R"({"changeType":{"_REF":"/Types/ChangeType/ColumnNameChange"},)"
         R"("data":{"actualColumnName":"new","columnName":"old"}})"},
        {ColumnDataTypeChange {L"c", L"int", L"bigint"},
         R"({"changeType":{"_REF":"/Types/ChangeType/ColumnDataTypeChange"},)"
         R"("data":{"actualDataType":"bigint","columnName":"c","dataType":"int"}})"},
        {ColumnAdditionalInformationChange {L"c", L"k", L"d", L"e", L"a"},
         R"({"changeType":{"_REF":"/Types/ChangeType/ColumnAdditionalInformationChange"},)"
         R"("data":{"actualValue":"a","changedDescription":"d","changedKey":"k","columnName":"c","expectedValue":"e"}})"},
    };
    // The variant index in the failure message tells which kind of change went wrong.
    for (const auto& c : cases)
        EXPECT_EQ(Json(ChangeToJson(c.change)), c.json) << c.change.index();
}

TEST(TableToJson, WritesMembersSortedWithArraysInOrder)
{
    // Empty lists are written as [] and not left out. The first three strings are catalog, schema
    // and name, in that order.
    EXPECT_EQ(Json(TableToJson({L"cat", L"dbo", L"t", {}, {}})),
              R"({"additionalInformation":[],"catalog":"cat","columns":[],"name":"t","schema":"dbo"})");
    // Column b is put before a to show that sorting applies to member names and not to array
    // elements. The empty catalog and the empty description must appear as "" in the output.
    const TableNode table {L"",
                           L"s",
                           L"Ünïcode",
                           {{L"k", L"d", L"v"}},
                           {{L"b", L"int", {}}, {L"a", L"nvarchar", {{L"nullable", L"", L"yes"}}}}};
    EXPECT_EQ(Json(TableToJson(table)),
              R"({"additionalInformation":[{"description":"d","key":"k","value":"v"}],"catalog":"",)"
              R"("columns":[{"additionalInformation":[],"dataType":"int","name":"b"},)"
              R"({"additionalInformation":[{"description":"","key":"nullable","value":"yes"}],)"
              R"("dataType":"nvarchar","name":"a"}],"name":"Ünïcode","schema":"s"})");
}
