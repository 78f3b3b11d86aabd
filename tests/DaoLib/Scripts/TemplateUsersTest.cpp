// Which links to a template count as uses, and for which template type:
// the rows the query yields are scripted, so that each case shows one rule.

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "DaoLib/Scripts/TemHeaderTable.h"
#include "tests/DaoLib/TableGolden.h"

namespace Quorix::Dao::Testing {
namespace {

using ObjectInfo = ITemHeaderTable::ObjectInfo;
// Every test here asks for the uses of key 7; key 8 in a row stands for a link to some other
// template.
constexpr int32_t kTemplate = 7;
const FakeValue kNull;

// An object's link row: slot number (1 to 12) -> {link code, template key}.
FakeRow LinkRow(int32_t objectKey, FakeValue objectType, const std::map<int, std::pair<FakeValue, FakeValue>>& slots)
{
    // The row has 26 columns: the key, the type, twelve codes, then twelve template keys. Slot n
    // thus has its code at index n + 1 and its key at index n + 13, as slot 2 at 3 and 15.
    FakeRow row {objectKey, objectType};
    // A slot the map leaves out still gets a null, as a missing column would shift all that
    // follow.
    for (int slot = 1; slot <= 12; ++slot)
        row.push_back(slots.contains(slot) ? slots.at(slot).first : kNull);
    for (int slot = 1; slot <= 12; ++slot)
        row.push_back(slots.contains(slot) ? slots.at(slot).second : kNull);
    return row;
}

// A source mapping as the query's second branch yields it.
FakeRow SourceMappingRow(int32_t key, FakeValue updateTemplate, FakeValue customTemplate)
{
    // The custom template's slot has a key but no code, which is why a match there alone gives no
    // entry.
    return LinkRow(key, 69, {{1, {L"1", updateTemplate}}, {2, {kNull, customTemplate}}});
}

// The factory and statement are new for each call, so no rows are left over from an earlier case.
std::vector<ObjectInfo> UsersOf(std::deque<FakeRow> rows)
{
    RecordingFactory factory(DatabaseType::SqlServer);
    auto statement = std::make_shared<RecordingStatement>();
    statement->rows = std::move(rows);
    return factory.CreateTemHeaderTable(statement)->GetObjectsUsingTemplate(kTemplate);
}

// The expected entries hold the object's key and type, then the link code with a kind number: 1
// for the object types 5 and 69, 2 for the connection type 11. Code 1 therefore counts on type 5
// but is skipped on type 11, where code 3 gives {u'3', 2}.
TEST(TemplateUsers, EachMatchingSlotWithACodeValidForTheObjectsKindIsOneEntry)
{
    struct Case {
        const char* what;
        std::deque<FakeRow> rows;
        std::vector<ObjectInfo> expected;
    };
    const Case cases[] = {
        {"nothing links the template", {}, {}},
        {"two slots of one object, in slot order",
         {LinkRow(100, 5, {{5, {L"3", kTemplate}}, {2, {L"1", kTemplate}}})},
         {{100, 5, {u'1', 1}}, {100, 5, {u'3', 1}}}},
        {"a code not valid for object templates is skipped, later slots still count",
         {LinkRow(100, 5, {{1, {L"6", kTemplate}}, {4, {L"2", kTemplate}}})},
         {{100, 5, {u'2', 1}}}},
        {"a connection takes connection default template codes only",
         {LinkRow(200, 11, {{1, {L"1", kTemplate}}, {2, {L"3", kTemplate}}})},
         {{200, 11, {u'3', 2}}}},
        {"an object type without templates", {LinkRow(300, 3, {{1, {L"1", kTemplate}}})}, {}},
        {"a matching slot without code",
         {LinkRow(100, 5, {{1, {kNull, kTemplate}}, {2, {L"", kTemplate}}, {3, {L"4", kTemplate}}})},
         {{100, 5, {u'4', 1}}}},
        {"another template or none", {LinkRow(100, 5, {{1, {L"1", 8}}, {2, {L"1", kNull}}})}, {}},
        {"a source mapping's update template, also when it is the custom one too",
         {SourceMappingRow(500, kTemplate, kTemplate)},
         {{500, 69, {u'1', 1}}}},
        {"a source mapping's custom template alone", {SourceMappingRow(501, 8, kTemplate)}, {}},
        {"rows in the order delivered",
         {SourceMappingRow(500, kTemplate, kNull), LinkRow(100, 5, {{12, {L"9", kTemplate}}})},
         {{500, 69, {u'1', 1}}, {100, 5, {u'9', 1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The vectors are compared element by element, so the order of the entries counts too.
        EXPECT_EQ(UsersOf(c.rows), c.expected);
    }
}

// The missing type matters only once a slot holds the wanted key.
TEST(TemplateUsers, AMatchingLinkOfAnObjectWithoutTypeIsAnError)
{
    try {
        UsersOf({LinkRow(100, kNull, {{1, {L"1", kTemplate}}})});
        // Without this line a call that returns normally would let the test pass.
        FAIL() << "no error";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Can't access null object");
    }
    // The same object linked to key 8 gives an empty result and no exception.
    EXPECT_TRUE(UsersOf({LinkRow(100, kNull, {{1, {L"1", 8}}})}).empty()) << "unless no slot matches";
}

}  // namespace
}  // namespace Quorix::Dao::Testing
