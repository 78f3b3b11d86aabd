/*
 * Checks how the repository reader loads standard column names, object type names and file
 * sequence numbers, with scripted ODBC replies in place of a database. A test ties rows or an
 * error to a fragment of the expected SQL, calls the reader, then compares the result and often
 * the recorded statements. Replies must be scripted before the call that uses them, and their
 * values must stand in the order in which the reader selects its columns. UseRepository switches
 * the database type and table prefix, which changes the SQL and, for file sequences, whether any
 * is sent.
 */
#include "ScriptedRepository.h"

#include "common/ObjectTypes.h"

using qxtest::Null;
using qxtest::Row;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {
// The object row of a repository object without a target.
Row ObjectRow(int key, const std::string& name, int type)
{
    return {key, name, type, 0, Null, Null, Null, Null, Null, Null};
}

// A detail row with its short name; the rest empty.
Row DetailRow(const std::string& shortName)
{
    // Twelve values are given and the row is then filled with Null up to 28, the width of the
    // detail row.
    Row row {shortName, Null, Null, Null, Null, Null, 0, 0, 0, 0, 0, "N"};
    row.resize(28, Null);
    return row;
}
}  // namespace

using RepositoryNamesTest = ScriptedRepositoryTest;

TEST_F(RepositoryNamesTest, StandardColumnNamesByRow)
{
    // The rows cover the special cases: a name that marks the column as unused, a repeated object
    // whose later row wins, a null name, an object in the wrong case and an unknown object.
    odbc->On("qx_meta_names")
        .Rows({{"dss_source_system", "QXL_not_used_by_dss", Null, Null},
               {"dss_load_date", "first", Null, Null},
               {"dss_load_date", "load_dt", "", ""},
               {"dss_batch_table", "batch_ctl", Null, Null},
               {"dss_count", Null, Null, Null},
               {"dss_create_time", "created_at", Null, Null},
               {"DSS_UPDATE_TIME", "case matters", Null, Null},
               {"something_else", "x", Null, Null}});
    CQxlMetaCom meta;
    DssColumnNames names;
    ASSERT_TRUE(meta.LoadDssColumnNames(names));

    EXPECT_EQ(odbc->Statements().at(0), "Select mn_object, mn_name, mn_prefix, mn_postfix from dbo.qx_meta_names;");
    ASSERT_TRUE(names.sourceSystem);
    EXPECT_FALSE(names.sourceSystem->used);
    // Even an unused name gets the _key suffix.
    EXPECT_EQ(names.sourceSystem->keyColumnName, "QXL_not_used_by_dss_key");
    ASSERT_TRUE(names.loadDate);
    EXPECT_EQ(names.loadDate->name, "load_dt");
    ASSERT_TRUE(names.batchTable);
    EXPECT_EQ(names.batchTable->numberColumnName, "batch_ctl_number");
    ASSERT_TRUE(names.count);
    // A null name still creates the entry but marks it as unused, whereas an object without a
    // matching row has no entry at all, like updateTime below.
    EXPECT_FALSE(names.count->used);
    ASSERT_TRUE(names.createTime);
    EXPECT_TRUE(names.createTime->used);
    EXPECT_FALSE(names.updateTime);
    EXPECT_FALSE(names.factTable);
    // No lookup was needed.
    EXPECT_EQ(odbc->Statements().size(), 1u);
}

TEST_F(RepositoryNamesTest, KeyColumnsComeFromTablesWithAnArtificialKey)
{
    odbc->On("qx_meta_names")
        .Rows({{"dss_source_system", "DSS_SOURCE_SYSTEM", Null, Null}, {"dss_fact_table", "sales_fact", Null, Null}});
    // The lookup goes step by step: the name in upper case finds object 12 of type 5, that type
    // leads to the fact table's detail row, and its columns then supply the key name. Trailing
    // blanks in "sk_sales  " are trimmed.
    odbc->On("UPPER(oo_name) = 'SALES_FACT'").Rows({ObjectRow(12, "sales_fact", 5)});
    odbc->On("FROM dbo.qx_fact_tab WHERE").Rows({DetailRow("sales")});
    odbc->On("dbo.qx_fact_col").Rows({{"sk_sales  ", "integer", Null}});
    CQxlMetaCom meta;
    DssColumnNames names;
    ASSERT_TRUE(meta.LoadDssColumnNames(names));
    ASSERT_TRUE(names.sourceSystem);
    EXPECT_TRUE(names.sourceSystem->used);
    EXPECT_EQ(names.sourceSystem->keyColumnName, "DSS_SOURCE_SYSTEM_key");
    ASSERT_TRUE(names.factTable);
    EXPECT_EQ(names.factTable->keyColumnName, "sk_sales");
}

