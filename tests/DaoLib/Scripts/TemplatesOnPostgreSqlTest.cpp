// Template headers, the objects that use a template, and template lines on
// the PostgreSQL fixture.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "DaoLib/Scripts/TemHeaderTable.h"
#include "DaoLib/Scripts/TemLineTable.h"
#include "tests/DaoLib/RepositoryOnPostgreSql.h"

namespace Quorix::Dao::Testing {
namespace {

using TemplatesOnPostgreSql = RepositoryOnPostgreSql;

// Sorts the keys so that the checks don't depend on the order in which rows arrive; a row
// delivered twice would still show as a repeated key.
std::vector<int32_t> Keys(RowSet<TemHeaderTableRow> rows)
{
    std::vector<int32_t> keys;
    for (const TemHeaderTableRow& row : rows)
        keys.push_back(row.th_obj_key.GetValue());
    std::sort(keys.begin(), keys.end());
    return keys;
}

// One run through the life of three headers: each step works on the rows as the steps before left
// them, so moving one changes what later checks must expect.
TEST_F(TemplatesOnPostgreSql, HeadersAreInsertedFoundChangedCopiedAndDeleted)
{
    UseTables({"Scripts/TemplateTables.sql"});
    // The repository type is Teradata while the statements run on the PostgreSQL connection, so
    // their SQL has to be accepted there.
    factory = FactoryFor(DatabaseType::Teradata);
    std::shared_ptr<ITemHeaderTable> table = factory->CreateTemHeaderTable(nullptr);
    // The names of 17 and 18 differ only in case, and the quotes in name and author have to come
    // back unchanged.
    EXPECT_TRUE(table->Insert(17, L"it's", L"purpose", L"T", L"o'me", std::nullopt));
    EXPECT_TRUE(table->Insert(18, L"IT'S", L"", L"X", L"me", 4));
    EXPECT_TRUE(table->Insert(-1, L"other", L"", L"X", L"me", 5));

    RowSet<TemHeaderTableRow> found = table->GetByKey(17);
    // An assertion that ends the test, since the row is read next.
    ASSERT_FALSE(found->IsEmpty());
    const TemHeaderTableRow& header = found->GetRow();
    EXPECT_EQ(Rdbms::ToWString(header.th_name), L"it's");
    EXPECT_EQ(Rdbms::ToWString(header.th_author), L"o'me");
    // Insert takes no user key; the column then holds 0, not null, while a language key that isn't
    // given is null.
    EXPECT_EQ(header.th_user_key.GetValue(), 0);
    EXPECT_TRUE(header.th_script_language_key.IsNull());
    EXPECT_FALSE(header.th_created.IsNull());
    // The server compares the two timestamps itself, so the check needs no clock of the test's
    // own.
    EXPECT_EQ(pg.Query("SELECT th_created = th_updated FROM qx_tem_header WHERE th_obj_key = 17"), Rows {{"1"}});
    EXPECT_EQ(Keys(table->GetByName(L"iT'S")), (std::vector<int32_t> {17, 18})) << "both names, case-blind";
    EXPECT_EQ(Keys(table->GetByKey(-1)), std::vector<int32_t> {-1});
    EXPECT_EQ(Keys(table->List()), (std::vector<int32_t> {-1, 17, 18}));

    // Row 18 was inserted with language key 4, so the null expected below shows that the update
    // cleared it. Row 17 goes the other way, from null to 6.
    EXPECT_TRUE(table->UpdateByKey(18, L"Eighteen", L"p", L"Y", L"me", std::nullopt));
    EXPECT_TRUE(table->UpdateByKey(17, L"it's", L"p", L"Y", L"me", 6));
    // The user key has to be set first, as the next update finds row 17 only through it.
    EXPECT_TRUE(table->SetUserKey(17, 9));
    EXPECT_TRUE(table->UpdateByUserKey(9, L"Seventeen", L"q", L"Z", L"you"));
    EXPECT_FALSE(table->UpdateByName(L"nobody", L"", L"", L"", 1));
    // Finds the row stored as "other" and changes its other columns; the name keeps the stored
    // spelling, and language key 5 is cleared.
    EXPECT_TRUE(table->UpdateByName(L"OTHER", L"r", L"W", L"them", std::nullopt));
    EXPECT_EQ(pg.Query("SELECT th_obj_key, th_name, th_purpose, th_type, th_author, th_user_key, "
                       "th_script_language_key FROM qx_tem_header ORDER BY th_obj_key"),
              (Rows {{"-1", "other", "r", "W", "them", "0", "NULL"},
                     {"17", "Seventeen", "q", "Z", "you", "9", "6"},
                     {"18", "Eighteen", "p", "Y", "me", "0", "NULL"}}))
        << "no language key clears it, except by user key, which leaves it";

    EXPECT_EQ(Keys(table->GetByUserKey(9)), std::vector<int32_t> {17});
    EXPECT_TRUE(table->ClearUserKey(17));
    EXPECT_TRUE(table->GetByUserKey(9)->IsEmpty());
    EXPECT_FALSE(table->SetUserKey(99, 9));

    // Sets the update time far back, so that the new one can be told apart without waiting. If
    // MarkUpdated did nothing, the first value for row 17 would be false.
    pg.Execute("UPDATE qx_tem_header SET th_updated = '2000-01-01' WHERE th_obj_key = 17");
    table->MarkUpdated(17);
    EXPECT_EQ(pg.Query("SELECT th_updated > '2000-01-02', th_created > '2000-01-02' FROM qx_tem_header "
                       "WHERE th_obj_key IN (17, 18) ORDER BY th_obj_key"),
              (Rows {{"1", "1"}, {"1", "1"}}));

    table->CopyToVersion(3, 17);
    // No header has key 99, so this must add nothing; the comparison below takes in the whole
    // version table and would show an extra row.
    table->CopyToVersion(4, 99);
    // A version row is the version number followed by the header's columns, so both tables need
    // the same column order.
    EXPECT_EQ(pg.Query("SELECT * FROM qx_tem_header_v"),
              pg.Query("SELECT 3, * FROM qx_tem_header WHERE th_obj_key = 17"));

    EXPECT_FALSE(table->DeleteByKey(99));
    // User key 9 was cleared from row 17 above, so no row matches and row 17 is still there at the
    // end.
    EXPECT_FALSE(table->DeleteByUserKey(9));
    EXPECT_TRUE(table->DeleteByName(L"EIGHTEEN"));
    EXPECT_TRUE(table->DeleteByKey(-1));
    // The row of that name had key -1 and went with the deletion before.
    EXPECT_FALSE(table->DeleteByName(L"other"));
    EXPECT_EQ(Keys(table->List()), std::vector<int32_t> {17});
}

// The same rules as with scripted rows, but here the query itself has to find and filter the
// links.
TEST_F(TemplatesOnPostgreSql, ObjectsAndSourceMappingsUsingATemplate)
{
    UseTables({"Scripts/TemplateTables.sql"});
    pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key) VALUES "
               "(100, 'fact', 5), (200, 'connection', 11), (300, 'other', 3)");
    // Object 100 links the template in slots 2, 5 and 12, but code 6 isn't valid for its type,
    // which leaves codes 1 and 3. Its second row, of type 'R', must not count, or code 1 would
    // appear twice. Object 200 matches in slot 2 alone, and object 300 has a type without
    // templates.
    pg.Execute("INSERT INTO qx_table_attributes (ta_obj_key, ta_type, ta_ind_2, ta_val_2, ta_ind_5, ta_val_5, "
               "ta_ind_12, ta_val_12) VALUES (100, 'L', '1', 7, '3', 7, '6', 7), (200, 'L', '3', 7, '1', 8, NULL, "
               "NULL), (300, 'L', '1', 7, NULL, NULL, NULL, NULL), (100, 'R', '1', 7, NULL, NULL, NULL, NULL)");
    // Only mapping 500 is a use, and just once although both its values are 7; in 501 only the
    // last value matches, in 502 none.
    pg.Execute("INSERT INTO qx_source_mapping_att VALUES (500, 7, 7), (501, 8, 7), (502, NULL, NULL)");
    factory = FactoryFor(DatabaseType::SqlServer);
    std::shared_ptr<ITemHeaderTable> table = factory->CreateTemHeaderTable(nullptr);

