/*
 * Calls the index, distribution and timestamp readers of meta while a scripted ODBC layer answers
 * for the repository. A test names a fragment of a statement, gives the rows or the failure it
 * answers with, calls a reader, then compares the values handed back, the SQL sent, or both.
 * UseRepository picks the dialect, and Reset clears earlier scripts and recorded statements, so it
 * goes before the scripts of a new scenario. A statement without a script yields no rows, which is
 * how the fallback paths are reached. The schedule tests pass in their own times, so their results
 * do not depend on the day they run.
 */
#include "tests/repository/ScriptedReaderTest.h"

#include <ctime>

using qxtest::Null;
using testing::ElementsAre;

namespace {
// Noon leaves room on both sides, so stepping by multiples of 86400 seconds still lands on the
// intended local day when daylight saving moves the clock by an hour. The tm fields count years
// from 1900 and months from 0: 1 June 2026 is stored as 126, 5, 1.
std::time_t LocalNoon(int year, int month, int day)
{
    std::tm local {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = 12;
    // A negative value makes mktime work out whether daylight saving applies on that date; a fixed
    // 0 would shift summer times in zones that have it.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// Gives the full weekday name in the current C locale. The longest English name, Wednesday, takes
// 10 bytes with its terminator; a name that did not fit in the buffer would leave its contents
// unspecified.
std::string WeekdayOf(std::time_t when)
{
    std::tm local {};
    localtime_r(&when, &local);
    char name[16];
    std::strftime(name, sizeof name, "%A", &local);
    return name;
}

class IndexReaders : public ScriptedReaderTest {
protected:
    // The starting values are ones no test expects back, so an output the reader forgets to set
    // shows up as -1 or "stale".
    struct PrimaryIndex {
        int32_t key = -1;
        std::string name = "stale", columns = "stale";
        int32_t present = -1, unique = -1;
    };

    // Reads object 42 of type 5. The check is an EXPECT because the ASSERT macros return without a
    // value and do not compile in a function that returns one; after a failed read the caller
    // still gets whatever was filled in.
    PrimaryIndex ReadPrimaryIndex(bool defaultPresent)
    {
        PrimaryIndex index;
        EXPECT_TRUE(meta->GetPrimaryIndex(5, 42, index.key, index.name, index.present, index.unique, index.columns,
                                          defaultPresent))
            << meta->LastErrorText();
        return index;
    }
};
}  // namespace

// When a header row of type 'P' exists, it settles the answer: only the header and its column list
// are queried, and the indicator flags on the fact columns are not consulted.
TEST_F(IndexReaders, PrimaryIndexFromItsHeader)
{
    odbc->On("AND ih_index_type = 'P'").Columns({"k", "n", "u", "a"}).Rows({{77, "pi_sales", "Y", "Y"}});
    // The trailing blank is trimmed and the null row is skipped without leaving an empty entry, so
    // three rows give "region,day".
    odbc->On("FROM dbo.qx_index_col").Columns({"c"}).Rows({{"region "}, {Null}, {"day"}});
    const auto index = ReadPrimaryIndex(false);
    EXPECT_EQ(index.key, 77);
    EXPECT_EQ(index.name, "pi_sales");
    EXPECT_EQ(index.present, 1);
    EXPECT_EQ(index.unique, 1);
    EXPECT_EQ(index.columns, "region,day");
    EXPECT_THAT(odbc->Statements(),
                ElementsAre("SELECT ih_index_key, ih_index_name, ih_unique, ih_active FROM dbo.qx_index_header WHERE "
                            "ih_obj_key =  42 AND ih_index_type = 'P';",
                            "SELECT ic_column FROM dbo.qx_index_col WHERE ic_index_key = 77 ORDER BY ic_column_no;"));
}

// Without a header row the reader falls back to the uniqueness flag on the table and the indicator
// on its columns.
TEST_F(IndexReaders, PrimaryIndexFromTheColumnFlagsInEveryDialect)
{
    const std::string unique = "SELECT ft_primary_index_unique FROM   dbo.qx_fact_tab WHERE ft_obj_key = 42 ;";
    const std::string columns = "SELECT fc_col_name FROM dbo.qx_fact_col WHERE fc_obj_key = 42";
    const std::string common =
        " AND COALESCE(fc_primary_index_ind,'N') <> 'N'  AND COALESCE(fc_primary_index_ind,'N') <> '0' ";
    // Types 2 and 4 differ in how they trim. Type 5 has no owner prefix and no closing semicolon,
    // and needs no test against '' because Oracle treats an empty string as null, which NVL turns
    // into 'N'.
    const std::pair<int32_t, std::string> cases[] = {
        {2,
         columns + common + " AND COALESCE( LTRIM ( RTRIM ( fc_primary_index_ind)),'N') <> '' " +
             " ORDER BY fc_primary_index_ind;"},
        {4,
         columns + common + " AND COALESCE( TRIM ( BOTH FROM fc_primary_index_ind),'N') <> '' " +
             " ORDER BY fc_primary_index_ind;"},
        {5,
         "SELECT fc_col_name FROM qx_fact_col WHERE fc_obj_key = 42 AND "
         "NVL(LTRIM(RTRIM(fc_primary_index_ind)),'N') <> 'N'  ORDER BY fc_primary_index_ind"},
    };
    for (const auto& [repositoryType, sql] : cases) {
        odbc->Reset();
        UseRepository(repositoryType);
        ReadPrimaryIndex(false);
        EXPECT_EQ(OnlyStatementWith("col_name"), sql);
    }
    // The last case of the loop left repository type 5 active, so this is the Oracle form of the
    // uniqueness query.
    EXPECT_EQ(OnlyStatementWith("primary_index_unique"),
              "SELECT ft_primary_index_unique FROM   qx_fact_tab WHERE ft_obj_key = 42 ");

    // No index and no flagged columns: presence is the caller's default.
    odbc->Reset();
    UseRepository(2);
    odbc->On("primary_index_unique").Columns({"u"}).Rows({{"Y"}});
    auto index = ReadPrimaryIndex(true);
    // OnlyStatementWith looks for a single match, so this check stands before the second read adds
    // its own statements to the record.
    EXPECT_EQ(OnlyStatementWith("primary_index_unique"), unique);
    EXPECT_EQ(index.key, 0);
    EXPECT_EQ(index.present, 1);
    EXPECT_EQ(index.unique, 1);
    EXPECT_EQ(index.columns, "");
    EXPECT_EQ(index.name, "");
    index = ReadPrimaryIndex(false);
    EXPECT_EQ(index.present, 0);

    // Added without a Reset, so the uniqueness answer above stays in force. Flagged columns now
    // outweigh the default: false is passed, yet presence is 1.
    odbc->On("fc_col_name").Columns({"c"}).Rows({{"a"}, {"b"}});
    index = ReadPrimaryIndex(false);
    EXPECT_EQ(index.present, 1);
    EXPECT_EQ(index.columns, "a,b");
}

// With no row the kind and presence depend on the object type; with a row they come from its
// options and active flag.
TEST_F(IndexReaders, ClusteredIndex)
{
    struct Result {
        int32_t key = -1, present = -1;
        std::string name, kind, columns = "untouched";
    };
    // Each call starts from a fresh Result, so nothing carries over from one read to the next;
    // "untouched" shows whether the column list was written at all.
    auto read = [this](int32_t objectType) {
        Result r;
        EXPECT_TRUE(meta->GetClusteredIndex(11, objectType, 42, r.key, r.present, r.name, r.kind, r.columns));
        return r;
    };
    // Nothing is scripted yet. Type 8 is still reported as a clustered columnstore index, with
    // presence 0, while type 6 below gets presence 1.
    auto loadTable = read(8);
    EXPECT_EQ(loadTable.kind, "Clustered Columnstore Index");
    EXPECT_EQ(loadTable.present, 0);
    EXPECT_EQ(loadTable.columns, "untouched");
    EXPECT_EQ(read(6).present, 1);
    const std::string sql =
        "SELECT ih_index_key, ih_index_name, ih_index_type, coalesce(ih_active,'N'), ih_clustered_ind, "
        "ih_index_options FROM dbo.qx_index_header WHERE ih_obj_key =  42 AND coalesce(ih_clustered_ind,'N') = "
        "'Y' ORDER BY coalesce(ih_active,'N') DESC;";
    // Both reads send the same text: the object type affects how the answer is interpreted, not
    // which rows are asked for.
    EXPECT_THAT(StatementsWith("ih_index_options"), ElementsAre(sql, sql));

    odbc->Reset();
    // The option text makes this a columnstore index, and active 'N' gives presence 0 although
    // name and columns are still filled in.
    odbc->On("ih_index_options")
        .Columns({"k", "n", "t", "a", "c", "o"})
        .Rows({{5, "cix", "X", "N", "Y", "Columnstore=True;"}});
    odbc->On("qx_index_col").Columns({"c"}).Rows({{"a"}});
    auto columnstore = read(6);
    EXPECT_EQ(columnstore.kind, "Clustered Columnstore Index");
    EXPECT_EQ(columnstore.present, 0);
    EXPECT_EQ(columnstore.name, "cix");
    EXPECT_EQ(columnstore.columns, "a");

    odbc->Reset();
    // Null options are accepted and mean an ordinary clustered index.
    odbc->On("ih_index_options").Columns({"k", "n", "t", "a", "c", "o"}).Rows({{5, "cix", "X", "Y", "Y", Null}});
    EXPECT_EQ(read(6).kind, "Clustered Index");
}

// The distribution code is read first, from the same field that holds primary index uniqueness
// elsewhere; only a hash distribution goes on to read columns.
TEST_F(IndexReaders, Distribution)
{
    std::string type = "stale", columns = "stale";
    odbc->On("primary_index_unique").Columns({"d"}).Rows({{"H"}});
    odbc->On("fc_col_name").Columns({"c"}).Rows({{"k1"}, {"k2"}});
    ASSERT_TRUE(meta->GetDistribution(6, 5, 42, type, columns));
    EXPECT_EQ(type, "Hash");
    EXPECT_EQ(columns, "k1,k2");

    odbc->Reset();
    odbc->On("primary_index_unique").Columns({"d"}).Rows({{"R"}});
    ASSERT_TRUE(meta->GetDistribution(7, 5, 42, type, columns));
    EXPECT_EQ(type, "Random (Round-Robin)");
    // The previous read left "k1,k2" here, so the reader must clear the list itself even when it
    // sends no column query.
    EXPECT_EQ(columns, "");
    EXPECT_TRUE(StatementsWith("fc_col_name").empty());

    odbc->Reset();
    odbc->On("primary_index_unique").Columns({"d"}).Rows({{"H"}});
    odbc->On("fc_col_name").Fails("08S01", "gone");
    // The code query succeeds with H and the column query then fails. The type still reads "kept",
    // so it is handed over only after both have worked.
    type = columns = "kept";
    EXPECT_FALSE(meta->GetDistribution(6, 5, 42, type, columns));
    EXPECT_EQ(type, "kept");
    EXPECT_EQ(meta->LastErrorText(), "Attempt to find distribution columns has failed!\n");
}

// Sorting the clustered indicator in descending order puts 'Y' before 'N', so a clustered index
// heads the list.
TEST_F(IndexReaders, IndexListStatements)
{
    struct Case {
        int32_t repositoryType;
        bool single, preDropOnly, excludePrimary;
        std::string sql;
    };
    const std::string head = "SELECT ih_index_name, ih_index_key, ih_pre_drop_flag, ih_rebuild_freq FROM   ";
    // In the first case the single flag overrides the other filters: although pre-drop only and
    // exclude primary are both set, the statement selects by index key alone.
    const Case cases[] = {
        {2, true, true, true, head + "dbo.qx_index_header WHERE  ih_index_key = 42 ;"},
        {2, false, false, true,
         head +
             "dbo.qx_index_header WHERE  ih_obj_key = 42 AND    coalesce(ih_active,'N')      = 'Y' AND    "
             "coalesce(ih_index_type,'N') <> 'P'  ORDER BY coalesce(ih_clustered_ind,'N') DESC;"},
        {5, false, true, true,
         head +
             "qx_index_header WHERE  ih_obj_key = 42 AND    nvl(ih_active,'N')      = 'Y' AND    "
             "nvl(ih_index_type,'N') <> 'P' AND    nvl(ih_pre_drop_flag,'N') = 'Y' ORDER BY "
             "nvl(ih_clustered_ind,'N') DESC"},
        {3, false, true, false,
         head +
             "dbo.qx_index_header WHERE  ih_obj_key = 42 AND    coalesce(ih_active,'N')      = 'Y' AND    "
             "coalesce(ih_pre_drop_flag,'N') = 'Y' ORDER BY coalesce(ih_clustered_ind,'N') DESC;"},
    };
    for (const auto& c : cases) {
        odbc->Reset();
        UseRepository(c.repositoryType);
        TableIndexList list;
        // The same field has two meanings: it is compared with ih_index_key for a single index and
        // with ih_obj_key for a table's list.
        list.key = 42;
        EXPECT_TRUE(meta->GetTableIndexes({}, c.single, list, c.preDropOnly, false, c.excludePrimary));
        EXPECT_EQ(OnlyStatementWith("ih_rebuild_freq"), c.sql);
    }
}

// The statement brings back all rows and the schedule is applied afterwards. 1 June 2026 is a
// Monday and 30 June a Tuesday, so the Monday and Wednesday rows both drop out at the end of the
// month.
TEST_F(IndexReaders, IndexesDueTodayByTheInjectedClock)
{
    const std::time_t firstOfJune = LocalNoon(2026, 6, 1);
    const std::time_t lastOfJune = LocalNoon(2026, 6, 30);
    const std::string weekdayOfFirst = WeekdayOf(firstOfJune);
    // The padded "Daily   " and the mixed case of "start MONTH" must still match. The last two
    // rows lack a name or a key and are dropped even though their schedule and pre-drop flag would
    // make them due.
    odbc->On("ih_rebuild_freq")
        .Columns({"n", "k", "p", "f"})
        .Rows({{"ix_daily", 1, "N", "Daily   "},
               {"ix_weekday", 2, Null, weekdayOfFirst},
               {"ix_other_day", 3, "N", WeekdayOf(firstOfJune + 2 * 86400)},
               {"ix_start", 4, "N", "start MONTH"},
               {"ix_end", 5, "N", "End Month"},
               {"ix_predrop", 6, "Y", "Never"},
               {"ix_never", 7, "N", "Never"},
               {"", 8, "Y", "Daily"},
               {"ix_no_key", 0, "Y", "Daily"}});
    auto due = [this](std::time_t now, bool single = false) {
        // The time is captured by value because the clock function stays installed after this
        // lambda returns.
        meta->SetWallClock([now] { return now; });
        TableIndexList list;
        list.key = 42;
        EXPECT_TRUE(meta->GetTableIndexes({}, single, list, false, true, true));
        EXPECT_EQ(list.count, static_cast<int32_t>(list.indexNames.size()));
        return list;
    };
    EXPECT_THAT(due(firstOfJune).indexNames, ElementsAre("ix_daily", "ix_weekday", "ix_start", "ix_predrop"));
    const auto endOfMonth = due(lastOfJune);
    EXPECT_THAT(endOfMonth.indexKeys, ElementsAre(1u, 5u, 6u)) << WeekdayOf(lastOfJune);
    EXPECT_THAT(endOfMonth.preDropFlags, ElementsAre(0, 0, 1));
    // One index asked for by key is listed whatever its schedule.
    EXPECT_EQ(due(lastOfJune, true).count, 7);
}

// A set pre-drop flag makes an index due by itself, even with an empty frequency; otherwise the
// frequency decides, without regard to case.
TEST_F(IndexReaders, DueTodayRules)
{
    const std::time_t midMonth = LocalNoon(2026, 3, 11);
    const std::string today = WeekdayOf(midMonth);
    struct Case {
        std::string frequency;
        bool preDrop;
        std::time_t when;
        bool due;
    };
    // Month ends follow the real calendar: 28 February is the last day in 2026, but not in the
    // leap year 2028, where only the 29th counts.
    const Case cases[] = {
        {"DAILY", false, midMonth, true},
        {today, false, midMonth, true},
        {WeekdayOf(midMonth - 86400), false, midMonth, false},
        {"Start Month", false, midMonth, false},
        {"Start Month", false, LocalNoon(2026, 3, 1), true},
        {"End Month", false, LocalNoon(2026, 2, 28), true},
        {"End Month", false, LocalNoon(2028, 2, 28), false},
        {"End Month", false, LocalNoon(2028, 2, 29), true},
        {"", true, midMonth, true},
        {"Never", false, midMonth, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsIndexDueToday(c.frequency, c.preDrop, c.when), c.due) << c.frequency << " " << c.when;
}

// The object type selects the table and its timestamp columns, and the repository type selects the
// expression for the current time. Type 5 objects set both the created and the modified column.
TEST_F(IndexReaders, MetaTimestampsByObjectType)
{
    struct Case {
        int32_t repositoryType;
        int32_t objectType;
        std::string sql;
    };
    const Case cases[] = {
        {2, 10, "UPDATE dbo.qx_index_header SET ih_rebuilt = getdate() WHERE  ih_index_key = 42 ;"},
        {5, 10, "UPDATE qx_index_header SET ih_rebuilt = sysdate WHERE  ih_index_key = 42 "},
        {3, 15, "UPDATE dbo.qx_cube_tab SET ct_updated = current timestamp WHERE  ct_obj_key = 42 ;"},
        {4, 23, "UPDATE dbo.qx_olap_cube SET oc_modified_dt = current_timestamp WHERE  oc_obj_key = 42 ;"},
        {2, 5,
         "UPDATE dbo.qx_fact_tab SET    ft_dbcreated_dt = getdate(), ft_dbmodified_dt = getdate() WHERE  ft_obj_key = "
         "42 ;"},
    };
    for (const auto& c : cases) {
        odbc->Reset();
        UseRepository(c.repositoryType);
        structQxlObject object;
        object.objectKey = 42;
        object.objectType = c.objectType;
        EXPECT_TRUE(meta->UpdateMetaTimestamps(object));
        EXPECT_THAT(StatementsWith("UPDATE"), ElementsAre(c.sql));
    }
    // The repository is still the type 2 of the last case; only the failure is added to it.
    odbc->On("UPDATE").Fails("40001", "deadlock");
    structQxlObject object;
    object.objectKey = 42;
    object.objectType = 10;
    EXPECT_FALSE(meta->UpdateMetaTimestamps(object));
    EXPECT_EQ(meta->LastErrorText(), "Attempt to update Meta Timestamps has failed!\n");
}