TEST_F(RepositoryNamesTest, OtherTablesGiveTheNameWithKeySuffix)
{
    odbc->On("qx_meta_names")
        .Rows({{"dss_source_system", "src_stage", Null, Null}, {"dss_fact_table", "missing", Null, Null}});
    // The stage table is found but supplies no key column, and the other name matches no object.
    // Both end up with the name plus _key, and neither makes the load fail.
    odbc->On("UPPER(oo_name) = 'SRC_STAGE'").Rows({ObjectRow(13, "src_stage", 7)});
    odbc->On("FROM dbo.qx_stage_tab WHERE").Rows({DetailRow("src")});
    odbc->On("UPPER(oo_name) = 'MISSING'").Rows({});
    CQxlMetaCom meta;
    DssColumnNames names;
    ASSERT_TRUE(meta.LoadDssColumnNames(names));
    EXPECT_EQ(names.sourceSystem->keyColumnName, "src_stage_key");
    EXPECT_EQ(names.factTable->keyColumnName, "missing_key");
}

TEST_F(RepositoryNamesTest, FailedReadKeepsWhatWasRead)
{
    odbc->On("qx_meta_names").Rows({{"dss_load_date", "load_dt", Null, Null}});
    // The first fetch succeeds and the second fails, so one row is already stored when the error
    // arrives. The call returns false but keeps that row, and the driver's text is added to the
    // message.
    odbc->OnCall("SQLFetch").Fails("08S01", "link failure").AfterCalls(1);
    CQxlMetaCom meta;
    DssColumnNames names;
    EXPECT_FALSE(meta.LoadDssColumnNames(names));
    EXPECT_EQ(names.loadDate->name, "load_dt");
    EXPECT_EQ(meta.LastErrorText(), "Attempt to fetch default names has failed! link failure");
}

TEST_F(RepositoryNamesTest, ObjectTypeNamesFromTheRepository)
{
    // Keys 0 to 33 are accepted; 34 and a null key are skipped, which leaves 34 entries.
    odbc->On("qx_obj_type").Rows({{0, "Zero"}, {5, "Sales Facts"}, {33, "Last"}, {34, "Too far"}, {Null, "None"}});
    CQxlMetaCom meta;
    ASSERT_TRUE(meta.RefreshObjectTypeNames());
    EXPECT_THAT(odbc->Statements(),
                ElementsAre("SELECT ot_type_key, ot_description FROM dbo.qx_obj_type ORDER BY ot_type_key;"));
    const auto settings = GetMetaSettings();
    ASSERT_EQ(settings->CustomObjectTypeNames.size(), 34u);
    EXPECT_EQ(settings->CustomObjectTypeNames[0], "Zero");
    EXPECT_EQ(settings->CustomObjectTypeNames[33], "Last");
    EXPECT_EQ(GetObjectTypeName(5), "Sales Facts");
    // Type 6 has no row, so its built-in name is used.
    EXPECT_EQ(GetObjectTypeName(6), BuiltInObjectTypeName(6));
}

TEST_F(RepositoryNamesTest, ObjectTypeNamesOnOracleHaveNoTerminator)
{
    UseRepository(5, "QX.");
    CQxlMetaCom meta;
    // No rows are scripted here, and an empty result still counts as success.
    ASSERT_TRUE(meta.RefreshObjectTypeNames());
    EXPECT_THAT(RepositoryStatements(),
                ElementsAre("SELECT ot_type_key, ot_description FROM QX.qx_obj_type ORDER BY ot_type_key"));
}

TEST_F(RepositoryNamesTest, FileSequenceIsTheFallbackExceptOnOracle)
{
    // These types return the caller's value, 17, without sending a statement.
    for (const int32_t type : {2, 3, 4}) {
        UseRepository(type, "dbo.");
        CQxlMetaCom meta;
        int32_t value = 0;
        EXPECT_TRUE(meta.GetNextFileSequence(value, 17));
        EXPECT_EQ(value, 17);
    }
    EXPECT_THAT(odbc->Statements(), IsEmpty());
}

TEST_F(RepositoryNamesTest, FileSequenceOnOracleIncrements)
{
    UseRepository(5, "QX.");
    // Each reply serves one call, so the first gives 41 and the second 42.
    odbc->On("qx_file_seq.nextval").Rows({{41}}).Times(1);
    odbc->On("qx_file_seq.nextval").Rows({{42}}).Times(1);
    CQxlMetaCom meta;
    int32_t first = 0, second = 0;
    ASSERT_TRUE(meta.GetNextFileSequence(first, 17));
    ASSERT_TRUE(meta.GetNextFileSequence(second, 17));
    EXPECT_EQ(first, 41);
    EXPECT_EQ(second, 42);
    EXPECT_THAT(RepositoryStatements(),
                ElementsAre("SELECT qx_file_seq.nextval FROM dual", "SELECT qx_file_seq.nextval FROM dual"));

    odbc->On("qx_file_seq.nextval").Fails("42000", "sequence does not exist");
    // On Oracle a failing sequence is reported as an error; the fallback 17 does not turn it into
    // a success.
    EXPECT_FALSE(meta.GetNextFileSequence(first, 17));
    EXPECT_EQ(meta.LastErrorText(), "qx_file_seq.nextval acquire failed sequence does not exist");
}
