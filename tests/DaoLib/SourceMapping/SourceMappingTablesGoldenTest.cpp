// The SQL texts of the four source-mapping tables where the databases
// differ or a value's form can break the statement: key read-back, dialect
// idioms, optional columns, quoting, empty lists and the statements that
// change several tables together.

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "DaoLib/SourceMapping/SourceMappingAttTable.h"
#include "DaoLib/SourceMapping/SourceMappingColTable.h"
#include "DaoLib/SourceMapping/SourceMappingTabTable.h"
#include "DaoLib/SourceMapping/SourceMappingXatTable.h"
#include "tests/DaoLib/SourceMapping/SourceMappingDialects.h"
#include "tests/DaoLib/SourceMapping/SourceMappingGolden.h"

namespace Quorix::Dao::Testing {
namespace {

using Rdbms::StatementResult;

// Builds the mapping that the insert and update tests share. The quote in its name must come out
// doubled in the SQL text, the -1 shows that a negative key is written as it stands, and the texts
// left unset show what a missing value becomes. The key 99 must not appear in an insert; Update
// uses it in its WHERE clause alone.
SourceMappingTabValues OBrienMapping()
{
    SourceMappingTabValues values;
    values.smt_source_mapping_key = 99;  // made by the database, never written
    values.smt_parent_obj_key = 5;
    values.smt_table_name = L"O'Brien";
    values.smt_short_name = L"OB";
    values.smt_build_key = 12;
    values.smt_update_key = -1;
    return values;
}

// The row of OBrienMapping in column order, without its own key: parent 5, the two names, an empty
// description, the keys 12 and -1, then the remaining texts. An unset text is written as '' and
// not as NULL. A change to OBrienMapping has to be made here too.
const std::wstring kOBrienValues = L"5, 'O''Brien', 'OB', '', 12, -1, '', '', '', " + Empties(16);
// What a copy takes over after the parent key and the two names. The two zeros stand where the
// build and update keys belong, so a copied mapping starts without the procedures of its source,
// while its texts are selected from the source row.
const std::wstring kCopiedTexts = L"smt_description, 0, 0, smt_gen_spec, smt_where, smt_attributes, " + Docs(L"smt");

// Each database gets at the new key in its own way: SQL Server and DB2 within the insert statement
// itself, Oracle with a query after it, and Teradata with one query before and one after. The
// order of the expected texts is therefore part of what is checked.
TEST(SourceMappingTablesGolden, MappingInsertsReadBackThisSessionsKey)
{
    // Comparing with 42 shows that the caller receives the key read back from the database and not
    // the 99 held in the values. The Teradata cases below make their own calls without this check,
    // because there the key is the difference between two reads.
    auto insert = [](ISourceMappingTabTable& t) { EXPECT_EQ(t.Insert(OBrienMapping()), 42); };
    auto copy = [](ISourceMappingTabTable& t) { EXPECT_EQ(t.Copy(5, L"O'Brien", L"OB", 9), 42); };
    const std::wstring values = L"VALUES (" + kOBrienValues + L")";
    // The new parent and names stand as literals in the select list, so the copy is one INSERT ...
    // SELECT and the source row's texts never pass through the program. Key 9 picks the source
    // row.
    const std::wstring selected = L"SELECT 5, 'O''Brien', 'OB', " + kCopiedTexts +
        L" FROM meta.qx_source_mapping_tab WHERE smt_source_mapping_key = 9";
    // SQL Server and DB2 leave the key column out of the list and the database fills it. Oracle
    // and Teradata use the longer list below, where the first value is the sequence's next number
    // or NULL.
    const std::wstring plain = L"INSERT INTO meta.qx_source_mapping_tab (" + kTabColumns + L") ";
    const std::wstring withKey =
        L"INSERT INTO meta.qx_source_mapping_tab (smt_source_mapping_key, " + kTabColumns + L") ";
    // The clause has to stand between the column list and VALUES or SELECT, which is why the texts
    // are joined as plain + output + values. Writing into a table variable also works on a table
    // with triggers, where SQL Server refuses an OUTPUT clause without INTO.
    const std::wstring output = L"OUTPUT INSERTED.smt_source_mapping_key INTO @QxNewKey ";
    // NEW TABLE: DB2 refuses FINAL TABLE on a table whose AFTER trigger
    // changes it.
    const std::wstring newTable = L"SELECT smt_source_mapping_key FROM NEW TABLE (";
    // Teradata: the key of the parent's mappings of that name that was not
    // there before the insert (a copy shares the name).
    const std::wstring byName = L"SELECT smt_source_mapping_key FROM meta.qx_source_mapping_tab WHERE "
                                L"smt_parent_obj_key = 5 AND UPPER(smt_table_name) = UPPER('O''Brien')";
    // The first read already asks for the write lock, ahead of the insert. A mapping of the same
    // name added by another session between the two reads would otherwise show up as a second new
    // key.
    const std::wstring lockedByName = L"LOCKING TABLE meta.qx_source_mapping_tab FOR WRITE " + byName;
    // In Oracle currval is kept per session and is defined only once nextval has run in that
    // session, so this query must follow the insert. Inserts by other sessions do not change its
    // answer.
    const std::wstring currentValue = L"SELECT qx_source_mapping_tab_seq.currval FROM dual";
    // The Teradata and Oracle copies reuse the select text: substr(7) drops the seven characters
    // of "SELECT ", so that NULL or the sequence call can be put in front as the first column.
    ExpectGoldenTexts<ISourceMappingTabTable>(
        QX_CREATE(SourceMappingTabTable),
        {
            {"Insert", DatabaseType::SqlServer, insert, {SqlServerKeyBatch(plain + output + values)}},
            {"Insert", DatabaseType::Db2, insert, {newTable + plain + values + L")"}},
            {"Insert",
             DatabaseType::Teradata,
             [](ISourceMappingTabTable& t) { t.Insert(OBrienMapping()); },
             {lockedByName, withKey + L"VALUES (NULL, " + kOBrienValues + L")", byName}},
            {"Insert",
             DatabaseType::Oracle,
             insert,
             {withKey + L"VALUES (qx_source_mapping_tab_seq.nextval, " + kOBrienValues + L")", currentValue}},
            {"Copy", DatabaseType::SqlServer, copy, {SqlServerKeyBatch(plain + output + selected)}},
            {"Copy", DatabaseType::Db2, copy, {newTable + plain + selected + L")"}},
            {"Copy",
             DatabaseType::Teradata,
             [](ISourceMappingTabTable& t) { t.Copy(5, L"O'Brien", L"OB", 9); },
             {lockedByName, withKey + L"SELECT NULL, " + selected.substr(7), byName}},
            {"Copy",
             DatabaseType::Oracle,
             copy,
             {withKey + L"SELECT qx_source_mapping_tab_seq.nextval, " + selected.substr(7), currentValue}},
            {"InsertNamesOnly",
             DatabaseType::SqlServer,
             [](ISourceMappingTabTable& t) { t.InsertNamesOnly(5, L"T", L"S"); },
             {SqlServerKeyBatch(plain + output + L"VALUES (5, 'T', 'S', '', 0, 0, '', '', '', " + Empties(16) + L")")}},
            {"CopyFromVersion",
             DatabaseType::SqlServer,
             [](ISourceMappingTabTable& t) { t.CopyFromVersion(5, L"T", L"S", 9, 4); },
             {SqlServerKeyBatch(plain + output + L"SELECT 5, 'T', 'S', " + kCopiedTexts +
                                L" FROM meta.qx_source_mapping_tab_v WHERE smt_source_mapping_key = 9 AND "
                                L"smt_version_no = 4")}},
        });
}

// A copy of a mapping that does not exist adds no row: no key is read back,
// where a key query would answer with an earlier insert's key.
TEST(SourceMappingTablesGolden, CopyOfNoMappingReadsBackNoKey)
{
    for (int32_t type : {DatabaseType::SqlServer, DatabaseType::Db2, DatabaseType::Teradata, DatabaseType::Oracle}) {
        SCOPED_TRACE(type);
        RecordingFactory factory(type);
        auto statement = std::static_pointer_cast<RecordingStatement>(factory.connection->CreateStatement());
        // Teradata reads the keys there before and after the insert, and
        // finds none new.
        const bool keysAround = type == DatabaseType::Teradata;
        // NoData as the insert's result is how the code learns that the select found no source
        // row.
        statement->executeResults = {StatementResult::NoData};
        // On Teradata the first statement is the locking read, so Success goes in front and NoData
        // moves on to the second statement, the insert.
        if (keysAround)
            statement->executeResults.push_front(StatementResult::Success);
        // The 42 lies ready as if it were an earlier insert's key. If the code asked for the key
        // after an insert without rows, it would return 42 in place of -1. On Teradata both reads
        // see the same 42, so the difference between them is empty.
        statement->rows = {{42}};
        EXPECT_EQ(factory.CreateSourceMappingTabTable(statement)->CopyFromVersion(5, L"T", L"S", 9, 4), -1);
        // One statement means that the insert ran and no key query followed it, which matters most
        // on Oracle, where currval is a separate statement. Teradata sends its second read even
        // after NoData, which makes three.
        EXPECT_EQ(statement->executed.size(), keysAround ? 3u : 1u);
    }
    // The other way to end up without a key: here no NoData is scripted, but the SQL Server batch
    // yields no key row. That must give -1 as well.
    RecordingFactory factory(DatabaseType::SqlServer);
    auto statement = std::make_shared<RecordingStatement>();
    EXPECT_EQ(factory.CreateSourceMappingTabTable(statement)->Copy(5, L"T", L"S", 9), -1)
        << "the insert returned no key row";
}

// A list without entries would leave "IN ()" or a union without branches, neither of which is
// valid SQL. The methods therefore answer such a call with an empty row set and send nothing, so
// callers need no check of their own.
TEST(SourceMappingTablesGolden, MappingListsOfKeysAndNames)
{
    const std::wstring select = L"SELECT " + kTabRow + L"\nFROM meta.qx_source_mapping_tab";
    ExpectGoldenTexts<ISourceMappingTabTable>(
        QX_CREATE(SourceMappingTabTable),
        {
            {"ListByParents",
             kEveryDatabase,
             [](ISourceMappingTabTable& t) {
                 // The keys are given as 12, 3, 7 and expected as 3,7,12. Ascending order keeps
                 // the text the same whatever order the caller lists them in.
                 t.ListByParents({12, 3, 7});
             },
             {select + L"\nWHERE smt_parent_obj_key IN (3,7,12)"}},
            {"ListByParents without keys sends nothing",
             kEveryDatabase,
             [](ISourceMappingTabTable& t) { EXPECT_TRUE(t.ListByParents({})->IsEmpty()); },
             {}},
            {"FindUsedTableNames types the position as INTEGER, not as Teradata's BYTEINT",
             kEveryDatabase,
             [](ISourceMappingTabTable& t) {
                 // Each name gets a branch that returns its position in the list, so a row with 1
                 // says that "b'c" is in use. Only the first branch carries the cast, because
                 // Teradata takes a union's column types from its first SELECT. As a BYTEINT,
                 // which ends at 127, the column could not hold position 128.
                 t.FindUsedTableNames({L"A", L"b'c"});
             },
             {L"SELECT CAST(0 AS INTEGER) array_index FROM meta.qx_source_mapping_tab WHERE UPPER(smt_table_name) = "
              L"UPPER('A')\n"
              L"UNION ALL SELECT 1 array_index FROM meta.qx_source_mapping_tab WHERE UPPER(smt_table_name) = "
              L"UPPER('b''c')\n"}},
            {"FindUsedShortNames without names sends nothing",
             kEveryDatabase,
             [](ISourceMappingTabTable& t) {
                 // The result must be a usable object that is already at its end, so that a
                 // caller's read loop stops at once instead of touching a null pointer.
                 RowSet<SourceMappingTabTableUsedNameRow> none = t.FindUsedShortNames({});
                 EXPECT_TRUE(none->IsEmpty() && none->IsEnd());
             },
             {}},
            {"GetByParentAndTableName",
             DatabaseType::SqlServer,
             [](ISourceMappingTabTable& t) { t.GetByParentAndTableName(5, L"it's"); },
             {select + L"\nWHERE smt_parent_obj_key = 5\nAND UPPER(smt_table_name) = UPPER('it''s')"}},
        });
}

// A key passed as nullopt keeps its stored value because its column is left out of the SET list.
// With neither key the list would be empty and the UPDATE invalid, so nothing is sent and the
// method returns false. Note that UpdateColumns of the column table answers the same situation
// with true.
TEST(SourceMappingTablesGolden, ProcedureKeysSetOnlyWhatIsGiven)
{
    const std::wstring update = L"UPDATE meta.qx_source_mapping_tab SET ";
    ExpectGoldenTexts<ISourceMappingTabTable>(
        QX_CREATE(SourceMappingTabTable),
        {
            {"UpdateProcedureKeys with the update key",
             DatabaseType::SqlServer,
             [](ISourceMappingTabTable& t) { EXPECT_TRUE(t.UpdateProcedureKeys(3, std::nullopt, -4)); },
             {update + L"smt_update_key = -4 WHERE smt_source_mapping_key = 3"}},
            {"UpdateProcedureKeys with both",
             DatabaseType::SqlServer,
             [](ISourceMappingTabTable& t) { t.UpdateProcedureKeys(3, 8, 9); },
             {update + L"smt_build_key = 8, smt_update_key = 9 WHERE smt_source_mapping_key = 3"}},
            {"UpdateProcedureKeys without keys sends nothing",
             kEveryDatabase,
             [](ISourceMappingTabTable& t) { EXPECT_FALSE(t.UpdateProcedureKeys(3, std::nullopt, std::nullopt)); },
             {}},
            {"Update keeps the generation specification and the where clause",
             DatabaseType::SqlServer,
             [](ISourceMappingTabTable& t) {
                 SourceMappingTabValues values = OBrienMapping();
                 // Both fields are filled although the expected text names neither column. If
                 // Update started to write them, 'kept' would appear in the statement and the
                 // comparison would fail; with empty values the purpose of the case would be
                 // harder to see.
                 values.smt_gen_spec = L"kept";
                 values.smt_where = L"kept";
                 t.Update(values);
             },
             {update +
              L"smt_parent_obj_key = 5, smt_table_name = 'O''Brien', smt_short_name = 'OB', smt_description = '', "
              L"smt_build_key = 12, smt_update_key = -1, smt_attributes = '', " +
              Docs(L"smt", L" = '', ") + L" = '' WHERE smt_source_mapping_key = 99"}},
        });
}

// The rows of the three dependent tables go before the mapping itself, so at no step does a row
// refer to a mapping that is already gone. RecordedCalls is used because the transaction calls
// matter here as well as the statements: all four deletes must lie between begin and commit.
TEST(SourceMappingTablesGolden, MappingDeleteTakesItsRowsFirstInOneTransaction)
{
    const std::vector<std::wstring> calls = RecordedCalls<ISourceMappingTabTable>(
        DatabaseType::Oracle, QX_CREATE(SourceMappingTabTable), [](ISourceMappingTabTable& t) { t.Delete(3); });
    EXPECT_EQ(calls,
              (std::vector<std::wstring> {
                  L"BeginTransaction",
                  L"Execute DELETE FROM meta.qx_source_mapping_col WHERE smc_source_mapping_key = 3",
                  L"Execute DELETE FROM meta.qx_source_mapping_att WHERE sma_source_mapping_key = 3",
                  L"Execute DELETE FROM meta.qx_source_mapping_xat WHERE smx_source_mapping_key = 3",
                  L"Execute DELETE FROM meta.qx_source_mapping_tab WHERE smt_source_mapping_key = 3",
                  L"CommitTransaction",
              }));
}

// Type 6 selects the qx_dim_tab table and its dt_ columns as the source, 7 is the object read
// there and 3 the mapping changed. The MERGE sets both procedure keys to 0 while it takes over the
// generation specification and the where clause. When it reports NoData the method sends no
// further statement, still closes its transaction and returns false.
TEST(SourceMappingTablesGolden, GenerationSettingsStopAtAMissingRow)
{
    // Starts as true so that the false expected below can only come from the call.
    bool merged = true;
    const std::vector<std::wstring> calls = RecordedCalls<ISourceMappingTabTable>(
        DatabaseType::Teradata, QX_CREATE(SourceMappingTabTable),
        [&](ISourceMappingTabTable& t) { merged = t.MergeGenerationSettings(6, 7, 3); }, {StatementResult::NoData});
    EXPECT_FALSE(merged);
    EXPECT_EQ(calls,
              (std::vector<std::wstring> {
                  L"BeginTransaction",
                  L"Execute MERGE INTO meta.qx_source_mapping_tab USING (SELECT * FROM meta.qx_dim_tab WHERE "
                  L"dt_obj_key = 7) src ON (smt_source_mapping_key = 3) WHEN MATCHED THEN UPDATE SET "
                  L"smt_build_key = 0, smt_update_key = 0, smt_gen_spec = dt_gen_spec, smt_where = dt_where;",
                  L"CommitTransaction",
              }));

    // An unsupported object type such as 11 is a programming error and is thrown, unlike the
    // missing row above, which is an ordinary false.
    EXPECT_THROW(
        RecordedCalls<ISourceMappingTabTable>(DatabaseType::Teradata, QX_CREATE(SourceMappingTabTable),
                                              [](ISourceMappingTabTable& t) { t.MergeGenerationSettings(11, 7, 3); }),
        std::logic_error)
        << "a type without metadata tables";
}

// The column refresh as each database writes it: the strategy and marker
// tests in the database's idioms, and the marker set or cut in the row's
// own attribute text.
TEST(SourceMappingTablesGolden, ColumnRefreshInEachDialect)
{
    for (const DialectPieces& d : EveryDialect()) {
        // Two forms of the same column. The bare one serves the test for removal: on NULL the
        // comparison is unknown, so the CASE falls through and the NULL stays. The COALESCE form
        // serves the appending, since joining text to NULL gives NULL on most of these databases
        // and the marker would be lost.
        const std::wstring own = L"smc_attributes";
        const std::wstring present = L"COALESCE(smc_attributes, '')";
        // The source's attributes column is non-null exactly when the parent column carries the
        // marker. Then a row that has the marker keeps its text and another gets it appended: 'A;'
        // becomes 'A;MANUAL_JOIN;'. Without it in the parent, the marker is cut from the row and
        // other attributes stay. A repeated refresh therefore does not add the marker twice.
        const std::wstring toggled = L"CASE WHEN attributes IS NOT NULL THEN CASE WHEN " + d.MarkerPosition(present) +
            L" > 0 THEN smc_attributes ELSE " + d.concat(present, L"'MANUAL_JOIN;'") + L" END WHEN " +
            d.MarkerPosition(own) + L" > 0 THEN " + d.cut(own) + L" ELSE smc_attributes END";
        // The strategy is taken over only if the join flag is 'Y', the marker is absent and the
        // pre-join source is empty or names the object's own table. Otherwise the source yields
        // NULL, and the update clears the strategy stored in the mapping. With only a WHEN MATCHED
        // branch, parent columns that have no mapping row are passed over and none is inserted.
        const std::wstring expected = L"MERGE INTO meta.qx_source_mapping_col USING ( SELECT  qx_dim_col.*,  CASE WHEN "
                                      L"dc_join_flag = 'Y'   AND " +
            d.MarkerAbsent(L"dc_attributes") + L"   AND (" + d.Empty(L"dc_pre_join_source") +
            L" OR dc_pre_join_source = dt_table_name)   THEN "
            L"dc_src_strategy ELSE NULL END src_strategy,  CASE WHEN " +
            d.MarkerPosition(L"dc_attributes") +
            L" > 0   THEN 'MANUAL_JOIN;' ELSE NULL END attributes FROM meta.qx_dim_col qx_dim_col JOIN "
            L"meta.qx_dim_tab ON dc_obj_key = dt_obj_key WHERE dc_obj_key = 7 ) src ON (smc_source_mapping_key = 3 "
            L"AND smc_parent_col_key = dc_col_key) WHEN MATCHED THEN UPDATE SET smc_src_table = dc_src_table, "
            L"smc_src_column = dc_src_column, smc_transform_type = dc_transform_type, smc_transform_model = "
            L"dc_transform_model, smc_transform_code = dc_transform_code, smc_join_flag = dc_join_flag, "
            L"smc_src_strategy = src_strategy, smc_pre_join_source = dc_pre_join_source, smc_attributes = " +
            toggled;
        // SetSourceTableWhereEmpty tests for NULL and for length 0 because Oracle stores '' as
        // NULL while the others keep them apart. The parentheses around the OR are essential: AND
        // binds tighter, so without them the rows with NULL in every other mapping would be
        // updated too.
        ExpectGoldenTexts<ISourceMappingColTable>(
            QX_CREATE(SourceMappingColTable),
            {
                {"MergeFromObjectColumns",
                 d.type,
                 [](ISourceMappingColTable& t) { t.MergeFromObjectColumns(6, 7, 3); },
                 {expected}},
                {"SetSourceTableWhereEmpty",
                 d.type,
                 [](ISourceMappingColTable& t) { t.SetSourceTableWhereEmpty(3, L"O'Brien"); },
                 {L"UPDATE meta.qx_source_mapping_col SET smc_src_table = 'O''Brien' WHERE ( smc_src_table IS NULL "
                  L"OR " +
                  d.length + L"(smc_src_table) = 0 )AND smc_source_mapping_key = 3"}},
            });
    }
}

// Columns are optional values: an unset one is left out of the statement, while an empty text is a
// value and gets written. The keys -8 and 3 together address a single mapping column.
TEST(SourceMappingTablesGolden, ColumnUpdatesWriteOnlyTheGivenColumnsInRowOrder)
{
    const std::wstring update = L"UPDATE meta.qx_source_mapping_col SET ";
    const std::wstring where = L" WHERE smc_source_mapping_key = 3 AND smc_parent_col_key = -8";
    // CopyToObjectFromVersion, last in this list, moves columns between object types: 6 reads the
    // old columns from qx_dim_col_v and 5 finds the new ones in qx_fact_col. Column keys differ
    // between objects, so the match is by column name within version 2, and a column without a
    // namesake in object 70 is dropped by the inner join.
    ExpectGoldenTexts<ISourceMappingColTable>(
        QX_CREATE(SourceMappingColTable),
        {
            {"UpdateColumns with one document",
             DatabaseType::SqlServer,
             [](ISourceMappingColTable& t) {
                 ISourceMappingColTable::ColumnsToUpdate columns;
                 columns.smc_doc_3 = L"O'Brien";
                 EXPECT_TRUE(t.UpdateColumns(3, -8, columns));
             },
             {update + L"    smc_doc_3 = 'O''Brien'" + where}},
            {"UpdateColumns in row order, the empty text written",
             DatabaseType::SqlServer,
             [](ISourceMappingColTable& t) {
                 // The fields are set from last to first on purpose. The expected text has
                 // smc_src_table, smc_join_flag, smc_doc_16, so the order comes from the row and
                 // not from the caller.
                 ISourceMappingColTable::ColumnsToUpdate columns;
                 columns.smc_doc_16 = L"z";
                 columns.smc_join_flag = L"";
                 columns.smc_src_table = L"T";
                 t.UpdateColumns(3, -8, columns);
             },
             {update + L"    smc_src_table = 'T',     smc_join_flag = '',     smc_doc_16 = 'z'" + where}},
            {"UpdateColumns without values sends nothing",
             kEveryDatabase,
             [](ISourceMappingColTable& t) { EXPECT_TRUE(t.UpdateColumns(3, -8, {})); },
             {}},
            {"SetSourceTableForColumns",
             DatabaseType::SqlServer,
             [](ISourceMappingColTable& t) {
                 t.SetSourceTableForColumns(3, {4, 9}, L"T");
             },
             {L"UPDATE meta.qx_source_mapping_col\nSET smc_src_table = 'T'\nWHERE smc_source_mapping_key = 3\n"
              L"AND smc_parent_col_key IN (\n    4, 9\n)"}},
            {"SetSourceTableForColumns without columns sends nothing",
             kEveryDatabase,
             [](ISourceMappingColTable& t) { EXPECT_FALSE(t.SetSourceTableForColumns(3, {}, L"T")); },
             {}},
            {"DeleteByColumnAndObject runs on every database",
             kEveryDatabase,
             [](ISourceMappingColTable& t) { t.DeleteByColumnAndObject(4, 7); },
             {L"DELETE FROM meta.qx_source_mapping_col WHERE smc_parent_col_key = 4 AND smc_source_mapping_key IN "
              L"(SELECT smt_source_mapping_key FROM meta.qx_source_mapping_tab WHERE smt_parent_obj_key = 7)"}},
            {"Insert writes the parent column unquoted and the texts quoted",
             DatabaseType::SqlServer,
             [](ISourceMappingColTable& t) {
                 // Three fields are set and the other 24 come out as '', so the insert always
                 // names the whole row and leaves no column to a database default.
                 SourceMappingColValues values;
                 values.smc_source_mapping_key = 3;
                 values.smc_parent_col_key = -8;
                 values.smc_src_table = L"O'Brien";
                 t.Insert(values);
             },
             {L"INSERT INTO meta.qx_source_mapping_col (" + kColRow + L") VALUES (3, -8, 'O''Brien', " + Empties(24) +
              L")"}},
            {"CopyToObjectFromVersion",
             DatabaseType::SqlServer,
             [](ISourceMappingColTable& t) { t.CopyToObjectFromVersion(6, 5, 70, 30, 3, 2); },
             {L"INSERT INTO meta.qx_source_mapping_col (" + kColRow + L") SELECT 30, new_col.fc_col_key, " +
              kColCopied +
              L" FROM meta.qx_source_mapping_col_v JOIN meta.qx_dim_col_v old_col ON old_col.dc_col_key = "
              L"smc_parent_col_key AND dc_version_no = 2 JOIN meta.qx_fact_col new_col ON new_col.fc_obj_key = 70 AND "
              L"new_col.fc_col_name = old_col.dc_col_name WHERE smc_source_mapping_key = 3 AND smc_version_no = 2"}},
        });
}

TEST(SourceMappingTablesGolden, ColumnsWithoutParentColumnLookInTheColumnTablesGiven)
{
    // The outer join looks for each mapping column's parent in the union of the given tables, by
    // object key and column key together. Where no partner exists both are NULL, and the WHERE
    // clause keeps just these rows. A table missing from the map would make its columns look
    // orphaned.
    const std::wstring head = L"SELECT " + kColRow +
        L"\nFROM meta.qx_source_mapping_col\nJOIN meta.qx_source_mapping_tab\nON smc_source_mapping_key = "
        L"smt_source_mapping_key\nLEFT JOIN (\n";
    const std::wstring tail = L") ljt\nON obj_key = smt_parent_obj_key\nAND col_key = smc_parent_col_key\n"
                              L"WHERE obj_key IS NULL\nAND col_key IS NULL";
    // The prefix gives the column names, for instance sc_obj_key and sc_col_key. The aliases make
    // all branches of the union fit the join condition in the tail.
    auto branch = [](const std::wstring& prefix, const std::wstring& table) {
        return L"SELECT " + prefix + L"_obj_key obj_key, " + prefix + L"_col_key col_key\nFROM meta." + table + L"\n";
    };
    ExpectGoldenTexts<ISourceMappingColTable>(
        QX_CREATE(SourceMappingColTable),
        {
            {"ListWithoutParentColumn with one table",
             DatabaseType::SqlServer,
             [](ISourceMappingColTable& t) {
                 t.ListWithoutParentColumn({{L"sc", L"qx_stage_col"}});
             },
             {head + branch(L"sc", L"qx_stage_col") + tail}},
            {"ListWithoutParentColumn with three tables in prefix order",
             DatabaseType::SqlServer,
             [](ISourceMappingColTable& t) {
                 // Given as sc, dc, smc, the branches appear as dc, sc, smc: the std::map sorts by
                 // prefix. UNION ALL stands between branches and not after the last one.
                 t.ListWithoutParentColumn(
                     {{L"sc", L"qx_stage_col"}, {L"dc", L"qx_dim_col"}, {L"smc", L"qx_source_mapping_col"}});
             },
             {head + branch(L"dc", L"qx_dim_col") + L"UNION ALL\n" + branch(L"sc", L"qx_stage_col") + L"UNION ALL\n" +
              branch(L"smc", L"qx_source_mapping_col") + tail}},
        });

    // One statement serves all the refused calls, so the check at the end covers every one of
    // them.
    RecordingFactory factory(DatabaseType::SqlServer);
    auto statement = std::make_shared<RecordingStatement>();
    std::shared_ptr<ISourceMappingColTable> columns = factory.CreateSourceMappingColTable(statement);
    try {
        columns->ListWithoutParentColumn({});
        FAIL() << "an empty map is refused";
    } catch (const std::logic_error& error) {
        // The whole message is compared, position included, so an edit that moves the check in
        // SourceMappingColTable needs this text changed with it. The text also tells this failure
        // from std::invalid_argument, which is a std::logic_error too and would be caught here.
        EXPECT_STREQ(error.what(), "Precondition failed at DaoLib/SourceMapping/SourceMappingColTable:285");
    }
    // Prefix and table name enter the text as identifiers, where doubling quotes does not help, so
    // the pair itself has to be accepted. The second map shows that known names are not enough: dc
    // and qx_stage_col both occur in accepted pairs above, but not together.
    for (const std::map<std::wstring, std::wstring>& unknown : std::vector<std::map<std::wstring, std::wstring>> {
             {{L"sc", L"qx_stage_col; DROP TABLE x"}}, {{L"dc", L"qx_stage_col"}}, {{L"1=1 OR sc", L"qx_stage_col"}}})
        EXPECT_THROW(columns->ListWithoutParentColumn(unknown), std::invalid_argument);
    // A refusal must come before anything reaches the database.
    EXPECT_TRUE(statement->executed.empty());
}

TEST(SourceMappingTablesGolden, AttributeAndCustomRowsStandOneItemALine)
{
    // The first line has no comma and the others start with "  , ". The copies below rely on this:
    // cutting from the first "  , " drops the key's line and leaves the 13 other columns, with the
    // new key 30 written in its place.
    const std::wstring attColumns =
        L"    sma_source_mapping_key\n  , sma_gen_spec_extend_1\n  , sma_gen_spec_extend_2\n  , sma_where_extend_1\n"
        L"  , sma_where_extend_2\n  , sma_build_parameter\n  , sma_autoadd_1\n  , sma_autoadd_2\n  , sma_autoadd_3\n"
        L"  , sma_autoadd_4\n  , sma_autoadd_5\n  , sma_autoadd_proc\n  , sma_update_template_key\n"
        L"  , sma_custom_template_key\n";
    ExpectGoldenTexts<ISourceMappingAttTable>(
        QX_CREATE(SourceMappingAttTable),
        {
            {"Copy",
             DatabaseType::SqlServer,
             [](ISourceMappingAttTable& t) { t.Copy(30, 3); },
             {L"INSERT INTO meta.qx_source_mapping_att (\n" + attColumns + L"  ) SELECT\n    30\n" +
              attColumns.substr(attColumns.find(L"  , ")) +
              L"FROM meta.qx_source_mapping_att\nWHERE sma_source_mapping_key = 3"}},
            {"CopyFromVersion",
             DatabaseType::SqlServer,
             [](ISourceMappingAttTable& t) { t.CopyFromVersion(30, 3, 2); },
             {L"INSERT INTO meta.qx_source_mapping_att (\n" + attColumns + L"  ) SELECT\n    30\n" +
              attColumns.substr(attColumns.find(L"  , ")) +
              L"FROM meta.qx_source_mapping_att_v\nWHERE sma_source_mapping_key = 3 AND sma_version_no = 2"}},
        });

    // The inserts carry no terminator on any database.
    for (int32_t type : {DatabaseType::SqlServer, DatabaseType::Oracle}) {
        RecordingFactory factory(type);
        // Both tables share this statement, so its list holds the two inserts in the order they
        // were called.
        auto statement = std::make_shared<RecordingStatement>();
        SourceMappingAttTexts texts;
        texts.sma_build_parameter = L"it's";
        // The absent update template key becomes NULL, unlike an unset text, which becomes ''. The
        // 17 lands in the last column, the custom template key.
        factory.CreateSourceMappingAttTable(statement)->Insert(3, texts, std::nullopt, 17);
        SourceMappingXatTexts customTexts;
        // Quotes inside a clause are doubled like those in a name. The value ends in three quotes:
        // two for the one after b and one that closes the literal.
        customTexts.smx_custom_where = L"a = 'b'";
        factory.CreateSourceMappingXatTable(statement)->Insert(3, customTexts);
        EXPECT_EQ(statement->executed,
                  (std::vector<std::wstring> {
                      L"INSERT INTO meta.qx_source_mapping_att (\n" + attColumns +
                          L"  ) VALUES (\n    3\n  , ''\n  , ''\n  , ''\n  , ''\n  , 'it''s'\n  , ''\n  , ''\n  , ''\n"
                          L"  , ''\n  , ''\n  , ''\n  , NULL\n  , 17\n  )",
                      L"INSERT INTO meta.qx_source_mapping_xat (\n    smx_source_mapping_key\n  , smx_custom_gen_spec\n"
                      L"  , smx_custom_gen_spec_extend_1\n  , smx_custom_gen_spec_extend_2\n  , smx_custom_where\n"
                      L"  , smx_custom_where_extend_1\n  , smx_custom_where_extend_2\n  ) VALUES (\n    3\n  , ''\n"
                      L"  , ''\n  , ''\n  , 'a = ''b'''\n  , ''\n  , ''\n  )",
                  }));
    }
}

}  // namespace
}  // namespace Quorix::Dao::Testing
