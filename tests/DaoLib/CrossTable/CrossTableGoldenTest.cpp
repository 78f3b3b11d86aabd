// The SQL texts of the cross-table lookups, load tables, catalogue columns,
// version numbers and settings tables where they differ by database, by
// object type, by the arguments given or in their quoting.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "DaoLib/CrossTable/ColumnListJoins.h"
#include "DaoLib/CrossTable/LineageByNameJoins.h"
#include "DaoLib/CrossTable/LoadTabTable.h"
#include "DaoLib/CrossTable/LoadTableAndTargetJoins.h"
#include "DaoLib/CrossTable/MetaAdminTable.h"
#include "DaoLib/CrossTable/MetaDbFunctionsTable.h"
#include "DaoLib/CrossTable/MetaNamesTable.h"
#include "DaoLib/CrossTable/MetaTable.h"
#include "DaoLib/CrossTable/ObjectProjectAndJobJoins.h"
#include "DaoLib/CrossTable/ScriptWithScriptLanguageJoin.h"
#include "DaoLib/CrossTable/SourceLookupJoins.h"
#include "DaoLib/CrossTable/SysColumnsTable.h"
#include "DaoLib/CrossTable/VersionSequenceTable.h"
#include "tests/DaoLib/TableGolden.h"

namespace Quorix::Dao::Testing {
namespace {

// As in the other tests here, each entry holds a label, the databases, the call and the statements
// expected from it, in order. The texts are compared exactly, so a changed space or line break in
// a query fails the test.
TEST(CrossTableGolden, LineageByName)
{
    // The key comes last in this call and serves as the connection of objects without a target:
    // COALESCE turns a missing dt_connect_key into -3. The NOT IN part leaves out load tables that
    // have the name of the source table itself.
    ExpectGoldenTexts<IListLoadTablesLoadingFromDwJoin>(
        QX_CREATE(ListLoadTablesLoadingFromDwJoin),
        {{"names doubled, key last",
          kEveryDatabase,
          [](IListLoadTablesLoadingFromDwJoin& t) { t.GetBySourceTableAndColumn(L"O'Neil", L"c", -3); },
          {L"SELECT DISTINCT oo_obj_key, oo_type_key, oo_name, lc_col_name \nFROM meta.qx_load_col\nJOIN "
           L"meta.qx_load_tab ON lc_obj_key = lt_obj_key\nLEFT JOIN meta.qx_obj_object ON UPPER(oo_name) = "
           L"UPPER(lc_src_table)\nLEFT JOIN meta.qx_dbc_target ON dt_target_key = oo_target_key\nWHERE "
           L"UPPER(lc_src_table) = UPPER('O''Neil')\nAND UPPER(lc_src_column) = UPPER('c')\nAND lc_obj_key NOT IN "
           L"(\n       SELECT oo_obj_key\n       FROM meta.qx_obj_object\n       WHERE UPPER(oo_name) = "
           L"UPPER('O''Neil')\n)\nAND COALESCE(dt_connect_key, -3) = lt_connect_key\n"}}});
    // Here the key comes first, and it names the object to leave out, as NOT IN (-1). Swapping the
    // argument order with the lookup above would change the meaning of the number.
    ExpectGoldenTexts<IListOlapCubeMeasuresWithNameJoin>(
        QX_CREATE(ListOlapCubeMeasuresWithNameJoin),
        {{"cube measures",
          DatabaseType::Oracle,
          [](IListOlapCubeMeasuresWithNameJoin& t) { t.GetBySourceTableAndColumn(-1, L"t", L"c'"); },
          {L"SELECT omm_obj_key, oo_type_key, oo_name, omm_name\nFROM meta.qx_olap_mgp, meta.qx_olap_mgp_mea, "
           L"meta.qx_obj_object\nWHERE om_obj_key = omm_obj_key\nAND om_obj_key = oo_obj_key\nAND "
           L"UPPER(om_source_table) = UPPER('t')\nAND UPPER(omm_source_column) = UPPER('c''')\nAND omm_obj_key NOT IN "
           L"(-1)"}}});
    // The key is again the excluded object, here 7. The table name it's has to arrive with its
    // quote doubled inside the UPPER call.
    ExpectGoldenTexts<IListOlapDimAttribSourcesWithNameJoin>(
        QX_CREATE(ListOlapDimAttribSourcesWithNameJoin),
        {{"attribute sources: names doubled as in the other two",
          DatabaseType::SqlServer,
          [](IListOlapDimAttribSourcesWithNameJoin& t) { t.GetBySourceTableAndColumn(7, L"it's", L"c"); },
          {L"SELECT odas_obj_key, oo_type_key, oo_name, oda_att_name\nFROM meta.qx_olap_dim_att_src, "
           L"meta.qx_olap_dim_att, meta.qx_obj_object\nWHERE odas_src_key = oda_name_column_key\nAND oo_obj_key = "
           L"oda_obj_key\nAND UPPER(odas_table) = UPPER('it''s')\nAND UPPER(odas_column) = UPPER('c')\nAND "
           L"odas_obj_key NOT IN (7)"}}});
}

// The measure or attribute name is compared as its column holds it; SQL
// Server's literal is an N'' one (nationalLiteral "N").
std::wstring CubeSource(const std::wstring& nationalLiteral)
{
    // The constants fill the columns a cube has no data for, so that the row has the same seven
    // columns as the fact and load table queries. Just the measure name takes the national prefix;
    // the cube name stays a plain literal on all databases.
    return L"SELECT om_source_table, omm_source_column, '', -1, '', -1, NULL\nFROM meta.qx_olap_mgp\nJOIN "
           L"meta.qx_olap_mgp_mea\n  ON om_obj_key = omm_obj_key\nJOIN meta.qx_obj_object\n  ON om_obj_key = "
           L"oo_obj_key\nWHERE UPPER(oo_name) = UPPER('cube')\n  AND UPPER(omm_name) = UPPER(" +
        nationalLiteral + L"'m''s')\nORDER BY omm_order";
}

std::wstring DimensionSource(const std::wstring& nationalLiteral)
{
    // The same seven columns for a dimension. An attribute reaches its source row through
    // oda_name_column_key, and again the prefix goes before the attribute name but not before the
    // dimension name.
    return L"SELECT odas_table, odas_column, '', -1, '', -1, NULL\nFROM meta.qx_olap_dim_att_src\nJOIN "
           L"meta.qx_olap_dim_att\n  ON odas_src_key = oda_name_column_key\nJOIN meta.qx_obj_object\n  ON "
           L"odas_obj_key = oo_obj_key\nWHERE UPPER(oo_name) = UPPER('dim')\n  AND UPPER(oda_att_name) = UPPER(" +
        nationalLiteral + L"'a')\nORDER BY odas_order";
}

// The object type picks the query: 5 a fact table, 8 a load table, 69 a source mapping, 23 a cube
// and 24 a dimension. All of them take the table name and the column name as quoted literals.
TEST(CrossTableGolden, SourceColumnByObjectType)
{
    // Shared by several entries below, as the call is the same and the expected text differs by
    // database.
    const auto cube = [](IGetSourceColumnJoin& t) { t.GetByTableAndColumnName(23, L"cube", L"m's"); };
    const auto dimension = [](IGetSourceColumnJoin& t) { t.GetByTableAndColumnName(24, L"dim", L"a"); };
    // The fact table query joins the source mapping with a LEFT OUTER JOIN, so a column without a
    // mapping still gives a row, with a NULL smt_table_name. Fact and load tables are found by
    // their own table name, cubes and dimensions by the object name in qx_obj_object.
    ExpectGoldenTexts<IGetSourceColumnJoin>(
        QX_CREATE(GetSourceColumnJoin),
        {
            {"fact table",
             kEveryDatabase,
             [](IGetSourceColumnJoin& t) { t.GetByTableAndColumnName(5, L"f'act", L"c"); },
             {L"SELECT fc_src_table, fc_src_column, fc_transform_code, -1, smt_table_name, oo_type_key, NULL\nFROM "
              L"meta.qx_obj_object\nJOIN meta.qx_fact_tab ON oo_obj_key = ft_obj_key\nJOIN meta.qx_fact_col ON "
              L"ft_obj_key = fc_obj_key\nLEFT OUTER JOIN meta.qx_source_mapping_tab ON fc_obj_key = "
              L"smt_parent_obj_key\nWHERE UPPER(ft_table_name) = UPPER('f''act')\n  AND UPPER(fc_col_name) = "
              L"UPPER('c')\nORDER BY fc_order"}},
            {"load table",
             DatabaseType::Teradata,
             [](IGetSourceColumnJoin& t) { t.GetByTableAndColumnName(8, L"load", L"c"); },
             {L"SELECT lc_src_table, lc_src_column, lc_transform_code, lt_connect_key, '', -1, lt_type\nFROM "
              L"meta.qx_load_col\nJOIN meta.qx_load_tab\n  ON lt_obj_key = lc_obj_key\nWHERE UPPER(lt_table_name) = "
              L"UPPER('load')\n  AND UPPER(lc_col_name) = UPPER('c')\nORDER BY lc_order"}},
            {"source mapping",
             DatabaseType::Db2,
             [](IGetSourceColumnJoin& t) { t.GetByTableAndColumnName(69, L"map", L"c"); },
             {L"SELECT smc_src_table, smc_src_column, smc_transform_code, -1, '', -1, NULL\nFROM "
              L"meta.qx_source_mapping_tab\nJOIN meta.qx_source_mapping_col\n  ON smc_source_mapping_key = "
              L"smt_source_mapping_key\nWHERE UPPER(smt_table_name) = UPPER('map')\n  AND UPPER(smc_src_column) = "
              L"UPPER('c')\nORDER BY smt_table_name"}},
            {"cube", DatabaseType::SqlServer, cube, {CubeSource(L"N")}},
            {"cube", DatabaseType::Db2, cube, {CubeSource(L"")}},
            {"cube", DatabaseType::Teradata, cube, {CubeSource(L"")}},
            {"cube", DatabaseType::Oracle, cube, {CubeSource(L"")}},
            {"dimension", DatabaseType::SqlServer, dimension, {DimensionSource(L"N")}},
            {"dimension", DatabaseType::Db2, dimension, {DimensionSource(L"")}},
            {"dimension", DatabaseType::Oracle, dimension, {DimensionSource(L"")}},
        });
    // This lookup goes the other way, from the key of a dimension (type 12) to the objects whose
    // names its columns give as source tables. The names are compared in upper case, so case does
    // not matter, and a negative key is written as it is.
    ExpectGoldenTexts<IGetSourceTableJoin>(
        QX_CREATE(GetSourceTableJoin),
        {{"the objects named by a dimension's columns",
          kEveryDatabase,
          [](IGetSourceTableJoin& t) { t.GetByObjectKey(-4, 12); },
          {L"SELECT oo_obj_key, oo_type_key\nFROM meta.qx_obj_object\nJOIN meta.qx_dim_col ON UPPER(oo_name) = "
           L"UPPER(dc_src_table)\nWHERE dc_obj_key = -4"}}});
}

// Two lookups that list the columns of one object: the artificial key column with its sequence,
// and all column names.
TEST(CrossTableGolden, ColumnLists)
{
    // For a fact table the lookup filters on fc_artificial_key_ind = 'Y', and the key -2 is
    // compared with ft_obj_key, through which the column rows are joined.
    ExpectGoldenTexts<IArtificialKeyJoin>(
        QX_CREATE(ArtificialKeyJoin),
        {{"fact table",
          kEveryDatabase,
          [](IArtificialKeyJoin& t) { t.GetByObjectTypeAndKey(5, -2); },
          {L"SELECT fc_col_name, fc_data_type, ft_artificial_seq\n  FROM meta.qx_fact_tab,\n       "
           L"meta.qx_fact_col\n WHERE ft_obj_key = -2\n   AND ft_obj_key = fc_obj_key\n   AND fc_artificial_key_ind "
           L"= 'Y'\n"}},
         {"other kinds run nothing",
          kEveryDatabase,
          [](IArtificialKeyJoin& t) {
              // These types give an empty row set that can be used without a null check, and no
              // error. The empty list of statements below proves that nothing was sent, whereas
              // GetColumnsJoin throws for a type it does not know.
              for (int32_t type : {7, 8, 9, 13, 20, 21, 23, 24, 69, 0})
                  EXPECT_TRUE(t.GetByObjectTypeAndKey(type, 1)->IsEmpty());
          },
          {}}});
    // Load tables, cubes and dimensions list their columns by the order column of the column
    // table. A source mapping sorts by its table name instead, which is the same for all rows of
    // one mapping.
    ExpectGoldenTexts<IGetColumnsJoin>(
        QX_CREATE(GetColumnsJoin),
        {
            {"load table",
             kEveryDatabase,
             [](IGetColumnsJoin& t) { t.GetByTableName(8, L"l'd"); },
             {L"SELECT lc_col_name\nFROM meta.qx_load_col\nJOIN meta.qx_load_tab\n  ON lc_obj_key = lt_obj_key\nWHERE "
              L"UPPER(lt_table_name) = UPPER('l''d')\nORDER BY lc_order"}},
            {"source mapping",
             DatabaseType::SqlServer,
             [](IGetColumnsJoin& t) { t.GetByTableName(69, L"map"); },
             {L"SELECT smc_src_column\nFROM meta.qx_source_mapping_col\nJOIN meta.qx_source_mapping_tab\n  ON "
              L"smc_source_mapping_key = smt_source_mapping_key\nWHERE UPPER(smt_table_name) = UPPER('map')\nORDER BY "
              L"smt_table_name"}},
            {"OLAP cube",
             DatabaseType::Oracle,
             [](IGetColumnsJoin& t) { t.GetByTableName(23, L"cube"); },
             {L"SELECT omm_name\nFROM meta.qx_olap_mgp_mea\nJOIN meta.qx_obj_object\n  ON omm_obj_key = "
              L"oo_obj_key\nWHERE UPPER(oo_name) = UPPER('cube')\nORDER BY omm_order"}},
            {"OLAP dimension",
             DatabaseType::Db2,
             [](IGetColumnsJoin& t) { t.GetByTableName(24, L"dim"); },
             {L"SELECT oda_att_name\nFROM meta.qx_olap_dim_att\nJOIN meta.qx_obj_object\n  ON oda_obj_key = "
              L"oo_obj_key\nWHERE UPPER(oo_name) = UPPER('dim')\nORDER BY oda_order"}},
        });
}

// The first lookup builds its query from a table name and a column prefix given by the caller; the
// two job lookups have fixed tables.
TEST(CrossTableGolden, ObjectsByShortName)
{
    // The prefix lt gives lt_obj_key, lt_table_name and lt_short_name, and the table name follows
    // the schema. The text ends without a line break, because the exclusion is added on the same
    // line.
    const std::wstring head = L"SELECT oo_obj_key, oo_type_key, lt_table_name, lt_short_name\nFROM "
                              L"meta.qx_load_tab\nINNER JOIN meta.qx_obj_object ON oo_obj_key = lt_obj_key\nWHERE "
                              L"UPPER(lt_short_name) = UPPER('s''n')";
    // The exclusion is optional: std::nullopt gives the bare query, a name adds one more condition
    // to the WHERE clause.
    ExpectGoldenTexts<IShortNameJoin>(
        QX_CREATE(ShortNameJoin),
        {
            {"no exclusion",
             kEveryDatabase,
             [](IShortNameJoin& t) { t.GetByShortName(L"s'n", std::nullopt, L"qx_load_tab", L"lt"); },
             {head}},
            {"an excluded table keeps rows without table name; an empty one excludes nothing (Oracle reads '' as "
             "NULL)",
             kEveryDatabase,
             [](IShortNameJoin& t) {
                 // In SQL, NULL <> 'O''WN' is not true, so without the IS NULL part rows with no
                 // table name would be dropped along with the excluded one.
                 t.GetByShortName(L"s'n", L"o'wn", L"qx_load_tab", L"lt");
                 // Had the empty name been written into the condition, Oracle would compare with
                 // NULL, and every row that has a table name would be lost. The expected text is
                 // therefore the bare query.
                 t.GetByShortName(L"s'n", L"", L"qx_load_tab", L"lt");
             },
             {head + L" AND (lt_table_name IS NULL OR UPPER(lt_table_name) <> UPPER('o''wn'))", head}},
            {"a table or prefix that is no plain name runs nothing",
             DatabaseType::SqlServer,
             [](IShortNameJoin& t) {
                 // The table name goes into the query as an identifier, where doubling quotes does
                 // not help. A text that is more than a plain name is refused before a statement
                 // is run.
                 EXPECT_THROW(t.GetByShortName(L"s", std::nullopt, L"qx_load_tab x; DROP TABLE y", L"lt"),
                              std::invalid_argument);
                 // The same rule for the prefix, which is written in front of several column
                 // names.
                 EXPECT_THROW(t.GetByShortName(L"s", std::nullopt, L"qx_load_tab", L"lt_short_name = 'a' OR 1=1 --"),
                              std::invalid_argument);
                 // An empty table name is no plain name either and is refused the same way.
                 EXPECT_THROW(t.GetByShortName(L"s", std::nullopt, L"", L"lt"), std::invalid_argument);
             },
             {}},
        });
    // The common start of both job lookups. It ends inside the ON clause of the last join and with
    // a line break, so the next word decides where the name condition belongs.
    const std::wstring jobs = L"SELECT wtc_job_key, wtc_task_key, wjc_name\nFROM meta.qx_wrk_task_ctrl\nINNER JOIN "
                              L"meta.qx_wrk_job_ctrl ON wjc_job_key = wtc_job_key\nINNER JOIN meta.qx_obj_object ON "
                              L"oo_obj_key = wtc_obj_key\n";
    // With AND the name condition becomes part of the join. For an INNER JOIN that selects the
    // same rows as a WHERE clause would; with an outer join it would not.
    ExpectGoldenTexts<IListJobsContainingObjectNameJoin>(
        QX_CREATE(ListJobsContainingObjectNameJoin),
        {{"the name continues the ON clause",
          kEveryDatabase,
          [](IListJobsContainingObjectNameJoin& t) { t.GetByObjectName(L"o'b"); },
          {jobs + L"AND UPPER(oo_name) = UPPER('o''b')\nAND wtc_type <> 'J'"}}});
    // Same tables and same condition on wtc_type as above, but behind a WHERE. The two texts are
    // checked apart, so an edit to one lookup cannot quietly change the other.
    ExpectGoldenTexts<ITaskAndJobControlJoin>(
        QX_CREATE(TaskAndJobControlJoin),
        {{"the name in a WHERE clause",
          kEveryDatabase,
          [](ITaskAndJobControlJoin& t) { t.GetByObjectName(L"o'b"); },
          {jobs + L"WHERE UPPER(oo_name) = UPPER('o''b')\nAND wtc_type <> 'J'"}}});
}

// Lists the targets whose connection is of a database type other than the one given.
TEST(CrossTableGolden, TargetsOutsideADatabaseType)
{
    // The type is written as a bare number. Without the line break it would run into the next word
    // as 5ORDER BY. A connection with a NULL type is left out too, since NULL <> 5 is not true.
    ExpectGoldenTexts<IGetExternalTargetsJoin>(
        QX_CREATE(GetExternalTargetsJoin),
        {{"a line break between the number and ORDER BY",
          kEveryDatabase,
          [](IGetExternalTargetsJoin& t) { t.GetExcludingDbType(5); },
          {L"SELECT dt_target_key, dc_db_type_ind\nFROM meta.qx_dbc_target\nJOIN meta.qx_dbc_connect ON dc_obj_key = "
           L"dt_connect_key\nAND dc_db_type_ind <> 5\nORDER BY dc_name, dt_name"}}});
}

// The column names come from each database's own catalogue, in the order of the columns in the
// table.
TEST(CrossTableGolden, CatalogueColumnsByDatabase)
{
    // One call for three databases. The quote in A'B has to be doubled in all of them, and the
    // lower case dbo shows which ones change the case.
    const auto tableAB = [](ISysColumnsTable& t) { t.GetByTableNameAndDatabaseName(L"A'B", L"dbo"); };
    // DB2 and Oracle keep unquoted names in upper case, so the literals are wrapped in UPPER while
    // the catalogue columns are compared as they stand. Teradata gets the names as given. SQL
    // Server looks up an object id instead and so needs its own entry.
    ExpectGoldenTexts<ISysColumnsTable>(
        QX_CREATE(SysColumnsTable),
        {
            {"DB2",
             DatabaseType::Db2,
             tableAB,
             {L"SELECT ColName FROM SYSCAT.Columns\nWHERE TabName = UPPER('A''B')\nAND TabSchema = UPPER('dbo')\nORDER "
              L"BY ColNo"}},
            {"Oracle",
             DatabaseType::Oracle,
             tableAB,
             {L"SELECT column_name FROM all_tab_columns\nWHERE table_name = UPPER('A''B')\nAND owner = "
              L"UPPER('dbo')\nORDER BY column_id"}},
            {"Teradata",
             DatabaseType::Teradata,
             tableAB,
             {L"SELECT ColumnName FROM DBC.ColumnsV\nWHERE TableName = 'A''B'\nAND DatabaseName = 'dbo'\nORDER BY "
              L"ColumnID "}},
            {"SQL Server brackets each name part",
             DatabaseType::SqlServer,
             [](ISysColumnsTable& t) {
                 t.GetByTableNameAndDatabaseName(L"T", L"dbo");
                 // Two rounds of quoting: the bracket is doubled for the name in brackets, then
                 // the quote for the literal around it, so a.b]'c becomes [a.b]]''c]. Inside the
                 // brackets the dot is part of the name and does not separate schema and table.
                 t.GetByTableNameAndDatabaseName(L"a.b]'c", L"my schema");
                 // Without a schema no empty brackets are written, but the dot stays in front:
                 // .[T].
                 t.GetByTableNameAndDatabaseName(L"T", L"");
             },
             {L"SELECT a.name FROM sysobjects b, syscolumns a\nWHERE b.id = OBJECT_ID(N'[dbo].[T]')\nAND b.id = "
              L"a.id\nORDER BY colid",
              L"SELECT a.name FROM sysobjects b, syscolumns a\nWHERE b.id = OBJECT_ID(N'[my schema].[a.b]]''c]')\nAND "
              L"b.id = a.id\nORDER BY colid",
              L"SELECT a.name FROM sysobjects b, syscolumns a\nWHERE b.id = OBJECT_ID(N'.[T]')\nAND b.id = "
              L"a.id\nORDER BY colid"}},
        });
}

// Four ways to draw a number: an identity value read after the insert, an insert that returns it,
// a comparison of two reads, and a sequence.
TEST(CrossTableGolden, VersionNumberByDatabase)
{
    // 42 is the number expected back through the recording statement, so the entries using this
    // lambda check the value returned as well as the text. Teradata's entry makes the call without
    // checking a value, since its number comes from comparing two reads.
    const auto draw = [](IVersionSequenceTable& t) { EXPECT_EQ(t.GetNextVersionNumber(), 42); };
    // Teradata: the number of the session's draws that was not there before
    // (a session number comes again after a restart).
    const std::wstring sessionsNumbers = L"SELECT vs_sequence FROM meta.qx_version_sequence WHERE vs_session = SESSION";
    // The order of statements matters. DB2 reads IDENTITY_VAL_LOCAL after its insert, as that
    // function gives the last identity value of the same session. Teradata reads under a write
    // lock, inserts, then repeats the read without the lock clause. Oracle inserts no row at all;
    // the sequence alone gives the number.
    ExpectGoldenTexts<IVersionSequenceTable>(
        QX_CREATE(VersionSequenceTable),
        {
            {"DB2",
             DatabaseType::Db2,
             draw,
             {L"INSERT INTO meta.qx_version_sequence (vs_date) VALUES (CURRENT TIMESTAMP)",
              L"SELECT IDENTITY_VAL_LOCAL() FROM SYSIBM.SYSDUMMY1"}},
            {"SQL Server: the insert returns the number itself",
             DatabaseType::SqlServer,
             draw,
             {SqlServerKeyBatch(L"INSERT INTO meta.qx_version_sequence (vs_date) OUTPUT INSERTED.vs_sequence INTO "
                                L"@QxNewKey VALUES (GETDATE())")}},
            {"Teradata",
             DatabaseType::Teradata,
             [](IVersionSequenceTable& t) { t.GetNextVersionNumber(); },
             {L"LOCKING TABLE meta.qx_version_sequence FOR WRITE " + sessionsNumbers,
              L"INSERT INTO meta.qx_version_sequence (vs_sequence, vs_date, vs_session) VALUES (NULL, "
              L"CURRENT_TIMESTAMP, SESSION)",
              sessionsNumbers}},
            {"Oracle: the sequence without prefix",
             DatabaseType::Oracle,
             draw,
             {L"SELECT qx_version_seq.nextval FROM dual"}},
        });
}

// Two counts and one update on the load tables, all with quotes in their arguments.
TEST(CrossTableGolden, LoadTables)
{
    // A type that is a single quote becomes four: two for the character and two around it. The
    // connection name is resolved to keys by a subquery limited to object type 11, so an object of
    // another type with the same name does not count. An empty from table is written as '' and so
    // clears the old value.
    ExpectGoldenTexts<ILoadTabTable>(
        QX_CREATE(LoadTabTable),
        {
            {"ExistsOnceByTableNameAndType quotes both texts",
             kEveryDatabase,
             [](ILoadTabTable& t) { t.ExistsOnceByTableNameAndType(L"it's", L"'"); },
             {L"SELECT COUNT(lt_obj_key)\nFROM meta.qx_load_tab\nWHERE UPPER(lt_table_name) = UPPER('it''s')\nAND "
              L"UPPER(lt_type) = UPPER('''')"}},
            {"CountByConnectionName",
             DatabaseType::SqlServer,
             [](ILoadTabTable& t) { t.CountByConnectionName(L"c'n"); },
             {L"SELECT COUNT(lt_obj_key)\nFROM meta.qx_load_tab\nWHERE lt_connect_key IN (\n    SELECT "
              L"oo_obj_key\n    FROM meta.qx_obj_object\n    WHERE UPPER(oo_name) = UPPER('c''n')\n    AND oo_type_key "
              L"= "
              L"11)"}},
            {"UpdateViewAndFromTable",
             DatabaseType::Oracle,
             [](ILoadTabTable& t) { t.UpdateViewAndFromTable(-1, L"it's", L""); },
             {L"UPDATE meta.qx_load_tab\nSET lt_view_table = 'it''s',\nlt_from_table = ''\nWHERE lt_obj_key = -1"}},
        });
}

// The settings row has a type and three groups of twelve columns: texts, indicators and numbers.
TEST(CrossTableGolden, AdministrationSettings)
{
    // One value is set in each group, at a different position, so that an index shifted by one or
    // two groups swapped would show in the text.
    MetaAdminValues values;
    // The arrays count from 0 and the columns from 1: texts[0] is ma_text_1, indicators[11] is
    // ma_ind_12 and numbers[1] is ma_val_2.
    values.texts[0] = L"it's";
    values.indicators[11] = L"Y";
    values.numbers[1] = -5;
    // Builds the SET list of the update, one column to a line. The loops write the columns left at
    // their defaults, '' for texts and indicators and 0 for numbers.
    std::wstring assignments = L"ma_text_1 = 'it''s',\n";
    for (int i = 2; i <= 12; ++i)
        assignments += L"ma_text_" + std::to_wstring(i) + L" = '',\n";
    for (int i = 1; i <= 11; ++i)
        assignments += L"ma_ind_" + std::to_wstring(i) + L" = '',\n";
    // Closes the indicators with the one that is set and begins the numbers: ma_val_1 keeps 0 and
    // ma_val_2 has the -5. The loop that follows therefore starts at 3.
    assignments += L"ma_ind_12 = 'Y',\nma_val_1 = 0,\nma_val_2 = -5,\n";
    for (int i = 3; i <= 11; ++i)
        assignments += L"ma_val_" + std::to_wstring(i) + L" = 0,\n";
    // The last column has no comma, only the line break before WHERE.
    assignments += L"ma_val_12 = 0\n";
    // The insert names 37 columns, the type and 3 * 12 values. The update writes all 36 values, so
    // a field the caller leaves unset overwrites what was stored. The type is not among them; it
    // selects the row, compared in upper case.
    ExpectGoldenTexts<IMetaAdminTable>(
        QX_CREATE(MetaAdminTable),
        {
            {"Insert",
             kEveryDatabase,
             [&](IMetaAdminTable& t) { t.Insert(L"'", values); },
             {L"INSERT INTO meta.qx_meta_admin (ma_type, ma_text_1, ma_text_2, ma_text_3, ma_text_4, ma_text_5, "
              L"ma_text_6, ma_text_7, ma_text_8, ma_text_9, ma_text_10, ma_text_11, ma_text_12, ma_ind_1, ma_ind_2, "
              L"ma_ind_3, ma_ind_4, ma_ind_5, ma_ind_6, ma_ind_7, ma_ind_8, ma_ind_9, ma_ind_10, ma_ind_11, ma_ind_12, "
              L"ma_val_1, ma_val_2, ma_val_3, ma_val_4, ma_val_5, ma_val_6, ma_val_7, ma_val_8, ma_val_9, ma_val_10, "
              L"ma_val_11, ma_val_12) VALUES ('''', 'it''s', '', '', '', '', '', '', '', '', '', '', '', '', '', '', "
              L"'', '', '', '', '', '', '', '', 'Y', 0, -5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"}},
            {"UpdateByType",
             DatabaseType::Db2,
             [&](IMetaAdminTable& t) { t.UpdateByType(L"a", values); },
             {L"UPDATE meta.qx_meta_admin SET\n" + assignments + L"WHERE UPPER(ma_type) = UPPER('a')"}},
        });
}

// Quotes and whole pieces of SQL are passed as arguments and must come out as the contents of one
// literal. The runs of five spaces in the updates belong to the expected text.
TEST(CrossTableGolden, NamingDefaults)
{
    ExpectGoldenTexts<IMetaNamesTable>(
        QX_CREATE(MetaNamesTable),
        {
            {"every argument quoted",
             DatabaseType::SqlServer,
             [](IMetaNamesTable& t) {
                 // The arguments follow the column order of the INSERT, so the name comes last,
                 // while UpdateByName takes it first.
                 t.Insert(L"dss_load_date", L"Y", L"", L"_x", L"o'k");
                 // The first argument selects the row and the second becomes mn_object. Its quote
                 // is doubled, so the bracket, the semicolon and the DELETE after it stay part of
                 // the stored text and no second statement begins.
                 t.UpdateByName(L"o'k", L"x'); DELETE FROM qx_meta_names; --", L"N", L"p", L"");
                 // Selects by mn_object and sets name, prefix and postfix. mn_default is not in
                 // the SET list and keeps its value.
                 t.UpdateByObject(L"dss'", L"n", L"p", L"q");
                 // Changes the name alone, where the call above would also replace the prefix and
                 // the postfix.
                 t.UpdateNameByObject(L"dss'", L"n'");
                 // The doubled quote keeps the OR inside the literal, so the call looks for a row
                 // with that odd name and does not match all rows.
                 t.DeleteByName(L"' OR 1=1 --");
             },
             {L"INSERT INTO meta.qx_meta_names (mn_object, mn_default, mn_prefix, mn_postfix, mn_name) VALUES "
              L"('dss_load_date', 'Y', '', '_x', 'o''k')",
              L"UPDATE meta.qx_meta_names SET     mn_object = 'x''); DELETE FROM qx_meta_names; --',     mn_default = "
              L"'N',     mn_prefix = 'p',     mn_postfix = '' WHERE UPPER(mn_name) = UPPER('o''k')",
              L"UPDATE meta.qx_meta_names SET     mn_name = 'n',     mn_prefix = 'p',     mn_postfix = 'q' WHERE "
              L"UPPER(mn_object) = UPPER('dss''')",
              L"UPDATE meta.qx_meta_names SET mn_name = 'n''' WHERE UPPER(mn_object) = UPPER('dss''')",
              L"DELETE FROM meta.qx_meta_names WHERE UPPER(mn_name) = UPPER(''' OR 1=1 --')"}},
            {"GetAll ends in a line break",
             DatabaseType::Oracle,
             [](IMetaNamesTable& t) { t.GetAll(); },
             {L"SELECT mn_object, mn_default, mn_prefix, mn_postfix, mn_name\nFROM meta.qx_meta_names\n"}},
        });
}

// Covers the insert of the whole row and three updates that touch parts of it.
TEST(CrossTableGolden, RepositorySettingsRow)
{
    // Fields not set here are expected as '' in the insert, which names its columns whether or not
    // the caller filled them.
    MetaTableValues values;
    values.meta_name = L"O'Neil";
    values.meta_type_code = L"W";
    // Written as a bare -1 between quoted texts.
    values.meta_icon_set = -1;
    values.meta_flags = L"~CON-N-0CO;";
    // This flag's column stands last in the insert, after meta_flags and apart from the other
    // version columns, so its 'Y' closes the VALUES list.
    values.meta_version_template_delete = L"Y";
    // SetVersionFlags writes all eleven version columns at once. A flag not set here becomes 'N'
    // and is not left as it was, so a caller has to fill in the flags it wants to keep.
    MetaVersionFlags flags;
    flags.tableCreate = true;
    flags.templateDelete = true;
    flags.indexDelete = true;
    // None of the updates has a WHERE clause, so they reach every row of qx_meta; they rely on the
    // table holding the one settings row.
    ExpectGoldenTexts<IMetaTable>(
        QX_CREATE(MetaTable),
        {
            {"Insert names 21 columns, the wizard set key left out",
             kEveryDatabase,
             [&](IMetaTable& t) { t.Insert(values); },
             {L"INSERT INTO meta.qx_meta (meta_name, meta_type_code, meta_type_desc, meta_tables, meta_database, "
              L"meta_dss_schema, meta_satellite_ind, meta_parent_schema, meta_version_table_delete, "
              L"meta_version_table_create, meta_version_script_delete, meta_version_script_save, "
              L"meta_version_proc_delete, meta_version_proc_compile, meta_version_connect_delete, "
              L"meta_version_connect_save, meta_version_template_save, meta_version_index_delete, meta_icon_set, "
              L"meta_flags, meta_version_template_delete) VALUES ('O''Neil', 'W', '', '', '', '', '', '', '', '', '', "
              L"'', '', '', '', '', '', '', -1, '~CON-N-0CO;', 'Y')"}},
            {"UpdateNameAndSchema with each optional argument",
             DatabaseType::SqlServer,
             [](IMetaTable& t) {
                 // An argument that is std::nullopt leaves its column out of the SET list, so the
                 // stored value stays. The name is always written.
                 t.UpdateNameAndSchema(L"O'Neil", std::nullopt, std::nullopt);
                 // The type code is a single character, yet it is quoted like a text: a quote
                 // gives ''''. UPPER around it stores the code in upper case.
                 t.UpdateNameAndSchema(L"n", L'\'', std::nullopt);
                 t.UpdateNameAndSchema(L"n", std::nullopt, L"dss'");
                 // With both arguments present the order is fixed: name, type code, schema.
                 t.UpdateNameAndSchema(L"n", L'w', L"dss");
             },
             {L"UPDATE meta.qx_meta\nSET meta_name = 'O''Neil'",
              L"UPDATE meta.qx_meta\nSET meta_name = 'n', meta_type_code = UPPER('''')",
              L"UPDATE meta.qx_meta\nSET meta_name = 'n', meta_dss_schema = 'dss'''",
              L"UPDATE meta.qx_meta\nSET meta_name = 'n', meta_type_code = UPPER('w'), meta_dss_schema = 'dss'"}},
            {"SetSatelliteIndicator",
             DatabaseType::Teradata,
             [](IMetaTable& t) {
                 // True is stored as 'A' and false as an empty text, not as the 'Y' and 'N' of the
                 // version flags.
                 t.SetSatelliteIndicator(true);
                 t.SetSatelliteIndicator(false);
             },
             {L"UPDATE meta.qx_meta\nSET meta_satellite_ind = 'A'",
              L"UPDATE meta.qx_meta\nSET meta_satellite_ind = ''"}},
            {"SetVersionFlags",
             DatabaseType::Oracle,
             [&](IMetaTable& t) { t.SetVersionFlags(flags); },
             {L"UPDATE meta.qx_meta SET\nmeta_version_table_create = 'Y', meta_version_table_delete = 'N', "
              L"meta_version_script_save = 'N', meta_version_script_delete = 'N', meta_version_proc_compile = 'N', "
              L"meta_version_proc_delete = 'N', meta_version_connect_save = 'N', meta_version_connect_delete = 'N', "
              L"meta_version_template_save = 'N', meta_version_template_delete = 'Y', meta_version_index_delete = "
              L"'Y'"}},
        });
}

// Shared by the insert and update entries. The numbers 1, -2, 3 and 4 all differ, as do the texts,
// so two columns swapped in a query would be noticed.
MetaDbFunctionValues SampleFunction()
{
    MetaDbFunctionValues function;
    function.name = L"SUBSTR";
    function.setName = L"s";
    function.dbName = L"db";
    function.group = L"g";
    function.groupOrder = 1;
    function.funcOrder = -2;
    // The one text with a quote; the others keep the expected strings readable.
    function.description = L"it's";
    function.syntax = L"SUBSTR(x)";
    function.model = L"m";
    function.defColStart = 3;
    function.defColEnd = 4;
    // Year, month, day, hour, minute, second and fraction. Month 3 and hour 5 have one digit, so
    // the expected 03 and 05 also check the zero padding.
    function.updated = {2021, 3, 17, 5, 30, 22, 0};
    return function;
}

// The column list and most values are the same on all databases. What differs is how the new key
// is obtained and how the time is written. Teradata's insert is tested over the scripted driver in
// the behaviour tests.
TEST(CrossTableGolden, FunctionCatalogueInsertByDatabase)
{
    // Begins after the opening bracket, so that Oracle's text can put mdf_func_key in front of the
    // list; the other two databases shown do not name the key.
    const std::wstring columns = L"mdf_name, mdf_set_name, mdf_db_name, mdf_group, mdf_group_order, mdf_func_order, "
                                 L"mdf_description, mdf_syntax, mdf_model, mdf_def_col_start, mdf_def_col_end, "
                                 L"mdf_updated) ";
    // Stops before the time, the last value, because each database has its own form for it.
    const std::wstring values = L"'SUBSTR', 's', 'db', 'g', 1, -2, 'it''s', 'SUBSTR(x)', 'm', 3, 4, ";
    // The key returned has to be the 42 read back, so the entry fails if an insert ignores the key
    // it was given.
    const auto insert = [](IMetaDbFunctionsTable& t) { EXPECT_EQ(t.Insert(SampleFunction()), 42); };
    // The time is a text with seven decimals on DB2, a text with a T and three decimals on SQL
    // Server, and a TO_DATE without a fraction on Oracle. Oracle takes the key with nextval in the
    // insert and reads it again with currval, which gives the value last drawn by the same
    // session, so the SELECT must follow on the same connection. The updates never set
    // mdf_func_key; it just selects the row.
    ExpectGoldenTexts<IMetaDbFunctionsTable>(
        QX_CREATE(MetaDbFunctionsTable),
        {
            {"DB2",
             DatabaseType::Db2,
             insert,
             {L"INSERT INTO meta.qx_meta_db_functions (" + columns + L"VALUES (" + values +
                  L"'2021-03-17 05:30:22.0000000')",
              L"SELECT IDENTITY_VAL_LOCAL() FROM SYSIBM.SYSDUMMY1"}},
            {"SQL Server: the insert returns the key itself",
             DatabaseType::SqlServer,
             insert,
             {SqlServerKeyBatch(L"INSERT INTO meta.qx_meta_db_functions (" + columns +
                                L"OUTPUT INSERTED.mdf_func_key INTO @QxNewKey VALUES (" + values +
                                L"'2021-03-17T05:30:22.000')")}},
            {"Oracle: the sequence without prefix, the time as TO_DATE",
             DatabaseType::Oracle,
             insert,
             {L"INSERT INTO meta.qx_meta_db_functions (mdf_func_key, " + columns +
                  L"VALUES (qx_meta_db_functions_seq.nextval, " + values +
                  L"TO_DATE('2021-03-17 05:30:22', 'yyyy-mm-dd hh24:mi:ss'))",
              L"SELECT qx_meta_db_functions_seq.currval FROM dual"}},
            // Oracle reads a quoted time with the session's date format, which
            // nobody sets.
            {"Update writes the time in the database's own form",
             DatabaseType::Oracle,
             [](IMetaDbFunctionsTable& t) { t.Update(-9, SampleFunction()); },
             {L"UPDATE meta.qx_meta_db_functions SET     mdf_name = 'SUBSTR',     mdf_set_name = 's',     mdf_db_name "
              L"= 'db',     mdf_group = 'g',     mdf_group_order = 1,     mdf_func_order = -2,     mdf_description = "
              L"'it''s',     mdf_syntax = 'SUBSTR(x)',     mdf_model = 'm',     mdf_def_col_start = 3,     "
              L"mdf_def_col_end = 4,     mdf_updated = TO_DATE('2021-03-17 05:30:22', 'yyyy-mm-dd hh24:mi:ss') WHERE "
              L"mdf_func_key = -9"}},
            {"Update writes the time in the database's own form",
             DatabaseType::SqlServer,
             [](IMetaDbFunctionsTable& t) { t.Update(-9, SampleFunction()); },
             {L"UPDATE meta.qx_meta_db_functions SET     mdf_name = 'SUBSTR',     mdf_set_name = 's',     mdf_db_name "
              L"= 'db',     mdf_group = 'g',     mdf_group_order = 1,     mdf_func_order = -2,     mdf_description = "
              L"'it''s',     mdf_syntax = 'SUBSTR(x)',     mdf_model = 'm',     mdf_def_col_start = 3,     "
              L"mdf_def_col_end = 4,     mdf_updated = '2021-03-17T05:30:22.000' WHERE mdf_func_key = -9"}},
            {"GetBySetName in group and function order",
             DatabaseType::Db2,
             [](IMetaDbFunctionsTable& t) { t.GetBySetName(L"a'b"); },
             {L"SELECT mdf_func_key, mdf_name, mdf_set_name, mdf_db_name, mdf_group, mdf_group_order, mdf_func_order, "
              L"mdf_description, mdf_syntax, mdf_model, mdf_def_col_start, mdf_def_col_end, mdf_updated\nFROM "
              L"meta.qx_meta_db_functions\nWHERE UPPER(mdf_set_name) = UPPER('a''b') ORDER BY mdf_group_order, "
              L"mdf_func_order"}},
        });
}

}  // namespace
}  // namespace Quorix::Dao::Testing