    std::vector<ITemHeaderTable::ObjectInfo> users = table->GetObjectsUsingTemplate(7);
    // The order of the rows isn't part of this check. The code is compared as well because object
    // 100 has two entries.
    std::sort(users.begin(), users.end(), [](const auto& a, const auto& b) {
        return std::tie(a.objectKey, a.templateType.code) < std::tie(b.objectKey, b.templateType.code);
    });
    EXPECT_EQ(users,
              (std::vector<ITemHeaderTable::ObjectInfo> {
                  {100, 5, {u'1', 1}}, {100, 5, {u'3', 1}}, {200, 11, {u'3', 2}}, {500, 69, {u'1', 1}}}));
    EXPECT_TRUE(table->GetObjectsUsingTemplate(99).empty());
}

// Gives each line as "number:text" and doesn't sort, so a wrong reading order shows up in the
// checks.
std::vector<std::wstring> Lines(RowSet<TemLineTableRow> rows)
{
    std::vector<std::wstring> lines;
    for (const TemLineTableRow& row : rows)
        lines.push_back(std::to_wstring(row.tl_line_no.GetValue()) + L":" + Rdbms::ToWString(row.tl_line));
    return lines;
}

TEST_F(TemplatesOnPostgreSql, LinesAreWrittenReadInOrderReplacedCopiedAndDeleted)
{
    UseTables({"Scripts/TemplateTables.sql"});
    factory = FactoryFor(DatabaseType::Db2);
    std::shared_ptr<ITemLineTable> table = factory->CreateTemLineTable(nullptr);
    // Lines go in as 3, 1, 2 and must be read back as 1, 2, 3. They cover a quote, an empty text
    // and one of 4000 characters.
    table->Insert(42, 3, L"it's");
    table->Insert(42, 1, L"");
    table->Insert(42, 2, std::wstring(4000, L'x'));
    // A line of another object, which the copy and the deletion for object 42 must leave out.
    table->Insert(-1, 1, L"other");

    EXPECT_EQ(Lines(table->GetByObjectKey(42)),
              (std::vector<std::wstring> {L"1:", L"2:" + std::wstring(4000, L'x'), L"3:it's"}));
    // An object without lines gives an empty row set that is already at its end, not an error.
    RowSet<TemLineTableRow> none = table->GetByObjectKey(43);
    EXPECT_TRUE(none->IsEmpty() && none->IsEnd());

    EXPECT_TRUE(table->UpdateLine(42, 2, L"two"));
    // Updating a missing line returns false and doesn't add it, as the next check shows.
    EXPECT_FALSE(table->UpdateLine(42, 4, L"four"));
    EXPECT_EQ(Lines(table->GetByObjectKey(42)), (std::vector<std::wstring> {L"1:", L"2:two", L"3:it's"}));

    table->CopyToVersion(5, 42);
    EXPECT_EQ(pg.Query("SELECT * FROM qx_tem_line_v ORDER BY tl_line_no"),
              pg.Query("SELECT 5, * FROM qx_tem_line WHERE tl_obj_key = 42 ORDER BY tl_line_no"));

    // The result tells whether lines were removed: true the first time, false once none are left.
    EXPECT_TRUE(table->DeleteByObject(42));
    EXPECT_FALSE(table->DeleteByObject(42));
    EXPECT_EQ(Lines(table->GetByObjectKey(-1)), std::vector<std::wstring> {L"1:other"});
}

}  // namespace
}  // namespace Quorix::Dao::Testing
