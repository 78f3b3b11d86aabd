// The SQL texts of the index and hierarchy tables where the databases
// differ or a value's form can break the statement, and the class the
// factory builds for each kind.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "DaoLib/ExtendedProperties/HieHeaderTable.h"
#include "DaoLib/ExtendedProperties/HieLinkTable.h"
#include "DaoLib/ExtendedProperties/IndexColTable.h"
#include "DaoLib/ExtendedProperties/IndexColVTable.h"
#include "DaoLib/ExtendedProperties/IndexHeaderTable.h"
#include "DaoLib/ExtendedProperties/IndexHeaderVTable.h"
#include "tests/DaoLib/ClassesBuilt.h"
#include "tests/DaoLib/TableGolden.h"

namespace Quorix::Dao::Testing {
namespace {

// n empty text literals, each followed by ", ".
std::wstring Empties(int n)
{
    // Every literal brings its separator, so Empties(2) is "'', '', " and the caller must write
    // the last value of a list itself.
    std::wstring text;
    for (int i = 0; i < n; ++i)
        text += L"'', ";
    return text;
}

TEST(IndexesAndHierarchiesGolden, DefaultIndexesStampTheirCreationInEachDatabasesTime)
{
    // The part that table and primary indexes share, up to the table name. The quotes in ix'1 and
    // O'Sales must arrive doubled, or the literal would end early.
    const std::wstring insert =
        L"INSERT INTO meta.qx_index_header (ih_obj_key, ih_index_key, ih_index_name, ih_table, ih_description, "
        L"ih_index_type, ih_key_type, ih_foreign_flag, ih_pre_drop_flag, ih_rebuild_freq, ih_pct_free, ih_pct_free2, "
        L"ih_min_pct_used, ih_parallel, ih_rebuilt, ih_created, ih_updated) VALUES (7, 8, 'ix''1', 'O''Sales', ";
    // A table index is written with type C and an empty key type; the primary index below has P
    // for both. The rest of the defaults are the same.
    const std::wstring tableIndex = insert + L"'Table Index', 'C', '', 'N', 'N', 'Never', 0, 0, 0, 0, ";
    auto insertTableIndex = [](IIndexHeaderTable& t) { EXPECT_TRUE(t.InsertTableIndex(7, 8, L"ix'1", L"O'Sales")); };
    // Each entry holds a label, the repository type, the call to make and the statements it must
    // send, in order. The three timestamps are what differs: DB2 gets a typed NULL, the other
    // three a bare one, and each database its own expression for the current time.
    ExpectGoldenTexts<IIndexHeaderTable>(
        QX_CREATE(IndexHeaderTable),
        {
            {"InsertTableIndex",
             DatabaseType::Db2,
             insertTableIndex,
             {tableIndex + L"CAST(NULL AS TIMESTAMP), CURRENT TIMESTAMP, CAST(NULL AS TIMESTAMP))"}},
            {"InsertTableIndex", DatabaseType::Oracle, insertTableIndex, {tableIndex + L"NULL, SYSDATE, NULL)"}},
            {"InsertTableIndex", DatabaseType::SqlServer, insertTableIndex, {tableIndex + L"NULL, GETDATE(), NULL)"}},
            {"InsertTableIndex",
             DatabaseType::Teradata,
             insertTableIndex,
             {tableIndex + L"NULL, CURRENT_TIMESTAMP, NULL)"}},
            {"InsertPrimaryIndex",
             DatabaseType::SqlServer,
             [](IIndexHeaderTable& t) { t.InsertPrimaryIndex(7, 8, L"ix'1", L"O'Sales"); },
             {insert + L"'Primary Index', 'P', 'P', 'N', 'N', 'Never', 0, 0, 0, 0, NULL, GETDATE(), NULL)"}},
            {"InsertMinimal",
             DatabaseType::Db2,
             [](IIndexHeaderTable& t) { t.InsertMinimal(7, 8, L"ix'1", L"O'Sales"); },
             {L"INSERT INTO meta.qx_index_header (ih_obj_key, ih_index_key, ih_index_name, ih_table, ih_rebuilt, "
              L"ih_created, ih_updated) VALUES (7, 8, 'ix''1', 'O''Sales', CAST(NULL AS TIMESTAMP), CURRENT "
              L"TIMESTAMP, CAST(NULL AS TIMESTAMP))"}},
        });
}

// The order matters: the value lists in the tests below follow it position by position. One test
// also splits this text at each comma and space, so a name must not be separated in any other way.
// There are 39 columns.
const std::wstring kIndexHeaderColumns =
    L"ih_obj_key, ih_index_key, ih_index_name, ih_table, ih_schema, ih_description, ih_index_type, "
    L"ih_partition_type, ih_key_type, ih_foreign_flag, ih_pre_drop_flag, ih_unique, ih_rebuild_freq, ih_active, "
    L"ih_rebuilt, ih_created, ih_updated, ih_tablespace, ih_initial_kb, ih_next_kb, ih_min_extents, ih_max_extents, "
    L"ih_pct_increase, ih_status, ih_column_count, ih_parallel, ih_doc_1, ih_doc_2, ih_doc_3, ih_attributes, "
    L"ih_pct_free, ih_buffer_pool_ind, ih_clustered_ind, ih_index_options, ih_index_partition, ih_index_order_by, "
    L"ih_where, ih_pct_free2, ih_min_pct_used";

// An index whose description and where text hold quotes, created at a
// known time and neither rebuilt nor updated.
IndexHeaderValues SalesIndex()
{
    // Fields that are not set here keep their defaults, which the statements show as '' for texts
    // and 0 for numbers; the two timestamps left out are written as NULL.
    IndexHeaderValues values;
    values.ih_obj_key = 7;
    values.ih_index_key = 8;
    values.ih_index_name = L"ix";
    values.ih_description = L"it's";
    values.ih_created = Rdbms::TIMESTAMP_STRUCT {2021, 3, 7, 4, 5, 6, 0};
    values.ih_initial_kb = 64;
    values.ih_where = L"region = 'EU'";
    return values;
}

// The condition that selects the indexes without a key type, by repository
// type.
const std::pair<int32_t, std::wstring> kNoKeyType[] = {
    {DatabaseType::SqlServer, L"COALESCE(ih_key_type, '') = ''"},
    {DatabaseType::Db2, L"COALESCE(ih_key_type, '') = ''"},
    {DatabaseType::Teradata, L"COALESCE(ih_key_type, '') = ''"},
    {DatabaseType::Oracle, L"ih_key_type IS NULL"},
};

// The values of SalesIndex with the absent timestamps written as null and
// the time of creation as the repository type writes it.
std::wstring SalesIndexValues(const std::wstring& null, int32_t type)
{
    // The eight empty texts run from ih_index_type to ih_active, followed by the rebuilt, created
    // and updated times. The later group of four covers the three ih_doc columns and
    // ih_attributes, and the group of five runs from ih_buffer_pool_ind to ih_index_order_by.
    return L"7, 8, 'ix', '', '', 'it''s', " + Empties(8) + null + L", " + Stamp(type, *SalesIndex().ih_created) +
        L", " + null + L", '', 64, 0, 0, 0, 0, '', 0, 0, " + Empties(4) + L"0, " + Empties(5) +
        L"'region = ''EU''', 0, 0";
}

TEST(IndexesAndHierarchiesGolden, WholeIndexHeadersWriteAbsentTimestampsAsNull)
{
    // The values are built anew inside the call, so the lambda captures nothing and can serve both
    // databases.
    auto insert = [](IIndexHeaderTable& t) { EXPECT_TRUE(t.Insert(SalesIndex())); };
    const std::wstring statement = L"INSERT INTO meta.qx_index_header (" + kIndexHeaderColumns + L") VALUES (";
    ExpectGoldenTexts<IIndexHeaderTable>(
        QX_CREATE(IndexHeaderTable),
        {
            {"Insert",
             DatabaseType::Db2,
             insert,
             {statement + SalesIndexValues(L"CAST(NULL AS TIMESTAMP)", DatabaseType::Db2) + L")"}},
            {"Insert",
             DatabaseType::Oracle,
             insert,
             {statement + SalesIndexValues(L"NULL", DatabaseType::Oracle) + L")"}},
        });

    IndexHeaderVersionValues version;
    version.ih_version_no = 3;
    // A year of three digits must be padded to 0999 to keep the timestamp's form. It also lies
    // before 1753, the first year of a SQL Server datetime, which is why the same values are
    // refused there.
    version.ih_rebuilt = Rdbms::TIMESTAMP_STRUCT {999, 1, 2, 3, 4, 5, 0};
    // The version number comes first, then the same columns as in the live table. The two zeros
    // are the unset keys, and the twelve empty texts run from ih_index_name to ih_active.
    ExpectGoldenTexts<IIndexHeaderVTable>(
        QX_CREATE(IndexHeaderVTable),
        {{"Insert",
          DatabaseType::Db2,
          [&](IIndexHeaderVTable& t) { t.Insert(version); },
          {L"INSERT INTO meta.qx_index_header_v (ih_version_no, " + kIndexHeaderColumns + L") VALUES (3, 0, 0, " +
           Empties(12) +
           L"'0999-01-02 03:04:05.0000000', CAST(NULL AS TIMESTAMP), CAST(NULL AS TIMESTAMP), '', 0, 0, 0, 0, 0, "
           L"'', 0, 0, " +
           Empties(4) + L"0, " + Empties(5) + L"'', 0, 0)"}},
         // A SQL Server datetime cannot hold the year 999: nothing is sent.
         {"Insert",
          DatabaseType::SqlServer,
          [&](IIndexHeaderVTable& t) { EXPECT_THROW(t.Insert(version), std::invalid_argument); },
          {}}});
}

// The full-row updates write each database's own time and NULL time, and
// select one index: by its key (with its object), or by its name on its
// object, when they rewrite the key.
TEST(IndexesAndHierarchiesGolden, WholeIndexHeaderUpdatesInEachDatabasesTime)
{
    std::vector<std::wstring> columns;
    for (std::size_t at = 0, next; at < kIndexHeaderColumns.size(); at = next + 2) {
        // After the last name find returns npos, which the minimum turns into the length of the
        // text. The last piece then ends correctly, and next + 2 lies past the end and stops the
        // loop.
        next = std::min(kIndexHeaderColumns.find(L", ", at), kIndexHeaderColumns.size());
        columns.push_back(kIndexHeaderColumns.substr(at, next - at));
    }
    for (const auto& [type, noKeyType] : kNoKeyType) {
        const std::wstring null(SqlDialect::ForRepositoryType(type).NullTimestamp());
        // One value for each column, in the order of kIndexHeaderColumns, written as it must
        // appear in a SET list. It is rebuilt for each type because NULL and the creation time
        // differ.
        std::vector<std::wstring> values = {L"7", L"8", L"'ix'", L"''", L"''", L"'it''s'"};
        values.insert(values.end(), 8, L"''");
        values.insert(values.end(), {null, Stamp(type, *SalesIndex().ih_created), null, L"''", L"64"});
        values.insert(values.end(), 4, L"0");
        values.insert(values.end(), {L"''", L"0", L"0"});
        values.insert(values.end(), 4, L"''");
        values.push_back(L"0");
        values.insert(values.end(), 5, L"''");
        values.insert(values.end(), {L"'region = ''EU'''", L"0", L"0"});
        // The lambda below indexes values by the position of a column, so a shorter list would be
        // read past its end. The assertion stops the test first.
        ASSERT_EQ(values.size(), columns.size());
        // Builds the whole statement from the columns that are not omitted. With both keys left
        // out, SET starts at ih_index_name = 'ix'; the comma is put before every assignment but
        // the first.
        const auto update = [&](std::initializer_list<std::wstring_view> omitted, const std::wstring& condition) {
            std::wstring set;
            for (std::size_t i = 0; i < columns.size(); ++i) {
                if (std::find(omitted.begin(), omitted.end(), columns[i]) == omitted.end())
                    set += (set.empty() ? L"" : L", ") + columns[i] + L" = " + values[i];
            }
            return L"UPDATE meta.qx_index_header SET " + set + L" WHERE " + condition;
        };
        ExpectGoldenTexts<IIndexHeaderTable>(
            QX_CREATE(IndexHeaderTable),
            {{"full-row updates",
              type,
              [](IIndexHeaderTable& t) {
                  // The first two calls write the same SET list and differ only in the condition:
                  // this one also requires the object key, the next one selects by the index key
                  // alone.
                  t.UpdateByObjectKey(SalesIndex());
                  t.UpdateByKey(SalesIndex());
                  // The name selects the row and is therefore not rewritten, while the index key
                  // is. The comparison ignores case.
                  t.UpdateByName(SalesIndex());
                  // SalesIndex has no key type, so this call selects by the condition for a
                  // missing one, which reads differently on Oracle, together with the index key.
                  t.UpdateByKeyType(SalesIndex());
              },
              {update({L"ih_obj_key", L"ih_index_key"}, L"ih_obj_key = 7 AND ih_index_key = 8"),
               update({L"ih_obj_key", L"ih_index_key"}, L"ih_index_key = 8"),
               update({L"ih_obj_key", L"ih_index_name"}, L"ih_obj_key = 7 AND UPPER(ih_index_name) = UPPER('ix')"),
               update({L"ih_obj_key", L"ih_index_key", L"ih_key_type"}, noKeyType + L" AND ih_index_key = 8")}}});
    }
}

// Every selection by key type, in the live table and in the versions: a key
// type compares case-blind, and no key type selects the indexes without one
// on every database, NULL among them, which is how Oracle keeps the empty one.
TEST(IndexesAndHierarchiesGolden, NoKeyTypeSelectsTheIndexesWithoutOneOnEveryDatabase)
{
    for (const auto& [type, noKeyType] : kNoKeyType) {
        SCOPED_TRACE(type);
        RecordingFactory factory(type);
        // Both classes write to this one statement, so executed holds the texts of the live table
        // and of the versions in the order of the calls.
        auto statement = std::make_shared<RecordingStatement>();
        std::shared_ptr<IIndexHeaderTable> headers = factory.CreateIndexHeaderTable(statement);
        std::shared_ptr<IIndexHeaderVTable> versions = factory.CreateIndexHeaderVTable(statement);
        headers->GetByKeyType(L"");
        headers->DeleteByKeyType(L"");
        // The only call with a key type. It shows that a given one is compared through UPPER on
        // both sides, while the empty ones switch to the other condition.
        headers->DeleteByKeyType(L"p");
        versions->GetByKeyType(L"");
        // Default values mean an empty key type, index key 0 and version 0, which gives the longer
        // condition in the list below.
        versions->UpdateByKeyType(IndexHeaderVersionValues {});
        versions->DeleteByKeyType(L"");
        // Statements for Oracle carry no closing semicolon; those for the other three end with
        // one.
        const std::wstring end = type == DatabaseType::Oracle ? L"" : L";";
        // One condition for each call above, in the same order. A call added or moved there needs
        // the same change here.
        const std::wstring conditions[] = {noKeyType,
                                           noKeyType,
                                           L"UPPER(ih_key_type) = UPPER('p')",
                                           noKeyType,
                                           noKeyType + L" AND ih_index_key = 0 AND ih_version_no = 0",
                                           noKeyType};
        // Guards the loop, which reads executed by index and would run past its end if a call had
        // sent nothing.
        ASSERT_EQ(statement->executed.size(), std::size(conditions));
        for (std::size_t i = 0; i < std::size(conditions); ++i)
            EXPECT_THAT(statement->executed[i], testing::EndsWith(L"WHERE " + conditions[i] + end));
    }
}

TEST(IndexesAndHierarchiesGolden, PropertyUpdatesWriteNumbersBareOrQuoted)
{
    IndexHeaderProperties properties;
    properties.ih_index_name = L"ix";
    properties.ih_description = L"it's";
    properties.ih_initial_kb = 64;
    // A negative number shows where the sign goes in the quoted form: inside the quotes, as '-1'.
    properties.ih_min_pct_used = -1;
    // q is what surrounds each number: with an empty one 64 stays 64, with a quote it becomes
    // '64'. Texts are quoted either way, and the key in the condition is bare in both forms.
    auto statement = [](const std::wstring& q) {
        auto n = [&](const std::wstring& number) { return q + number + q; };
        return L"UPDATE meta.qx_index_header SET ih_index_name = 'ix', ih_schema = '', ih_description = 'it''s', "
               L"ih_index_type = '', ih_partition_type = '', ih_key_type = '', ih_foreign_flag = '', "
               L"ih_pre_drop_flag = '', ih_unique = '', ih_rebuild_freq = '', ih_active = '', ih_tablespace = '', "
               L"ih_initial_kb = " +
            n(L"64") + L", ih_next_kb = " + n(L"0") + L", ih_min_extents = " + n(L"0") + L", ih_max_extents = " +
            n(L"0") + L", ih_pct_increase = " + n(L"0") + L", ih_column_count = " + n(L"0") + L", ih_parallel = " +
            n(L"0") + L", ih_pct_free = " + n(L"0") +
            L", ih_buffer_pool_ind = '', ih_clustered_ind = '', ih_index_options = '', ih_index_partition = '', "
            L"ih_index_order_by = '', ih_where = '', ih_pct_free2 = " +
            n(L"0") + L", ih_min_pct_used = " + n(L"-1") + L" WHERE ih_index_key = 8";
    };
    ExpectGoldenTexts<IIndexHeaderTable>(QX_CREATE(IndexHeaderTable),
                                         {
                                             {"UpdateProperties",
                                              kEveryDatabase,
                                              [&](IIndexHeaderTable& t) { t.UpdateProperties(8, properties); },
                                              {statement(L"")}},
                                             {"UpdatePropertiesQuoted",
                                              kEveryDatabase,
                                              [&](IIndexHeaderTable& t) { t.UpdatePropertiesQuoted(8, properties); },
                                              {statement(L"'")}},
                                         });
}

TEST(IndexesAndHierarchiesGolden, ParameterNameMatchesOnlyItself)
{
    // The expected condition for the name a_b%'c!. The underscore and percent sign are LIKE
    // wildcards and must be escaped to match only themselves, the quote is doubled for the
    // literal, and the exclamation mark stays as it is.
    std::wstring condition;
    for (const wchar_t* c : {L"ih_tablespace", L"ih_schema", L"ih_index_options", L"ih_index_partition",
                             L"ih_index_order_by", L"ih_where"}) {
        const std::wstring column = c;
        // A column matches in one of two ways: it holds the name and, anywhere, the text
        // "arameter", which fits both a capital and a small first letter; or it holds the name
        // between $P and $. The six columns are joined by OR in the order listed.
        condition += (condition.empty() ? L"" : L" OR ") +
            (L"(" + column + L" LIKE '%a\\_b\\%''c!%' ESCAPE '\\' AND " + column + L" LIKE '%arameter%') OR (" +
             column + L" LIKE '%$Pa\\_b\\%''c!$%' ESCAPE '\\')");
    }
    const std::wstring columns = kIndexHeaderColumns;
    ExpectGoldenTexts<IIndexHeaderTable>(
        QX_CREATE(IndexHeaderTable),
        {{"GetUsingParameter",
          kEveryDatabase,
          [](IIndexHeaderTable& t) { t.GetUsingParameter(L"a_b%'c!"); },
          {L"SELECT " + columns + L"\nFROM meta.qx_index_header\nWHERE " + condition}},
         {"GetByObjectKey",
          DatabaseType::Oracle,
          [](IIndexHeaderTable& t) {
              // An index type that is itself a quote has to become '''' in the statement: the
              // doubled quote inside its two delimiters.
              t.GetByObjectKey(7, L'\'');
              t.GetAll();
          },
          {L"SELECT " + columns +
               L"\nFROM meta.qx_index_header\nWHERE ih_obj_key = 7 AND UPPER(ih_index_type) = "
               L"UPPER('''')",
           L"SELECT " + columns + L"\nFROM meta.qx_index_header\n"}}});
}

// The order in which whole rows are inserted. The version table puts ic_version_no in front of the
// same list.
const std::wstring kIndexColumnColumns = L"ic_obj_key, ic_index_key, ic_column_no, ic_column, ic_foreign_table, "
                                         L"ic_foreign_column, ic_column_order, ic_table, ic_include_flag";

TEST(IndexesAndHierarchiesGolden, IndexColumnInsertsWriteTheirKeysAndReadBackTheirPosition)
{
    IndexColValues column;
    column.ic_obj_key = 7;
    column.ic_index_key = 8;
    column.ic_column_no = 2;
    column.ic_column = L"O'Name";
    column.ic_include_flag = L"Y";
    // The second statement each insert must send. It finds the new row by its index and position
    // and reads the object key back.
    const std::wstring readBack =
        L"SELECT ic_obj_key FROM meta.qx_index_col WHERE ic_index_key = 8 AND ic_column_no = 2";
    // The values passed in have object key 7, yet 42 is expected: the result must be the one read
    // back, not the argument. InsertColumn names its columns in another order and writes the two
    // foreign ones as typed NULLs.
    ExpectGoldenTexts<IIndexColTable>(
        QX_CREATE(IndexColTable),
        {
            {"Insert",
             kEveryDatabase,
             [&](IIndexColTable& t) { EXPECT_EQ(t.Insert(column), 42); },
             {L"INSERT INTO meta.qx_index_col (" + kIndexColumnColumns + L") VALUES (7, 8, 2, 'O''Name', " +
                  Empties(4) + L"'Y')",
              readBack}},
            {"InsertColumn",
             kEveryDatabase,
             [](IIndexColTable& t) { t.InsertColumn(7, 8, L"O'Name", 2); },
             {L"INSERT INTO meta.qx_index_col (ic_obj_key, ic_index_key, ic_column, ic_column_no, ic_foreign_table, "
              L"ic_foreign_column) VALUES (7, 8, 'O''Name', 2, CAST(NULL AS CHAR), CAST(NULL AS CHAR))",
              readBack}},
        });

    // The version's read-back must also name the version, since the same index and position can
    // occur in several versions.
    IndexColVersionValues version;
    version.ic_version_no = 3;
    version.ic_obj_key = 7;
    version.ic_index_key = 8;
    version.ic_column_no = 2;
    ExpectGoldenTexts<IIndexColVTable>(
        QX_CREATE(IndexColVTable),
        {{"Insert",
          kEveryDatabase,
          [&](IIndexColVTable& t) { EXPECT_EQ(t.Insert(version), 42); },
          {L"INSERT INTO meta.qx_index_col_v (ic_version_no, " + kIndexColumnColumns + L") VALUES (3, 7, 8, 2, " +
               Empties(5) + L"'')",
           L"SELECT ic_obj_key FROM meta.qx_index_col_v WHERE ic_version_no = 3 AND ic_index_key = 8 AND "
           L"ic_column_no = 2"}}});
}

TEST(IndexesAndHierarchiesGolden, ReadBackOfNoRowIsMinusOneAndLeavesNothingBound)
{
    RecordingFactory factory(DatabaseType::SqlServer);
    auto statement = std::make_shared<RecordingStatement>();
    std::shared_ptr<IIndexColTable> columns = factory.CreateIndexColTable(statement);
    // No rows are queued, so the read-back after the insert finds nothing, and the result is -1
    // instead of an exception.
    EXPECT_EQ(columns->InsertColumnWithDefaults(7, 8, L"c", 1), -1);
    EXPECT_TRUE(statement->bound.empty());
    // One row whose only column is NULL. A row without an object key is treated as an error,
    // unlike the missing row above.
    statement->rows = {{std::monostate {}}};
    EXPECT_THROW(columns->InsertColumnWithDefaults(7, 8, L"c", 1), std::logic_error) << "a NULL object key";
    // The binding must be released on the way out of the exception too; otherwise the shared
    // statement would keep pointing at a buffer of a call that has ended.
    EXPECT_TRUE(statement->bound.empty());
}

TEST(IndexesAndHierarchiesGolden, HierarchiesOfANamedObjectAndTheLargestKey)
{
    // The object's name is resolved by a subquery inside the same statement, so one text is
    // expected. Both names are compared without regard to case, and their quotes are doubled.
    ExpectGoldenTexts<IHieHeaderTable>(
        QX_CREATE(HieHeaderTable),
        {{"GetByObjectNameAndHierarchyName",
          kEveryDatabase,
          [](IHieHeaderTable& t) { t.GetByObjectNameAndHierarchyName(L"O'Sales", L"Region's"); },
          {L"SELECT hh_hie_key, hh_obj_key, hh_name, hh_description, hh_maintained_ind, hh_table_schema, "
           L"hh_table_name\nFROM meta.qx_hie_header\nWHERE UPPER(hh_name) = UPPER('Region''s')\nAND hh_obj_key = (\n"
           L"    SELECT oo_obj_key\n    FROM meta.qx_obj_object\n    WHERE UPPER(oo_name) = UPPER('O''Sales')\n)"}},
         {"GetMaxHierarchyKey",
          kEveryDatabase,
          [](IHieHeaderTable& t) { EXPECT_EQ(t.GetMaxHierarchyKey(), 42); },
          {L"Select MAX(hh_hie_key) FROM meta.qx_hie_header"}}});

    struct Case {
        const char* answer;
        std::deque<FakeRow> rows;
    };
    // The two ways in which there is no largest key. MAX over an empty table gives one row holding
    // NULL, and a result without rows is covered as well; both must come out as 0.
    const Case cases[] = {{"no row", {}}, {"a NULL maximum", {{std::monostate {}}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        RecordingFactory factory(DatabaseType::Teradata);
        // A new statement for each case, so that neither rows nor bindings carry over. Its rows
        // have to be set before the call that reads them.
        auto statement = std::make_shared<RecordingStatement>();
        statement->rows = c.rows;
        EXPECT_EQ(factory.CreateHieHeaderTable(statement)->GetMaxHierarchyKey(), 0);
        EXPECT_TRUE(statement->bound.empty()) << "the call's buffer is gone";
    }
}

TEST(IndexesAndHierarchiesGolden, ClassBuiltForEachRepositoryType)
{
    // Only the index header table has a class of its own for each database, in line with the time
    // expressions tested above; its list starts with a refused type. Each of the other kinds names
    // a single class.
    ExpectClassesBuilt({
        {QX_KIND(IndexHeaderTable),
         {kRefused, typeid(IndexHeaderTableSqlServer), typeid(IndexHeaderTableDb2), typeid(IndexHeaderTableTeradata),
          typeid(IndexHeaderTableOracle)}},
        {QX_KIND(IndexHeaderVTable), OnEachDatabase(typeid(IndexHeaderVTable))},
        {QX_KIND(IndexColTable), OnEachDatabase(typeid(IndexColTable))},
        {QX_KIND(IndexColVTable), OnEachDatabase(typeid(IndexColVTable))},
        {QX_KIND(HieHeaderTable), Everywhere(typeid(HieHeaderTable))},
        {QX_KIND(HieLinkTable), Everywhere(typeid(HieLinkTable))},
    });
}

}  // namespace
}  // namespace Quorix::Dao::Testing
